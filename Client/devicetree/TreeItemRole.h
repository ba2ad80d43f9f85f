#pragma once
#include <QMetaType>
#include <Qt>

#include "CtreeitemData.h"

Q_DECLARE_METATYPE(CtreeitemData*)

// Item-data roles that the tree model answers besides Qt's own.
enum TreeItemRole : int {
    RolePayload = Qt::UserRole,          // 256: CtreeitemData*
    RoleNumericId = Qt::UserRole + 1,    // 257
    RoleIdText = Qt::UserRole + 2,       // 258
    RoleName = Qt::UserRole + 3,         // 259
    RoleNameBracketed = Qt::UserRole + 4,  // 260
    RoleKeyTextMatch = Qt::UserRole + 5,   // 261
    RoleCheckState = Qt::UserRole + 6,     // 262
    RoleUserId = Qt::UserRole + 7,         // 263
    RoleOptKey = Qt::UserRole + 8,         // 264
    RoleOptPayload = Qt::UserRole + 9,     // 265
    RoleAlarmLogKeyMatch = Qt::UserRole + 10,  // 266
    RoleKeyChannelMatch = Qt::UserRole + 11,   // 267
    RoleDeviceMark = Qt::UserRole + 12,        // 268
    RoleDeviceId = Qt::UserRole + 13,          // 269
    RoleOnlineDevice = Qt::UserRole + 14,      // 270
    RoleAlarmKey = Qt::UserRole + 15,          // 271
    RoleUserKeyTextMatch = Qt::UserRole + 16,  // 272
    RoleOptRecordId = Qt::UserRole + 17,       // 273: the OptRecordId value of an operation row
};

// Flags of every "find the row again" search: wrap and recurse.
constexpr Qt::MatchFlags TreeMatchFlags = Qt::MatchWrap | Qt::MatchRecursive;

inline CtreeitemData* PayloadOf(const QVariant& v) { return v.value<CtreeitemData*>(); }
