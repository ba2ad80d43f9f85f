// Every export of the frame against the simulated platform: nothing before OSTREL_Init or after
// OSTREL_UnInit; in between, each forwarding export reaches Pembrook with its own arguments and
// the trailing 0, and returns Pembrook's value.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "ExportProbe.h"
#include "Ostrel/Ostrel.h"
#include "Pembrook/PembrookControl.h"

using probe::ExportCase;
using probe::TailRule;

namespace {

// Longest time a wait may take before the test fails; when things go well, the waits end much
// earlier.
constexpr auto kTimeout = std::chrono::seconds(20);

// Polls every millisecond, as the probe's counters are watched here without a condition variable.
// A condition that already holds returns true without sleeping; false comes back once the deadline
// has passed. The predicate runs on the test thread while callbacks may be arriving, so it should
// read only values that allow this.
template <typename Predicate>
bool WaitFor(Predicate done) {
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// One row for each export that passes its call on. The name leaves out the OSTREL_ prefix because
// it is also used with IPNC_ in front to find the call in Pembrook's log, and alone as the test's
// name. The table is a function static, so it is built on first use, which is when the
// parameterised tests are registered, before any test runs.
const std::vector<ExportCase>& ForwardingExports() {
    static const std::vector<ExportCase> cases = {
        ExportCase::Make("LoginPlatform", &OSTREL_LoginPlatform, TailRule::Appended, 5),
        ExportCase::Make("LogoutPlatform", &OSTREL_LogoutPlatform, TailRule::Appended),
        ExportCase::Make("GetSecurityCode", &OSTREL_GetSecurityCode, TailRule::Appended),
        ExportCase::Make("WeChatSecurityCode", &OSTREL_WeChatSecurityCode, TailRule::Appended),
        ExportCase::Make("RegisterUser", &OSTREL_RegisterUser, TailRule::Appended),
        ExportCase::Make("AddNewAccount", &OSTREL_AddNewAccount, TailRule::Appended),
        ExportCase::Make("ModifyAccountInfo", &OSTREL_ModifyAccountInfo, TailRule::Appended),
        ExportCase::Make("GetAccountInfo", &OSTREL_GetAccountInfo, TailRule::Appended),
        ExportCase::Make("DeleteAccount", &OSTREL_DeleteAccount, TailRule::Appended),
        ExportCase::Make("ChangeUserType", &OSTREL_ChangeUserType, TailRule::Appended),
        ExportCase::Make("WeChatUnbind", &OSTREL_WeChatUnbind, TailRule::Appended),
        ExportCase::Make("GetJurisdiction", &OSTREL_GetJurisdiction, TailRule::Appended),
        ExportCase::Make("ModifyJurisdiction", &OSTREL_ModifyJurisdiction, TailRule::Appended),
        ExportCase::Make("GetAreaList", &OSTREL_GetAreaList, TailRule::Appended),
        ExportCase::Make("AddArea", &OSTREL_AddArea, TailRule::Appended),
        ExportCase::Make("ModifyAreaInfo", &OSTREL_ModifyAreaInfo, TailRule::Appended),
        ExportCase::Make("DeleteArea", &OSTREL_DeleteArea, TailRule::Appended),
        ExportCase::Make("GetDevList", &OSTREL_GetDevList, TailRule::Appended),
        ExportCase::Make("GetDevChnnlInfo", &OSTREL_GetDevChnnlInfo, TailRule::Appended),
        ExportCase::Make("ModifyChannelName", &OSTREL_ModifyChannelName, TailRule::Appended),
        ExportCase::Make("GetDevStatus", &OSTREL_GetDevStatus, TailRule::Appended),
        ExportCase::Make("BatchGetDevStatus", &OSTREL_BatchGetDevStatus, TailRule::Appended),
        ExportCase::Make("DistributionDev", &OSTREL_DistributionDev, TailRule::Appended),
        ExportCase::Make("SubmitPredistributionDev", &OSTREL_SubmitPredistributionDev, TailRule::Appended),
        ExportCase::Make("GetPredistributionDevList", &OSTREL_GetPredistributionDevList, TailRule::Appended),
        ExportCase::Make("ProcessPredistributionDev", &OSTREL_ProcessPredistributionDev, TailRule::Appended),
        ExportCase::Make("BindOrUnbindDev", &OSTREL_BindOrUnbindDev, TailRule::Appended),
        ExportCase::Make("GetBindedUserListByDevID", &OSTREL_GetBindedUserListByDevID, TailRule::Appended),
        ExportCase::Make("GetUserSampleInfoList", &OSTREL_GetUserSampleInfoList, TailRule::Appended),
        ExportCase::Make("GetAvailableBindDevList", &OSTREL_GetAvailableBindDevList, TailRule::Appended),
        ExportCase::Make("AddDevices", &OSTREL_AddDevices, TailRule::Appended),
        ExportCase::Make("DevsStorageInit", &OSTREL_DevsStorageInit, TailRule::Appended),
        ExportCase::Make("QuerySubDev", &OSTREL_QuerySubDev, TailRule::Appended),
        ExportCase::Make("UpdateAlarmInfo", &OSTREL_UpdateAlarmInfo, TailRule::Appended),
        ExportCase::Make("GetDevAlarmList", &OSTREL_GetDevAlarmList, TailRule::Appended),
        ExportCase::Make("QueryNoReadAlarmInfo", &OSTREL_QueryNoReadAlarmInfo, TailRule::Appended),
        ExportCase::Make("SetAlarmInfoReaded", &OSTREL_SetAlarmInfoReaded, TailRule::Appended),
        ExportCase::Make("GetDayAlarms", &OSTREL_GetDayAlarms, TailRule::Appended),
        ExportCase::Make("SetAlarmEnable", &OSTREL_SetAlarmEnable, TailRule::Appended),
        ExportCase::Make("GetAlarmEnable", &OSTREL_GetAlarmEnable, TailRule::Appended),
        ExportCase::Make("SnapshotAlarmPic", &OSTREL_SnapshotAlarmPic, TailRule::Appended),
        ExportCase::Make("GetDevOnOfflineLogList", &OSTREL_GetDevOnOfflineLogList, TailRule::Appended),
        ExportCase::Make("GetClubUserPayLogList", &OSTREL_GetClubUserPayLogList, TailRule::Appended),
        ExportCase::Make("GetExpiredDevList", &OSTREL_GetExpiredDevList, TailRule::Appended),
        ExportCase::Make("GetDevParam", &OSTREL_GetDevParam, TailRule::Replaced),
        // Blocks and frames are logged by their size (the length argument's 49) only.
        ExportCase::Make("SetDevParam", &OSTREL_SetDevParam, TailRule::Replaced, 2, "<49 bytes>"),
        ExportCase::Make("ExtGetDevParam", &OSTREL_ExtGetDevParam, TailRule::Appended, 2, "<49 bytes>"),
        ExportCase::Make("ExtSetDevParam", &OSTREL_ExtSetDevParam, TailRule::Appended, 2, "<49 bytes>"),
        ExportCase::Make("ExtGetDataInfo", &OSTREL_ExtGetDataInfo, TailRule::Appended),
        ExportCase::Make("ExtSetDataInfo", &OSTREL_ExtSetDataInfo, TailRule::Appended),
        ExportCase::Make("SmartControl", &OSTREL_SmartControl, TailRule::Appended),
        ExportCase::Make("RestoreFactorySettings", &OSTREL_RestoreFactorySettings, TailRule::Appended),
        ExportCase::Make("DevRestoreFactory", &OSTREL_DevRestoreFactory, TailRule::Appended),
        ExportCase::Make("UpdateDev", &OSTREL_UpdateDev, TailRule::Appended),
        ExportCase::Make("PTZCtl", &OSTREL_PTZCtl, TailRule::Appended),
        ExportCase::Make("SetChannelAnalog", &OSTREL_SetChannelAnalog, TailRule::Appended),
        ExportCase::Make("GetChannelAnalog", &OSTREL_GetChannelAnalog, TailRule::Appended),
        ExportCase::Make("SetChannelAna", &OSTREL_SetChannelAna, TailRule::Appended),
        ExportCase::Make("GetRecordDateInfo", &OSTREL_GetRecordDateInfo, TailRule::Appended),
        ExportCase::Make("GetRecordDateTimeInfo", &OSTREL_GetRecordDateTimeInfo, TailRule::Appended),
        ExportCase::Make("GetDevPos", &OSTREL_GetDevPos, TailRule::Appended),
        ExportCase::Make("GetRelateIpc", &OSTREL_GetRelateIpc, TailRule::Appended),
        ExportCase::Make("SetRelateIpc", &OSTREL_SetRelateIpc, TailRule::Appended),
        ExportCase::Make("GetLogicAreaInfo", &OSTREL_GetLogicAreaInfo, TailRule::Appended),
        ExportCase::Make("OperateLogicAreaInfo", &OSTREL_OperateLogicAreaInfo, TailRule::Appended),
        ExportCase::Make("SetFishEyePresetPos", &OSTREL_SetFishEyePresetPos, TailRule::Appended),
        ExportCase::Make("GetFishEyePresetPos", &OSTREL_GetFishEyePresetPos, TailRule::Appended),
    };
    return cases;
}

// Looks for an exact name anywhere in the log, so entries of other calls, such as the start or the
// stop, don't disturb the check.
bool LogHolds(const std::string& callName) {
    for (const pembrook::CallRecord& record : pembrook::CallLog()) {
        if (record.name == callName) return true;
    }
    return false;
}

class OstrelForwardingExport : public ::testing::TestWithParam<ExportCase> {
protected:
    // Runs before each test for each row. The stop comes first because it can add an entry to the
    // call log, which is cleared only afterwards; the callback record is reset last, so nothing
    // from the previous test is counted.
    void SetUp() override {
        OSTREL_UnInit();
        pembrook::ResetShaping();
        pembrook::LoadDemoWorld();
        // Due order equals call order, so a later answer proves an earlier call gave none.
        pembrook::SetAnswerLatency(0, 0);
        pembrook::ClearCallLog();
        probe::ResetCallbacks();
    }
    // Leaves the library stopped and the answer settings at their defaults, so latency 0 doesn't
    // carry over into the tests of the other fixtures.
    void TearDown() override {
        OSTREL_UnInit();
        pembrook::ResetShaping();
    }
};

TEST_P(OstrelForwardingExport, ReturnsZeroAndCallsNothingBeforeInit) {
    const ExportCase& c = GetParam();
    EXPECT_EQ(c.call(), 0);
    // The 0 alone wouldn't prove that the export held the call back, since Pembrook can return 0
    // itself. The log shows that the call never got there.
    EXPECT_FALSE(LogHolds("IPNC_" + c.name));
    EXPECT_EQ(probe::g_callbackCount, 0);
}

TEST_P(OstrelForwardingExport, ForwardsArgumentsWithTrailingZeroAndAnswersOnAnotherThread) {
    const ExportCase& c = GetParam();
    ASSERT_EQ(OSTREL_Init(), 1);
    // OSTREL_Init writes an entry of its own. Without this the log would hold two entries and the
    // size check below would fail.
    pembrook::ClearCallLog();
    EXPECT_EQ(c.call(), 1);
    const std::vector<pembrook::CallRecord> log = pembrook::CallLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].name, "IPNC_" + c.name);
    EXPECT_EQ(log[0].args, c.expectedArgs);
    // Waits for at least one callback and not for exactly one, because the exports differ in how
    // often they answer: a list calls once per record and once more for its end.
    ASSERT_TRUE(WaitFor([] { return probe::g_callbackCount > 0; }));
    EXPECT_EQ(probe::g_lastCallbackArgument, c.user) << "the user value comes back unchanged";
    // A callback made from inside the export would have the id of the test's own thread.
    EXPECT_NE(probe::g_lastCallbackThread.load(), std::this_thread::get_id());
}

