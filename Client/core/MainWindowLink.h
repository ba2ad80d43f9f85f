#pragma once
#include <QString>
#include <QtGlobal>

#include <functional>

class QImage;
class QWidget;
struct _ALARM_INFO;
struct _ALARMHOST_STATUS_INFO;

// What the login pushes, the screen lock and the idle show need of the main window. The main window
// implements it and publishes itself in g_pMainWindowLink for as long as it exists; the core never
// sees the main window's own class. Methods marked "any thread" are called from platform threads or
// the status thread; the rest run on the GUI thread.
class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;

    // --- any thread ---
    virtual bool IsClosing() const = 0;
    // Alarms reach the main window only once its rights text is known and its lists are loaded.
    virtual bool AcceptsAlarms() const = 0;
    // Take over a heap copy (freed with delete) through a queued signal.
    virtual void PostAlarmInfo(_ALARM_INFO* copy) = 0;
    virtual void PostAlarmHostStatus(_ALARMHOST_STATUS_INFO* copy) = 0;
    // Replaces the device's status word through merge while the status mutex is held; false, and
    // nothing written, when the device has no word.
    virtual bool MergeDeviceStatus(const QString& devId, const std::function<quint64(quint64)>& merge) = 0;

    // --- GUI thread ---
    virtual QWidget* Window() = 0;
    virtual bool IsLocked() const = 0;
    virtual void SetLocked(bool locked) = 0;
    virtual bool IsViewMode() const = 0;
    virtual QString AccountName() const = 0;
    virtual void SetStatusText(const QString& text) = 0;
    // The preview grid: show one picture in every pane, and reopen the panes' video afterwards.
    virtual void ShowAdImage(const QImage& image) = 0;
    virtual void RestoreAfterAd() = 0;
};

// Null until the main window exists and again once it is being torn down.
extern MainWindowLink* g_pMainWindowLink;
