/*
 * Opens a group of MySQL connections with the same settings and holds them until UnInit or
 * destruction. One lock covers settings, list and count, so a slow Init makes Count and UnInit
 * wait.
 */
#include "CMysqlConnectPool.h"

#include "CLogManager.h"
#include "CMysqlDataBase.h"

#include <mysql.h>

#include <cstring>

namespace halvik {

HALVIK_DEFINE_CLASS_INFO(CMysqlConnectPool, CNameObject)

CMysqlConnectPool::CMysqlConnectPool() = default;

CMysqlConnectPool::~CMysqlConnectPool() {
    // Connections have to be closed before the client library is shut down.
    UnInit();
    if (libraryStarted_)
        mysql_library_end();
}

int CMysqlConnectPool::Init(int count, const char* host, const char* user, const char* password, unsigned port,
                            const char* database) {
    // Looks at one character beyond the limit, so 127 characters fit and 128 are refused. Null
    // passes and is stored as empty text.
    auto fits = [](const char* text, size_t limit) { return !text || strnlen(text, limit + 1) <= limit; };
    if (!fits(host, kLongText) || !fits(database, kLongText) || !fits(user, kShortText) || !fits(password, kShortText)) {
        LogImportant(1, "数据库连接被拒绝: 主机、数据库名、用户名或密码过长.");
        return -1;
    }
    std::lock_guard<std::mutex> lock(lock_);
    if (!libraryStarted_) {
        // The client library starts once, before any connection, on one thread.
        mysql_library_init(0, nullptr, nullptr);
        libraryStarted_ = true;
    }
    database_ = database ? database : "";
    host_ = host ? host : "";
    user_ = user ? user : "";
    password_ = password ? password : "";
    port_ = port;
    // Adds to what is already open: with 4 connections, a count of 3 leads to 7. If the fifth of
    // ten fails on an empty pool, the 4 opened are kept and the result is 0.
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<CMysqlDataBase> connection(new CMysqlDataBase);
        if (connection->Connect(host_.c_str(), user_.c_str(), password_.c_str(), database_.c_str(), port_, 0) != 0) {
            if (connections_.empty()) {
                LogImportant(1, "连接数据库%s@%s:%u/%s失败.", user_.c_str(), host_.c_str(), port_, database_.c_str());
                return -1;
            }
            break;
        }
        connections_.push_back(std::move(connection));
        ++count_;
    }
    return 0;
}

void CMysqlConnectPool::UnInit() {
    std::lock_guard<std::mutex> lock(lock_);
    // The library stays started, so a later Init can open connections without starting it again.
    connections_.clear();
    count_ = 0;
}

int CMysqlConnectPool::Count() {
    std::lock_guard<std::mutex> lock(lock_);
    return count_;
}

} // namespace halvik
