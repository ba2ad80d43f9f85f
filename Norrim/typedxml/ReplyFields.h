#pragma once
// The fields of one typed XML reply as a page reads them: a map from element name to the element's
// typed text ("S32,0,255|12"), the first occurrence of a name kept, an absent name read as empty.
// Texts stay in the bytes of the reply (the ANSI code page, or UTF-8 where a field travels so).
#include <pugixml.hpp>

#include <functional>
#include <map>
#include <string>

class FieldMap {
public:
    // Never overwrites: a name seen before keeps its first text.
    void Insert(const std::string& name, const std::string& text) { fields_.emplace(name, text); }
    bool Has(const std::string& name) const { return fields_.count(name) != 0; }
    // The typed text of a field, empty when absent.
    const std::string& Text(const std::string& name) const;
    // The value part of a field (GetFieldValue of its text).
    std::string Value(const std::string& name) const;
    int IntValue(const std::string& name) const;
    size_t Size() const { return fields_.size(); }
    const std::map<std::string, std::string>& All() const { return fields_; }

private:
    std::map<std::string, std::string> fields_;
};

// The command element of a reply: the root's first child element's first child element (empty
// when there is none).
pugi::xml_node CommandElement(pugi::xml_node root);
// The children of the command element (root / section / command), each by name with its own text
// (empty when its first child is no text).
FieldMap ReadFields(pugi::xml_node root);
// As ReadFields up to and including "Ln"; every later child but "Err" is a list line whose children
// go in under the line's name joined to theirs ("L0" and "Num" give "L0Num").
FieldMap ReadFieldsWithList(pugi::xml_node root);

// The value of a typed text: the second of exactly two pieces cut at "|", else empty.
std::string GetFieldValue(const std::string& typedText);
// The value read as atol reads a number (blanks, sign, digits; 0 when none, held to an int).
int GetIntValue(const std::string& typedText);
// The number of lines a list says it holds (its Ln value), never more than the line elements (L0,
// L1, ...) the list element holds: a count alone makes no lines. 0 for a count below 1.
int ListLineCount(pugi::xml_node list, int saidLines);
// A reply succeeded only when its Err holds a tag, one bar and "00" ("ERR|00"; "00" alone does not).
bool IsSuccessReply(const FieldMap& fields);

// Parses a reply text and hands its root element and command name (the root's first child's first
// child) to the handler; false, and no call, when the text has no root element. The document lives
// only during the call.
bool ParseReply(const char* text, const std::function<void(const std::string& command, pugi::xml_node root)>& handler);
