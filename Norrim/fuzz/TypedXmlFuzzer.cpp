// Any reply text, and any path, must give 0 or 1 from the typed XML reader, never a crash or a
// write past the callers' buffers (each buffer is exactly the size callers give). The input's
// first line is the path, the rest the reply text.
#include "typedxml/TypedXml.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string path = newline == std::string::npos ? "Root/Home/DevList/Ln" : input.substr(0, newline);
    const std::string text = newline == std::string::npos ? input : input.substr(newline + 1);
    XmlDocumentHandle doc = GetEmptyXmlDocument();
    const int parsed = ParseXmlText(doc, text.c_str());
    if (parsed != 0 && parsed != 1) __builtin_trap();
    std::vector<char> type(kTypedTypeBuffer), minimum(kTypedLimitBuffer), maximum(kTypedLimitBuffer),
        value(kTypedValueBuffer);
    int length = 0;
    const int found = GetTypedXmlValue(doc, path.c_str(), type.data(), &length, minimum.data(), maximum.data(), value.data());
    if (found != 0 && found != 1) __builtin_trap();
    if (found && value[kTypedValueBuffer - 1] != 0) __builtin_trap();  // room for the terminator stays
    std::string root, section, command;
    GetReplyCommand(XmlRootElement(doc), root, section, command);
    const auto keys = ParseAreaList(XmlRootElement(doc));
    for (const auto& [key, typed] : keys) GetTypedValueText(typed);
    std::vector<char> ansi(kTypedValueBuffer);
    Utf8ToAnsi(ansi.data(), text.c_str());
    ReleaseXmlDocument(doc);
    return 0;
}
