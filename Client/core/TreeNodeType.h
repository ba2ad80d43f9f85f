#pragma once

// Kind of row a CtreeitemData payload stands for; the values are stored in payloads and compared
// by every list page, so they are fixed.
enum TreeNodeType : int {
    TreeNodeRoot = 0,
    TreeNodeArea = 1,
    TreeNodeDevice = 2,
    TreeNodeChannel = 3,
    TreeNodeAccount = 4,
    TreeNodeNewArea = 5,
    TreeNodeUserList = 6,
    TreeNodeUserListSub = 7,
    TreeNodeOptRecord = 8,
    TreeNodeOptSubRecord = 9,
    TreeNodePreDistribution = 10,
    TreeNodeRealTimeAlarm = 11,
    TreeNodeAlarmLog = 12,
    TreeNodeDeviceLog = 13,
    TreeNodeExpiredDevice = 14,
    TreeNodePayLog = 15,
};
