/*
 * Builds a PlayerLibraries table whose entries write a text line for nearly every call into one
 * shared Recorder. A test sets the results and record lists in Rec(), hands the table from
 * Recording() to the code under test, then reads the log with Take(). The replay-time path has
 * state of its own: setReplayMark stores a callback, openStream resets the packet count, and the
 * next inputStreamData fires the callback before it returns. The lambdas capture nothing, so all
 * their state lives in Rec().
 */
#pragma once
// Stand-ins for the display library and the record-file library that record every call the page
// makes, in order, and answer as a test sets them.
#include "PlayerLibraries.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

namespace player_test {

struct Recorder {
    std::mutex mutex;
    // Guarded by mutex, which Note and Take hold; the other fields are read and written without
    // it.
    QStringList calls;
    int addPlayWndResult = 0;
    int oneFrameResult = 40;
    int posOneFrameResult = 0;
    RecordDayList days{};
    RecordSectionList sections{};
    std::set<quintptr> windows;  // registered with the play handle
    ReplayTimeCallback timeCallback = nullptr;
    void* timeUser = nullptr;
    // The first packet of a replay reports (0, 0) on the caller's thread, as the display library does.
    std::atomic<bool> inReport{false};
    // Set once the callback has come back, so inReport true with this still false means the
    // callback is running or stuck. Nothing here clears either flag, so a test that checks a
    // second replay must reset both.
    std::atomic<bool> reportReturned{false};
    std::atomic<int> packets{0};

    void Note(const QString& call)
    {
        std::lock_guard<std::mutex> lock(mutex);
        calls << call;
    }
    // Swaps the log out, so each call returns only what was noted since the previous one: after
    // two notes the first Take gives two entries and the next gives none.
    QStringList Take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        QStringList taken;
        taken.swap(calls);
        return taken;
    }
};

inline Recorder& Rec()
{
    // One instance for the whole process, built on first use. Results, windows and flags therefore
    // carry over from one test to the next unless a test resets them.
    static Recorder recorder;
    return recorder;
}

inline QString KeyText(const char16_t* key) { return key ? QString::fromUtf16(key) : QStringLiteral("(null)"); }
// Only a recognisable non-null value; no entry here dereferences it.
inline void* const kHandle = reinterpret_cast<void*>(0x5A5A);

