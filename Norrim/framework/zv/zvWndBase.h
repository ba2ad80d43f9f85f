#pragma once
// zvWndBase: the base of every toolkit window: its window class ("zvUIWindowClass"), the shared
// font, and mouse hover and leave found with two 100 ms timers (673 hover check, 675 leave
// check): WM_MOUSEHOVER (wParam 1, lParam the rest point) after the cursor rested about a second,
// WM_MOUSELEAVE (lParam the cursor in screen coordinates) within about 100 ms of leaving.
#include "platform/mfc/CWnd.h"

class zvWndBase : public CWnd {
public:
    static constexpr UINT_PTR kHoverTimer = 673;
    static constexpr UINT_PTR kLeaveTimer = 675;
    static constexpr int kHoverTimeMs = 1000;
    static constexpr const wchar_t* kClassName = L"zvUIWindowClass";

    zvWndBase() = default;
    // Registers the class on first use and names it when the creator names none; FALSE when the
    // class cannot be registered (the window is then not made).
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void SetTrackingEnabled(int enabled) { trackingEnabled_ = enabled; }
    int IsHoverTracking() const { return hoverActive_; }
    int IsLeaveTracking() const { return leaveActive_; }

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    void OnMouseMove(UINT flags, CPoint point);
    LRESULT OnMouseHoverMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseLeaveMessage(WPARAM wParam, LPARAM lParam);
    void HoverCheck();
    void LeaveCheck();

    int hoverStart_ = 0;
    int hoverCount_ = 0;
    POINT restPoint_{-1, -1};
    int trackingEnabled_ = 1;
    int hoverActive_ = 0;
    int leaveActive_ = 0;

    DECLARE_MESSAGE_MAP()
};
