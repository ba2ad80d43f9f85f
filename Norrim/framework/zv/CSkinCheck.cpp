/*
 * Draws a check box with its caption above it, each caption line set on a lightened halo. OnPaint
 * handles the whole painting itself, without the base class's DrawItem: it copies the background
 * to a memory DC, draws the box and the caption there, and copies the result back. For the halo,
 * DrawGlowCaption records the text as a path, TraceOutline turns the path into pixel positions,
 * and LightenAround brightens the image around them before the text is drawn on top.
 */
#include "CSkinCheck.h"

#include "zvMemDC.h"

#include "platform/mfc/ImageSupport.h"

#include <cmath>
#include <cstdlib>

BEGIN_MESSAGE_MAP(CSkinCheck, CSkinBassButton)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_NCPAINT()
END_MESSAGE_MAP()

RECT CSkinCheck::BoxRect(int clientWidth, int clientHeight) {
    // In a client area of 60 by 50 the box runs from 20 to 35 across and from 33 to 48 down, which
    // leaves two rows free below it.
    const int left = (clientWidth - 19) / 2;
    const int top = clientHeight - 17;
    return RECT{left, top, left + 15, top + 15};
}

std::vector<CString> CSkinCheck::SplitGlowLines(const CString& caption, int captionWidth, int areaWidth) {
    std::vector<CString> lines;
    // The test for at least 1 keeps an empty area from causing a division by zero; the caption
    // then stays on one line.
    if (captionWidth > areaWidth && areaWidth >= 1) {
        const int n = captionWidth / areaWidth + 1;
        const int per = caption.GetLength() / n;
        for (int i = 0; i < n; ++i) lines.push_back(caption.Mid(i * per, per));
    } else {
        lines.push_back(caption);
    }
    return lines;
}

namespace {

// Appends the pixels of a straight segment. The end with the larger coordinate on the stepped axis
// is left out, and a segment of no length gives its single point.
void TraceSegment(POINT a, POINT b, std::vector<POINT>& out) {
    const int dx = b.x - a.x, dy = b.y - a.y;
    if (dx == 0 && dy == 0) {
        out.push_back(a);
        return;
    }
    // The angle to the horizontal, in degrees with pi taken as 3.14.
    const double angle = dx == 0 ? 90.0 : std::atan(std::fabs(double(dy) / dx)) * 180.0 / 3.14;
    // Steps along the longer axis so that the line has no gaps: from (0,0) to (4,2) the angle is
    // about 27, x runs from 0 to 3 and y becomes 0, 0, 1, 1. A vertical segment was given 90
    // above, so this branch does not divide by a zero dx.
    if (angle <= 45) {
        for (int x = std::min(a.x, b.x); x < std::max(a.x, b.x); ++x)
            out.push_back(POINT{x, LONG(a.y + (long long)(x - a.x) * dy / dx)});
    } else {
        for (int y = std::min(a.y, b.y); y < std::max(a.y, b.y); ++y)
            out.push_back(POINT{LONG(a.x + (long long)(y - a.y) * dx / dy), y});
    }
}

}  // namespace

// Walks the points and types of a GDI path and returns the pixels along its figures. Each figure
// is closed back to its start, whether the path flags that or the next figure simply begins.
std::vector<POINT> CSkinCheck::TraceOutline(const POINT* points, const BYTE* types, int count) {
    std::vector<POINT> out;
    POINT start{0, 0}, previous{0, 0};
    bool open = false;
    auto closeFigure = [&] {
        // Does nothing before the first figure or after one closed by its flag, so the closing
        // line is not traced twice.
        if (open) TraceSegment(previous, start, out);
        open = false;
    };
    for (int i = 0; i < count; ++i) {
        // The close flag is combined with the line or curve type and has to be masked off before
        // the comparison.
        const BYTE type = types[i] & ~PT_CLOSEFIGURE;
        if (type == PT_MOVETO) {
            closeFigure();
            start = previous = points[i];
            open = true;
            continue;
        }
        // A curve comes as three points, two controls and the end; a group cut short by the end of
        // the array is traced as plain lines.
        if (type == PT_BEZIERTO && i + 2 < count) {
            // The control polygon of the section.
            TraceSegment(previous, points[i], out);
            TraceSegment(points[i], points[i + 1], out);
            TraceSegment(points[i + 1], points[i + 2], out);
            previous = points[i + 2];
            // Moves to the end point of the curve, because the test below must read the close flag
            // from the last point of the three.
            i += 2;
        } else {
            TraceSegment(previous, points[i], out);
            previous = points[i];
        }
        if (types[i] & PT_CLOSEFIGURE) {
            TraceSegment(previous, start, out);
            open = false;
        }
    }
    closeFigure();
    return out;
}

