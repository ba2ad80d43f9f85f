#pragma once
// A typed XML request: <Root>, on the path through Ostrel <DevId>STR,<characters>|<id></DevId>,
// the section (<Home> or <Host>) with one command element holding the command's value elements
// in order, the last an empty <Err/>. Texts are escaped as XML: an id or a name can never add or
// break elements. The request travels as a zero-terminated text in the ANSI code page (names the
// device takes in UTF-8 go in as UTF-8 with Utf8Names).
#include "platform/mfc/CString.h"

#include <pugixml.hpp>

#include <string>

class TypedXmlRequest {
public:
    // deviceId empty: no DevId (the direct path, where the id travels beside the text).
    TypedXmlRequest(const char* section, const char* command, const CString& deviceId);

    // An element asking for a value in the reply: <Name/>.
    TypedXmlRequest& Placeholder(const char* name);
    // An element with a typed value text as it stands ("S32,0,255|", "BOL|T").
    TypedXmlRequest& Typed(const char* name, const std::string& typedText);
    // An element with a tag ("NUM,4,4") and a text value: "<Name>tag|value</Name>".
    TypedXmlRequest& Typed(const char* name, const char* tag, const CString& value);
    TypedXmlRequest& S32(const char* name, long minimum, long maximum, long value);
    // STR with the text's length in characters.
    TypedXmlRequest& Str(const char* name, const CString& text);
    TypedXmlRequest& Bool(const char* name, bool value);
    // Elements added later go inside this one (a line of a list), until EndGroup.
    TypedXmlRequest& BeginGroup(const char* name);
    TypedXmlRequest& EndGroup();
    // Text values after this call are written as UTF-8 bytes rather than in the ANSI code page.
    TypedXmlRequest& Utf8Names(bool utf8 = true);

    // The request text (the final <Err/> added), in the ANSI code page except what Utf8Names chose.
    std::string Text() const;
    // Copies the text with its terminator into a zeroed buffer of size bytes; false (the buffer
    // zeroed, nothing sent) when it does not fit: a cut request would be another request.
    bool CopyTo(char* buffer, size_t size) const;

private:
    pugi::xml_node Add(const char* name);
    // Marks a text written in UTF-8 so Text() leaves it so.
    std::string Encode(const CString& text) const;

    pugi::xml_document document_;
    pugi::xml_node command_;
    pugi::xml_node current_;
    bool utf8_ = false;
};
