#pragma once
#include <QString>

// What the live view needs of the main window: its closing flag, the device records of the
// current list, its preview-bar buttons and its trees. The main window installs itself with
// SetLiveViewHost; until then a default host changes nothing and knows no device. GUI thread.
class LiveViewHost
{
public:
    virtual ~LiveViewHost();

    // Set once the program is exiting: close callbacks then do nothing.
    virtual bool IsClosing() const;
    // The two connection texts of a device's record; false, texts untouched, when absent.
    virtual bool LookupDeviceNode(const QString& devId, QString& text1, QString& text2) const;

    virtual void SetListenButtonState(bool idle, const QString& text, const QString& detail);
    virtual void SetTalkButtonState(bool idle, const QString& text, const QString& detail);
    virtual void SetRecordButtonState(const QString& text);
    virtual void SetVolumeSliderValue(int value);
    virtual void EnableListenButton(bool enabled);
    virtual void EnableTalkButton(bool enabled);
    virtual void EnableRecordButton(bool enabled);
    virtual void EnableSnapshotButton(bool enabled);

    // Repaints a device's rows in the trees; the current row of the current list.
    virtual void RefreshDeviceInTrees(int channel, const QString& devId);
    virtual void RepaintCurrentTreeItem();
};

LiveViewHost& liveViewHost();
// The host stays owned by the caller; null restores the default host.
void SetLiveViewHost(LiveViewHost* host);
