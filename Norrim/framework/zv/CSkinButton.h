#pragma once
// CSkinButton: the gang button of a smart switch. In draw mode 1 it shows its caption in the upper
// half and the picture "images/switch_on.png" or "images/switch_off.png" (under the picture folder)
// stretched over the lower half, over the background that shows through it; in draw mode 0 only the
// background.
#include "CSkinBassButton.h"

#include <vector>

class CSkinButton : public CSkinBassButton {
public:
    int GetOn() const { return on_; }
    void SetOn(int on) { on_ = on; }
    void PaintBackground(CDC* dc, const CRect& rect) override;
    void PaintBorder(CDC*, const CRect&) override {}

    // The lines a caption is drawn in: one when it fits the width, else width / rectangle width + 1
    // lines of rectangle width x characters / caption width characters each (the rest on the last).
    static std::vector<CString> SplitCaptionLines(const CString& caption, int captionWidth, int rectWidth);
    void DrawCaptionLines(CDC* dc, const CString& caption, const CRect& rect);

private:
    int on_ = 0;
};

// The folder of the switch pictures (Norrim's folder with a trailing separator), set by the switch
// dialog when it opens.
void SetSkinPictureFolder(const CString& folder);
CString GetSkinPictureFolder();
