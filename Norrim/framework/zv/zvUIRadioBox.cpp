/*
 * Handles a click in three steps: the box turns itself on, its group turns off the other toggle
 * members that are on, and the click is reported through zvUIBtn. Boxes join the group in their
 * constructor and leave it in their destructor, so the group's plain pointers stay valid.
 */
#include "zvUIRadioBox.h"

#include "zvUIMangr.h"
#include "zvUIRadioGRP.h"

#include "platform/mfc/ImageSupport.h"

void zvUIRadioGRP::Select(zvUIRadioBox* radio) {
    // The box must already be on, which is why OnClick sets on_ before calling this.
    if (!radio || !members_.count(radio) || radio->IsPushMode() || !radio->IsOn()) return;
    for (zvUIRadioBox* other : members_)
        if (other != radio && !other->IsPushMode() && other->IsOn()) other->SetOn(0, 1);
}

bool zvUIRadioGRP::Remove(zvUIRadioBox* radio) {
    members_.erase(radio);
    return members_.empty() && autoDelete;
}

zvUIRadioBox::zvUIRadioBox(int id, int, int, const wchar_t* text, const RECT* designRect, int, zvUIElem* parent,
                           zvUIRadioGRP* group)
    : zvUICheckBox(id, 0, 0, text, designRect, 7, parent), group_(group) {
    if (group_) group_->Add(this);
}

zvUIRadioBox::~zvUIRadioBox() {
    // The last member to leave deletes the group when autoDelete is set.
    if (group_ && group_->Remove(this)) delete group_;
}

void zvUIRadioBox::OnClick(const POINT*, int* handled) {
    *handled = 0;
    if (Inert()) return;
    if (!pushMode_ && !on_) {
        on_ = 1;
        Invalidate(nullptr, nullptr);
    }
    if (group_) group_->Select(this);
    zvUIBtn::OnButtonClicked();
    *handled = 1;
}

void zvUIRadioBox::DrawImage(HDC dc, int x, int y) {
    if (!visible_) return;
    const int id = (!pushMode_ && on_) ? onImageId_ : imageId_;
    if (const QImage* image = GetUIManager()->FindImage(id)) {
        // The picture is a strip of four equal frames: at 80 pixels wide, state 2 takes columns 40
        // to 60.
        const int fw = image->width() / 4;
        const RECT source{state_ * fw, 0, state_ * fw + fw, image->height()};
        ::DrawImage(dc, *image, RECT{x, y, x + Width(), y + Height()}, &source);
    }
    DrawMark(dc, x, y, DFCS_BUTTONRADIO);
}
