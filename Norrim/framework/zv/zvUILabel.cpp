/*
 * Stores a text in a buffer that grows on demand and draws picture, text and border in that order,
 * so each lies over the one before. Where text needs centring it is first measured with
 * DT_CALCRECT and then placed. DrawCentredText takes the colour from its caller, which lets the
 * button grey its text when disabled.
 */
#include "zvUILabel.h"

#include "zvUIMangr.h"

#include "platform/mfc/ImageSupport.h"

#include <cwchar>

zvUILabel::zvUILabel(int id, int imageId, const wchar_t* text, const RECT* designRect, int anchorFlags,
                     zvUIElem* parent)
    : zvUIElem(id, designRect, anchorFlags, parent), imageId_(imageId), textFormat_(DT_WORD_ELLIPSIS | DT_WORDBREAK) {
    // Without redraw, because Invalidate would hand the host an element still under construction.
    if (text) SetText(text, 0);
}

wchar_t* zvUILabel::SetText(const wchar_t* text, int redraw) {
    if (text) {
        const int needed = int(std::wcslen(text)) + 1;
        // The buffer grows but does not shrink, so a pointer returned earlier is dead once a
        // longer text forces a new one.
        if (textCapacity_ < needed) {
            text_.reset(new wchar_t[size_t(needed)]());
            textCapacity_ = needed;
        }
        std::wmemcpy(text_.get(), text, size_t(needed));
    } else if (text_) {
        // A null text blanks the whole buffer and keeps it for reuse.
        std::wmemset(text_.get(), 0, size_t(textCapacity_));
    }
    if (redraw) Invalidate(nullptr, nullptr);
    return text_.get();
}

void zvUILabel::DrawSelf(HDC dc, int x, int y) {
    if (!visible_) return;
    DrawImage(dc, x, y);
    DrawText(dc, x, y);
    if (border_) DrawBorder(dc, x, y);
}

void zvUILabel::DrawBackground(HDC dc, int x, int y) {
    if (visible_ && background_) DrawSelf(dc, x, y);
}

void zvUILabel::DrawImage(HDC dc, int x, int y) {
    if (!visible_) return;
    if (const QImage* image = GetUIManager()->FindImage(imageId_))
        ::DrawImage(dc, *image, RECT{x, y, x + Width(), y + Height()});
}

RECT zvUILabel::VerticalTextBox(HDC dc, int x, int y) const {
    RECT box{x, y, x + Width(), y + Height()};
    RECT measured = box;
    ::DrawText(dc, text_.get(), -1, &measured, textFormat_ | DT_CALCRECT);
    // At height 40 with text 16 high, 24 are free and both edges move down by 12; the box keeps
    // its height.
    const int free = Height() - (measured.bottom - measured.top);
    if (free / 2 > 0) {
        box.top += free / 2;
        box.bottom += free / 2;
    }
    return box;
}

void zvUILabel::DrawText(HDC dc, int x, int y) {
    if (!visible_ || !HasText()) return;
    const int saved = ::SaveDC(dc);
    ::SelectObject(dc, GetUIManager()->GetSharedFont());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, textColour_);
    RECT box{x, y, x + Width(), y + Height()};
    if (textFormat_ & DT_VCENTER)
        box = VerticalTextBox(dc, x, y);
    else
        box = RECT{box.left + 3, box.top + 6, box.right - 3, box.bottom - 6};
    ::DrawText(dc, text_.get(), -1, &box, textFormat_);
    ::RestoreDC(dc, saved);
}

void zvUILabel::DrawBorder(HDC dc, int x, int y) {
    if (!visible_) return;
    HPEN pen = ::CreatePen(PS_SOLID, 2, RGB(133, 146, 177));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    // The hollow brush keeps Rectangle from filling over the picture and text already drawn.
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, x, y, x + Width(), y + Height());
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

void zvUILabel::DrawCentredText(HDC dc, int x, int y, COLORREF colour) {
    if (!HasText()) return;
    const int saved = ::SaveDC(dc);
    ::SelectObject(dc, GetUIManager()->GetSharedFont());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour);
    const int w = Width(), h = Height();
    RECT measured{x, y, x + w, y + h};
    ::DrawText(dc, text_.get(), -1, &measured, textFormat_ | DT_CALCRECT);
    // In 100 by 30, text of 60 by 16 gives dx 20 and dy 7. Text that wraps to the full width has
    // dx 0 and gets a 5 pixel inset instead; with dy below 1 nothing is drawn.
    const int dx = (w - (measured.right - measured.left)) / 2;
    const int dy = (h - (measured.bottom - measured.top)) / 2;
    if (dx > 0 && dy > 0) {
        RECT box{measured.left + dx, measured.top + dy, measured.right + dx, measured.bottom + dy};
        ::DrawText(dc, text_.get(), -1, &box, textFormat_);
    } else if (dy > 0) {
        RECT box{x + 5, y + 5, x + w - 5, y + h - 5};
        ::DrawText(dc, text_.get(), -1, &box, textFormat_);
    }
    ::RestoreDC(dc, saved);
}

