#pragma once
// One connection of the MySQL pool, opened with character set "gbk" and automatic reconnect.
#include "CNameObject.h"

#include <mutex>

struct st_mysql;

namespace halvik {

class CMysqlDataBase : public CNameObject {
    HALVIK_DECLARE_CLASS_INFO()
public:
    ~CMysqlDataBase() override;

    // 0 open; otherwise closed again and non-zero.
    int Connect(const char* host, const char* user, const char* password, const char* database, unsigned port,
                unsigned long flags);
    void Close();
    bool IsOpen();

private:
    std::mutex lock_;
    st_mysql* handle_ = nullptr;
};

// Records of classes that exist only by name.
extern const CClassInfo kMysqlRecordSetInfo;
extern const CClassInfo kMysqlFieldInfo;
extern const CClassInfo kMysqlRecordInfo;

} // namespace halvik
