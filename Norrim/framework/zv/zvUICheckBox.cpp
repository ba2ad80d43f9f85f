/*
 * Draws a two-state button as a tick mark with text, or as a picture chosen by the tick. The mouse
 * handling and the flip of on_ come from zvUIBtn; this code replaces the drawing and, at the end
 * of a click, the choice of command.
 */
#include "zvUICheckBox.h"

#include "zvUIMangr.h"

#include "platform/mfc/ImageSupport.h"

zvUICheckBox::zvUICheckBox(int id, int, int, const wchar_t* text, const RECT* designRect, int anchorFlags,
                           zvUIElem* parent)
    : zvUIBtn(id, -1, text, designRect, anchorFlags, parent) {
    pushMode_ = 0;
    textFormat_ = DT_WORD_ELLIPSIS | DT_WORDBREAK | DT_VCENTER;
}

bool zvUICheckBox::MarkRect(int x, int y, RECT* out) const {
    if (Height() < 14) return false;
    // With height 20 at y = 100 the spare 6 pixels are halved, giving a mark from 103 to 117.
    const int top = y + (Height() - 14) / 2;
    if (out) *out = RECT{x + 3, top, x + 17, top + 14};
    return true;
}

void zvUICheckBox::DrawMark(HDC dc, int x, int y, UINT kind) {
    RECT mark;
    if (!systemMark_ || !MarkRect(x, y, &mark)) return;
    UINT state = kind;
    if (state_ == kHover || state_ == kPressed) state |= DFCS_HOT;
    if (on_) state |= DFCS_CHECKED;
    ::DrawFrameControl(dc, &mark, DFC_BUTTON, state);
}

void zvUICheckBox::DrawImage(HDC dc, int x, int y) {
    if (!visible_) return;
    const int id = (!pushMode_ && on_) ? onImageId_ : imageId_;
    if (const QImage* image = GetUIManager()->FindImage(id)) {
        const int fw = image->width() / 4;
        // Indexes by state_ and not by Frame(), since the tick is already shown by the choice of
        // image.
        const RECT source{state_ * fw, 0, state_ * fw + fw, image->height()};
        ::DrawImage(dc, *image, RECT{x, y, x + Width(), y + Height()}, &source);
    }
    DrawMark(dc, x, y, DFCS_BUTTONCHECK);
}

void zvUICheckBox::DrawText(HDC dc, int x, int y) {
    if (!visible_ || !HasText()) return;
    if (!systemMark_) {
        zvUIBtn::DrawText(dc, x, y);
        return;
    }
    const int saved = ::SaveDC(dc);
    ::SelectObject(dc, GetUIManager()->GetSharedFont());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, state_ == kDisabled ? ::GetSysColor(COLOR_GRAYTEXT) : textColour_);
    // The mark ends at x + 17, which leaves a gap of 3 pixels before the text.
    RECT box{x + 20, y, x + Width(), y + Height()};
    RECT measured = box;
    ::DrawText(dc, text_.get(), -1, &measured, textFormat_ | DT_CALCRECT);
    // DT_VCENTER has no effect without DT_SINGLELINE, so the height is measured and the box
    // narrowed by hand; with under 2 pixels to spare nothing is drawn.
    const int dy = (Height() - (measured.bottom - measured.top)) / 2;
    if (dy >= 1) {
        box.top += dy;
        box.bottom -= dy;
        ::DrawText(dc, text_.get(), -1, &box, textFormat_);
    }
    ::RestoreDC(dc, saved);
}

void zvUICheckBox::OnButtonClicked() {
    const HWND host = GetHostWnd();
    if (!postsCommand_ || !host) return;
    const int command = twoCommands_ ? (on_ ? commandOn_ : commandOff_) : id_;
    ::PostMessage(host, WM_COMMAND, WPARAM(command), LPARAM(host));
}
