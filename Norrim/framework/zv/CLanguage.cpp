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

int CLanguage::LoadText(int id, CString& out) {
    auto it = cache_.find(id);
    if (it != cache_.end()) {
        out = CString(it->second);
        return 1;
    }
    if (file_.empty()) return 0;
    // The file is read at every lookup that misses, as the system's profile reader does.
    platform::IniFile ini;
    if (!ini.Load(WideTextToUtf8(file_))) return 0;
    std::wstring text = Utf8ToWideText(ini.GetString("STRING", std::to_string(id)));
    if (text.size() > size_t(kMaxTextLength)) text.resize(size_t(kMaxTextLength));
    if (text.empty()) return 0;
    cache_[id] = text;
    out = CString(text);
    return 1;
}

CLanguage* CLanguage::Instance() {
    static auto* language = new CLanguage;
    return language;
}

CString GetLangText(int id) { return CLanguage::Instance()->GetText(id); }
