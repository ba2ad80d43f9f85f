// Two-way talk: the microphone goes to the device in A-law talk frames, the device's sound plays
// through a play handle of the talk's own. One talk per device; one microphone for all.
#include <cstdio>

#include "Ostrel/Ostrel.h"
#include "PlayLibrary.h"
#include "SdkContext.h"
#include "StreamTables.h"
#include "TalkAudioCapture.h"

namespace {

TalkSessionNode* FindLocked(const char* devId) {
    TalkSessionNode* found = nullptr;
    TalkSessionTable().ForEach([&](TalkSessionNode& node) {
        if (!node.inUse) return true;
        node.lock.Lock();
        if (node.inUse && SameDevId(node.devId, sizeof node.devId, devId)) {
            found = &node;
            return false;
        }
        node.lock.Unlock();
        return true;
    });
    return found;
}

// The node's context leads to the one capture of the process. Nodes outlive OSTREL_UnInit while
// the context and its capture do not, so the capture is taken from the live context rather
// than from the pointer the node kept.
TalkAudioCapture* CaptureOf(const TalkSessionNode& node) {
    return node.context ? SdkContext::Capture() : nullptr;
}

void CALLBACK OnTalkResult(int result, void* user) {
    auto* node = static_cast<TalkSessionNode*>(user);
    WaitForStoredHandle(node, &TalkSessionNode::talkHandle);
    node->lock.Lock();
    const ResultCallback callback = node->callback;
    void* callerUser = node->user;
    if (result == 0 && node->inUse) {
        int captureResult = -1;
        if (TalkAudioCapture* capture = CaptureOf(*node)) {
            capture->SetTalkHandle(node->talkHandle);
            // Without a microphone the talk still runs: the device's sound plays.
            captureResult = capture->Start();
        }
        std::printf("初始化音频设备结果_%d\n", captureResult);
        node->playHandle = PlayLibrary::CreatePlayHandle();
        std::printf("生成播放句柄_%d\n", captureResult);
        IPNC_SetTalkCallbackInfo(node->talkHandle, OnStreamData, node->playHandle, 0);
        PlayLibrary::SetAudioPlayState(node->playHandle, 1);
    }
    node->lock.Unlock();
    if (callback) callback(result, callerUser);
}

} // namespace

TalkSessionNode* FindTalkLocked(const char* devId) { return FindLocked(devId); }

extern "C" {

OSTREL_API int OSTREL_CALL OSTREL_StartTalk(ResultCallback callback, const char* devId, void* user) {
    if (!SdkContext::Exists() || !devId) return 0;
    if (TalkSessionNode* node = FindLocked(devId)) {
        node->lock.Unlock();
        if (callback) callback(0, user);
        return 1;
    }
    TalkSessionNode* node = TalkSessionTable().Acquire();
    CopyDevId(node->devId, sizeof node->devId, devId);
    node->callback = callback;
    node->user = user;
    node->context = SdkContext::Capture();
    node->lock.Unlock();
    void* talkHandle = IPNC_StartTalk(OnTalkResult, devId, node, 0);
    std::lock_guard<platform::SpinFlag> guard(node->lock);
    if (!talkHandle) {
        if (node->inUse) TalkSessionTable().Release(node);
        return 0;
    }
    if (node->inUse) node->talkHandle = talkHandle;
    return 1;
}

OSTREL_API int OSTREL_CALL OSTREL_StopTalk(ResultCallback callback, const char* devId, void* user) {
    if (!SdkContext::Exists() || !devId) return 0;
    std::printf("停止对讲\n");
    TalkSessionNode* node = FindLocked(devId);
    if (!node) return 0;
    std::printf("停止对讲设备\n");
    // One microphone serves every talk: stopping any talk stops it for all.
    if (TalkAudioCapture* capture = CaptureOf(*node)) capture->Stop();
    std::printf("重置对讲状态\n");
    PlayLibrary::SetAudioPlayState(node->playHandle, 0);
    std::printf("关闭对讲句柄\n");
    // The device's sound must stop reaching the play handle before it is closed.
    IPNC_SetTalkCallbackInfo(node->talkHandle, nullptr, nullptr, 0);
    PlayLibrary::DestroyPlayHandle(node->playHandle);
    node->playHandle = nullptr;
    std::printf("关闭对讲流\n");
    const int result = IPNC_StopTalk(node->talkHandle, callback, user, 0);
    TalkSessionTable().Release(node);
    node->lock.Unlock();
    std::printf("停止对讲返回\n");
    return result;
}

}  // extern "C"
