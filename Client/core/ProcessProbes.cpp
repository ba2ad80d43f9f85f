/*
 * Reads the process's memory and CPU figures and asks the desktop's screen saver over D-Bus
 * whether it is active. The CPU probe keeps its meter between calls, so its callers share one
 * sampling state. A failed CPU reading gives -1, and an undecided lock query gives false.
 */
#include "ProcessProbes.h"

#include "CpuUsageMeter.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <system/ProcessStats.h>

#include <algorithm>
#include <limits>

uint32_t ProcessMemoryUsage() {
    const uint64_t bytes = platform::ProcessPrivateResidentBytes();
    // Clamps instead of truncating: 5 GiB gives 4294967295, where the cast alone would give 1 GiB.
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, std::numeric_limits<uint32_t>::max()));
}

int ProcessCpuUsage() {
    static const unsigned processors = platform::ProcessorCount();
    static CpuUsageMeter meter;
    const uint64_t systemTime = platform::SystemTime100ns();
    uint64_t processTime = 0;
    if (!platform::ProcessCpuTime100ns(processTime)) return -1;
    // Dividing by the processor count scales full load to elapsed time: on 4 processors, 4 s of
    // CPU time within 1 s counts as 1 s.
    return meter.Sample(processTime / processors, systemTime);
}

bool IsInputDesktopLocked() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    struct ScreenSaver {
        const char* service;
        const char* path;
    };
    static const ScreenSaver screenSavers[] = {
        {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
        {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
    };
    // Asked every 500 ms from the GUI thread: a screen saver that does not answer quickly counts
    // as "cannot tell".
    constexpr int kTimeoutMs = 250;
    for (const ScreenSaver& saver : screenSavers) {
        if (!bus.interface()->isServiceRegistered(saver.service)) continue;
        QDBusMessage call = QDBusMessage::createMethodCall(saver.service, saver.path, saver.service, "GetActive");
        const QDBusReply<bool> reply = bus.call(call, QDBus::Block, kTimeoutMs);
        // An invalid reply, such as a timeout, moves on to the next service; the first valid one
        // decides, even when it is false.
        if (reply.isValid()) return reply.value();
    }
    return false;
}
