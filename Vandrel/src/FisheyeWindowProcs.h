#pragma once
#include "platform/message/WindowMessages.h"

#include <atomic>
#include <mutex>

namespace vandrel {

class PlayWindow;

// The data of a fisheye set's control window: its play window for as long as that exists.
struct FisheyeControl {
    explicit FisheyeControl(PlayWindow* window) : owner(window) {}
    std::mutex mutex; // held while a message uses owner; the owner clears it before it goes
    PlayWindow* owner;
    std::atomic<platform::message::WindowProc> previousProc{nullptr};
};

// The procedures a fisheye set's windows are subclassed with. Each acts only when the window's
// data belongs to that window, and passes every message on to the procedure it replaced.
LRESULT CircleWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DewarpClickWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ZoomWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT PanoramaSyncWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT PanoramaDragWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT FisheyeControlWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace vandrel
