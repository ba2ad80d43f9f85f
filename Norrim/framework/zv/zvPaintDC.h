#pragma once
// zvPaintDC: the gradient painter over a device context that the caller owns.
#include "platform/mfc/Gdi.h"

class zvPaintDC {
public:
    // opaqueAlpha: gradients are composed in a 32-bit bitmap whose alpha is set to 255 before it
    // is copied, so they stay opaque on 32-bit surfaces.
    explicit zvPaintDC(HDC* target, int opaqueAlpha = 0) : target_(target), opaqueAlpha_(opaqueAlpha) {}
    virtual ~zvPaintDC() = default;

    // 64 bands of colours between c1 and c2, ((64 - k) * A + k * B) / 64 per channel for band k.
    // 270 puts c1 at the top and c2 at the bottom (the bottom band is c2 exactly); 90 the reverse;
    // 0 (and 360) c1 at the left, 180 at the right; other angles slant the bands. Equal colours
    // fill plainly; an empty rectangle draws nothing.
    void FillGradient(const RECT* r, COLORREF c1, COLORREF c2, int angle);

private:
    void FillBands(HDC dc, const RECT& r, COLORREF c1, COLORREF c2, int angle);
    HDC* target_;
    int opaqueAlpha_;
};
