#pragma once
#include <QSharedMemory>

// Play requests for the local recording player: the main window owns the 1024-byte segment
// "QPICThread"; the device tree writes "<device id>_<channel>" into it and the player, polling
// it, picks the request up.
class PlayerHandoff
{
public:
    static constexpr int kSegmentSize = 1024;

    explicit PlayerHandoff(const QString& key = QStringLiteral("QPICThread"));

    // "QPICThread", unless TARSEL_PLAYER_REQUEST_KEY names a private segment (the player reads the
    // same variable), so that runs under test never meet the operator's own programs.
    static QString RequestKey();

    // Whether the segment was created (a second copy of the program fails to create it).
    bool IsAttached() const;
    // Writes the request, NUL-terminated and cut to the segment; false when there is no segment.
    bool CallPlayer(const QString& deviceId, int channel);

private:
    QSharedMemory m_sharedMemory;
};
