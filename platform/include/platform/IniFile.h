#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A small ini store for the libraries that do not use Qt: "[section]" and "key=value" lines,
// ';' and '#' comments, section and key names matched without regard to case as the original
// settings files expect. Files in GBK are read as such when they are not valid UTF-8; values
// are handed out as UTF-8.
class IniFile {
public:
    enum class Encoding { Utf8, Gbk };

    IniFile() = default;
    explicit IniFile(const std::string& path) { Load(path); }

    bool Load(const std::string& path);
    bool Save(const std::string& path) const; // keeps the encoding it was loaded with
    void Parse(const std::string& utf8Text);
    // A file's bytes as Load reads them: without the UTF-8 mark, GBK turned into UTF-8.
    static std::string TextOf(const std::string& bytes, Encoding* encoding = nullptr);

    bool Has(const std::string& section, const std::string& key) const;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& fallback = std::string()) const;
    int GetInt(const std::string& section, const std::string& key, int fallback = 0) const;
    // The keys of a section with their values, in file order; each key once, as GetString finds it.
    std::vector<std::pair<std::string, std::string>> Entries(const std::string& section) const;
    void SetString(const std::string& section, const std::string& key, const std::string& value);
    void SetInt(const std::string& section, const std::string& key, int value);

    Encoding encoding() const { return encoding_; }
    void setEncoding(Encoding e) { encoding_ = e; }

private:
    struct Entry {
        std::string key;
        std::string value;
    };
    struct Section {
        std::string name;
        std::vector<Entry> entries;
    };
    const Entry* Find(const std::string& section, const std::string& key) const;

    std::vector<Section> sections_;
    Encoding encoding_ = Encoding::Utf8;
};

} // namespace platform
