/*
 * Turns one reply text into named fields and reads text or integer values out of them. ParseReply
 * borrows a pooled document, parses into it and calls the handler with the root while the document
 * is still held; there the handler can copy element texts into a FieldMap with ReadFields or
 * ReadFieldsWithList. The map owns its strings and may outlive the document, but the pugi nodes
 * must not be used once the handler has returned.
 */
#include "ReplyFields.h"

#include "TypedXml.h"

#include <cctype>
#include <climits>

namespace {

pugi::xml_node FirstElement(pugi::xml_node node) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element) return child;
    return pugi::xml_node();
}

std::string OwnText(pugi::xml_node element) {
    const pugi::xml_node first = element.first_child();
    return first && (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata) ? first.value() : "";
}

}  // namespace

pugi::xml_node CommandElement(pugi::xml_node root) {
    const pugi::xml_node section = FirstElement(root);
    return section ? FirstElement(section) : pugi::xml_node();
}

// The static empty string gives the returned reference something lasting to bind to when the name
// is absent; a found text is a reference into the map itself.
const std::string& FieldMap::Text(const std::string& name) const {
    static const std::string empty;
    const auto it = fields_.find(name);
    return it == fields_.end() ? empty : it->second;
}

std::string FieldMap::Value(const std::string& name) const { return GetFieldValue(Text(name)); }

int FieldMap::IntValue(const std::string& name) const { return GetIntValue(Text(name)); }

FieldMap ReadFields(pugi::xml_node root) {
    FieldMap fields;
    for (pugi::xml_node e = CommandElement(root).first_child(); e; e = e.next_sibling())
        if (e.type() == pugi::node_element) fields.Insert(e.name(), OwnText(e));
    return fields;
}

FieldMap ReadFieldsWithList(pugi::xml_node root) {
    FieldMap fields;
    // Turns true once Ln has been stored. From then on an element's own text is ignored and its
    // children go in instead, so L0 holding Num gives L0Num, while a late Err is still read as a
    // plain field.
    bool lines = false;
    for (pugi::xml_node e = CommandElement(root).first_child(); e; e = e.next_sibling()) {
        if (e.type() != pugi::node_element) continue;
        const std::string name = e.name();
        if (!lines || name == "Err") {
            fields.Insert(name, OwnText(e));
            lines = lines || name == "Ln";
            continue;
        }
        for (pugi::xml_node f = e.first_child(); f; f = f.next_sibling())
            if (f.type() == pugi::node_element) fields.Insert(name + f.name(), OwnText(f));
    }
    return fields;
}

std::string GetFieldValue(const std::string& typedText) { return GetTypedValueText(typedText); }

int GetIntValue(const std::string& typedText) {
    const std::string value = GetFieldValue(typedText);
    const char* p = value.c_str();
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    long long n = 0;
    // Growth stops at the first value above INT_MAX, so a long run of digits cannot overflow n:
    // after ten nines it stays at 9999999999 and the return line gives 2147483647.
    for (; *p >= '0' && *p <= '9'; ++p)
        if (n <= INT_MAX) n = n * 10 + (*p - '0');
    if (negative) n = -n;
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : int(n);
}

int ListLineCount(pugi::xml_node list, int saidLines) {
    int lines = 0;
    for (pugi::xml_node e = list.first_child(); e && lines < saidLines; e = e.next_sibling()) {
        const char* name = e.name();
        if (e.type() != pugi::node_element || name[0] != 'L' || !name[1]) continue;
        const char* p = name + 1;
        while (*p >= '0' && *p <= '9') ++p;
        // Only digits may follow the L: L0 and L12 count, Ln does not. Two such lines with
        // saidLines 5 give 2.
        if (!*p) ++lines;
    }
    return lines;
}

bool IsSuccessReply(const FieldMap& fields) { return fields.Has("Err") && fields.Value("Err") == "00"; }

bool ParseReply(const char* text, const std::function<void(const std::string& command, pugi::xml_node root)>& handler) {
    XmlDocumentHandle document = GetEmptyXmlDocument();
    const bool parsed = ParseXmlText(document, text ? text : "") == 1;
    if (parsed) {
        const pugi::xml_node root = XmlRootElement(document);
        std::string rootName, section, command;
        GetReplyCommand(root, rootName, section, command);
        handler(command, root);
    }
    ReleaseXmlDocument(document);
    return parsed;
}
