#pragma once
// CUIShowSliderNumber: the number beside a slider: one line in its own Arial 18 font, black, at
// 2 pixels from the top left, over its skin image (which belongs to the static background).
#include "zvUILabel.h"

class CUIShowSliderNumber : public zvUILabel {
public:
    CUIShowSliderNumber(int ignored, int imageId, const wchar_t* text, const RECT* designRect, int anchorFlags,
                        zvUIElem* parent);
    // The form without the ignored int.
    CUIShowSliderNumber(int imageId, const wchar_t* text, const RECT* designRect, int anchorFlags, zvUIElem* parent)
        : CUIShowSliderNumber(0, imageId, text, designRect, anchorFlags, parent) {}
    ~CUIShowSliderNumber() override;

    void DrawBackground(HDC dc, int x, int y) override;
    void DrawText(HDC dc, int x, int y) override;

private:
    HFONT font_;
};
