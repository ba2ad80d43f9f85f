#pragma once
#include "QSendToServerBuffer.h"

#include <QDateTime>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// The time spans of one planned download: (begin, end) texts "yyyy-MM-dd hh:mm:ss", in order.
using DownloadSegments = std::vector<std::pair<QString, QString>>;
// Shared by the plan row and the running download, so that clearing the row never frees what the
// download still reads.
using DownloadSegmentsPtr = std::shared_ptr<const DownloadSegments>;

// A replay or download started through the platform library. It stays registered in the request
// table for the whole replay: its id is the replay's handle, and only a stop, an end or a failure
// takes it out.
class QPlaybackSendBuffer : public QSendToServerBuffer
{
    Q_OBJECT
public:
    // startTime is copied; parent is always none (the owner deletes the request).
    QPlaybackSendBuffer(QObject* owner, const QDateTime* startTime, QObject* parent = nullptr);
    ~QPlaybackSendBuffer() override;

    QObject* m_pOwner;            // whose slot the replay's reports reach
    QDateTime m_dtStartTime;      // where the replay was asked to begin (local time)
    quintptr m_hWnd = 0;          // the window drawn into; 0 for a download
    QString m_strFileName;        // the file a download writes; empty for a replay in a window
    QPersistentModelIndex m_index;  // the plan row of a download; invalid once the row is gone
    DownloadSegmentsPtr m_pSegments;
    int64_t m_nTotalSeconds = 0;  // the summed length of a download's segments
    QString m_strDevID;           // the device of a download
    int32_t m_nChannel = 0;       // a download's channel index (from 0)
};