TEST_P(OstrelForwardingExport, ReturnsPembrooksValueAndNoCallbackWhenRefused) {
    const ExportCase& c = GetParam();
    ASSERT_EQ(OSTREL_Init(), 1);
    // Zero, a positive and a negative value, so an export that turned Pembrook's result into 0 or
    // 1, or returned a fixed failure value, would be caught.
    for (int refusal : {0, 7, -3}) {
        // Holds for a single call, so it is set again in each round.
        pembrook::RefuseNextCall(refusal);
        EXPECT_EQ(c.call(), refusal);
    }
    // The next issued call answers after anything the refused ones could have queued.
    ASSERT_EQ(c.call(), 1);
    ASSERT_TRUE(WaitFor([] { return probe::g_callbackCount > 0; }));
    // The first callback may be only part of an answer; the count is final once nothing is
    // pending.
    ASSERT_TRUE(WaitFor([] { return pembrook::PendingAnswers() == 0; }));
    // Callbacks of one accepted call plus any that the refused ones caused. The second round below
    // makes one accepted call alone as the measure. If an export answers with 4 callbacks, both
    // rounds must give 4; one stray callback from a refused call would make this count 5.
    const int calls = probe::g_callbackCount;
    probe::ResetCallbacks();
    ASSERT_EQ(c.call(), 1);
    ASSERT_TRUE(WaitFor([] { return pembrook::PendingAnswers() == 0; }));
    EXPECT_EQ(probe::g_callbackCount, calls) << "refused calls added callbacks";
}