inline PlayerLibraries Recording(bool realRecordFiles = false)
{
    PlayerLibraries libs;
    libs.initialize = [] { Rec().Note("PLAYAPI_Initialize"); return 0; };
    libs.openPlayHandle = [](void** handle) {
        Rec().Note("PLAYAPI_OpenPlayHandle");
        *handle = kHandle;
        return 0;
    };
    libs.closePlayHandle = [](void*) { Rec().Note("PLAYAPI_ClosePlayHandle"); return 0; };
    libs.openStream = [](void*) {
        Rec().Note("PLAYAPI_OpenStream");
        // Makes the next packet count as the first again; without this a second stream would never
        // report.
        Rec().packets = 0;
        return 0;
    };
    libs.closeStream = [](void*) { Rec().Note("PLAYAPI_CloseStream"); return 0; };
    libs.inputStreamData = [](void*, const unsigned char*, unsigned int) {
        // The post-increment yields 0 for the first packet only. The count rises even with no
        // callback set, so one registered after that packet stays silent until the stream is
        // reopened. Packets are not logged.
        if (Rec().packets++ == 0 && Rec().timeCallback) {
            Rec().inReport = true;
            Rec().timeCallback(0, 0, Rec().timeUser);
            Rec().reportReturned = true;
        }
        return 0;
    };
    libs.addPlayWnd = [](void*, HWND window, PreviewResultCallback, void*, void*) {
        Rec().Note(QStringLiteral("PLAYAPI_AddPlayWnd"));
        // Only an accepted window is kept, so a test that sets a non-zero result sees the call
        // logged but windows unchanged.
        if (Rec().addPlayWndResult == 0)
            Rec().windows.insert(quintptr(window));
        return Rec().addPlayWndResult;
    };
    libs.removePlayWnd = [](void*, HWND window) {
        Rec().Note(QStringLiteral("PLAYAPI_RemovePlayWnd"));
        Rec().windows.erase(quintptr(window));
        return 0;
    };
    libs.setReplayMark = [](void*, ReplayTimeCallback callback, int replay, void* user) {
        Rec().Note(QStringLiteral("PLAYAPI_SetReplayMark(%1)").arg(replay));
        Rec().timeCallback = callback;
        Rec().timeUser = user;
        return 0;
    };
    libs.oneFrameReplay = [](void*, int direction) {
        Rec().Note(QStringLiteral("PLAYAPI_OneFrameReplay(%1)").arg(direction));
        return Rec().oneFrameResult;
    };
    libs.posOneFrameReplay = [](void*, int percent) {
        Rec().Note(QStringLiteral("PLAYAPI_PosOneFrameReplay(%1)").arg(percent));
        return Rec().posOneFrameResult;
    };
    libs.initDiskRecordInfo = [] { Rec().Note("DVL_InitDiskRecordInfo"); return 1; };
    libs.unInitDiskRecordInfo = [] { Rec().Note("DVL_UnInitDiskRecordInfo"); return 1; };
    libs.getRecordDateInfo = [](const char16_t* key, RecordDayList* list) {
        Rec().Note(QStringLiteral("DVL_GetRecordDateInfo(%1)").arg(KeyText(key)));
        // Copies the whole fixed-size struct, so the list must stay trivially copyable and the
        // caller must supply the storage.
        std::memcpy(list, &Rec().days, sizeof *list);
        return 1;
    };
    libs.getRecordDateTimeInfo = [](const char16_t* key, const DVL_DATE* date, RecordSectionList* list) {
        Rec().Note(QStringLiteral("DVL_GetRecordDateTimeInfo(%1,%2-%3-%4)")
                       .arg(KeyText(key))
                       .arg(date->wYear)
                       .arg(date->byMonth)
                       .arg(date->byDay));
        std::memcpy(list, &Rec().sections, sizeof *list);
        return 1;
    };
    // Logs the start and returns 1, but ignores the data callback, so no packets arrive from this
    // entry.
    libs.startRePlay = [](const char16_t* key, const DVL_DATE* date, const DVL_TIME* time, int, int,
                          DVL_ReplayDataCallback, void*) {
        Rec().Note(QStringLiteral("DVL_StartRePlay(%1,%2-%3-%4,%5:%6:%7)")
                       .arg(KeyText(key))
                       .arg(date->wYear)
                       .arg(date->byMonth)
                       .arg(date->byDay)
                       .arg(time->wHour)
                       .arg(time->byMinute)
                       .arg(time->bySecond));
        return 1;
    };
    libs.stopRePlay = [](const char16_t* key) {
        Rec().Note(QStringLiteral("DVL_StopRePlay(%1)").arg(KeyText(key)));
        return 0;
    };
    libs.setSpeed = [](const char16_t* key, int speed) {
        Rec().Note(QStringLiteral("DVL_SetSpeed(%1,%2)").arg(KeyText(key)).arg(speed));
        return 0;
    };
    libs.singleFrame = [](const char16_t* key, int value) {
        Rec().Note(QStringLiteral("DVL_SingleFrame(%1,%2)").arg(KeyText(key)).arg(value));
        return 0;
    };
    // Replaces all eight DVL entries together, so starting, querying and replaying reach the same
    // library. Their calls then leave no log lines, and days and sections go unused; the PLAYAPI
    // entries still record.
    if (realRecordFiles) {
        // The record-file library itself: real replays on its own thread.
        const PlayerLibraries real = PlayerLibraries::Real();
        libs.initDiskRecordInfo = real.initDiskRecordInfo;
        libs.unInitDiskRecordInfo = real.unInitDiskRecordInfo;
        libs.getRecordDateInfo = real.getRecordDateInfo;
        libs.getRecordDateTimeInfo = real.getRecordDateTimeInfo;
        libs.startRePlay = real.startRePlay;
        libs.stopRePlay = real.stopRePlay;
        libs.setSpeed = real.setSpeed;
        libs.singleFrame = real.singleFrame;
    }
    return libs;
}

} // namespace player_test
