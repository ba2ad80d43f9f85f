#pragma once
#include <QObject>
#include <QString>

// What one OSTREL_ClosePreView call closes; handed to the library as the user value and deleted
// by the close callback, which runs inside the call.
class StopPreViewData : public QObject
{
    Q_OBJECT
public:
    StopPreViewData(const QString& devId, int channel, bool keepPanes)
        : m_strDevID(devId), m_nChannel(channel), m_bKeepPanes(keepPanes)
    {
    }

    QString m_strDevID;
    int m_nChannel;
    // The hand-over of a pane to its P2P stream: panes keep their channel when nothing was open.
    bool m_bKeepPanes;
};
