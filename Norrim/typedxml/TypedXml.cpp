/*
 * Keeps a pool of reusable XML documents and reads typed texts such as "S32,0,255|12" out of
 * parsed replies. A caller takes a node from the pool, parses into it, reads from it and releases
 * it, which moves the node from the free list to the in-use list and back. Each list has its own
 * flag and each node has another for its links and document. The order is list flag first, then
 * one node flag at a time, and the two list flags are not held together; new code has to keep that
 * order or threads can block each other.
 */
#include "TypedXml.h"

#include "platform/Tick.h"
#include "platform/mfc/CString.h"

#include <cstdlib>
#include <cstring>

// Waits by sleeping 10 ms between tries. The flag is not recursive: a thread that takes one it
// already holds waits forever. The acquire order pairs with the release in SpinUnlock, so the next
// holder sees what the previous one wrote.
void SpinLock(std::atomic<int32_t>& flag) {
    for (;;) {
        // Reset on each try, because a failed exchange stores the flag's current value here.
        int32_t expected = 0;
        if (flag.compare_exchange_strong(expected, 1, std::memory_order_acquire)) return;
        platform::SleepMs(10);
    }
}

void SpinUnlock(std::atomic<int32_t>& flag) { flag.exchange(0, std::memory_order_release); }

namespace {

// The pool: the free list (head only) and the in-use list (first and last), each with its flag.
// Nodes live until the process ends.
std::atomic<int32_t> g_freeFlag{0};
XmlDocumentNode* g_freeHead = nullptr;
std::atomic<int32_t> g_usedFlag{0};
XmlDocumentNode* g_usedFirst = nullptr;
XmlDocumentNode* g_usedLast = nullptr;
// Counts nodes created. It grows only when the free list is empty, so eight threads holding one
// document each need at most eight nodes.
std::atomic<int> g_made{0};

// Holds a node's flag for a scope, so that early returns give it back too. The node must not be
// null.
struct NodeLock {
    explicit NodeLock(XmlDocumentNode* n) : node(n) { SpinLock(node->flag); }
    ~NodeLock() { SpinUnlock(node->flag); }
    XmlDocumentNode* node;
};

pugi::xml_node FirstElement(const pugi::xml_node& parent) {
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element) return n;
    return pugi::xml_node();
}

// The element itself when it has the name, else the first match among its descendants, depth
// first in document order.
pugi::xml_node Search(const pugi::xml_node& element, const std::string& name) {
    if (name == element.name()) return element;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        if (pugi::xml_node found = Search(child, name)) return found;
    }
    return pugi::xml_node();
}

// A null buffer means the caller does not want this part. No terminator is written, so callers
// pass zero-filled buffers.
bool CopyPart(char* out, size_t capacity, const std::string& part) {
    if (!out) return true;
    if (part.size() > capacity - 1) return false;
    std::memcpy(out, part.data(), part.size());
    return true;
}

}  // namespace

// Hands out a node that still holds whatever tree its last user left. ParseXmlText clears it
// anyway; use GetEmptyXmlDocument when nothing will be parsed first.
XmlDocumentHandle AcquireXmlDocument() {
    XmlDocumentNode* node = nullptr;
    SpinLock(g_freeFlag);
    if (g_freeHead) {
        node = g_freeHead;
        SpinLock(node->flag);
        XmlDocumentNode* next = node->next;
        SpinUnlock(node->flag);
        g_freeHead = next;
        if (next) {
            SpinLock(next->flag);
            next->previous = nullptr;
            SpinUnlock(next->flag);
        }
        SpinLock(node->flag);
        // The node becomes the tail of the in-use list below, and walks of that list end at a null
        // next.
        node->next = node->previous = nullptr;
        SpinUnlock(node->flag);
    } else {
        node = new XmlDocumentNode;
        ++g_made;
    }
    // Given up before the in-use flag is taken. For a moment the node is in neither list, but only
    // this thread knows it.
    SpinUnlock(g_freeFlag);

    SpinLock(g_usedFlag);
    if (g_usedLast) {
        XmlDocumentNode* last = g_usedLast;
        SpinLock(last->flag);
        last->next = node;
        SpinUnlock(last->flag);
        SpinLock(node->flag);
        node->previous = last;
        SpinUnlock(node->flag);
    } else {
        g_usedFirst = node;
    }
    g_usedLast = node;
    SpinUnlock(g_usedFlag);
    return node;
}

