#pragma once
// zvWnd: a toolkit window hosting an element tree (its zvUIElem part is the root). It draws double
// buffered: a background cache (the static background pass) and a frame buffer (the whole last
// picture) that only grow; a repaint copies from the frame buffer, a change of the client size
// renders everything again, and an element that changes redraws alone through ZVM_REDRAWELEM.
// It routes the mouse into the tree and shows the tooltip of the element the cursor rests on.
#include "zvMemDC.h"
#include "zvUIElem.h"
#include "zvWndBase.h"

class zvWnd : public zvWndBase, public zvUIElem {
public:
    zvWnd();
    ~zvWnd() override;

    // Both bases name these: the window's and the element's forms stay callable.
    using CWnd::Invalidate;
    using zvUIElem::Invalidate;

    // The root answers the window itself; its background pass fills the client area first.
    HWND GetHostWnd() override { return m_hWnd; }
    void DrawBackground(HDC dc, int x, int y) override;

    // Called with the client point before every mouse message is routed; 1 and no change here.
    virtual int FilterMouse(POINT* p);
    // The real child controls; 0 makes creation fail.
    virtual int CreateControls();
    // The element tree: root id 0, anchors 15, design rectangle (0, 0, 800, 600), child list.
    virtual void BuildUI();
    virtual int OnDraw(CPaintDC* dc);
    // Draws the window's frame over the picture; nothing here.
    virtual void DrawFrame(CDC* dc, const RECT* client);
    // Restores the element's area from the background cache, draws the element and copies it to
    // the frame buffer and the window.
    virtual int RedrawElement(zvUIElem* element, const POINT* origin);
    virtual int RefreshBackground(zvUIElem* element, const POINT* origin);
    virtual void ApplyWindowRegion();
    // A hit-test code, or -2 for default processing.
    virtual int NcHitTest(const POINT* clientPoint);

    BOOL PreTranslateMessage(MSG* msg) override;

    COLORREF GetBackgroundColor() const { return backgroundColour_; }
    void SetBackgroundColor(COLORREF colour) { backgroundColour_ = colour; }
    zvWndDC& BackgroundCache() { return background_; }
    zvWndDC& FrameBuffer() { return frame_; }
    // The deepest element that the cursor hovers, following hovered children from the root.
    zvUIElem* DeepestHovered();

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    LRESULT OnRedrawElementMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseElementMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcHitTest(CPoint point);
    void OnKillFocus(CWnd* next);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnNcMouseMove(UINT hitTest, CPoint point);
    LRESULT OnMouseHoverMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseLeaveMessage(WPARAM wParam, LPARAM lParam);

    zvWndDC background_;
    zvWndDC frame_;
    COLORREF backgroundColour_;

    DECLARE_MESSAGE_MAP()
};
