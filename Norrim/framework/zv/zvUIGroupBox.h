#pragma once
// zvUIGroupBox: a frame with an optional caption (set with SetText) at its top left; the frame's
// top edge is interrupted by the caption. A rectangle of zero width or height draws a straight
// line (a separator). The pen is 2 pixels, RGB(178, 178, 178), unless the page gives another.
#include "zvUILabel.h"

class zvUIGroupBox : public zvUILabel {
public:
    zvUIGroupBox(const RECT* designRect, zvUIElem* parent);
    ~zvUIGroupBox() override;

    void DrawText(HDC dc, int x, int y) override;
    void DrawBorder(HDC dc, int x, int y) override;
    // The group takes the pen over.
    void SetPen(HPEN pen);
    int CaptionWidth() const { return captionWidth_; }
    int CaptionHeight() const { return captionHeight_; }

private:
    HPEN pen_;
    int captionWidth_ = 0;
    int captionHeight_ = 0;
};
