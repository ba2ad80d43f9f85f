#pragma once
// The records behind GDI handles, shared by the drawing code and the window code (window DCs
// draw into the window's surface).
#include "platform/mfc/Gdi.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <memory>
#include <optional>
#include <vector>

class CDC;
class QPagedPaintDevice;

struct GdiObject {
    enum class Kind { Pen, Brush, Font, Bitmap, Region };
    explicit GdiObject(Kind k) : kind(k) {}
    Kind kind;
    bool stock = false;
    int selections = 0;  // DCs holding it selected
    // Pen and brush.
    int penStyle = PS_SOLID;
    int penWidth = 1;
    COLORREF colour = 0;
    bool hollow = false;  // a null brush or pen
    // Font.
    LOGFONT logFont{};
    QFont font;
    // Bitmap.
    QImage image;
    // Region.
    QRegion region;
};

namespace mfc_internal {

struct DcState {
    GdiObject* pen;
    GdiObject* brush;
    GdiObject* font;
    GdiObject* bitmap;
    int bkMode;
    COLORREF textColour;
    COLORREF bkColour;
    QPoint origin;
    std::optional<QRegion> clip;
    POINT current;
};

}  // namespace mfc_internal

struct DeviceContext {
    enum class Kind { Memory, Window, Painter, Printer };
    Kind kind = Kind::Memory;
    HWND window = 0;
    QImage* target = nullptr;      // Memory: the selected bitmap's image; Window: the surface
    QPainter* external = nullptr;  // Painter: Qt's painter
    QRect bounds;                  // Painter: the area handed out
    // Printer: the printer (Printing.cpp), its document's painter (own) while a document is open
    // and whether a page is open; drawing outside a page draws nothing.
    std::shared_ptr<QPagedPaintDevice> printer;
    bool pageOpen = false;
    int pagesStarted = 0;
    std::unique_ptr<GdiObject> printerFont;  // the printer's default font, sized for its resolution
    std::unique_ptr<QPainter> own;
    bool stateDirty = true;
    bool drawn = false;  // something was drawn through it (a window DC then shows it)

    GdiObject* pen = nullptr;
    GdiObject* brush = nullptr;
    GdiObject* font = nullptr;
    GdiObject* bitmap = nullptr;
    std::unique_ptr<GdiObject> defaultBitmap;
    int bkMode = OPAQUE;
    COLORREF textColour = 0;
    COLORREF bkColour = 0xFFFFFF;
    QPoint origin;
    std::optional<QRegion> clip;  // device coordinates, as set by the caller
    QRegion baseClip;             // device coordinates: a paint DC's update region (empty: none)
    POINT current{0, 0};
    bool inPath = false;
    QPainterPath path;
    std::vector<mfc_internal::DcState> saved;
    std::unique_ptr<CDC> wrapper;

    ~DeviceContext();
    // The painter for this DC, begun on its target with the DC's origin and clip; null when
    // there is nothing to draw on.
    QPainter* Painter();
    void EndPainter();
    QRegion EffectiveClip() const;  // device coordinates; empty optional region means none
    bool HasClip() const { return clip.has_value() || !baseClip.isEmpty(); }
    QFont Font() const;
};

namespace mfc_internal {

QColor ToQColor(COLORREF c);
COLORREF FromQColor(const QColor& c);
GdiObject* Object(HGDIOBJ handle);
QFont MakeQFont(const LOGFONT& logFont);
// A DC drawing into a window's surface; clip empty: the whole surface.
HDC CreateWindowDC(HWND window, QImage* surface, const QRegion& paintRegion);
// Ends any painter that draws into this image (before it is resized or read as a whole).
void ReleasePaintersOn(const QImage* image);
// The shared font the controls start with (DEFAULT_GUI_FONT).
QFont DefaultGuiFont();

}  // namespace mfc_internal
