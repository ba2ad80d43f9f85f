/*
 * Turns a polled lock query into suspend and resume calls for the live view, with m_bPaused
 * remembering that a resume is still due.
 */
#include "DesktopLockPause.h"

#include "LiveViewLink.h"

#include <utility>

DesktopLockPause::DesktopLockPause(std::function<bool()> isDesktopLocked)
    : m_isDesktopLocked(std::move(isDesktopLocked))
{
}

void DesktopLockPause::Poll()
{
    if (m_isDesktopLocked && m_isDesktopLocked()) {
        m_bPaused = true;
        if (g_pMainLiveView)
            g_pMainLiveView->SuspendAll(true);
        return;
    }
    // Without this check every unlocked poll would resume again.
    if (!m_bPaused)
        return;
    m_bPaused = false;
    if (g_pMainLiveView)
        g_pMainLiveView->SuspendAll(false);
}
