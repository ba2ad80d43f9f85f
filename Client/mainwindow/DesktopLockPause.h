#pragma once
#include <functional>

// Live video pauses while the desktop is locked, where nobody can watch it, and resumes once the
// desktop is unlocked. The main window polls it every 500 ms on the GUI thread.
class DesktopLockPause
{
public:
    explicit DesktopLockPause(std::function<bool()> isDesktopLocked);

    // While locked, every poll pauses the live view again, so that a stream opened meanwhile
    // pauses too; the first poll after the lock resumes it. Without a live view only the state
    // is kept.
    void Poll();
    bool IsPaused() const { return m_bPaused; }

private:
    std::function<bool()> m_isDesktopLocked;
    bool m_bPaused = false;
};
