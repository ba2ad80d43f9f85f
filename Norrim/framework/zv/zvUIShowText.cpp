/*
 * Draws a single line of text in a font the element creates for itself and deletes with itself.
 */
#include "zvUIShowText.h"

zvUIShowText::zvUIShowText(const wchar_t* text, const RECT* designRect, zvUIElem* parent)
    : zvUILabel(10, -1, text, designRect, 7, parent),
      font_(::CreateFont(20, 0, 0, 0, FW_DONTCARE, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial")) {}

zvUIShowText::~zvUIShowText() {
    if (font_) ::DeleteObject(font_);
}

void zvUIShowText::DrawText(HDC dc, int x, int y) {
    if (!visible_ || !HasText()) return;
    // Restoring the saved state also deselects font_, so the destructor can delete it.
    const int saved = ::SaveDC(dc);
    ::SelectObject(dc, font_);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::TextOut(dc, x + 2, y + 2, text_.get(), -1);
    ::RestoreDC(dc, saved);
}
