/*
 * Stands in for the main window behind the global g_pMainWindowLink, which the constructor sets
 * and the destructor clears, so a test keeps one instance alive at a time. Pushes and status words
 * arrive through the overrides and are stored under one mutex; tests read them back through the
 * locking accessors. The two atomics can be switched from another thread, while the remaining
 * plain fields have no lock.
 */
#pragma once
#include "MainWindowLink.h"

#include <Ostrel/OstrelRecords.h>

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <memory>
#include <vector>

// A main window as the login side sees it: status words, received pushes, lock and idle state.
class FakeMainWindow : public MainWindowLink {
public:
    FakeMainWindow() { g_pMainWindowLink = this; }
    ~FakeMainWindow() override { g_pMainWindowLink = nullptr; }

    bool IsClosing() const override { return closing; }
    bool AcceptsAlarms() const override { return acceptsAlarms; }
    // Takes ownership: the pointer goes into a unique_ptr, so the caller must pass an object made
    // with new and not delete it.
    void PostAlarmInfo(_ALARM_INFO* copy) override {
        QMutexLocker lock(&mutex);
        alarms.emplace_back(copy);
    }
    void PostAlarmHostStatus(_ALARMHOST_STATUS_INFO* copy) override {
        QMutexLocker lock(&mutex);
        hostStatuses.emplace_back(copy);
    }
    // The merge function runs with the mutex held, so it must not call Word() or SetWord(), which
    // would deadlock. A device without an entry yields false and gets none.
    bool MergeDeviceStatus(const QString& devId, const std::function<quint64(quint64)>& merge) override {
        QMutexLocker lock(&mutex);
        auto it = words.find(devId);
        if (it == words.end()) return false;
        it.value() = merge(it.value());
        return true;
    }
    QWidget* Window() override { return &window; }
    bool IsLocked() const override { return locked; }
    void SetLocked(bool value) override { locked = value; }
    bool IsViewMode() const override { return viewMode; }
    QString AccountName() const override { return accountName; }
    void SetStatusText(const QString& text) override { statusText = text; }
    void ShowAdImage(const QImage& image) override { shownImages.append(image); }
    void RestoreAfterAd() override { ++restoreCount; }

    // An unknown device reads as 0 and is not added, so 0 alone does not tell whether an entry
    // exists.
    quint64 Word(const QString& devId) {
        QMutexLocker lock(&mutex);
        return words.value(devId);
    }
    void SetWord(const QString& devId, quint64 word) {
        QMutexLocker lock(&mutex);
        words[devId] = word;
    }
    int AlarmCount() {
        QMutexLocker lock(&mutex);
        return static_cast<int>(alarms.size());
    }
    int HostStatusCount() {
        QMutexLocker lock(&mutex);
        return static_cast<int>(hostStatuses.size());
    }

    std::atomic<bool> closing{false};
    std::atomic<bool> acceptsAlarms{true};
    bool locked = false;
    bool viewMode = false;
    QString accountName;
    QString statusText;
    QList<QImage> shownImages;
    int restoreCount = 0;
    QWidget window;

    QMutex mutex;
    QHash<QString, quint64> words;
    std::vector<std::unique_ptr<_ALARM_INFO>> alarms;
    std::vector<std::unique_ptr<_ALARMHOST_STATUS_INFO>> hostStatuses;
};
