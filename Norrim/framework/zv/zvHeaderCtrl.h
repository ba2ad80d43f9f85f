#pragma once
// zvHeaderCtrl: the owner-painted header of a zvListCtrl: items with a vertical gradient from the
// top colour (lighter while hot or pressed) to the bottom colour, white text, a 3D frame; at least
// 24 pixels high. The item under the mouse is hot; a 100 ms timer (2) notices the mouse leaving.
#include "platform/mfc/CHeaderCtrl.h"

class zvHeaderCtrl : public CHeaderCtrl {
public:
    static constexpr int kNormal = 1;
    static constexpr int kPressed = 2;
    static constexpr int kHot = 4;
    static constexpr UINT_PTR kLeaveTimer = 2;

    zvHeaderCtrl() = default;

    // The item under p, -1 when none or within 3 pixels of the item's edges.
    int HitTestItem(POINT p);
    // Draws one item in a state (kNormal, kHot, kPressed); a NULL dc draws on the header itself.
    void DrawItemState(HDC dc, int item, int state);
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    // Colours as COLORREF (stored the other way round, red high, as the gradient takes them).
    void SetColors(COLORREF top, COLORREF bottom);
    void SetTextColor(COLORREF colour) { textColour_ = colour; }
    void SetHeightScale(float scale) { heightScale_ = scale; }
    void SetMinimumHeight(int height) { minimumHeight_ = height; }
    int GetHotItem() const { return hotItem_; }

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnLayout(WPARAM wParam, LPARAM lParam);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    LRESULT OnMouseLeaveMessage(WPARAM wParam, LPARAM lParam);
    void OnKillFocus(CWnd* next);
    static void CALLBACK LeaveTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

    int buttonDown_ = 0;
    int hotItem_ = -1;
    int leaveTimerRunning_ = 0;
    COLORREF textColour_ = RGB(255, 255, 255);
    uint32_t topColour_ = (158u << 16) | 151u;     // red in bits 16-23
    uint32_t bottomColour_ = (158u << 16) | 151u;
    float heightScale_ = 1.0f;
    int minimumHeight_ = 24;

    DECLARE_MESSAGE_MAP()
};
