/*
 * Window procedures that turn pointer and fisheye messages into calls on the view or control
 * object attached to the window. The shared pointer each one fetches keeps that object alive for
 * the whole message, even if the window's data is replaced meanwhile. Selections travel between
 * the zoom and circle windows as pointers inside sent messages, while rotations travel as integers
 * in posted ones. After its own handling, each procedure calls the one it replaced with the
 * message unchanged.
 */
#include "FisheyeWindowProcs.h"

#include "FisheyeCircleView.h"
#include "FisheyeDewarpView.h"
#include "FisheyeMessages.h"
#include "FisheyeZoomView.h"
#include "PlayWindow.h"
#include "platform/Tick.h"

#include <mutex>

namespace vandrel {

using namespace platform::message;

namespace {

// The cast is unchecked, so View must be the type that was attached to the window the procedure is
// installed on. A null result makes the callers return 0 without reaching previousProc, which they
// could only read from the view.
template <class View>
std::shared_ptr<View> ViewOf(HWND window) {
    auto view = std::static_pointer_cast<View>(WindowData(window));
    return view && view->window() == window ? view : nullptr;
}

template <class View>
LRESULT PassOn(const std::shared_ptr<View>& view, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProc(view->previousProc.load(), window, message, wParam, lParam);
}

} // namespace

LRESULT CircleWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto view = ViewOf<FisheyeCircleView>(window);
    if (!view)
        return 0;
    switch (message) {
    case kLButtonDown:
        view->OnButtonDown(PointX(lParam), PointY(lParam));
        break;
    case kMouseMove:
        view->OnMouseMove(PointX(lParam), PointY(lParam));
        break;
    case kLButtonUp:
        view->OnButtonUp();
        break;
    case kMouseHover:
        view->SetHover(true);
        break;
    case kMouseLeave:
        view->SetHover(false);
        break;
    case CircleSelectMessage:
        // wParam points to the selection's z and lParam to its x, both doubles owned by the
        // sender, so they may be read only during this call.
        if (wParam && lParam)
            view->OnCircleSelect(*reinterpret_cast<const double*>(wParam), *reinterpret_cast<const double*>(lParam));
        break;
    default:
        break;
    }
    return PassOn(view, window, message, wParam, lParam);
}

LRESULT DewarpClickWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto view = ViewOf<FisheyeDewarpView>(window);
    if (!view)
        return 0;
    switch (message) {
    case kLButtonDown:
    case kLButtonDoubleClick: {
        const double azimuth = view->ClickAzimuth(PointX(lParam), PointY(lParam));
        // The angle is negated and carried as whole thousandths because LPARAM is an integer: 0.5
        // becomes -500, and any smaller fraction is cut off. Being posted, it comes back through
        // FisheyeRotateMessage below after this click, and after OnDoubleClick, has finished.
        PostMessage(window, FisheyeRotateMessage, 0, static_cast<LPARAM>(-azimuth * 1000.0));
        if (message == kLButtonDoubleClick)
            view->OnDoubleClick();
        break;
    }
    case FisheyeRotateMessage:
        view->OnRotateMessage(lParam);
        // Passes the same step to a linked window so both turn together; a zero handle means none
        // is linked.
        if (const HWND next = view->forwardRotationTo.load())
            PostMessage(next, FisheyeRotateMessage, wParam, lParam);
        break;
    default:
        break;
    }
    return PassOn(view, window, message, wParam, lParam);
}

LRESULT ZoomWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto view = ViewOf<FisheyeZoomView>(window);
    if (!view)
        return 0;
    switch (message) {
    case kLButtonDown:
        if (const HWND circle = view->circleWindow.load()) {
            // A local copy, taken under the view's lock and released before the send. SendMessage
            // returns only after the circle window has handled the message, so pointers into this
            // copy stay valid long enough.
            const FisheyeSelection selection = view->selection();
            SendMessage(circle, CircleSelectMessage, reinterpret_cast<WPARAM>(&selection.z),
                        reinterpret_cast<LPARAM>(&selection.x));
        }
        break;
    case ZoomSelectMessage:
        if (lParam)
            view->OnZoomSelect(*reinterpret_cast<const FisheyeSelection*>(lParam));
        break;
    default:
        break;
    }
    return PassOn(view, window, message, wParam, lParam);
}

LRESULT PanoramaSyncWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto view = ViewOf<FisheyeDewarpView>(window);
    if (!view)
        return 0;
    if (message == FisheyeRotateMessage)
        view->OnRotateMessage(lParam);
    return PassOn(view, window, message, wParam, lParam);
}

LRESULT PanoramaDragWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto view = ViewOf<FisheyeDewarpView>(window);
    if (!view)
        return 0;
    // Read once per message so that press, move and release times come from the same clock.
    const uint64_t now = platform::TickCount64();
    switch (message) {
    case kLButtonDown:
        view->OnButtonDown(PointX(lParam), PointY(lParam), now);
        break;
    case kMouseMove:
        // Hover and leave notices come from the window's owner with its pointer input.
        view->OnMouseMove(PointX(lParam), PointY(lParam), now);
        break;
    case kLButtonUp:
    // Ends a drag exactly as releasing the button does.
    case DragEndMessage:
        view->OnButtonUp(now);
        break;
    case kLButtonDoubleClick:
        view->OnDoubleClick();
        break;
    case kMouseHover:
        view->SetHover(true);
        break;
    case kMouseLeave:
        view->SetHover(false);
        break;
    case FisheyeRotateMessage:
        view->OnRotateMessage(lParam);
        break;
    default:
        break;
    }
    return PassOn(view, window, message, wParam, lParam);
}

LRESULT FisheyeControlWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto control = std::static_pointer_cast<FisheyeControl>(WindowData(window));
    if (!control)
        return 0;
    LRESULT result = 0;
    {
        // Held through the owner call, so the play window cannot clear owner and go away halfway.
        // The mutex is not recursive: an owner method must not send this window a message that is
        // handled on the same thread.
        std::lock_guard<std::mutex> guard(control->mutex);
        PlayWindow* owner = control->owner;
        if (owner) {
            switch (message) {
            case FisheyeModeMessage:
                owner->SetFisheyeMode(lParam != 0 ? 1 : 0);
                break;
            case FisheyeSnapshotMessage:
                result = owner->FisheyeSnapshot(reinterpret_cast<const char*>(lParam));
                break;
            case FisheyePresetMessage:
                owner->FisheyePreset(static_cast<int>(wParam), static_cast<int>(lParam));
                break;
            case FisheyeStopMessage:
                owner->StopFisheye();
                break;
            default:
                break;
            }
        }
    }
    // Runs after the mutex is released, so the replaced procedure never holds up the owner.
    const LRESULT passed = CallWindowProc(control->previousProc.load(), window, message, wParam, lParam);
    // The snapshot's sender needs the owner's result, not the replaced procedure's; it stays 0
    // once owner is null.
    return message == FisheyeSnapshotMessage ? result : passed;
}

} // namespace vandrel
