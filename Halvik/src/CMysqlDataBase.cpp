/*
 * Wraps one MySQL client handle and sets it up in steps, storing it only when all have succeeded.
 * IsOpen therefore reports a handle that got through setup, not whether the server still answers.
 * The lock is held throughout, so Close waits for a running Connect.
 */
#include "CMysqlDataBase.h"

#include <mysql.h>

namespace halvik {

HALVIK_DEFINE_CLASS_INFO(CMysqlDataBase, CNameObject)
const CClassInfo kMysqlRecordSetInfo = {"CMysqlRecordSet", &CNameObject::classInfo, nullptr};
const CClassInfo kMysqlFieldInfo = {"CMysqlField", &CNameObject::classInfo, nullptr};
const CClassInfo kMysqlRecordInfo = {"CMysqlRecord", &CNameObject::classInfo, nullptr};

CMysqlDataBase::~CMysqlDataBase() { Close(); }

int CMysqlDataBase::Connect(const char* host, const char* user, const char* password, const char* database,
                            unsigned port, unsigned long flags) {
    std::lock_guard<std::mutex> lock(lock_);
    // An earlier connection is closed first, so a failed second Connect leaves the object closed
    // rather than on the old server.
    if (handle_) {
        mysql_close(handle_);
        handle_ = nullptr;
    }
    MYSQL* handle = mysql_init(nullptr);
    if (!handle)
        return -1;
    // The client library reconnects by itself when the server drops the connection.
    my_bool reconnect = 1;
    // Options have to be set after mysql_init and before the connect.
    mysql_options(handle, MYSQL_OPT_RECONNECT, &reconnect);
    auto text = [](const char* t) { return t ? t : ""; };
    if (!mysql_real_connect(handle, text(host), text(user), text(password), text(database), port, nullptr, flags) ||
        mysql_select_db(handle, text(database)) != 0) {
        mysql_close(handle);
        return -1;
    }
    // Set through the client call rather than a SET NAMES query, so the library's own escaping
    // uses the same character set.
    const int result = mysql_set_character_set(handle, "gbk");
    if (result != 0) {
        mysql_close(handle);
        return result;
    }
    handle_ = handle;
    return 0;
}

void CMysqlDataBase::Close() {
    std::lock_guard<std::mutex> lock(lock_);
    if (handle_) {
        mysql_close(handle_);
        handle_ = nullptr;
    }
}

bool CMysqlDataBase::IsOpen() {
    std::lock_guard<std::mutex> lock(lock_);
    return handle_ != nullptr;
}

} // namespace halvik
