#include "TypedXmlRequest.h"

#include <cstring>
#include <sstream>

namespace {

// Texts are kept in the document as UTF-8; those to be sent in the ANSI code page are converted
// with the whole text at the end. UTF-8 names keep their non-ASCII bytes in the private-use range
// (one code point per byte), which survive the conversion untouched and are turned back after it.
constexpr unsigned kRawByteBase = 0xF700;

std::string RawBytes(const std::string& utf8) {
    std::wstring marked;
    // ASCII stays itself, so the document escapes it ("<" -> "&lt;") as in any other text.
    for (unsigned char c : utf8) marked += c < 0x80 ? wchar_t(c) : wchar_t(kRawByteBase + c);
    return WideTextToUtf8(marked);
}

}  // namespace

TypedXmlRequest::TypedXmlRequest(const char* section, const char* command, const CString& deviceId) {
    pugi::xml_node root = document_.append_child("Root");
    if (!deviceId.IsEmpty()) {
        std::ostringstream devId;
        devId << "STR," << deviceId.GetLength() << "|" << WideTextToUtf8(deviceId.str());
        root.append_child("DevId").text().set(devId.str().c_str());
    }
    command_ = root.append_child(section).append_child(command);
    current_ = command_;
}

pugi::xml_node TypedXmlRequest::Add(const char* name) { return current_.append_child(name); }

TypedXmlRequest& TypedXmlRequest::Placeholder(const char* name) {
    Add(name);
    return *this;
}

TypedXmlRequest& TypedXmlRequest::Typed(const char* name, const std::string& typedText) {
    Add(name).text().set(typedText.c_str());
    return *this;
}

TypedXmlRequest& TypedXmlRequest::Typed(const char* name, const char* tag, const CString& value) {
    return Typed(name, std::string(tag) + "|" + Encode(value));
}

TypedXmlRequest& TypedXmlRequest::S32(const char* name, long minimum, long maximum, long value) {
    std::ostringstream s;
    s << "S32," << minimum << "," << maximum << "|" << value;
    return Typed(name, s.str());
}

TypedXmlRequest& TypedXmlRequest::Str(const char* name, const CString& text) {
    std::ostringstream s;
    s << "STR," << text.GetLength() << "|";
    return Typed(name, s.str() + Encode(text));
}

TypedXmlRequest& TypedXmlRequest::Bool(const char* name, bool value) { return Typed(name, value ? "BOL|T" : "BOL|F"); }

TypedXmlRequest& TypedXmlRequest::BeginGroup(const char* name) {
    current_ = Add(name);
    return *this;
}

TypedXmlRequest& TypedXmlRequest::EndGroup() {
    if (current_ != command_) current_ = current_.parent();
    return *this;
}

TypedXmlRequest& TypedXmlRequest::Utf8Names(bool utf8) {
    utf8_ = utf8;
    return *this;
}

std::string TypedXmlRequest::Encode(const CString& text) const {
    const std::string utf8 = WideTextToUtf8(text.str());
    return utf8_ ? RawBytes(utf8) : utf8;
}

std::string TypedXmlRequest::Text() const {
    pugi::xml_document copy;
    copy.reset(document_);
    pugi::xml_node command = copy.first_child().last_child().first_child();
    if (!command.child("Err") || command.last_child() != command.child("Err")) command.append_child("Err");
    std::ostringstream out;
    copy.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    std::string xml = out.str();
    for (size_t at = xml.find(" />"); at != std::string::npos; at = xml.find(" />", at)) xml.erase(at, 1);
    std::wstring wide = Utf8ToWideText(xml);
    // To the ANSI code page, keeping the UTF-8 bytes of names written that way.
    std::string result;
    std::wstring run;
    auto flush = [&] {
        result += WideToAnsiCodePage(run);
        run.clear();
    };
    for (wchar_t c : wide) {
        if (unsigned(c) >= kRawByteBase && unsigned(c) <= kRawByteBase + 0xFF) {
            flush();
            result += char(unsigned(c) - kRawByteBase);
        } else {
            run += c;
        }
    }
    flush();
    return result;
}

bool TypedXmlRequest::CopyTo(char* buffer, size_t size) const {
    if (!buffer || size == 0) return false;
    std::memset(buffer, 0, size);
    const std::string text = Text();
    if (text.size() + 1 > size) return false;
    std::memcpy(buffer, text.data(), text.size());
    return true;
}
