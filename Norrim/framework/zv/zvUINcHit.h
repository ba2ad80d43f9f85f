#pragma once
// zvUINcHit: an invisible area of a frameless window that the window's hit test reports with its
// code (HTCAPTION: dragging it moves the window).
#include "zvUIElem.h"

class zvUINcHit : public zvUIElem {
public:
    zvUINcHit(const RECT* designRect, zvUIElem* parent) : zvUIElem(1010, designRect, 7, parent) {}
    int GetHitCode() const { return hitCode_; }
    void SetHitCode(int code) { hitCode_ = code; }

private:
    int hitCode_ = int(HTCAPTION);
};
