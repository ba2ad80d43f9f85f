#pragma once
#include "Ostrel/OstrelCallbacks.h"
#include <memory>

#include "platform/SpinFlag.h"

class TalkAudioCapture;

// The one process-wide context of Ostrel: it exists from OSTREL_Init to OSTREL_UnInit, and
// "initialised" means exactly that it exists.
class SdkContext {
public:
    // Creates the context when there is none; an existing one is kept.
    static void Create();
    // Frees the context; false when there was none.
    static bool Destroy();
    static bool Exists();

    // Stored for the caller; nothing calls it.
    static void SetConnStateCallback(ConnStateCallback callback, void* user);

    // The microphone capture of the process; null when not initialised.
    static TalkAudioCapture* Capture();

private:
    SdkContext();
    ~SdkContext();

    ConnStateCallback connStateCallback_ = nullptr;
    void* connStateUser_ = nullptr;
    platform::SpinFlag lock_{10};
    std::unique_ptr<TalkAudioCapture> capture_;
};