TEST_P(OstrelForwardingExport, FailedAnswerCarriesTheResultCode) {
    const ExportCase& c = GetParam();
    ASSERT_EQ(OSTREL_Init(), 1);
    // Shapes only the answer. The call is still accepted and returns 1, and the caller learns of
    // the failure from the callback's result, where the same code has to arrive.
    pembrook::FailNextAnswer(14);
    ASSERT_EQ(c.call(), 1);
    ASSERT_TRUE(WaitFor([] { return probe::g_callbackCount > 0; }));
    EXPECT_EQ(probe::g_lastCallbackResult, 14);
}

TEST_P(OstrelForwardingExport, ReturnsZeroAfterUnInit) {
    const ExportCase& c = GetParam();
    ASSERT_EQ(OSTREL_Init(), 1);
    ASSERT_EQ(OSTREL_UnInit(), 1);
    pembrook::ClearCallLog();
    // After a full start and stop the export must behave just as it did before the first start,
    // with no context left over that would let the call through.
    EXPECT_EQ(c.call(), 0);
    EXPECT_FALSE(LogHolds("IPNC_" + c.name));
    EXPECT_EQ(probe::g_callbackCount, 0);
}

INSTANTIATE_TEST_SUITE_P(AllExports, OstrelForwardingExport, ::testing::ValuesIn(ForwardingExports()),
                         [](const ::testing::TestParamInfo<ExportCase>& info) {
                             // The export's name becomes the last part of the test's name, so a
                             // failure names the export at once. GoogleTest requires these names
                             // to be unique and made of letters, digits and underscores, which
                             // limits what a row may be called.
                             return info.param.name;
                         });

