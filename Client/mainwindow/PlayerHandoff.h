#pragma once
#include <QSharedMemory>

// Play requests for the local recording player: the main window owns the 1024-byte segment
// "QPICThread"; the device tree writes "<device id>_<channel>" into it and the player, polling
// it, picks the request up.
class PlayerHandoff
{
public:
    static constexpr int kSegmentSize = 1024;

    // A segment of that key that exists already (left by a program that was killed, or made by
    // another copy) is attached and emptied, as a named mapping opens where one exists.
    explicit PlayerHandoff(const QString& key = QStringLiteral("QPICThread"));

    // "QPICThread", unless TARSEL_PLAYER_REQUEST_KEY names a private segment (the player reads the
    // same variable), so that runs under test never meet the operator's own programs.
    static QString RequestKey();

    // Whether the hand-off has a segment of at least kSegmentSize bytes.
    bool IsAttached() const;
    // Writes the request, NUL-terminated and cut to the segment; false when there is no segment.
    bool CallPlayer(const QString& deviceId, int channel);

private:
    bool AttachExisting();

    QSharedMemory m_sharedMemory;
};