XmlDocumentHandle GetEmptyXmlDocument() {
    XmlDocumentHandle handle = AcquireXmlDocument();
    NodeLock lock(handle);
    handle->document.reset();
    return handle;
}

// Takes a handle that is in use, and only once: afterwards its links belong to the free list and
// another thread may already hold the node. Null is ignored.
void ReleaseXmlDocument(XmlDocumentHandle handle) {
    if (!handle) return;
    SpinLock(g_usedFlag);
    SpinLock(handle->flag);
    XmlDocumentNode* previous = handle->previous;
    XmlDocumentNode* next = handle->next;
    handle->previous = handle->next = nullptr;
    SpinUnlock(handle->flag);
    // Joins the neighbours around the node. With A, B, C in use, releasing B links A to C;
    // releasing A makes B the first, and releasing C makes B the last.
    if (previous) {
        SpinLock(previous->flag);
        previous->next = next;
        SpinUnlock(previous->flag);
    } else if (g_usedFirst == handle) {
        g_usedFirst = next;
    }
    if (next) {
        SpinLock(next->flag);
        next->previous = previous;
        SpinUnlock(next->flag);
    } else if (g_usedLast == handle) {
        g_usedLast = previous;
    }
    SpinUnlock(g_usedFlag);

    SpinLock(g_freeFlag);
    SpinLock(handle->flag);
    // Pushed at the head, so the document released last is reused first.
    handle->next = g_freeHead;
    SpinUnlock(handle->flag);
    if (g_freeHead) {
        SpinLock(g_freeHead->flag);
        g_freeHead->previous = handle;
        SpinUnlock(g_freeHead->flag);
    }
    g_freeHead = handle;
    SpinUnlock(g_freeFlag);
}

// Takes the counts one after another, so free plus inUse matches made only while no other thread
// is moving documents.
XmlPoolCounts XmlPoolCountsForTesting() {
    XmlPoolCounts counts{g_made.load(), 0, 0};
    SpinLock(g_freeFlag);
    for (XmlDocumentNode* n = g_freeHead; n; n = n->next) ++counts.free;
    SpinUnlock(g_freeFlag);
    SpinLock(g_usedFlag);
    for (XmlDocumentNode* n = g_usedFirst; n; n = n->next) ++counts.inUse;
    SpinUnlock(g_usedFlag);
    return counts;
}

int ParseXmlText(XmlDocumentHandle handle, const char* text) {
    if (!handle || !text) return 0;
    NodeLock lock(handle);
    handle->document.reset();
    // A text that breaks off leaves a partial tree behind: it is no reply.
    if (!handle->document.load_string(text, pugi::parse_default)) {
        handle->document.reset();
        return 0;
    }
    // A text that parses but yields no root element counts as a failure as well.
    return FirstElement(handle->document) ? 1 : 0;
}

// The returned node points into the document and is good only until that document is reset, parsed
// again or released.
pugi::xml_node XmlRootElement(XmlDocumentHandle handle) { return handle ? FirstElement(handle->document) : pugi::xml_node(); }