// A row left out of the table would only mean fewer tests and no failure, so the number of rows is
// checked here. Adding or removing a forwarding export means changing both the table and this
// number.
TEST(OstrelForwardingTable, CoversEveryForwardingExport) {
    // The Pembrook calls besides start and stop are exactly the forwarding exports.
    EXPECT_EQ(ForwardingExports().size(), 67u);
}

// --- Start and stop ---------------------------------------------------------------------------

class OstrelFrame : public ::testing::Test {
protected:
    // Does the same as the forwarding fixture, but leaves the answer latency at its default, since
    // no test here depends on the order of two answers.
    void SetUp() override {
        OSTREL_UnInit();
        pembrook::ResetShaping();
        pembrook::LoadDemoWorld();
        pembrook::ClearCallLog();
        probe::ResetCallbacks();
    }
    void TearDown() override {
        OSTREL_UnInit();
        pembrook::ResetShaping();
    }
};

// OSTREL_UnInit returns 1 only when there was something to stop, so a second stop is harmless and
// can be told apart by its 0.
TEST_F(OstrelFrame, UnInitWithoutInitAndTwiceReturnsZero) {
    EXPECT_EQ(OSTREL_UnInit(), 0);
    ASSERT_EQ(OSTREL_Init(), 1);
    EXPECT_EQ(OSTREL_UnInit(), 1);
    EXPECT_EQ(OSTREL_UnInit(), 0);
}

