#pragma once
// zvUILabel: a static text and/or picture. The picture (a skin image, -1 for none) is stretched
// over the element; the text is drawn with the shared font in the text colour and format (DrawText
// flags; with DT_VCENTER the text is centred vertically by measuring it, and drawn from the top
// when it does not fit). With the border flag a 2-pixel frame in RGB(133, 146, 177) goes around;
// with the background flag the label also belongs to the window's static background.
#include "zvUIElem.h"

#include <memory>

class zvUILabel : public zvUIElem {
public:
    zvUILabel(int id, int imageId, const wchar_t* text, const RECT* designRect, int anchorFlags, zvUIElem* parent);

    void DrawSelf(HDC dc, int x, int y) override;
    void DrawBackground(HDC dc, int x, int y) override;
    virtual void DrawImage(HDC dc, int x, int y);
    virtual void DrawText(HDC dc, int x, int y);
    virtual void DrawBorder(HDC dc, int x, int y);

    // Copies the text (grows the buffer when needed); NULL empties it. Returns the buffer.
    wchar_t* SetText(const wchar_t* text, int redraw);
    const wchar_t* GetText() const { return text_ ? text_.get() : L""; }
    int GetImageId() const { return imageId_; }
    void SetImageId(int id) { imageId_ = id; }
    UINT GetTextFormat() const { return textFormat_; }
    void SetTextFormat(UINT format) { textFormat_ = format; }
    COLORREF GetTextColor() const { return textColour_; }
    void SetTextColor(COLORREF colour) { textColour_ = colour; }
    void SetBorder(int on) { border_ = on; }
    void SetBackgroundFlag(int on) { background_ = on; }

protected:
    bool HasText() const { return text_ && text_[0]; }
    // The text centred in the element (buttons and the title bar): the measured text moved into
    // the middle, or the box shrunk by 5 when it is too wide; nothing when it is too high.
    void DrawCentredText(HDC dc, int x, int y, COLORREF colour);
    // The text's box for DT_VCENTER formats (see the class comment), in drawing coordinates.
    RECT VerticalTextBox(HDC dc, int x, int y) const;

    int imageId_;
    int textCapacity_ = 0;
    std::unique_ptr<wchar_t[]> text_;
    UINT textFormat_;
    COLORREF textColour_ = RGB(0, 0, 0);
    int border_ = 0;
    int background_ = 0;
};
