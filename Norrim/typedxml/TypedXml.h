#pragma once
// The typed XML text: the reader of replies (a pool of parsed documents, values by element path,
// the parts of a typed value, area lists, reply command names) and the character-set conversion of
// reply texts. A typed value is a type tag, optionally a comma and one or two parameters, then
// "|" and the value: "S32,0,255|3", "STR,20|Hall", "BOL|T", "ERR|00".
//
// Threads: the pool may be used from any thread (each list and each document has its own spin
// flag; a document is locked while it is cleared, parsed or searched; lock order is always list
// flag before node flag). The dialogs use it on the GUI thread, inside the pages' reply handlers.
#include <pugixml.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The buffers callers give GetTypedXmlValue; a part longer than its buffer (less the terminator)
// fails the call and nothing is written.
constexpr size_t kTypedTypeBuffer = 10;
constexpr size_t kTypedLimitBuffer = 11;
constexpr size_t kTypedValueBuffer = 260;
constexpr size_t kTypedPathSegmentLimit = 255;

// Takes the flag by compare-exchange from 0 to 1, sleeping 10 ms between attempts; released by an
// exchange to 0.
void SpinLock(std::atomic<int32_t>& flag);
void SpinUnlock(std::atomic<int32_t>& flag);

struct XmlDocumentNode {
    pugi::xml_document document;
    std::atomic<int32_t> flag{0};
    XmlDocumentNode* next = nullptr;
    XmlDocumentNode* previous = nullptr;
};
typedef XmlDocumentNode* XmlDocumentHandle;

// A document of the pool, taken from the free list or made anew; its old contents stay until the
// next user clears them.
XmlDocumentHandle AcquireXmlDocument();
// An acquired document without children.
XmlDocumentHandle GetEmptyXmlDocument();
void ReleaseXmlDocument(XmlDocumentHandle handle);
// 1 when the text parsed into a document that has a root element (the document is cleared first).
int ParseXmlText(XmlDocumentHandle handle, const char* text);
// The root element of a parsed document (an empty node when there is none).
pugi::xml_node XmlRootElement(XmlDocumentHandle handle);
// Counts of the pool, for tests: documents made, and on each list.
struct XmlPoolCounts {
    int made;
    int free;
    int inUse;
};
XmlPoolCounts XmlPoolCountsForTesting();

// The element at a path of names separated by "/" (at least one "/"; a leading "/" is skipped;
// each step searches depth first from the current element), its text split: type (the caller's
// 10 bytes), length (STR, IPA, BOL), minimum and maximum (S32, U32; 11 bytes each) and value (260
// bytes); parts are copied without terminators into the caller's zeroed buffers, and any buffer
// but the value's may be null. 1 when found and split; 0 for a missing element, an empty text, a
// text without the expected parts, or a part longer than its buffer.
int GetTypedXmlValue(XmlDocumentHandle handle, const char* path, char* type, int* length, char* minimum,
                     char* maximum, char* value);

// The names of the root element, of its first child element and of that one's first child element;
// a missing level gives empty names for it and below.
void GetReplyCommand(pugi::xml_node root, std::string& rootName, std::string& sectionName, std::string& commandName);

// Pieces of a text between separators; empty pieces stay ("a||b" gives "a", "", "b").
std::vector<std::string> SplitString(const std::string& text, const std::string& separator);
// The value part of a typed value text: the second of exactly two "|" pieces, else empty.
std::string GetTypedValueText(const std::string& typedText);
// An area-list reply's texts: "Ln", "Err", "Total" by name, and for each line L0, L1 ... the texts of
// its AreaNo, Type and Name as "L0AreaNo", "L0Name" ...; the first text of a key stays.
std::map<std::string, std::string> ParseAreaList(pugi::xml_node root);
// UTF-8 text to the ANSI code page in a buffer of 260 bytes; 1 on success, 0 (the buffer emptied)
// when the text cannot be converted or does not fit with its terminator.
int Utf8ToAnsi(char* destination, const char* utf8);
