#pragma once
// zvUICheckBox: a toggle button drawn as a check box: the system mark (14 x 14, 3 pixels from the
// left, centred vertically; none when the element is less than 14 high) with the text beside it,
// or a picture (the on image while ticked). A click flips the tick and posts the id, or in
// two-command mode the command of the new state.
#include "zvUIBtn.h"

class zvUICheckBox : public zvUIBtn {
public:
    // The two ignored ints keep the constructor's shape.
    zvUICheckBox(int id, int ignored1, int ignored2, const wchar_t* text, const RECT* designRect, int anchorFlags,
                 zvUIElem* parent);
    zvUICheckBox(int id, const wchar_t* text, const RECT* designRect, int anchorFlags, zvUIElem* parent)
        : zvUICheckBox(id, 0, 0, text, designRect, anchorFlags, parent) {}

    void DrawImage(HDC dc, int x, int y) override;
    void DrawText(HDC dc, int x, int y) override;
    void OnButtonClicked() override;

    // The mark's rectangle at the drawing origin (x, y); false when the element is too low for one.
    bool MarkRect(int x, int y, RECT* out) const;
    int IsChecked() const { return on_; }
    void SetCheck(int on, int redraw = 1) { SetOn(on, redraw); }
    void SetOnImage(int imageId) { onImageId_ = imageId; }
    void SetSystemMark(int on) { systemMark_ = on; }
    // Posts commandWhenOn after a click that ticks it, commandWhenOff after one that clears it.
    void SetTwoCommands(int commandWhenOn, int commandWhenOff) {
        twoCommands_ = 1;
        commandOn_ = commandWhenOn;
        commandOff_ = commandWhenOff;
    }

protected:
    void DrawMark(HDC dc, int x, int y, UINT kind);

    int onImageId_ = -1;
    int systemMark_ = 1;
    int twoCommands_ = 0;
    int commandOn_ = -1;
    int commandOff_ = -1;
};