// Returns 1 with the parts of the element's typed text, or 0 with all outputs untouched. The path
// needs a slash after an optional leading one is dropped, so a single bare name gives 0.
int GetTypedXmlValue(XmlDocumentHandle handle, const char* path, char* type, int* length, char* minimum, char* maximum,
                     char* value) {
    if (!handle || !path || !value) return 0;
    NodeLock lock(handle);
    pugi::xml_node current = FirstElement(handle->document);
    if (!current) return 0;
    std::string p(path);
    if (!p.empty() && p.front() == '/') p.erase(0, 1);
    if (p.find('/') == std::string::npos) return 0;
    size_t start = 0;
    for (size_t slash = p.find('/'); slash != std::string::npos; slash = p.find('/', start)) {
        const std::string segment = p.substr(start, slash - start);
        if (segment.size() > kTypedPathSegmentLimit) return 0;
        // The search begins at the current element itself, which lets the first segment name the
        // root. Later segments may match at any depth below, not just among direct children.
        current = Search(current, segment);
        if (!current) return 0;
        start = slash + 1;
    }
    const std::string last = p.substr(start);
    if (last.size() > kTypedPathSegmentLimit) return 0;
    // A path ending in a slash has an empty last segment and reads the text of the element reached
    // so far.
    if (!last.empty()) {
        current = Search(current, last);
        if (!current) return 0;
    }
    const pugi::xml_node textNode = current.first_child();
    if (!textNode || (textNode.type() != pugi::node_pcdata && textNode.type() != pugi::node_cdata)) return 0;
    const std::string text = textNode.value();
    if (text.empty()) return 0;

    // Every part is checked against its buffer before anything is written.
    std::string typePart, valuePart, minimumPart, maximumPart;
    bool haveLength = false;
    long lengthValue = 0;
    const size_t comma = text.find(',');
    if (comma == std::string::npos) {
        const size_t bar = text.find('|');
        if (bar == std::string::npos) {
            valuePart = text;
        } else {
            // Only this form, such as "ERR|00", insists on a type buffer; elsewhere a null type is
            // skipped.
            if (!type) return 0;
            typePart = text.substr(0, bar);
            valuePart = text.substr(bar + 1);
        }
    } else {
        typePart = text.substr(0, comma);
        // "STR,4|abcd" gives length 4 and value abcd. The value runs from the first bar after the
        // comma to the end, so later bars stay in it.
        if (typePart == "STR" || typePart == "IPA" || typePart == "BOL") {
            const size_t bar = text.find('|', comma + 1);
            if (bar == std::string::npos) return 0;
            const std::string number = text.substr(comma + 1, bar - comma - 1);
            if (number.size() > 10) return 0;
            haveLength = true;
            lengthValue = std::strtol(number.c_str(), nullptr, 10);
            valuePart = text.substr(bar + 1);
        } else if (typePart == "S32" || typePart == "U32") {
            // "S32,0,255|12" is cut at the second comma and the bar into minimum 0, maximum 255
            // and value 12. Limits stay text and the value is not compared with them.
            const size_t second = text.find(',', comma + 1);
            if (second == std::string::npos) return 0;
            const size_t bar = text.find('|', second + 1);
            if (bar == std::string::npos) return 0;
            minimumPart = text.substr(comma + 1, second - comma - 1);
            maximumPart = text.substr(second + 1, bar - second - 1);
            if (minimumPart.size() > kTypedLimitBuffer - 1 || maximumPart.size() > kTypedLimitBuffer - 1) return 0;
            valuePart = text.substr(bar + 1);
        } else {
            const size_t bar = text.find('|', comma + 1);
            if (bar == std::string::npos) return 0;
            valuePart = text.substr(bar + 1);
        }
    }
    // Last check before writing; the limits were measured in their own branch, so the copies below
    // all fit.
    if (typePart.size() > kTypedTypeBuffer - 1 || valuePart.size() > kTypedValueBuffer - 1) return 0;
    CopyPart(type, kTypedTypeBuffer, typePart);
    // Length is written only for STR, IPA and BOL. For other types the caller's number stays as it
    // was.
    if (haveLength && length) *length = int(lengthValue);
    CopyPart(minimum, kTypedLimitBuffer, minimumPart);
    CopyPart(maximum, kTypedLimitBuffer, maximumPart);
    CopyPart(value, kTypedValueBuffer, valuePart);
    return 1;
}

