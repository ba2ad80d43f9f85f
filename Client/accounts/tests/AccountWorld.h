#pragma once
// A small world for the account tests and the functions that drive the real Ostrel over it.
#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTest>

#include <atomic>
#include <cstring>

#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

namespace account_world {

// count maintainers (type 8) m00.. created a day apart, then the fixed accounts: admin (1, every
// right), club (3, 100 points), op (4), r1 and r2 (retail, r1 bound to WeChat), tester (7).
inline QByteArray World(int maintainers, const QString& opRights = QString(69, '1')) {
    QString list;
    for (int i = 0; i < maintainers; ++i)
        list += QString("{\"name\": \"m%1\", \"password\": \"pw\", \"userType\": 8, \"alias\": \"维护%1\", "
                        "\"areaId\": 2, \"createTime\": %2, \"expireTime\": 4102444800, \"email\": \"m@x.cn\", "
                        "\"contact1\": {\"name\": \"c\", \"phone\": \"+0755\", \"mobile\": \"139\", \"address\": \"a\"}},")
                    .arg(i, 2, 10, QChar('0'))
                    .arg(1735689600LL + i * 86400LL);
    const QString all(69, '1');
    const QString text = QString(R"({"accounts": [ %1
      {"name": "admin", "password": "adminpw", "userType": 1, "rights": "%2", "alias": "Admin", "areaId": 1,
       "expireTime": 4102444800, "email": "a@x.cn",
       "contact1": {"name": "a", "phone": "1", "mobile": "2", "address": "addr"}},
      {"name": "club", "password": "clubpw", "userType": 3, "rights": "%2", "score": 100, "areaId": 2},
      {"name": "op", "password": "oppw", "userType": 4, "rights": "%3", "alias": "接警"},
      {"name": "r1", "password": "r1pw", "userType": 9, "weChatBound": true, "alias": "散户一",
       "expireTime": 4102444800},
      {"name": "r2", "password": "r2pw", "userType": 9, "alias": "散户二", "expireTime": 4102444800},
      {"name": "tester", "password": "tpw", "userType": 7}
    ],
    "areas": [ {"id": 1, "name": "总部", "children": [ {"id": 2, "name": "一号楼"} ]} ] })")
                             .arg(list, all, opRights);
    return text.toUtf8();
}

inline bool Load(int maintainers, const QString& opRights = QString(69, '1')) {
    std::string error;
    const QByteArray text = World(maintainers, opRights);
    return pembrook::LoadWorldText(text.toStdString(), "accounts.json", &error);
}

inline std::atomic<int> loginResult{-100};
inline void CALLBACK OnLogin(int result, char*, int, char, char, char, int, void*) { loginResult = result; }

// Logs the simulated platform's session in; the result code.
inline int Login(const char* name, const char* password) {
    loginResult = -100;
    QByteArray n(name), p(password);
    if (OSTREL_LoginPlatform(&OnLogin, nullptr, nullptr, nullptr, n.data(), p.data(), nullptr) != 1)
        return -101;
    QTest::qWaitFor([] { return loginResult != -100; }, 30000);
    return loginResult;
}

inline std::atomic<int> rightsResult{-100};
inline QByteArray rightsText;
inline void CALLBACK OnRights(int result, char* const text, void*) {
    rightsText = text ? QByteArray(text) : QByteArray();
    rightsResult = result;
}

// The rights text the platform keeps for an account (as the logged-in operator may read it).
inline QString Rights(const char* account) {
    rightsResult = -100;
    QByteArray a(account);
    if (OSTREL_GetJurisdiction(&OnRights, a.data(), nullptr) != 1)
        return QString("not issued");
    QTest::qWaitFor([] { return rightsResult != -100; }, 30000);
    return rightsResult == 0 ? QString::fromUtf8(rightsText) : QString("code %1").arg(int(rightsResult));
}

inline int Calls(const char* name) {
    int count = 0;
    for (const auto& call : pembrook::CallLog())
        count += call.name == name;
    return count;
}

}  // namespace account_world
