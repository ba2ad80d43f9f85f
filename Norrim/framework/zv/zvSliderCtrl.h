#pragma once
// zvSliderCtrl: a slider whose thumb is a skin image strip (normal, hover, pressed) or a painted
// button face, and whose channel lets the parent's background show through: the parent's pixels
// under the slider are kept in a snapshot (taken again when the slider's size changes) and
// combined with what the slider drew by a bitwise AND, so the darker tick marks stay.
#include "zvMemDC.h"

#include "platform/mfc/CSliderCtrl.h"

class zvSliderCtrl : public CSliderCtrl {
public:
    void SetThumbImage(int imageId) { thumbImageId_ = imageId; }
    int GetThumbImage() const { return thumbImageId_; }
    const zvMemDC& Snapshot() const { return snapshot_; }

protected:
    int OnCreate(LPCREATESTRUCT cs);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnCustomDraw(NMHDR* header, LRESULT* result);
    void DrawThumb(const NMCUSTOMDRAW* draw);
    void DrawChannel(const NMCUSTOMDRAW* draw);

    int thumbImageId_ = -1;
    zvMemDC snapshot_;

    DECLARE_MESSAGE_MAP()
};
