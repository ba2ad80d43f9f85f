/*
 * Sets up a dialog's caption strip, a label with fixed image and text format, and adds the close
 * button as its child.
 */
#include "zvUITitleBar.h"

#include "zvUIMangr.h"

zvUITitleBar::zvUITitleBar(const RECT* designRect, zvUIElem* parent) : zvUILabel(0, kImageId, L"", designRect, 7, parent) {
    textFormat_ = DT_WORD_ELLIPSIS | DT_WORDBREAK | DT_VCENTER | DT_CENTER;
    textColour_ = RGB(255, 255, 255);
}

int zvUITitleBar::CreateChildren() {
    if (!zvUILabel::CreateChildren()) return 0;
    const int w = designRect_.right - designRect_.left;
    // For a bar 400 wide the box runs from 353 to 385: 32 wide and 15 from the right edge.
    const RECT box{w - 47, 6, w - 15, 26};
    closeButton_ = new zvUIBtn(kCloseButtonId, kCloseImageId, nullptr, &box, 6, this);
    AddChild(closeButton_);
    return 1;
}

void zvUITitleBar::DrawBackground(HDC dc, int x, int y) { DrawSelf(dc, x, y); }

void zvUITitleBar::DrawText(HDC dc, int x, int y) {
    if (visible_) DrawCentredText(dc, x, y, textColour_);
}
