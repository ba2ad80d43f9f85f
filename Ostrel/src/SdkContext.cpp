#include "SdkContext.h"

#include <atomic>
#include <mutex>

#include "TalkAudioCapture.h"

namespace {
// Exports test this without a lock, as the forwarding exports take none; creation and
// destruction are serialised among themselves.
std::atomic<SdkContext*> g_context{nullptr};
std::mutex g_lifecycleMutex;
} // namespace

SdkContext::SdkContext() : capture_(std::make_unique<TalkAudioCapture>()) {}

// The capture is stopped and its buffers freed with it.
SdkContext::~SdkContext() = default;

TalkAudioCapture* SdkContext::Capture() {
    SdkContext* context = g_context.load();
    return context ? context->capture_.get() : nullptr;
}

void SdkContext::Create() {
    std::lock_guard<std::mutex> guard(g_lifecycleMutex);
    if (!g_context.load()) g_context.store(new SdkContext());
}

bool SdkContext::Destroy() {
    std::lock_guard<std::mutex> guard(g_lifecycleMutex);
    SdkContext* context = g_context.exchange(nullptr);
    delete context;
    return context != nullptr;
}

bool SdkContext::Exists() { return g_context.load() != nullptr; }

void SdkContext::SetConnStateCallback(ConnStateCallback callback, void* user) {
    std::lock_guard<std::mutex> guard(g_lifecycleMutex);
    SdkContext* context = g_context.load();
    if (!context) return;
    std::lock_guard<platform::SpinFlag> lock(context->lock_);
    context->connStateCallback_ = callback;
    context->connStateUser_ = user;
}
