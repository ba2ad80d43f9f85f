#pragma once
// zvUIShowText: a one-line text in its own Arial 20 font, black, at 2 pixels from the top left
// (element id 10, no image, anchors 7).
#include "zvUILabel.h"

class zvUIShowText : public zvUILabel {
public:
    zvUIShowText(const wchar_t* text, const RECT* designRect, zvUIElem* parent);
    ~zvUIShowText() override;
    void DrawText(HDC dc, int x, int y) override;

private:
    HFONT font_;
};
