#pragma once
// A small world for the device administration tests and the functions that drive the real Ostrel
// over it.
#include <QByteArray>
#include <QString>
#include <QTest>

#include <atomic>
#include <string>

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

namespace device_world {

// Accounts: admin (1), club (3, one point), term (5, area 2), u1..u3 (5), ab and abc (9), op (4).
// Areas: 总部 (1) with 一号楼 (2), 分部 (3). Devices: D1 (area 2), D2 (area 2, owned by term, bound
// to u1, telephone "+8801"), D3 (area 3, owned by club); R00..R99 under the root for batches (R05 offline).
// Requests: count pending ones for D1 to term, and request 900 already agreed. Optionally devices
// O000.. owned by term and bound to abc.
inline QByteArray World(int pendingRequests, int boundToAbc = 0) {
    QString roots;
    for (int i = 0; i < boundToAbc; ++i)
        roots += QString(R"(, {"id": "O%1", "name": "绑%1", "type": 33554433, "lists": [], "owner": "term",
                            "boundUsers": ["abc"]})")
                     .arg(i, 3, 10, QChar('0'));
    for (int i = 0; i < 100; ++i)
        roots += QString(R"(, {"id": "R%1", "name": "新%1", "type": 33554433, "lists": [], "online": %2})")
                     .arg(i, 2, 10, QChar('0'))
                     .arg(i == 5 ? "false" : "true");
    QString requests;
    for (int i = 1; i <= pendingRequests; ++i)
        requests += QString(R"({"id": %1, "device": "D1", "owner": "term", "submitter": "club", "alias": "请求%1",
                               "area": 2, "ago": %2},)")
                        .arg(i)
                        .arg(1000 - i);
    const QString text = QString(R"({
  "accounts": [
    {"name": "admin", "password": "pw", "userType": 1},
    {"name": "club", "password": "pw", "userType": 3, "score": 1},
    {"name": "term", "password": "pw", "userType": 5, "areaId": 2, "alias": "终端"},
    {"name": "u1", "password": "pw", "userType": 5, "areaId": 2, "alias": "用户一"},
    {"name": "u2", "password": "pw", "userType": 5, "areaId": 2, "alias": "用户二"},
    {"name": "u3", "password": "pw", "userType": 5, "areaId": 3, "alias": "用户三"},
    {"name": "ab", "password": "pw", "userType": 9},
    {"name": "abc", "password": "pw", "userType": 9},
    {"name": "op", "password": "pw", "userType": 4}
  ],
  "areas": [ {"id": 1, "name": "总部", "children": [ {"id": 2, "name": "一号楼"} ]}, {"id": 3, "name": "分部"} ],
  "devices": [
    {"id": "D1", "name": "门口", "type": 33554433, "area": 2, "password": "dpw", "channels": ["通道1", "通道2"]},
    {"id": "D2", "name": "后门", "type": 33554433, "area": 2, "owner": "term", "boundUsers": ["u1"],
     "password": "dpw", "email": "d2@x.cn", "contact1": {"name": "张", "phone": "+8801", "mobile": "-139",
     "address": "深圳"}, "serviceType": 2, "latitude": 22.25, "longitude": 113.5, "createTime": 1704067200,
     "expireTime": 4102444800},
    {"id": "D3", "name": "仓库", "type": 33554433, "area": 3, "owner": "club"}
    %1
  ],
  "predistributions": [ %2
    {"id": 900, "device": "D3", "owner": "term", "state": 1, "processor": "admin"} ]
})")
                             .arg(roots, requests);
    return text.toUtf8();
}

inline bool Load(int pendingRequests = 3, int boundToAbc = 0) {
    std::string error;
    const bool ok =
        pembrook::LoadWorldText(World(pendingRequests, boundToAbc).toStdString(), "devices.json", &error);
    if (!ok)
        qWarning("%s", error.c_str());
    return ok;
}

inline std::atomic<int> loginResult{-100};
inline void CALLBACK OnLogin(int result, char*, int, char, char, char, int, void*) { loginResult = result; }

// Logs the simulated platform's session in; the result code.
inline int Login(const char* name) {
    loginResult = -100;
    QByteArray n(name), p("pw");
    if (OSTREL_LoginPlatform(&OnLogin, nullptr, nullptr, nullptr, n.data(), p.data(), nullptr) != 1)
        return -101;
    QTest::qWaitFor([] { return loginResult != -100; }, 30000);
    return loginResult;
}

// The device accounts distributed to (21) or bound to (20) an account, as the platform has them.
inline std::atomic<int> accountsDone{0};
inline QStringList accountIds;
inline void CALLBACK OnAccounts(int, _GET_ACCOUNT_INFO_RESPONSE* reply, void*) {
    if (!reply) {
        accountsDone = 1;
        return;
    }
    for (int i = 0; i < reply->count; ++i)
        accountIds << QString::fromUtf8(reply->nodes[i].accountId);
}
inline QStringList DevicesOf(const char* account, int selector) {
    accountsDone = 0;
    accountIds.clear();
    _GET_ACCOUNT_INFO_REQUEST query{};
    query.userType = static_cast<uint8_t>(selector);
    qstrncpy(query.accountId, account, sizeof query.accountId);
    if (OSTREL_GetAccountInfo(&OnAccounts, &query, nullptr) != 1)
        return {"not issued"};
    QTest::qWaitFor([] { return accountsDone != 0; }, 30000);
    return accountIds;
}

}  // namespace device_world
