/*
 * Replaces the application side that the trees talk to. Constructing a host registers it through
 * SetTreeHost and destroying it registers null, so it has to outlive the views that use it. A test
 * writes the public fields to choose the answers, lets the tree act, then reads back the recorded
 * notes, previews and channel requests. Appending to the notes and previews happens under one
 * mutex. The helpers at the end fill byte records that are later parsed by offset.
 */
#pragma once
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <cstring>
#include <functional>

#include "TreeHost.h"

// A main window stand-in for the tree tests: records what the trees ask of it.
class TestTreeHost : public TreeHost {
public:
    TestTreeHost() { SetTreeHost(this); }
    ~TestTreeHost() override { SetTreeHost(nullptr); }

    QDevTreeView* MainDeviceTree() override { return mainTree; }
    // Type 1 gives the main tree, type 0 the separate listTypeZero, and other types null.
    QDevTreeView* DeviceTreeByListType(int listType) override {
        return listType == 1 ? mainTree : (listType == 0 ? listTypeZero : nullptr);
    }
    QDevTreeView* CurrentDeviceList() override { return currentList; }
    QDevTreeView* LiveViewDeviceTree() override { return liveViewTree; }
    int CurrentUserType() override { return userType; }
    bool ViewModeFlag() override { return viewMode; }
    QString CurrentAccountName() override { return accountName; }
    // An unknown id returns false and leaves *name as the caller had it.
    bool AreaName(int areaId, QString* name) override {
        if (!areas.contains(areaId))
            return false;
        *name = areas.value(areaId);
        return true;
    }
    QString PredistributionResultText(int code) override { return QStringLiteral("decision %1").arg(code); }
    QString LogEventText(int code) override { return code == 221048 ? QStringLiteral("online") : QString(); }
    QString AlarmEventText(const QString& code) override { return code == QLatin1String("3401") ? QStringLiteral("fire") : QString(); }
    void ShowNoteMsg(const QString& text, int seconds) override {
        QMutexLocker lock(&mutex);
        notes << QStringLiteral("%1|%2").arg(text).arg(seconds);
    }
    void PreviewInMainView(bool close, const QString& devId, int channel, int stream) override {
        QMutexLocker lock(&mutex);
        previews << QStringLiteral("%1:%2:%3:%4").arg(close).arg(devId).arg(channel).arg(stream);
    }
    // Keeps the callback and its user pointer so a test can deliver an answer later. Without a
    // channelInfo function the callback is not run here and issueResult is returned.
    int GetDevChnnlInfo(ChannelInfoCallback cb, const char* devId, void* user) override {
        ++channelRequests;
        lastRequestedDevice = QString::fromUtf8(devId);
        lastCallback = cb;
        lastUser = user;
        return channelInfo ? channelInfo(cb, devId, user) : issueResult;
    }
    QString JurisdictionText() override { return rights; }
    int LiveViewPaneCount() override { return paneCount; }
    // A channel already shown passes even when the panes are full. Otherwise takeFree and a spare
    // pane are needed: with paneCount 4, three shown channels pass and four do not. Nothing is
    // reserved.
    bool LiveViewHasPane(const QString& devId, int channel, bool takeFree) override {
        const QString key = QStringLiteral("%1_%2").arg(devId).arg(channel);
        if (shownChannels.contains(key))
            return true;
        return takeFree && shownChannels.size() < paneCount;
    }
    void StopAllLiveViewPreviews() override { ++stopAllCalls; }
    bool IsTalkingTo(const QString& devId) override { return devId == talkingTo; }
    QString ProgramFolder() override { return QStringLiteral(TARSEL_BIN_DIR); }
    QString OptionIniPath() override { return optionIni; }

    // Copies and clears under one lock, so a preview recorded in between cannot be lost.
    QStringList takePreviews() {
        QMutexLocker lock(&mutex);
        QStringList out = previews;
        previews.clear();
        return out;
    }

    QDevTreeView* mainTree = nullptr;
    QDevTreeView* listTypeZero = nullptr;
    QDevTreeView* currentList = nullptr;
    QDevTreeView* liveViewTree = nullptr;
    QString rights;
    int paneCount = 0;
    QStringList shownChannels;  // "<id>_<channel>" shown in panes
    int stopAllCalls = 0;
    QString talkingTo;
    int userType = 1;
    bool viewMode = false;
    QString accountName;
    QMap<int, QString> areas;
    QString optionIni;
    QStringList notes;
    QStringList previews;
    QMutex mutex;
    int issueResult = 1;
    int channelRequests = 0;
    QString lastRequestedDevice;
    ChannelInfoCallback lastCallback = nullptr;
    void* lastUser = nullptr;
    std::function<int(ChannelInfoCallback, const char*, void*)> channelInfo;
};

// Writes a text into a fixed-size field of a byte record.
inline void PutText(QByteArray& rec, int offset, const QByteArray& text) {
    // The record must already reach offset plus the text's length. No terminator is written, so a
    // zero-filled record is what ends the text.
    std::memcpy(rec.data() + offset, text.constData(), static_cast<size_t>(text.size()));
}
// Copies the value's bytes in the machine's own byte order. Using memcpy allows offsets that are
// not aligned for T.
template <typename T>
void PutValue(QByteArray& rec, int offset, T value) {
    std::memcpy(rec.data() + offset, &value, sizeof value);
}
