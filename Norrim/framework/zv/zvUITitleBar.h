#pragma once
// zvUITitleBar: a dialog's title bar (image 111, white centred text) with its close box: a push
// button with id 165 and image 112 at (W - 47, 6, W - 15, 26), W the bar's design width, anchored
// to the right. The bar belongs to the static background, so redrawing a control on it restores it.
#include "zvUIBtn.h"

class zvUITitleBar : public zvUILabel {
public:
    static constexpr int kCloseButtonId = 165;
    static constexpr int kImageId = 111;
    static constexpr int kCloseImageId = 112;

    zvUITitleBar(const RECT* designRect, zvUIElem* parent);

    int CreateChildren() override;
    void DrawBackground(HDC dc, int x, int y) override;
    void DrawText(HDC dc, int x, int y) override;
    zvUIBtn* GetCloseButton() const { return closeButton_; }

private:
    zvUIBtn* closeButton_ = nullptr;
};
