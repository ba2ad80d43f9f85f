/*
 * Paints a line of text with a font the label owns, in a pass separate from the image behind it.
 * The font is made in the constructor and deleted in the destructor, and the text pass hands the
 * device context back as it got it.
 */
#include "CUIShowSliderNumber.h"

CUIShowSliderNumber::CUIShowSliderNumber(int, int imageId, const wchar_t* text, const RECT* designRect,
                                         int anchorFlags, zvUIElem* parent)
    : zvUILabel(1, imageId, text, designRect, anchorFlags, parent),
      font_(::CreateFont(18, 0, 0, 0, FW_DONTCARE, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0x10, L"Arial")) {
    SetText(L"", 0);
}

CUIShowSliderNumber::~CUIShowSliderNumber() {
    if (font_) ::DeleteObject(font_);
}

void CUIShowSliderNumber::DrawBackground(HDC dc, int x, int y) { DrawImage(dc, x, y); }

void CUIShowSliderNumber::DrawText(HDC dc, int x, int y) {
    if (!visible_ || !HasText()) return;
    // The restore also takes font_ out of dc; a font still selected in a device context must not
    // be deleted.
    const int saved = ::SaveDC(dc);
    ::SelectObject(dc, font_);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::TextOut(dc, x + 2, y + 2, text_.get(), -1);
    ::RestoreDC(dc, saved);
}
