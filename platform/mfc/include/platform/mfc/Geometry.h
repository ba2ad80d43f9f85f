/*
 * Gives the plain Windows records RECT, POINT and SIZE value-like helpers by deriving from them
 * without adding data, so they can be passed wherever the plain record or a pointer to it is
 * expected. Most rectangle operations change the object in place and reduce to a few primitives:
 * moves go through OffsetRect, deflating through InflateRect with negated amounts, and comparison
 * through EqualRect. Edges are stored as given and may be reversed; NormalizeRect puts them in
 * order, and IsRectEmpty treats a reversed rectangle as empty.
 */
#pragma once
// CPoint, CSize and CRect: the geometry records with their usual operations. A CRect is
// half-open: it holds x when left <= x < right.
#include "platform/mfc/WinDefs.h"

#include <algorithm>
#include <cstdlib>

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x_, int y_) : POINT{x_, y_} {}
    CPoint(const POINT& p) : POINT(p) {}
    // A point packed in an lParam (x low, y high, both signed).
    explicit CPoint(LPARAM packed) : POINT{GET_X_LPARAM(packed), GET_Y_LPARAM(packed)} {}
    void Offset(int dx, int dy) { x += dx; y += dy; }
    bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
    bool operator!=(const POINT& o) const { return !(*this == o); }
    CPoint operator+(const POINT& o) const { return CPoint(x + o.x, y + o.y); }
    CPoint operator-(const POINT& o) const { return CPoint(x - o.x, y - o.y); }
    CPoint& operator+=(const POINT& o) { x += o.x; y += o.y; return *this; }
    CPoint& operator-=(const POINT& o) { x -= o.x; y -= o.y; return *this; }
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
    CSize(const SIZE& s) : SIZE(s) {}
    bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const SIZE& o) const { return !(*this == o); }
};

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& r) : RECT(r) {}
    // A null pointer gives the all-zero rectangle, so an optional RECT* can be passed on without a
    // test first.
    CRect(const RECT* r) : RECT(r ? *r : RECT{0, 0, 0, 0}) {}
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division drops the half towards zero: edges 0 and 5 give 2, while -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // Emptiness concerns area and nullness the coordinates: (5, 5, 5, 9) is empty but not null.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    // The offset is the distance from the present corner, so width and height stay as they were.
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    void MoveToY(int y) { OffsetRect(0, y - top); }
    void MoveToX(int x) { OffsetRect(x - left, 0); }
    // Each side moves by the amount, so width grows by 2 * dx: (10, 10, 20, 20) inflated by (2, 3)
    // becomes (8, 7, 22, 23).
    void InflateRect(int dx, int dy) { left -= dx; top -= dy; right += dx; bottom += dy; }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void NormalizeRect() {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    // Each edge is computed from the same edge of both inputs, so a or b may be this very object.
    // Touching rectangles do not intersect: (0, 0, 10, 10) and (10, 0, 20, 10) give left 10 and
    // right 10, which is zeroed and reported as false.
    bool IntersectRect(const RECT& a, const RECT& b) {
        left = std::max(a.left, b.left);
        top = std::max(a.top, b.top);
        right = std::min(a.right, b.right);
        bottom = std::min(a.bottom, b.bottom);
        if (IsRectEmpty()) { SetRectEmpty(); return false; }
        return true;
    }
    // An empty input is ignored and not allowed to stretch the result towards its corner. The
    // copies keep the inputs intact when a or b is this object. If both are empty, b is copied as
    // it stands and false is returned.
    bool UnionRect(const RECT& a, const RECT& b) {
        const CRect ra(a), rb(b);
        if (ra.IsRectEmpty()) { *this = rb; return !rb.IsRectEmpty(); }
        if (rb.IsRectEmpty()) { *this = ra; return true; }
        SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom));
        return true;
    }
    bool EqualRect(const RECT& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator==(const RECT& o) const { return EqualRect(o); }
    bool operator!=(const RECT& o) const { return !EqualRect(o); }
    // Hands out this object itself and not a copy, so a function that takes an LPRECT writes
    // straight into the rectangle.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};
