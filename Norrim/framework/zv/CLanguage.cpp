#include "CLanguage.h"

#include "platform/IniFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fstream>
#include <iterator>
#include <unordered_map>

namespace {

std::string LowerAscii(std::string key) {
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

}  // namespace

// The section "STRING" of one version of the file, by key without regard to case as the profile
// reader matches keys, with what tells that version from a later one on disk. File times move in
// steps of a clock tick, so a version written within a moment of its reading is not known by them
// alone: until it has aged, its bytes are compared at each check, as version control does.
class CLanguage::FileTexts {
public:
    // Reads the file again when it is not the version read last; false when it cannot be read.
    bool Refresh(const std::wstring& file) {
        const std::string path = WideTextToUtf8(file);
        struct stat now {};
        if (::stat(path.c_str(), &now) != 0) {
            Forget();
            return false;
        }
        const bool same = read_ && file == file_ && SameVersion(now, stamp_);
        if (same && !Young(stamp_, checkedAt_)) return true;
        std::string bytes;
        if (!ReadBytes(path, bytes)) {
            Forget();
            return false;
        }
        if (!same || bytes != bytes_) {
            platform::IniFile ini;
            ini.Parse(platform::IniFile::TextOf(bytes));
            texts_.clear();
            for (const auto& entry : ini.Entries("STRING")) {
                std::wstring text = Utf8ToWideText(entry.second);
                if (text.size() > size_t(CLanguage::kMaxTextLength)) text.resize(size_t(CLanguage::kMaxTextLength));
                texts_.emplace(LowerAscii(entry.first), std::move(text));
            }
            bytes_ = std::move(bytes);
        }
        file_ = file;
        stamp_ = now;
        ::clock_gettime(CLOCK_REALTIME, &checkedAt_);
        read_ = true;
        return true;
    }
    std::wstring Text(const std::string& key) const {
        const auto it = texts_.find(LowerAscii(key));
        return it == texts_.end() ? std::wstring() : it->second;
    }

private:
    static bool SameVersion(const struct stat& a, const struct stat& b) {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
               a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
               a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
    }
    // Changed less than two seconds before it was checked (the coarsest file times step by two).
    static bool Young(const struct stat& version, const timespec& checkedAt) {
        const auto latest = std::max(version.st_mtim.tv_sec, version.st_ctim.tv_sec);
        return checkedAt.tv_sec - latest < 2;
    }
    static bool ReadBytes(const std::string& path, std::string& bytes) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !in.bad();
    }
    void Forget() {
        texts_.clear();
        bytes_.clear();
        read_ = false;
    }

    std::wstring file_;
    struct stat stamp_ {};
    timespec checkedAt_{};
    bool read_ = false;
    std::string bytes_;
    std::unordered_map<std::string, std::wstring> texts_;
};

CLanguage::CLanguage() : fileTexts_(std::make_unique<FileTexts>()) {}

CLanguage::~CLanguage() = default;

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

std::wstring CLanguage::ReadText(const std::string& key) {
    if (file_.empty() || !fileTexts_->Refresh(file_)) return std::wstring();
    return fileTexts_->Text(key);
}

template <class Key>
int CLanguage::LoadCached(std::map<Key, std::wstring>& cache, const Key& key, const std::string& iniKey,
                          CString& out) {
    const auto it = cache.find(key);
    if (it != cache.end()) {
        out = CString(it->second);
        return 1;
    }
    const std::wstring text = ReadText(iniKey);
    if (text.empty()) return 0;
    cache[key] = text;
    out = CString(text);
    return 1;
}

int CLanguage::LoadText(int id, CString& out) { return LoadCached(cache_, id, std::to_string(id), out); }

int CLanguage::LoadTextByKey(const std::wstring& key, CString& out) {
    return LoadCached(keyCache_, key, WideTextToUtf8(key), out);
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
