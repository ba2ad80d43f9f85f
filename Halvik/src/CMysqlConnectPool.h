#pragma once
// Connections to one MySQL database, held for the host program. Settings are kept from the
// last Init; the password is never logged.
#include "CNameObject.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace halvik {

class CMysqlDataBase;

class CMysqlConnectPool : public CNameObject {
    HALVIK_DECLARE_CLASS_INFO()
public:
    static constexpr int kDefaultCount = 10;
    static constexpr size_t kLongText = 127;
    static constexpr size_t kShortText = 63;

    CMysqlConnectPool();
    ~CMysqlConnectPool() override;

    // Opens up to count more connections. 0 when at least one is open afterwards; -1 when the
    // first fails, or for settings longer than their fields (host and database 127, user and
    // password 63 characters), which are refused rather than cut.
    int Init(int count, const char* host, const char* user, const char* password, unsigned port,
             const char* database);
    void UnInit();
    int Count();

private:
    std::mutex lock_;
    std::string database_;
    std::string host_;
    std::string user_;
    std::string password_;
    unsigned port_ = 0;
    int count_ = 0;
    std::vector<std::unique_ptr<CMysqlDataBase>> connections_;
    bool libraryStarted_ = false;
};

} // namespace halvik
