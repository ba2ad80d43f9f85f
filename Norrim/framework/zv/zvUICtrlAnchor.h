#pragma once
// zvUICtrlAnchor: the element that moves and sizes a real child control (an edit, a combo box, a
// list, a view container) with the layout: after every layout the control takes the element's
// rectangle in the window's client coordinates, provided it is a child of the host window.
#include "zvUIElem.h"

class zvUICtrlAnchor : public zvUIElem {
public:
    zvUICtrlAnchor(int id, HWND child, const RECT* designRect, int anchorFlags, zvUIElem* parent)
        : zvUIElem(id, designRect, anchorFlags, parent), child_(child) {}

    virtual HWND GetWindow() const { return child_; }
    virtual void SetWindow(HWND child) { child_ = child; }
    // 1 when the control was moved; 0 when it is missing or belongs to another parent.
    virtual int UpdateWindowPos();

    void LayoutChildren() override;
    int Invalidate(HDC dc, const POINT* origin) override;

private:
    HWND child_;
};
