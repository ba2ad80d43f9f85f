/*
 * Draws a frame whose top edge leaves room for its caption. DrawText has to run before DrawBorder,
 * as in the label's DrawSelf, because it measures the caption and stores the size from which the
 * gap is cut.
 */
#include "zvUIGroupBox.h"

#include "zvUIMangr.h"

// Flags 7 are left, top and right, so the box widens with its parent but keeps its height.
zvUIGroupBox::zvUIGroupBox(const RECT* designRect, zvUIElem* parent)
    : zvUILabel(0, -1, nullptr, designRect, 7, parent), pen_(::CreatePen(PS_SOLID, 2, RGB(178, 178, 178))) {
    border_ = 1;
}

zvUIGroupBox::~zvUIGroupBox() {
    if (pen_) ::DeleteObject(pen_);
}

void zvUIGroupBox::SetPen(HPEN pen) {
    if (pen_ && pen_ != pen) ::DeleteObject(pen_);
    pen_ = pen;
}

void zvUIGroupBox::DrawText(HDC dc, int x, int y) {
    // Cleared first so that without a caption the outline closes.
    captionWidth_ = captionHeight_ = 0;
    if (!visible_ || !HasText()) return;
    const int saved = ::SaveDC(dc);
    ::SelectObject(dc, GetUIManager()->GetSharedFont());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, textColour_);
    RECT measured{x, y, x + Width(), y + Height()};
    ::DrawText(dc, text_.get(), -1, &measured, textFormat_ | DT_CALCRECT);
    captionWidth_ = measured.right - measured.left;
    captionHeight_ = measured.bottom - measured.top;
    RECT box{x + 5, y, x + 5 + captionWidth_, y + captionHeight_};
    ::DrawText(dc, text_.get(), -1, &box, textFormat_);
    ::RestoreDC(dc, saved);
}

void zvUIGroupBox::DrawBorder(HDC dc, int x, int y) {
    if (!visible_) return;
    HGDIOBJ oldPen = ::SelectObject(dc, pen_);
    const int w = rect_.right - rect_.left;
    const int h = rect_.bottom - rect_.top;
    if (w == 0 || h == 0) {
        ::MoveToEx(dc, x, y, nullptr);
        ::LineTo(dc, x + w, y + h);
    } else {
        const int ch = captionHeight_ / 2;
        // For a caption 40 wide the line starts at x + 45, runs clockwise and stops at x + 5.
        const POINT frame[6] = {{x + 5 + captionWidth_, y + ch}, {x + w - 1, y + ch}, {x + w - 1, y + h - 1},
                                {x + 1, y + h - 1}, {x + 1, y + ch}, {x + 5, y + ch}};
        ::Polyline(dc, frame, 6);
    }
    ::SelectObject(dc, oldPen);
}