// Clearing first means that names below a missing level come back empty, not left over from an
// earlier call.
void GetReplyCommand(pugi::xml_node root, std::string& rootName, std::string& sectionName, std::string& commandName) {
    rootName.clear();
    sectionName.clear();
    commandName.clear();
    if (!root) return;
    rootName = root.name();
    const pugi::xml_node section = FirstElement(root);
    if (!section) return;
    sectionName = section.name();
    const pugi::xml_node command = FirstElement(section);
    if (command) commandName = command.name();
}

std::vector<std::string> SplitString(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    // An empty separator would be found at every position without moving i forward, so the loop
    // below would never end.
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    // The added separator closes the last piece like the others: "ERR|00" gives ERR and 00, "ERR|"
    // gives ERR and an empty piece, and an empty text gives one empty piece.
    const std::string s = text + separator;
    size_t i = 0;
    while (i < s.size()) {
        const size_t p = s.find(separator, i);
        if (p == std::string::npos) break;
        pieces.push_back(s.substr(i, p - i));
        i = p + separator.size();
    }
    return pieces;
}

std::string GetTypedValueText(const std::string& typedText) {
    const std::vector<std::string> pieces = SplitString(typedText, "|");
    return pieces.size() == 2 ? pieces[1] : std::string();
}

// Flattens an area list into one map: AreaNo inside L0 becomes L0AreaNo. The first text under a
// key is kept, and empty texts get no entry, unlike in ReadFields, where they are stored as empty.
std::map<std::string, std::string> ParseAreaList(pugi::xml_node root) {
    std::map<std::string, std::string> out;
    const pugi::xml_node section = FirstElement(root);
    const pugi::xml_node command = section ? FirstElement(section) : pugi::xml_node();
    if (!command) return out;
    auto textOf = [](const pugi::xml_node& n) -> const char* {
        const pugi::xml_node t = n.first_child();
        return t && (t.type() == pugi::node_pcdata || t.type() == pugi::node_cdata) && *t.value() ? t.value() : nullptr;
    };
    for (pugi::xml_node e = command.first_child(); e; e = e.next_sibling()) {
        if (e.type() != pugi::node_element) continue;
        const std::string name = e.name();
        if (name == "Ln" || name == "Err" || name == "Total") {
            if (const char* t = textOf(e)) out.emplace(name, t);
            continue;
        }
        // Requires L and then digits only, so L12 is a line and Lx1 is skipped.
        const bool line = name.size() > 1 && name[0] == 'L' && name.find_first_not_of("0123456789", 1) == std::string::npos;
        if (!line) continue;
        for (pugi::xml_node f = e.first_child(); f; f = f.next_sibling()) {
            if (f.type() != pugi::node_element) continue;
            const std::string field = f.name();
            if (field != "AreaNo" && field != "Type" && field != "Name") continue;
            if (const char* t = textOf(f)) out.emplace(name + field, t);
        }
    }
    return out;
}

namespace {

bool ValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte sets the sequence length, with 0 for bytes that cannot start one. E4 B8 AD
        // passes as one 3-byte character; E4 B8 alone fails because it runs past the end.
        size_t n = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
        if (!n || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

// The destination must have kTypedValueBuffer bytes, since all of them are zeroed before anything
// is checked. After a 0 it therefore holds an empty string, not its old content.
int Utf8ToAnsi(char* destination, const char* utf8) {
    if (!destination) return 0;
    std::memset(destination, 0, kTypedValueBuffer);
    if (!utf8) return 0;
    const std::string text(utf8);
    if (!ValidUtf8(text)) return 0;
    const std::wstring wide = Utf8ToWideText(text);
    const std::string ansi = WideToAnsiCodePage(wide);
    // A character the code page lacks would be dropped: that is no conversion.
    if (AnsiCodePageToWide(ansi) != wide) return 0;
    // Leaves room for the terminator, which is already there from the zero fill.
    if (ansi.size() + 1 > kTypedValueBuffer) return 0;
    std::memcpy(destination, ansi.data(), ansi.size());
    return 1;
}
