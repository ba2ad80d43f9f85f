#pragma once
#include "QPlaybackSendBuffer.h"

#include <QPersistentModelIndex>
#include <QString>

// One download that the manager runs, taken from a plan row of its dialog.
struct DownloadJob {
    QString path;       // the target file (plan column "下载路径")
    QString devId;
    int channel = 0;    // as shown, from 1
    int recordType = 0;
    QPersistentModelIndex row;  // the plan row's first cell; invalid once the row is cleared
    DownloadSegmentsPtr segments;
};

// Roles of a plan row's first cell and of its progress cell.
enum DownloadRole : int {
    DownloadRoleState = Qt::UserRole,         // 256: DownloadRowState
    DownloadRoleDevId = Qt::UserRole + 1,     // 257: device id; on the progress cell the status text
    DownloadRoleChannel = Qt::UserRole + 2,   // 258: channel as shown, from 1 (plan) or index (query)
    DownloadRoleSegments = Qt::UserRole + 3,  // 259: DownloadSegmentsPtr (plan) or begin text (query)
    DownloadRoleEnd = Qt::UserRole + 4,       // 260: end text (query)
    DownloadRoleType = Qt::UserRole + 5,      // 261: record type
    DownloadRoleRequest = Qt::UserRole + 8,   // 264: request id of the running download (64-bit)
};
constexpr int DownloadRoleStatus = DownloadRoleDevId;

enum DownloadRowState : int {
    DownloadWaiting = 0,
    DownloadRunning = 1,
    DownloadStopped = 2,
    DownloadFinished = 3,
    DownloadFailed = 4,
};

Q_DECLARE_METATYPE(DownloadSegmentsPtr)
