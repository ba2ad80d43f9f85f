#pragma once
#include <QMap>
#include <QMutex>
#include <QString>

class QView;

// One P2P stream of the live view and the panes that play it.
struct P2PSession {
    void* session = nullptr;  // never null in the table
    bool connected = false;   // the request callback delivered the session
    QString deviceId;
    int channel = 0;
    int streamSelector = 0;   // 1 sub stream, else main
    QMap<QView*, int> panes;  // value: insertion number, unused
};

// The process's P2P streams by "<device>-<channel>-<selector>". Used on the GUI thread; every
// access holds mutex. Lock order: this mutex, then the status mutex of the device words.
class P2PSessionTable
{
public:
    static P2PSessionTable& Instance();

    static QString Key(const QString& devId, int channel, int streamSelector);
    // Prefixes that select a device's or a channel's entries. They end at the separator, so device
    // "AB1" never selects the entries of "AB12".
    static QString DevicePrefix(const QString& devId);
    static QString ChannelPrefix(const QString& devId, int channel);

    // Whether the device has a session that is connected (holds the mutex itself).
    bool HasConnectedSession(const QString& devId);
    // Drops the pane from every entry, so a destroyed pane is never reached through the table.
    void ForgetPane(QView* pane);

    QMutex mutex;
    QMap<QString, P2PSession> sessions;
};
