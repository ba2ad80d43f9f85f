#pragma once
// CSkinCheck: the switch dialog's check box: a 15 x 15 box at the bottom centre with its caption
// above it, drawn with a glow (the text outline lightens the pixels around it) unless the plain
// style is set (then in 0x857874).
#include "CSkinBassButton.h"

#include <QImage>

#include <vector>

class CSkinCheck : public CSkinBassButton {
public:
    void PaintBackground(CDC*, const CRect&) override {}
    void PaintBorder(CDC*, const CRect&) override {}

    void SetFontSize(int height, int width) {
        fontHeight_ = height;
        fontWidth_ = width;
    }
    void SetPlainStyle(int plain) { plain_ = plain; }
    int GetFontHeight() const { return fontHeight_; }

    // The box (client coordinates) and the caption's area above it.
    static RECT BoxRect(int clientWidth, int clientHeight);
    // The lines of a caption: when it is wider than the area, width / area width + 1 lines of
    // characters / lines characters each; characters past lines x that are not drawn.
    static std::vector<CString> SplitGlowLines(const CString& caption, int captionWidth, int areaWidth);
    // The points a path's outline passes (segments by their longer axis, figures closed).
    static std::vector<POINT> TraceOutline(const POINT* points, const BYTE* types, int count);
    // Lightens the 5 x 5 pixels around each point: v -> (245 v + 2805) / 256 per channel.
    static void LightenAround(QImage& image, const std::vector<POINT>& points);
    void DrawGlowCaption(CDC* dc, const CString& caption, const CRect& area);

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnNcPaint() {}

    int fontHeight_ = 18;
    int fontWidth_ = 6;
    int plain_ = 0;

    DECLARE_MESSAGE_MAP()
};
