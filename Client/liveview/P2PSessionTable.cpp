/*
 * Builds the text keys of the process's P2P sessions and answers questions that span several of
 * them. Key and the two prefixes must keep the same separator and order, since entries are
 * selected by startsWith.
 */
#include "P2PSessionTable.h"

P2PSessionTable& P2PSessionTable::Instance()
{
    static P2PSessionTable table;
    return table;
}

QString P2PSessionTable::Key(const QString& devId, int channel, int streamSelector)
{
    // Device AB12, channel 3, selector 1 gives "AB12-3-1".
    return QStringLiteral("%1-%2-%3").arg(devId).arg(channel).arg(streamSelector);
}

QString P2PSessionTable::DevicePrefix(const QString& devId) { return devId + QLatin1Char('-'); }

QString P2PSessionTable::ChannelPrefix(const QString& devId, int channel)
{
    return QStringLiteral("%1-%2-").arg(devId).arg(channel);
}

bool P2PSessionTable::HasConnectedSession(const QString& devId)
{
    const QString prefix = DevicePrefix(devId);
    QMutexLocker lock(&mutex);
    for (auto it = sessions.cbegin(); it != sessions.cend(); ++it)
        if (it.key().startsWith(prefix) && it->session && it->connected)
            return true;
    return false;
}

void P2PSessionTable::ForgetPane(QView* pane)
{
    QMutexLocker lock(&mutex);
    for (P2PSession& entry : sessions)
        entry.panes.remove(pane);
}