// Brightens the 5 by 5 square around each point. The squares of neighbouring points overlap and a
// pixel is brightened once for each, so the halo is strongest along the outline and repeated
// points add to it.
void CSkinCheck::LightenAround(QImage& image, const std::vector<POINT>& points) {
    for (const POINT& p : points)
        for (int y = p.y - 2; y <= p.y + 2; ++y)
            for (int x = p.x - 2; x <= p.x + 2; ++x) {
                if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) continue;
                const QRgb c = image.pixel(x, y);
                // Moves a channel about 4 percent of the way to 255: 0 becomes 10, then 20, then
                // 30, while 255 stays 255, so no clamping is needed. Rounding down stops a dark
                // channel at 232 however often it is brightened.
                auto up = [](int v) { return (245 * v + 2805) / 256; };
                image.setPixel(x, y, qRgba(up(qRed(c)), up(qGreen(c)), up(qBlue(c)), qAlpha(c)));
            }
}

void CSkinCheck::DrawGlowCaption(CDC* dc, const CString& caption, const CRect& area) {
    CFont font;
    font.CreateFont(fontHeight_, fontWidth_, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Microsoft Yahei");
    CFont* old = dc->SelectObject(&font);
    COLORREF colour = plain_ ? COLORREF(0x857874) : RGB(0, 0, 0);
    // The disabled grey takes precedence over both of the other colours.
    if (!IsWindowEnabled()) colour = RGB(0x80, 0x80, 0x80);
    dc->SetTextColor(colour);
    dc->SetBkMode(TRANSPARENT);
    const CSize extent = dc->GetTextExtent(caption);
    const int lineHeight = extent.cy;
    const std::vector<CString> lines = SplitGlowLines(caption, extent.cx, area.Width());
    const int total = lineHeight * int(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        // The top is counted from 0 and not from area.top, so the area must start at the top of
        // the DC, as the one from OnPaint does.
        const int top = int(i) * lineHeight + (area.bottom - area.top - total) / 2;
        const int width = dc->GetTextExtent(lines[i]).cx;
        CRect line(2, top, width + 10, top + lineHeight);
        if (!plain_) {
            // Between BeginPath and EndPath the text is recorded as outlines and not drawn.
            dc->BeginPath();
            dc->TextOut(2, top, lines[i]);
            dc->EndPath();
            // The call with size 0 only asks for the number of points; a blank line or a failure
            // gives no positive number and skips the halo.
            const int n = dc->GetPath(nullptr, nullptr, 0);
            if (n > 0) {
                std::vector<POINT> points(static_cast<size_t>(n));
                std::vector<BYTE> types(static_cast<size_t>(n));
                dc->GetPath(points.data(), types.data(), n);
                if (QImage* image = ImageOfDC(dc->m_hDC))
                    LightenAround(*image, TraceOutline(points.data(), types.data(), n));
            }
        }
        dc->DrawText(lines[i], &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (!plain_) {
            // The second pass, one pixel to the right, thickens the strokes.
            line.OffsetRect(1, 0);
            dc->DrawText(lines[i], &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    dc->SelectObject(old);
}

void CSkinCheck::OnPaint() {
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    zvMemDC memory(paint.m_hDC, client.Width(), client.Height());
    ::BitBlt(memory, 0, 0, client.Width(), client.Height(), paint.m_hDC, 0, 0, SRCCOPY);
    RECT box = BoxRect(client.Width(), client.Height());
    ::DrawFrameControl(memory, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (checkState_ == 1 ? DFCS_CHECKED : 0));
    // The caption gets everything down to two rows above the box: 31 rows when the client height
    // is 50.
    const CRect area(0, 0, client.Width(), box.top - 2);
    CString caption;
    GetWindowText(caption);
    if (!caption.IsEmpty()) {
        CDC* dc = CDC::FromHandle(memory);
        if (CFont* font = GetFont()) dc->SelectObject(font);
        DrawGlowCaption(dc, caption, area);
    }
    ::BitBlt(paint.m_hDC, 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
}