TEST_F(OstrelFrame, InitStartsPembrookWithNullTextAndUnInitStopsIt) {
    ASSERT_EQ(OSTREL_Init(), 1);
    EXPECT_TRUE(pembrook::IsRunning());
    ASSERT_EQ(OSTREL_UnInit(), 1);
    EXPECT_FALSE(pembrook::IsRunning());
    // The log can still be read after the stop. It holds exactly two entries because SetUp cleared
    // it after its own stop.
    const std::vector<pembrook::CallRecord> log = pembrook::CallLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].name, "IPNC_Init");
    // Arguments are logged as text: the null pointer appears as "null", followed by the trailing
    // 0. The stop below passes the trailing 0 alone.
    EXPECT_EQ(log[0].args, (std::vector<std::string>{"null", "0"}));
    EXPECT_EQ(log[1].name, "IPNC_UInt");
    EXPECT_EQ(log[1].args, (std::vector<std::string>{"0"}));
}

// Starts aren't counted. The second one succeeds without adding anything, so a single stop ends
// both, and the next stop returns 0.
TEST_F(OstrelFrame, SecondInitKeepsTheContextAndOneUnInitEndsIt) {
    ASSERT_EQ(OSTREL_Init(), 1);
    ASSERT_EQ(OSTREL_Init(), 1);
    EXPECT_EQ(OSTREL_UnInit(), 1);
    EXPECT_EQ(OSTREL_UnInit(), 0);
}

TEST_F(OstrelFrame, FailedPlatformStartReturnsZeroButExportsStillReachPembrook) {
    pembrook::FailNextInit();
    // The 0 reports that the platform didn't start, but Ostrel's own context exists from here on.
    EXPECT_EQ(OSTREL_Init(), 0);
    pembrook::ClearCallLog();
    // Initialised all the same: the export reaches Pembrook, whose own 0 tells the caller.
    EXPECT_EQ(OSTREL_GetAreaList(probe::RecordingCallback<ResponseCallback<_AREA_NODE>>(), 2,
                                 nullptr),
              0);
    EXPECT_TRUE(LogHolds("IPNC_GetAreaList"));
    // Returns 1 although OSTREL_Init returned 0, so a failed start also needs its stop.
    EXPECT_EQ(OSTREL_UnInit(), 1);
}

TEST_F(OstrelFrame, ConnectionStateCallbackIsStoredButNeverCalled) {
    // Set once before the start and once more after it, with another user value, so both moments
    // are covered.
    OSTREL_SetRegServerConnStateCallback(probe::RecordingCallback<ConnStateCallback>(), nullptr);
    ASSERT_EQ(OSTREL_Init(), 1);
    OSTREL_SetRegServerConnStateCallback(probe::RecordingCallback<ConnStateCallback>(),
                                         reinterpret_cast<void*>(0x1234));
    // This answer is the marker: it shows that callbacks do arrive at the probe. Once the stop has
    // returned, no more can come, so a count that is still 1 means the connection state callback
    // was never used.
    ASSERT_EQ(OSTREL_LogoutPlatform(probe::RecordingCallback<ResultCallback>(), nullptr), 1);
    ASSERT_TRUE(WaitFor([] { return probe::g_callbackCount == 1; }));
    ASSERT_EQ(OSTREL_UnInit(), 1);
    EXPECT_EQ(probe::g_callbackCount, 1) << "only the logout answer may call back";
}

