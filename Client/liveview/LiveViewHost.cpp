/*
 * Gives the live view one place to reach the main window: liveViewHost() returns the installed
 * host, or a built-in one whose methods do nothing. The pointer is read at every call, so a
 * reference kept across SetLiveViewHost may name the former host. An owner must install null
 * before it destroys its host.
 */
#include "LiveViewHost.h"

#include <atomic>

namespace {
LiveViewHost& defaultHost()
{
    static LiveViewHost host;
    return host;
}
std::atomic<LiveViewHost*> installedHost{nullptr};
} // namespace

LiveViewHost::~LiveViewHost() = default;
bool LiveViewHost::IsClosing() const { return false; }
bool LiveViewHost::LookupDeviceNode(const QString&, QString&, QString&) const { return false; }
void LiveViewHost::SetListenButtonState(bool, const QString&, const QString&) {}
void LiveViewHost::SetTalkButtonState(bool, const QString&, const QString&) {}
void LiveViewHost::SetRecordButtonState(const QString&) {}
void LiveViewHost::SetVolumeSliderValue(int) {}
void LiveViewHost::EnableListenButton(bool) {}
void LiveViewHost::EnableTalkButton(bool) {}
void LiveViewHost::EnableRecordButton(bool) {}
void LiveViewHost::EnableSnapshotButton(bool) {}
void LiveViewHost::RefreshDeviceInTrees(int, const QString&) {}
void LiveViewHost::RepaintCurrentTreeItem() {}

LiveViewHost& liveViewHost()
{
    LiveViewHost* host = installedHost.load();
    return host ? *host : defaultHost();
}

void SetLiveViewHost(LiveViewHost* host) { installedHost.store(host); }
