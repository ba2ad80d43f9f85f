#pragma once
// zvUIRadioBox: a check box drawn as a radio button, member of a zvUIRadioGRP. Clicking it turns it
// on (it stays on when clicked again, and posts its id again) and the others of its group off.
// Anchor flags are always 7.
#include "zvUICheckBox.h"

class zvUIRadioGRP;

class zvUIRadioBox : public zvUICheckBox {
public:
    zvUIRadioBox(int id, int ignored1, int ignored2, const wchar_t* text, const RECT* designRect, int ignored3,
                 zvUIElem* parent, zvUIRadioGRP* group);
    ~zvUIRadioBox() override;

    void OnClick(const POINT* p, int* handled) override;
    void DrawImage(HDC dc, int x, int y) override;
    zvUIRadioGRP* GetGroup() const { return group_; }

private:
    zvUIRadioGRP* group_;
};
