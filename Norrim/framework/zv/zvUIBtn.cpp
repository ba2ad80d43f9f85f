/*
 * Turns the mouse events passed down the element tree into one state value and picks the picture
 * frame from it. A press, a release and, if the release lies inside, a click arrive in that order;
 * the handlers change state_, redraw through Invalidate, and a click ends in OnButtonClicked,
 * which posts the command. A hidden or disabled button changes nothing but the handled flag.
 */
#include "zvUIBtn.h"

#include "zvUIMangr.h"

#include "platform/mfc/ImageSupport.h"

zvUIBtn::zvUIBtn(int id, int imageId, const wchar_t* text, const RECT* designRect, int anchorFlags, zvUIElem* parent)
    : zvUILabel(id, imageId, text, designRect, anchorFlags, parent) {
    textFormat_ = DT_WORD_ELLIPSIS | DT_WORDBREAK | DT_VCENTER | DT_CENTER;
    textColour_ = RGB(0, 0, 0);
    // Keeps the button out of the label's static background pass, since its picture changes with
    // the mouse.
    background_ = 0;
}

void zvUIBtn::SetState(int state, int redraw) {
    if (state_ == state) return;
    state_ = state;
    if (redraw) Invalidate(nullptr, nullptr);
}

void zvUIBtn::SetOn(int on, int redraw) {
    if (on_ == on) return;
    on_ = on;
    if (redraw) Invalidate(nullptr, nullptr);
}

void zvUIBtn::OnLButtonDown(const POINT*, int* handled) {
    *handled = 0;
    if (Inert()) return;
    if (state_ != kPressed) {
        state_ = kPressed;
        Invalidate(nullptr, nullptr);
    }
    *handled = 1;
}

void zvUIBtn::OnLButtonUp(const POINT* p, int* handled) {
    *handled = 0;
    if (Inert()) return;
    // The parent delivers the release to the pressed child even when the pointer has left it, so
    // the position decides between normal and hover.
    if (!HitTest(p)) {
        if (state_ != kNormal) {
            state_ = kNormal;
            Invalidate(nullptr, nullptr);
        }
    } else if (state_ != kHover) {
        state_ = kHover;
        // A toggle button is redrawn by its click.
        if (pushMode_) Invalidate(nullptr, nullptr);
    }
    *handled = 1;
}

void zvUIBtn::OnLButtonDblClk(const POINT* p, int* handled) {
    *handled = 0;
    if (Inert()) return;
    state_ = kPressed;
    // Invalidate sends its message and waits, so the host has handled the pressed state before the
    // thread sleeps.
    Invalidate(nullptr, nullptr);
    ::Sleep(50);
    state_ = kHover;
    Invalidate(nullptr, nullptr);
    int clickHandled = 0;
    OnClick(p, &clickHandled);
    *handled = 1;
}

void zvUIBtn::OnMouseMove(const POINT*, int* handled) {
    *handled = 0;
    if (Inert()) return;
    if (state_ == kNormal) {
        state_ = kHover;
        Invalidate(nullptr, nullptr);
    }
    *handled = 1;
}

void zvUIBtn::OnMouseLeave(const POINT*, int* handled) {
    *handled = 0;
    if (Inert()) return;
    if (state_ != kNormal) {
        state_ = kNormal;
        Invalidate(nullptr, nullptr);
    }
    *handled = 1;
}

void zvUIBtn::OnClick(const POINT*, int* handled) {
    *handled = 0;
    if (Inert()) return;
    if (!pushMode_) {
        // Flipped before OnButtonClicked, because an override may choose its command from the new
        // value.
        on_ = !on_;
        Invalidate(nullptr, nullptr);
    }
    OnButtonClicked();
    *handled = 1;
}

void zvUIBtn::ResetMouseState(int* handled) {
    *handled = 0;
    if (Inert()) return;
    // A toggle button held down stays pressed; a push button in the same state falls back to
    // normal.
    const bool keep = !pushMode_ && state_ == kPressed;
    if (!keep && state_ != kNormal) {
        state_ = kNormal;
        Invalidate(nullptr, nullptr);
    }
    *handled = 1;
}

void zvUIBtn::OnButtonClicked() {
    const HWND host = GetHostWnd();
    if (postsCommand_ && host) ::PostMessage(host, WM_COMMAND, WPARAM(id_), LPARAM(host));
}

int zvUIBtn::Frame() const { return (!pushMode_ && on_ && state_ != kDisabled) ? kPressed : state_; }

void zvUIBtn::DrawImage(HDC dc, int x, int y) {
    if (!visible_) return;
    const int frame = Frame();
    if (const QImage* image = GetUIManager()->FindImage(imageId_)) {
        // For a strip 80 wide a frame is 20, so a pressed button (2) copies columns 40 to 59.
        const int fw = image->width() / 4;
        const RECT source{frame * fw, 0, frame * fw + fw, image->height()};
        ::DrawImage(dc, *image, RECT{x, y, x + Width(), y + Height()}, &source);
        return;
    }
    const RECT face{x, y, x + Width(), y + Height()};
    GetUIManager()->DrawButtonFace(dc, &face, frame);
}

void zvUIBtn::DrawText(HDC dc, int x, int y) {
    if (!visible_) return;
    DrawCentredText(dc, x, y, state_ == kDisabled ? ::GetSysColor(COLOR_GRAYTEXT) : textColour_);
}