TEST_F(OstrelFrame, EmptyExportsReturnZeroForAnyArgumentsInAnyState) {
    // Addresses that aren't valid to read or to call. An export that touched one of them would
    // most likely crash, which makes a plain 0 good evidence that the arguments are ignored.
    void* junk = reinterpret_cast<void*>(0xdeadbeef);
    char* junkText = reinterpret_cast<char*>(0x1);
    // Kept as a lambda so that the same calls are made before the start and after it.
    auto check = [&] {
        EXPECT_EQ(OSTREL_FishEyeMouseEvent(junk, junk, -1, 99999, 3), 0);
        EXPECT_EQ(OSTREL_P2pFishEyeMouseEvent(junk, junk, junk, 7, -7, 0), 0);
        EXPECT_EQ(OSTREL_StopPlayFishEye(reinterpret_cast<ResultCallback>(junk), junkText, 5, 6,
                                         junk, junk),
                  0);
        EXPECT_EQ(OSTREL_StopP2pPlayFishEye(reinterpret_cast<ResultCallback>(junk), junk, junk,
                                            junk),
                  0);
        EXPECT_EQ(OSTREL_GetUserPassword(reinterpret_cast<PasswordCallback>(junk), junkText, junk),
                  0);
        // This export returns a pointer, so its empty result is null instead of 0.
        EXPECT_EQ(OSTREL_StartRecordAudio(junkText, 12), nullptr);
    };
    check();
    ASSERT_EQ(OSTREL_Init(), 1);
    // Removes the entry made by the start, so that the log must be empty after the second round.
    pembrook::ClearCallLog();
    check();
    EXPECT_TRUE(pembrook::CallLog().empty());
}

// The exports that keep Ostrel's own tables, with made-up arguments: none may reach Pembrook,
// Vandrel or a caller's buffer while Ostrel is not initialised.
struct OwnExportCase {
    const char* name;
    std::function<long long()> call;  // the export's result, a pointer as its address
};

std::vector<OwnExportCase> OwnExports() {
    static char dev[] = "NVR260001";
    static char text[] = "t";
    static int window = 0;
    static int otherWindow = 0;
    static _REPLAYDATE date{2024, 5, 6};
    static _REPLAY_TIME time{1, 2, 3};
    void* const w = &window;
    void* const v = &otherWindow;
    void* const user = reinterpret_cast<void*>(0x5eed);
    void* const session = reinterpret_cast<void*>(0x5e55);
    return {
        {"StartPreView",
         [=] {
             return OSTREL_StartPreView(probe::RecordingCallback<PreviewResultCallback>(), dev, 0,
                                        0, w, text, text, user);
         }},
        {"StopPreView",
         [=] {
             return OSTREL_StopPreView(probe::RecordingCallback<ResultCallback>(), dev, 0, w, user);
         }},
        {"SuspendPreView", [=] { return OSTREL_SuspendPreView(dev, 0, 1); }},
        {"ClosePreView",
         [=] {
             return OSTREL_ClosePreView(probe::RecordingCallback<ResultCallback>(), dev, 0, user);
         }},
        {"SwitchVideo", [=] { return OSTREL_SwitchVideo(dev, 0, w); }},
        {"SwitchVoiceState",
         [=] {
             return OSTREL_SwitchVoiceState(probe::RecordingCallback<ResultCallback>(), dev, 0, 1,
                                            user);
         }},
        {"StartRePlay",
         [=] {
             return OSTREL_StartRePlay(probe::RecordingCallback<ReplayTimeCallback>(), dev, 0,
                                       &date, &time, 1, 1, w, nullptr, user);
         }},
        {"StopRePlay",
         [=] {
             return OSTREL_StopRePlay(probe::RecordingCallback<ResultCallback>(), dev, 0, user);
         }},
        {"SetRePlayRate",
         [=] {
             return OSTREL_SetRePlayRate(probe::RecordingCallback<ResultCallback>(), dev, 0, 2,
                                         user);
         }},
        {"OneFrameRePlay", [=] { return OSTREL_OneFrameRePlay(dev, 0, 1); }},
        {"PosOneFrameRePlay", [=] { return OSTREL_PosOneFrameRePlay(dev, 0, 5); }},
        {"StartTalk",
         [=] { return OSTREL_StartTalk(probe::RecordingCallback<ResultCallback>(), dev, user); }},
        {"StopTalk",
         [=] { return OSTREL_StopTalk(probe::RecordingCallback<ResultCallback>(), dev, user); }},
        {"RequestP2PStream",
         [=] {
             // The session pointer is turned into a number so that null becomes 0 and one
             // comparison with 0 serves all the rows.
             return static_cast<long long>(reinterpret_cast<uintptr_t>(OSTREL_RequestP2PStream(
                 probe::RecordingCallback<P2PStreamCallback>(), dev, 0, 0, text, text, user)));
         }},
        {"CloseP2PStream", [=] { return OSTREL_CloseP2PStream(session); }},
        {"PlayP2PStream",
         [=] {
             return OSTREL_PlayP2PStream(probe::RecordingCallback<P2PPlayCallback>(), session, w,
                                         user);
         }},
        {"StopP2PPlay", [=] { return OSTREL_StopP2PPlay(session, w); }},
        {"Snapshot",
         [=] { return OSTREL_Snapshot(probe::RecordingCallback<SnapshotCallback>(), w, user); }},
        {"StartRecord", [=] { return OSTREL_StartRecord(dev, 0, 0, text, text); }},
        {"StopRecord", [=] { return OSTREL_StopRecord(dev, 0, 0); }},
        {"ReadDiskConfigInfo",
         [] {
             _RECORDDISKINFO info;
             // Fills the record with a pattern, so that a write by the export can be seen. If a
             // byte no longer is 0xAB, the row returns -100 and the check for 0 fails even though
             // the export itself returned 0.
             std::memset(&info, 0xAB, sizeof info);
             const int result = OSTREL_ReadDiskConfigInfo(&info);
             const auto* bytes = reinterpret_cast<const unsigned char*>(&info);
             // A touched record shows as a result no export gives.
             return std::all_of(bytes, bytes + sizeof info,
                                [](unsigned char b) { return b == 0xAB; })
                        ? static_cast<long long>(result)
                        : -100LL;
         }},
        {"WriteDiskConfigInfo",
         [] {
             _RECORDDISKINFO info{};
             return static_cast<long long>(OSTREL_WriteDiskConfigInfo(&info));
         }},
        {"SetOutVolume", [=] { return OSTREL_SetOutVolume(dev, 0, 0, 0x80008000ul, 1); }},
        {"GetOutVolume",
         [=] {
             // The same idea for a single value: the caller's variable must keep 0x1234, or the
             // row returns -100.
             unsigned long volume = 0x1234;
             const int result = OSTREL_GetOutVolume(dev, 0, 0, &volume, 1);
             return volume == 0x1234 ? static_cast<long long>(result) : -100LL;
         }},
        {"PlayFishEye",
         [=] {
             return OSTREL_PlayFishEye(probe::RecordingCallback<ResultCallback>(), dev, 0, 0, w, v,
                                       v, v, v, user);
         }},
        {"P2pPlayFishEye",
         [=] {
             return OSTREL_P2pPlayFishEye(probe::RecordingCallback<ResultCallback>(), dev, 0, 0, w,
                                          v, v, v, v, user);
         }},
    };
}

