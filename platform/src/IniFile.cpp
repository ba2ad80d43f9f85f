/*
 * Holds an ini file in memory as an ordered list of sections, each with an ordered list of
 * entries, and compares names without regard to case. Load reads the bytes, TextOf turns them into
 * UTF-8 and notes the encoding, and Parse fills the list that the getters search and the setters
 * change. Save writes the list back in the noted encoding. Comment lines and quotes around values
 * are dropped on reading, so a saved file holds just headers and key=value lines.
 */
#include "platform/IniFile.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace platform {
namespace {

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// characters go in as unsigned because tolower is undefined for negative values.
bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Strict: overlong forms, surrogates and values past U+10FFFF are not UTF-8, so a GBK file whose
// byte pairs happen to fit the loose two-byte pattern (lead C0/C1) is still read as GBK.
bool IsValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        // Four lead bytes narrow this range: E0 80 80 would be overlong, ED A0 80 would be the
        // surrogate U+D800, F0 80 80 80 would be overlong, and F4 90 80 80 would be U+110000.
        unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        // Must come before the reads of s[i + 1] and beyond; a text cut off inside a character
        // counts as not UTF-8.
        if (i + len > s.size())
            return false;
        const unsigned char second = static_cast<unsigned char>(s[i + 1]);
        if (second < lo || second > hi)
            return false;
        for (size_t k = 2; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += len;
    }
    return true;
}

const char kUtf8Bom[] = "\xEF\xBB\xBF";

} // namespace

bool IniFile::Load(const std::string& path) {
    // Cleared before the file is opened, so a failed load leaves no sections of an earlier file,
    // while encoding_ keeps its former value.
    sections_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream ss;
    ss << in.rdbuf();
    Parse(TextOf(ss.str(), &encoding_));
    return true;
}

std::string IniFile::TextOf(const std::string& bytes, Encoding* encoding) {
    std::string text = bytes.compare(0, 3, kUtf8Bom) == 0 ? bytes.substr(3) : bytes;
    // Pure ASCII passes as UTF-8, so such a file is also saved as UTF-8, even when other
    // characters are set in between.
    const bool utf8 = IsValidUtf8(text);
    if (encoding)
        *encoding = utf8 ? Encoding::Utf8 : Encoding::Gbk;
    return utf8 ? text : GbkToUtf8(text);
}

void IniFile::Parse(const std::string& utf8Text) {
    sections_.clear();
    // Text read by the caller may still begin with the mark; left in, it would hide the first section.
    std::istringstream lines(utf8Text.compare(0, 3, kUtf8Bom) == 0 ? utf8Text.substr(3) : utf8Text);
    std::string line;
    Section* current = nullptr;
    while (std::getline(lines, line)) {
        std::string t = Trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#')
            continue;
        if (t.front() == '[') {
            size_t close = t.find(']');
            // A header without ']' still counts: "[Main" and "[ Main ] x" both open the section
            // Main.
            std::string name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            auto it = std::find_if(sections_.begin(), sections_.end(),
                                   [&](const Section& s) { return EqualNoCase(s.name, name); });
            if (it == sections_.end()) {
                sections_.push_back(Section{name, {}});
                // push_back may move the sections in memory, so current is taken anew right after
                // it.
                current = &sections_.back();
            } else {
                current = &*it;
            }
            continue;
        }
        size_t eq = t.find('=');
        // Lines without '=' and entries ahead of the first header are dropped. The first '='
        // splits the line, so "a=b=c" gives key a and value b=c.
        if (eq == std::string::npos || !current)
            continue;
        std::string key = Trim(t.substr(0, eq));
        std::string value = Trim(t.substr(eq + 1));
        // Trimming came first, so spaces inside the quotes stay. The size check keeps a value of
        // one lone quote as it is.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        auto e = std::find_if(current->entries.begin(), current->entries.end(),
                              [&](const Entry& x) { return EqualNoCase(x.key, key); });
        // The first occurrence wins, as with the system's profile reader.
        if (e == current->entries.end())
            current->entries.push_back(Entry{key, value});
    }
}

