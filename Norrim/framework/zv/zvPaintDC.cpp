/*
 * Paints two-colour gradients as 64 solid bands. FillGradient checks its input and decides where
 * to draw: straight on the target, or in a scratch bitmap that is copied over afterwards.
 * FillBands draws on whichever DC it gets, with rectangles for the right angles and polygons for
 * the rest. The target is a pointer to the caller's HDC, read on each call, so that variable must
 * outlive the painter.
 */
#include "zvPaintDC.h"

#include "zvMemDC.h"

#include "platform/mfc/ImageSupport.h"

#include <algorithm>
#include <cmath>

namespace {

COLORREF Band(COLORREF a, COLORREF b, int k) {
    // k runs from 0 to 63, so the first band is exactly a and the last stops one 64th short of b:
    // from 0 to 255 it gives (63 * 255) >> 6 = 251.
    auto mix = [k](int x, int y) { return ((64 - k) * x + k * y) >> 6; };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

void Fill(HDC dc, const RECT& r, COLORREF c) {
    HBRUSH brush = ::CreateSolidBrush(c);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

}  // namespace

void zvPaintDC::FillBands(HDC dc, const RECT& r, COLORREF c1, COLORREF c2, int angle) {
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    if (c1 == c2) {
        Fill(dc, r, c1);
        return;
    }
    if (angle == 0 || angle == 90 || angle == 180 || angle == 270 || angle == 360) {
        const bool horizontal = angle == 0 || angle == 180 || angle == 360;
        // A is the colour at the start edge (left, or bottom for the vertical ones).
        const COLORREF a = (angle == 180 || angle == 270) ? c2 : c1;
        const COLORREF b = (angle == 180 || angle == 270) ? c1 : c2;
        const int length = horizontal ? w : h;
        for (int k = 0; k < 64; ++k) {
            // Each band ends where the next begins, so rounding leaves no gaps. Below 64 pixels
            // some bands are empty and skipped: at length 40, band 0 runs from 0 to 0 and band 1
            // from 0 to 1.
            const int from = k * length / 64;
            const int to = (k + 1) * length / 64;
            if (to <= from) continue;
            RECT band = r;
            if (horizontal) {
                band.left = r.left + from;
                band.right = r.left + to;
            } else {
                band.bottom = r.bottom - from;
                band.top = r.bottom - to;
            }
            Fill(dc, band, Band(a, b, k));
        }
        return;
    }
    // Slanted strips across the width plus the horizontal drift d of a strip over the height.
    const double d = std::cos((angle + 180) * 3.14159265358979323846 / 180.0) * h;
    // At 45 degrees and a height of 100, d is about -70.7: the strips lean left towards the top,
    // so a width of 200 needs a sweep of 270.7 to fill the upper right corner. A positive d moves
    // the start left by d instead, so that the tops begin at the left edge.
    const double sweep = w + std::fabs(d);
    const double start = r.left - std::max(0.0, d);
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
    for (int k = 0; k < 64; ++k) {
        const double x0 = start + k * sweep / 64.0;
        // The extra pixel overlaps the next strip and hides seams left by rounding.
        const double x1 = start + (k + 1) * sweep / 64.0 + 1;
        const POINT strip[4] = {{LONG(x0), r.bottom}, {LONG(x1), r.bottom}, {LONG(x1 + d), r.top}, {LONG(x0 + d), r.top}};
        HBRUSH brush = ::CreateSolidBrush(Band(c1, c2, k));
        HGDIOBJ oldBrush = ::SelectObject(dc, brush);
        ::Polygon(dc, strip, 4);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(brush);
    }
    ::SelectObject(dc, oldPen);
}

void zvPaintDC::FillGradient(const RECT* r, COLORREF c1, COLORREF c2, int angle) {
    if (!r || !target_ || !*target_) return;
    const int w = r->right - r->left;
    const int h = r->bottom - r->top;
    if (w <= 0 || h <= 0) return;
    const bool straight = angle == 0 || angle == 90 || angle == 180 || angle == 270 || angle == 360;
    if (!opaqueAlpha_ && straight) {
        FillBands(*target_, *r, c1, c2, angle);
        return;
    }
    // Composed apart: in a 32-bit bitmap made opaque (opaque alpha), or in a scratch bitmap that
    // keeps the slanted strips inside the rectangle.
    zvMemDC scratch(opaqueAlpha_ ? nullptr : *target_, w, h);
    FillBands(scratch, RECT{0, 0, w, h}, c1, c2, angle);
    if (opaqueAlpha_) {
        if (QImage* image = ImageOfDC(scratch))
            for (int y = 0; y < image->height(); ++y) {
                auto* line = reinterpret_cast<uint32_t*>(image->scanLine(y));
                // GDI fills leave the alpha byte at 0, which a surface that uses alpha would show
                // as transparent.
                for (int x = 0; x < image->width(); ++x) line[x] |= 0xFF000000u;
            }
    }
    ::BitBlt(*target_, r->left, r->top, w, h, scratch, 0, 0, SRCCOPY);
}