TEST_F(OstrelFrame, OwnExportsDoNothingBeforeInitAndAfterUnInit) {
    // Runs the whole table in one state; the text goes into the trace, so a failure tells which
    // export failed and in which state.
    const auto checkAll = [](const char* state) {
        for (const OwnExportCase& c : OwnExports()) {
            SCOPED_TRACE(std::string(c.name) + " " + state);
            // Cleared before each row, so a call that reached Pembrook is blamed on the export
            // that made it. In the second round this also removes the entries of the start and the
            // stop.
            pembrook::ClearCallLog();
            EXPECT_EQ(c.call(), 0);
            EXPECT_TRUE(pembrook::CallLog().empty()) << "reached Pembrook";
        }
        // Returns nothing that could be compared, so it isn't a row of the table. What can be
        // checked is that the call is possible in both states and that no callback follows from
        // it.
        OSTREL_SetRegServerConnStateCallback(probe::RecordingCallback<ConnStateCallback>(),
                                             nullptr);
    };
    checkAll("before OSTREL_Init");
    // A start and a stop with nothing in between, so the second round meets a library that has
    // been used and shut down instead of one that was never started.
    ASSERT_EQ(OSTREL_Init(), 1);
    ASSERT_EQ(OSTREL_UnInit(), 1);
    checkAll("after OSTREL_UnInit");
    // Pembrook is stopped in both states, so only a callback made by Ostrel itself could count.
    EXPECT_EQ(probe::g_callbackCount, 0);
}

} // namespace
