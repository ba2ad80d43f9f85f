#pragma once
// CLanguage: the language file of a library (an INI file, section "STRING", keys the text ids in
// decimal) and the texts read from it so far. Every text a page shows is taken by number through
// GetLangText (or by a key name, GetLangTextByKey); an empty text stands for a missing one, which is
// looked for in the file again at its next use. A value is cut to 1023 characters. The file is read
// once and again only when it changed on disk, so a text not yet cached costs a lookup, not a read.
#include "platform/mfc/CString.h"

#include <map>
#include <memory>
#include <string>

class CLanguage {
public:
    static constexpr int kMaxTextLength = 1023;

    CLanguage();
    virtual ~CLanguage();

    // 0 when path is the current file or cannot be opened (the current file and texts stay);
    // otherwise the file changes and the cache empties.
    int SetFile(const std::wstring& path);
    const std::wstring& GetFile() const { return file_; }
    CString GetText(int id);
    // 1 with out set when the text exists (from the cache or the file), else 0 and out unchanged.
    int LoadText(int id, CString& out);
    size_t CachedCount() const { return cache_.size(); }
    // The same by a text key (the empty key too); the key cache outlives a change of file.
    CString GetTextByKey(const std::wstring& key);
    int LoadTextByKey(const std::wstring& key, CString& out);

    // The library's one object, made on first use.
    static CLanguage* Instance();

private:
    class FileTexts;
    // The text of the file's current content under the ini key; empty when it has none.
    std::wstring ReadText(const std::string& key);
    template <class Key>
    int LoadCached(std::map<Key, std::wstring>& cache, const Key& key, const std::string& iniKey, CString& out);

    std::wstring file_;
    std::map<int, std::wstring> cache_;
    std::map<std::wstring, std::wstring> keyCache_;
    std::unique_ptr<FileTexts> fileTexts_;  // the file as last read, with what identifies that version
};

CString GetLangText(int id);
CString GetLangTextByKey(const std::wstring& key);