bool IniFile::Save(const std::string& path) const {
    std::string text;
    for (const Section& s : sections_) {
        text += "[" + s.name + "]\n";
        for (const Entry& e : s.entries)
            text += e.key + "=" + e.value + "\n";
        text += "\n";
    }
    if (encoding_ == Encoding::Gbk)
        text = Utf8ToGbk(text);
    // A name of its own per save: two savers sharing one temporary file could rename the other's
    // half-written text into place.
    static std::atomic<unsigned> saves{0};
    // The temporary file lies beside the target because rename works only within one filesystem.
    // There it replaces the target in one step, so a reader finds either the old text or the new.
    const std::string tmp = path + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(++saves);
    bool written;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << text;
        // Flushing before the rename brings a failed write, such as on a full disk, to light while
        // the old file is still in place.
        written = bool(out.flush());
    }
    if (written && std::rename(tmp.c_str(), path.c_str()) == 0)
        return true;
    std::remove(tmp.c_str());
    return false;
}

// The result points into sections_, so a later Load, Parse or SetString may invalidate it; the
// getters here use it at once.
const IniFile::Entry* IniFile::Find(const std::string& section, const std::string& key) const {
    for (const Section& s : sections_) {
        if (!EqualNoCase(s.name, section))
            continue;
        for (const Entry& e : s.entries)
            if (EqualNoCase(e.key, key))
                return &e;
    }
    return nullptr;
}

bool IniFile::Has(const std::string& section, const std::string& key) const {
    return Find(section, key) != nullptr;
}

std::string IniFile::GetString(const std::string& section, const std::string& key,
                               const std::string& fallback) const {
    const Entry* e = Find(section, key);
    // A key with an empty value yields the empty string, not the fallback; GetInt takes the
    // fallback there.
    return e ? e->value : fallback;
}

std::vector<std::pair<std::string, std::string>> IniFile::Entries(const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const Section& s : sections_) {
        if (!EqualNoCase(s.name, section))
            continue;
        for (const Entry& e : s.entries)
            out.emplace_back(e.key, e.value);
        break;  // sections of one name were merged as they were read
    }
    return out;
}

int IniFile::GetInt(const std::string& section, const std::string& key, int fallback) const {
    const Entry* e = Find(section, key);
    if (!e || e->value.empty())
        return fallback;
    // Leading digits count, as the system's profile reader does ("25 fps" reads as 25). Numbers
    // are decimal unless written "0x..": a leading zero ("08", "010") is no octal mark there.
    const char* text = e->value.c_str();
    // The sign is stepped over just to look for the prefix; strtol gets the whole text and reads
    // the sign itself. "-0x1F" gives -31, "010" gives 10, and "abc" leaves end at the start, which
    // selects the fallback.
    const char* digits = text + (text[0] == '-' || text[0] == '+' ? 1 : 0);
    const bool hex = digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    char* end = nullptr;
    long v = std::strtol(text, &end, hex ? 16 : 10);
    return end == text ? fallback : int(v);
}

void IniFile::SetString(const std::string& section, const std::string& key, const std::string& value) {
    auto s = std::find_if(sections_.begin(), sections_.end(),
                          [&](const Section& x) { return EqualNoCase(x.name, section); });
    if (s == sections_.end()) {
        sections_.push_back(Section{section, {}});
        // push_back invalidated s, so it is set again to the new last section.
        s = sections_.end() - 1;
    }
    auto e = std::find_if(s->entries.begin(), s->entries.end(),
                          [&](const Entry& x) { return EqualNoCase(x.key, key); });
    if (e == s->entries.end())
        s->entries.push_back(Entry{key, value});
    else
        e->value = value;
}

void IniFile::SetInt(const std::string& section, const std::string& key, int value) {
    SetString(section, key, std::to_string(value));
}

} // namespace platform
