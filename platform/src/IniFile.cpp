#include "platform/IniFile.h"

#include "platform/TextCodec.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace platform {
namespace {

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

bool IsValidUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size())
            return false;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += len;
    }
    return true;
}

} // namespace

bool IniFile::Load(const std::string& path) {
    sections_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    if (IsValidUtf8(text)) {
        encoding_ = Encoding::Utf8;
    } else {
        encoding_ = Encoding::Gbk;
        text = GbkToUtf8(text);
    }
    Parse(text);
    return true;
}

void IniFile::Parse(const std::string& utf8Text) {
    sections_.clear();
    std::istringstream lines(utf8Text);
    std::string line;
    Section* current = nullptr;
    while (std::getline(lines, line)) {
        std::string t = Trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#')
            continue;
        if (t.front() == '[') {
            size_t close = t.find(']');
            std::string name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            auto it = std::find_if(sections_.begin(), sections_.end(),
                                   [&](const Section& s) { return EqualNoCase(s.name, name); });
            if (it == sections_.end()) {
                sections_.push_back(Section{name, {}});
                current = &sections_.back();
            } else {
                current = &*it;
            }
            continue;
        }
        size_t eq = t.find('=');
        if (eq == std::string::npos || !current)
            continue;
        std::string key = Trim(t.substr(0, eq));
        std::string value = Trim(t.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        auto e = std::find_if(current->entries.begin(), current->entries.end(),
                              [&](const Entry& x) { return EqualNoCase(x.key, key); });
        if (e == current->entries.end())
            current->entries.push_back(Entry{key, value});
        else
            e->value = value; // the last occurrence wins, as with the system's profile reader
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
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out << text;
        if (!out.flush())
            return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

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
    return e ? e->value : fallback;
}

int IniFile::GetInt(const std::string& section, const std::string& key, int fallback) const {
    const Entry* e = Find(section, key);
    if (!e || e->value.empty())
        return fallback;
    // Leading digits count, as the system's profile reader does ("25 fps" reads as 25).
    char* end = nullptr;
    long v = std::strtol(e->value.c_str(), &end, 0);
    return end == e->value.c_str() ? fallback : int(v);
}

void IniFile::SetString(const std::string& section, const std::string& key, const std::string& value) {
    auto s = std::find_if(sections_.begin(), sections_.end(),
                          [&](const Section& x) { return EqualNoCase(x.name, section); });
    if (s == sections_.end()) {
        sections_.push_back(Section{section, {}});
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
