/*
 * Paints the switch button as one picture inside PaintBackground, which the base class calls from
 * DrawItem. The current pixels of the DC are copied to a memory DC, caption and switch picture are
 * drawn over them, and the result is copied back in one step, which avoids flicker. The picture
 * follows on_, not the check state of the base class, and SetOn only stores the value, so a new
 * picture appears at the next repaint.
 */
#include "CSkinButton.h"

#include "zvMemDC.h"

#include "platform/mfc/ImageSupport.h"

namespace {
CString& PictureFolder() {
    static CString folder;
    return folder;
}
}  // namespace

void SetSkinPictureFolder(const CString& folder) { PictureFolder() = folder; }
CString GetSkinPictureFolder() { return PictureFolder(); }

std::vector<CString> CSkinButton::SplitCaptionLines(const CString& caption, int captionWidth, int rectWidth) {
    std::vector<CString> lines;
    const int count = caption.GetLength();
    if (captionWidth > rectWidth && rectWidth > 0 && count > 0) {
        // A caption of 10 characters, 100 wide, in a rectangle 40 wide gives n = 3 and per = 4, so
        // the lines hold 4, 4 and 2 characters. The lower limit of 1 on per keeps the split moving
        // when a character is wider than the rectangle.
        const int n = captionWidth / rectWidth + 1;
        const int per = std::max(1, rectWidth * count / captionWidth);
        int at = 0;
        for (int i = 0; i < n; ++i) {
            const int take = (i == n - 1) ? count - at : std::min(per, count - at);
            lines.push_back(caption.Mid(at, std::max(0, take)));
            at += std::max(0, take);
        }
    } else {
        lines.push_back(caption);
    }
    return lines;
}

void CSkinButton::DrawCaptionLines(CDC* dc, const CString& caption, const CRect& rect) {
    CFont font;
    font.CreateFont(16, 8, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Microsoft Yahei");
    CFont* old = dc->SelectObject(&font);
    dc->SetTextColor(IsWindowEnabled() ? RGB(0, 0, 0) : RGB(0x80, 0x80, 0x80));
    dc->SetBkMode(TRANSPARENT);
    const CSize extent = dc->GetTextExtent(caption);
    const int lineHeight = extent.cy;
    const std::vector<CString> lines = SplitCaptionLines(caption, extent.cx, rect.Width());
    const int total = lineHeight * int(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        // Centres the block of lines: two lines of 16 in a height of 60 start 14 and 30 below
        // rect.top. A block taller than the rectangle starts above it.
        const int top = rect.top + int(i) * lineHeight + (rect.Height() - total) / 2;
        CRect line(rect.left, top, rect.right, top + lineHeight);
        dc->DrawText(lines[i], &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // The local font is destroyed on return and must not be selected in the DC by then.
    dc->SelectObject(old);
}

void CSkinButton::PaintBackground(CDC* dc, const CRect& rect) {
    if (rect.IsRectEmpty()) return;
    // What the DC shows (the parent's background) is the base of the picture.
    zvMemDC memory(dc->m_hDC, rect.Width(), rect.Height());
    ::BitBlt(memory, 0, 0, rect.Width(), rect.Height(), dc->m_hDC, rect.left, rect.top, SRCCOPY);
    if (drawMode_ == 1) {
        CString caption;
        GetWindowText(caption);
        // The memory DC starts at 0,0, so the halves are measured from there and not from rect. An
        // odd height gives the extra row to the picture: 41 splits into 20 and 21.
        const CRect upper(0, 0, rect.Width(), rect.Height() / 2);
        DrawCaptionLines(CDC::FromHandle(memory), caption, upper);
        const CString file = GetSkinPictureFolder() + (on_ ? L"images/switch_on.png" : L"images/switch_off.png");
        const QImage picture = LoadImageFile(file.str());
        // A picture that cannot be loaded leaves the background showing in the lower half.
        if (!picture.isNull())
            DrawImage(memory, picture, RECT{0, rect.Height() / 2, rect.Width(), rect.Height()});
    }
    ::BitBlt(dc->m_hDC, rect.left, rect.top, rect.Width(), rect.Height(), memory, 0, 0, SRCCOPY);
}
