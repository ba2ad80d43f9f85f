#include "CLanguage.h"

#include "platform/IniFile.h"

#include <fstream>
#include <memory>

int CLanguage::SetFile(const std::wstring& path) {
    if (path == file_) return 0;
    std::ifstream probe(WideTextToUtf8(path), std::ios::binary);
    if (!probe) return 0;
    file_ = path;
    cache_.clear();
    return 1;
}

CString CLanguage::GetText(int id) {
    CString text;
    LoadText(id, text);
    return text;
}

namespace {

// The file is read at every lookup that misses, as the system's profile reader does.
std::wstring ReadText(const std::wstring& file, const std::string& key) {
    if (file.empty()) return std::wstring();
    platform::IniFile ini;
    if (!ini.Load(WideTextToUtf8(file))) return std::wstring();
    std::wstring text = Utf8ToWideText(ini.GetString("STRING", key));
    if (text.size() > size_t(CLanguage::kMaxTextLength)) text.resize(size_t(CLanguage::kMaxTextLength));
    return text;
}

template <class Key>
int LoadCached(std::map<Key, std::wstring>& cache, const Key& key, const std::wstring& file, const std::string& iniKey,
               CString& out) {
    const auto it = cache.find(key);
    if (it != cache.end()) {
        out = CString(it->second);
        return 1;
    }
    const std::wstring text = ReadText(file, iniKey);
    if (text.empty()) return 0;
    cache[key] = text;
    out = CString(text);
    return 1;
}

}  // namespace

int CLanguage::LoadText(int id, CString& out) { return LoadCached(cache_, id, file_, std::to_string(id), out); }

int CLanguage::LoadTextByKey(const std::wstring& key, CString& out) {
    return LoadCached(keyCache_, key, file_, WideTextToUtf8(key), out);
}

CString CLanguage::GetTextByKey(const std::wstring& key) {
    CString text;
    LoadTextByKey(key, text);
    return text;
}

CLanguage* CLanguage::Instance() {
    static auto* language = new CLanguage;
    return language;
}

CString GetLangText(int id) { return CLanguage::Instance()->GetText(id); }

CString GetLangTextByKey(const std::wstring& key) { return CLanguage::Instance()->GetTextByKey(key); }
