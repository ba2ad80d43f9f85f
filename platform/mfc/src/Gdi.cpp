// GDI over QPainter: objects, device contexts and the drawing calls.
#include "GdiInternal.h"

#include "platform/mfc/CDC.h"
#include "platform/mfc/ImageSupport.h"
#include "platform/mfc/WinMessages.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>

using mfc_internal::FromQColor;
using mfc_internal::Object;
using mfc_internal::ToQColor;

namespace {

// Every font is built with this family, whatever face name its LOGFONT carries. MakeQFont reads it
// when a font is created, so a change reaches only fonts made afterwards.
QString g_fallbackFamily = QStringLiteral("WenQuanYi Micro Hei");

// Which DC's painter draws into an image: one painter per image at a time, as Qt requires; a DC
// that wants to draw ends the other's painter first (it begins again when it next draws).
std::unordered_map<const QImage*, DeviceContext*>& PainterOwners() {
    // The map lives on the heap and is never freed, so a DC destroyed late, even during static
    // destruction, can still look up and erase its entry in EndPainter.
    static auto* owners = new std::unordered_map<const QImage*, DeviceContext*>();
    return *owners;
}

// The stock flag makes DeleteObject refuse the object, so one instance can be handed to many
// callers and selected into many DCs.
GdiObject* MakeStock(GdiObject::Kind kind) {
    auto* o = new GdiObject(kind);
    o->stock = true;
    return o;
}

// A negative count means the text ends at its null character. Otherwise exactly count characters
// are taken and no terminator is needed. Null text gives an empty string.
QString ToQString(LPCTSTR text, int count) {
    if (!text) return QString();
    if (count < 0) return QString::fromWCharArray(text);
    return QString::fromWCharArray(text, count);
}

// RECT excludes its right and bottom edges, while QRect's corner form includes them. For example
// (0, 0, 10, 10) becomes the corners (0, 0) and (9, 9), which is again 10 by 10 pixels.
QRect ToQRect(const RECT& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

// Called before each outline is drawn, since the painter does not follow the DC's pen by itself. A
// null, hollow or PS_NULL pen turns outlines off. Styles other than PS_DASH and PS_DOT come out
// solid.
void ApplyPen(QPainter* p, const GdiObject* pen) {
    if (!pen || pen->hollow || pen->penStyle == PS_NULL) {
        p->setPen(Qt::NoPen);
        return;
    }
    QPen qpen(ToQColor(pen->colour));
    qpen.setWidth(std::max(1, pen->penWidth));
    // A cosmetic pen stays one device pixel wide under any transform. Widths of 0 and 1 both count
    // as the thin pen, and LineTo uses the same limit to decide whether to shorten a line.
    qpen.setCosmetic(pen->penWidth <= 1);
    qpen.setJoinStyle(Qt::MiterJoin);
    qpen.setCapStyle(Qt::SquareCap);
    if (pen->penStyle == PS_DASH) qpen.setStyle(Qt::DashLine);
    if (pen->penStyle == PS_DOT) qpen.setStyle(Qt::DotLine);
    p->setPen(qpen);
}

void ApplyBrush(QPainter* p, const GdiObject* brush) {
    if (!brush || brush->hollow)
        p->setBrush(Qt::NoBrush);
    else
        p->setBrush(ToQColor(brush->colour));
}

// What "&x" means in a text drawn without DT_NOPREFIX: the marker goes, "&&" stays one "&".
QString StripPrefixes(const QString& s) {
    // For example "&Save && exit" becomes "Save & exit". A single "&" at the very end is dropped
    // as well, because there is no second one for it to pair with.
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&')) {
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += s[i];
    }
    return out;
}

// The result of LayoutText: lines and widths run in parallel, one width in pixels per line.
// lineHeight is the step from one line to the next, and ascent is the distance from a line's top
// to its baseline.
struct TextLines {
    QStringList lines;
    std::vector<int> widths;
    int lineHeight = 0;
    int ascent = 0;
};

// Breaks text into the lines DrawText measures or paints, so both uses share the same breaks. The
// prefix markers and tabs are dealt with first, because they change the widths that wrapping
// depends on. Empty text still gives one empty line, and so the height of one line.
TextLines LayoutText(const QString& text, const QFont& font, int width, UINT format) {
    TextLines out;
    const QFontMetrics fm(font);
    out.lineHeight = fm.height();
    out.ascent = fm.ascent();
    QString s = (format & DT_NOPREFIX) ? text : StripPrefixes(text);
    if (format & DT_EXPANDTABS) s.replace(QLatin1Char('\t'), QStringLiteral("        "));
    const bool ellipsis = (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) != 0;
    auto add = [&](QString line) {
        while (line.endsWith(QLatin1Char(' '))) line.chop(1);
        // Rounded up: a box of the measured width must hold the line when it is wrapped again
        // (rounded down, the last character of some lines moved to a line below the box).
        int w = int(std::ceil(QFontMetricsF(font).horizontalAdvance(line)));
        // Shortening applies to each line separately and needs a positive width. All three
        // ellipsis flags are treated alike: the cut is at the right end, also for
        // DT_PATH_ELLIPSIS. The width is measured again, since alignment and the opaque background
        // use it.
        if (ellipsis && width > 0 && w > width) {
            line = fm.elidedText(line, Qt::ElideRight, width);
            w = fm.horizontalAdvance(line);
        }
        out.lines << line;
        out.widths.push_back(w);
    };
    // A single line takes no part in wrapping: line feeds turn into spaces and carriage returns
    // vanish, so "a\r\nb" is laid out as "a b".
    if (format & DT_SINGLELINE) {
        s.remove(QLatin1Char('\r'));
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
        add(s);
        return out;
    }
    s.remove(QLatin1Char('\r'));
    const QStringList paragraphs = s.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        // Without DT_WORDBREAK, or with no usable width, only the explicit line feeds break the
        // text. Empty paragraphs also go this way, so that a blank line keeps its place and
        // height.
        if (!(format & DT_WORDBREAK) || width <= 0 || paragraph.isEmpty()) {
            add(paragraph);
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            // The width must be set on each line before its start and length are read, because it
            // decides how many words the line takes. A word wider than the box is not split in
            // WordWrap mode and makes a line wider than width.
            line.setLineWidth(width);
            add(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    return out;
}

// The position in this table is the index GetSysColor takes, so an entry inserted or removed in
// the middle would shift the colours of all those after it.
COLORREF g_sysColours[] = {
    RGB(200, 200, 200), RGB(0, 0, 0),       RGB(153, 180, 209), RGB(191, 205, 219), RGB(240, 240, 240),
    RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(180, 180, 180), RGB(244, 247, 252), RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255),
    RGB(240, 240, 240), RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),       RGB(255, 255, 225),
};

}  // namespace

namespace mfc_internal {

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
// An unchecked cast: it relies on the handle being null or a GdiObject. Null stays null, and the
// callers test for that.
GdiObject* Object(HGDIOBJ handle) { return static_cast<GdiObject*>(handle); }

// Turns a LOGFONT into the Qt font that is kept beside it in the object. The order matters: the
// size and weight are set before the natural width is measured, because both change the width from
// which the stretch is computed.
QFont MakeQFont(const LOGFONT& lf) {
    QFont f(g_fallbackFamily);
    f.setStyleStrategy(QFont::PreferDefault);
    int h = lf.lfHeight;
    // Zero asks for the default height, taken here as an em of 12 pixels. A negative height is the
    // em size itself, so -12 gives 12 pixels without any measuring.
    if (h == 0) h = -12;
    if (h < 0) {
        f.setPixelSize(-h);
    } else {
        // A positive height is the cell (ascent plus descent); the em is smaller by the font's ratio.
        f.setPixelSize(h);
        const QFontMetrics fm(f);
        const int cell = fm.ascent() + fm.descent();
        // The font is first measured at h pixels and then scaled by the ratio found. With h = 16
        // and a measured cell of 20, the em becomes 16 * 16 / 20 = 12.8, rounded to 13 pixels. The
        // lower limit of 1 is there because Qt does not accept a pixel size of zero.
        if (cell > 0) f.setPixelSize(std::max(1, int(std::lround(double(h) * h / cell))));
    }
    f.setBold(lf.lfWeight >= 600);
    if (lf.lfWidth > 0) {
        // A width asks for that average character width (over the lower-case letters): the font is
        // stretched or condensed to it.
        const double natural = QFontMetricsF(f).horizontalAdvance(QStringLiteral("abcdefghijklmnopqrstuvwxyz")) / 26;
        // Stretch is a percentage: a wanted width of 6 where the natural average is 8 gives 75.
        // The clamp keeps the value in the range Qt accepts, from 1 to 4000.
        if (natural > 0) f.setStretch(std::clamp(int(std::lround(100.0 * lf.lfWidth / natural)), 1, 4000));
    }
    f.setItalic(lf.lfItalic != 0);
    f.setUnderline(lf.lfUnderline != 0);
    f.setStrikeOut(lf.lfStrikeOut != 0);
    return f;
}

QFont DefaultGuiFont() { return Object(GetStockObject(DEFAULT_GUI_FONT))->font; }

// The DC draws straight into the caller's surface, which it does not own and which must outlive
// its use. An empty paint region means no limit, as EffectiveClip treats it. The starting objects
// are stock ones, put in without counting a selection: DeleteObject refuses them by their flag,
// whatever the count.
HDC CreateWindowDC(HWND window, QImage* surface, const QRegion& paintRegion) {
    auto* dc = new DeviceContext;
    dc->kind = DeviceContext::Kind::Window;
    dc->window = window;
    dc->target = surface;
    dc->baseClip = paintRegion;
    dc->pen = Object(GetStockObject(BLACK_PEN));
    dc->brush = Object(GetStockObject(WHITE_BRUSH));
    dc->font = Object(GetStockObject(SYSTEM_FONT));
    return dc;
}

// To be called before an image is destroyed or replaced, since a QPainter must not outlive the
// device it paints on. EndPainter erases the map entry, so the iterator must not be used after the
// call.
void ReleasePaintersOn(const QImage* image) {
    auto& owners = PainterOwners();
    auto it = owners.find(image);
    if (it != owners.end()) it->second->EndPainter();
}

}  // namespace mfc_internal

// --- DeviceContext ---------------------------------------------------------------------------------

DeviceContext::~DeviceContext() {
    // The painter has to end while its target still exists and while this DC is still in the owner
    // map. Otherwise the map would keep a pointer to a destroyed DC.
    EndPainter();
    // Pairs with the save in CreatePainterDC and gives the caller's painter back its own
    // transform, clip and pens.
    if (external) external->restore();
}

// Every drawing call gets its painter here, and it may be null, which the callers treat as
// failure. Origin and clip changes only set stateDirty, and they are applied here at the next
// draw. The pointer should not be kept, because another DC drawing on the same image can end this
// painter.
QPainter* DeviceContext::Painter() {
    drawn = true;
    if (kind == Kind::Painter) {
        if (stateDirty) {
            // The clip is held in device pixels, so it is set under the identity transform, and
            // only then is the origin applied. In the reverse order the clip would be shifted by
            // the origin. The bounds are always part of the clip, so drawing stays inside the area
            // the DC was made for.
            external->setTransform(QTransform());
            external->setClipRegion(clip ? *clip & QRegion(bounds) : QRegion(bounds));
            external->setTransform(QTransform::fromTranslate(origin.x(), origin.y()));
            stateDirty = false;
        }
        return external;
    }
    if (kind == Kind::Printer) {
        // A printer draws only while a page is open. The painter is not created here, unlike the
        // one for an image.
        if (!own || !pageOpen) return nullptr;
        if (stateDirty) {
            own->setTransform(QTransform());
            if (clip)
                own->setClipRegion(*clip);
            else
                own->setClipping(false);
            own->setTransform(QTransform::fromTranslate(origin.x(), origin.y()));
            stateDirty = false;
        }
        return own.get();
    }
    if (!target || target->isNull()) return nullptr;
    auto& owners = PainterOwners();
    if (!own) {
        auto it = owners.find(target);
        // After this call the iterator is no longer valid, as EndPainter removes the other DC's
        // entry. The new owner is therefore written with a fresh lookup below.
        if (it != owners.end() && it->second != this) it->second->EndPainter();
        own = std::make_unique<QPainter>();
        if (!own->begin(target)) {
            own.reset();
            return nullptr;
        }
        owners[target] = this;
        // A painter that has just begun has neither the clip nor the origin of this DC, so both
        // must be set again even if they have not changed since the last draw.
        stateDirty = true;
    }
    if (stateDirty) {
        own->setTransform(QTransform());
        if (HasClip())
            own->setClipRegion(EffectiveClip());
        else
            own->setClipping(false);
        own->setTransform(QTransform::fromTranslate(origin.x(), origin.y()));
        stateDirty = false;
    }
    return own.get();
}

// Frees the image for another painter. Nothing of the DC's state is lost, because pen, brush, clip
// and origin live in the DC, and Painter() begins again on demand. It must run before target
// changes, since target is the key used to find the entry in the owner map.
void DeviceContext::EndPainter() {
    // A printer's painter is its document: only EndDoc ends it.
    if (!own || kind == Kind::Printer) return;
    own->end();
    own.reset();
    auto& owners = PainterOwners();
    auto it = owners.find(target);
    // The entry is erased only if it is this DC's own, so ending a painter cannot remove the claim
    // of another DC.
    if (it != owners.end() && it->second == this) owners.erase(it);
    stateDirty = true;
}

// Combines the clip chosen by the caller with the fixed paint region, so that a clip set by the
// caller can narrow that region but not widen it. An empty baseClip stands for no restriction, not
// for nothing visible.
QRegion DeviceContext::EffectiveClip() const {
    if (clip && !baseClip.isEmpty()) return *clip & baseClip;
    if (clip) return *clip;
    return baseClip;
}

QFont DeviceContext::Font() const { return font ? font->font : mfc_internal::DefaultGuiFont(); }

// --- Objects -----------------------------------------------------------------------------------------

HPEN CreatePen(int style, int width, COLORREF colour) {
    auto* o = new GdiObject(GdiObject::Kind::Pen);
    o->penStyle = style;
    o->penWidth = width;
    o->colour = colour;
    // The drawing calls test hollow alone to skip an outline, so it has to agree with the style
    // from the start.
    o->hollow = style == PS_NULL;
    return o;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    auto* o = new GdiObject(GdiObject::Kind::Brush);
    o->colour = colour;
    return o;
}

// The LOGFONT is kept unchanged for GetObject, while the Qt font is resolved once here and shared
// by every DC that selects the object.
HFONT CreateFontIndirect(const LOGFONT* font) {
    if (!font) return nullptr;
    auto* o = new GdiObject(GdiObject::Kind::Font);
    o->logFont = *font;
    o->font = mfc_internal::MakeQFont(*font);
    return o;
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCTSTR faceName) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = BYTE(italic);
    lf.lfUnderline = BYTE(underline);
    lf.lfStrikeOut = BYTE(strikeOut);
    lf.lfCharSet = BYTE(charSet);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = BYTE(clipPrecision);
    lf.lfQuality = BYTE(quality);
    lf.lfPitchAndFamily = BYTE(pitchAndFamily);
    if (faceName) {
        size_t i = 0;
        // At most 31 characters are copied, which leaves room in the 32-character field for the
        // terminator. A longer name is cut, and a null name leaves the field empty.
        for (; faceName[i] && i < 31; ++i) lf.lfFaceName[i] = faceName[i];
        lf.lfFaceName[i] = 0;
    }
    return CreateFontIndirect(&lf);
}

// The first call, whatever object it asks for, builds the whole set including the fonts. The
// fallback family must therefore be set before it to affect them. The static initialiser runs once
// even with several threads, and the map is only read afterwards, so the lookup needs no lock. An
// unknown number gives null.
HGDIOBJ GetStockObject(int which) {
    static std::map<int, GdiObject*>* stock = [] {
        auto* m = new std::map<int, GdiObject*>();
        auto brush = [&](int id, COLORREF c, bool hollow = false) {
            GdiObject* o = MakeStock(GdiObject::Kind::Brush);
            o->colour = c;
            // NULL_BRUSH is a real object marked hollow, not a null handle, so it can be selected,
            // and the fill calls then skip their work.
            o->hollow = hollow;
            (*m)[id] = o;
        };
        brush(WHITE_BRUSH, RGB(255, 255, 255));
        brush(LTGRAY_BRUSH, RGB(192, 192, 192));
        brush(GRAY_BRUSH, RGB(128, 128, 128));
        brush(DKGRAY_BRUSH, RGB(64, 64, 64));
        brush(BLACK_BRUSH, RGB(0, 0, 0));
        brush(NULL_BRUSH, 0, true);
        auto pen = [&](int id, COLORREF c, bool hollow = false) {
            GdiObject* o = MakeStock(GdiObject::Kind::Pen);
            o->colour = c;
            o->hollow = hollow;
            o->penStyle = hollow ? PS_NULL : PS_SOLID;
            (*m)[id] = o;
        };
        pen(WHITE_PEN, RGB(255, 255, 255));
        pen(BLACK_PEN, RGB(0, 0, 0));
        pen(NULL_PEN, 0, true);
        auto font = [&](int id, int height, int weight) {
            GdiObject* o = MakeStock(GdiObject::Kind::Font);
            o->logFont.lfHeight = height;
            o->logFont.lfWeight = weight;
            o->logFont.lfCharSet = DEFAULT_CHARSET;
            const wchar_t face[] = L"MS Shell Dlg";
            std::copy(std::begin(face), std::end(face), o->logFont.lfFaceName);
            o->font = mfc_internal::MakeQFont(o->logFont);
            (*m)[id] = o;
        };
        // The two heights have different meanings: -12 is an em of 12 pixels, while 16 is a cell
        // of 16 pixels, whose em MakeQFont works out from the font's metrics.
        font(DEFAULT_GUI_FONT, -12, FW_NORMAL);
        font(SYSTEM_FONT, 16, FW_BOLD);
        return m;
    }();
    auto it = stock->find(which);
    return it == stock->end() ? nullptr : it->second;
}

// With a null buffer it returns the size needed. A buffer that is too small gives 0 and is left
// untouched. Only fonts and bitmaps are described: pens, brushes and regions give 0.
int GetObject(HGDIOBJ object, int size, void* out) {
    GdiObject* o = Object(object);
    if (!o) return 0;
    if (o->kind == GdiObject::Kind::Font) {
        if (!out) return int(sizeof(LOGFONT));
        if (size < int(sizeof(LOGFONT))) return 0;
        *static_cast<LOGFONT*>(out) = o->logFont;
        return int(sizeof(LOGFONT));
    }
    if (o->kind == GdiObject::Kind::Bitmap) {
        if (!out) return int(sizeof(BITMAP));
        if (size < int(sizeof(BITMAP))) return 0;
        BITMAP bm{};
        bm.bmWidth = o->image.width();
        bm.bmHeight = o->image.height();
        // The real row stride of the image. A caller that walks the pixels should step by this,
        // not by a stride computed from the width. bmBits stays null.
        bm.bmWidthBytes = int(o->image.bytesPerLine());
        bm.bmPlanes = 1;
        bm.bmBitsPixel = 32;
        *static_cast<BITMAP*>(out) = bm;
        return int(sizeof(BITMAP));
    }
    return 0;
}

UINT GetObjectType(HGDIOBJ object) {
    GdiObject* o = Object(object);
    if (!o) return 0;
    switch (o->kind) {
    case GdiObject::Kind::Pen: return OBJ_PEN;
    case GdiObject::Kind::Brush: return OBJ_BRUSH;
    case GdiObject::Kind::Font: return OBJ_FONT;
    case GdiObject::Kind::Bitmap: return OBJ_BITMAP;
    case GdiObject::Kind::Region: return OBJ_REGION;
    }
    return 0;
}

// Refuses stock objects and those still selected in a DC or held by a SaveDC state, because these
// keep plain pointers to them. On FALSE the caller still owns the object and can try again after
// selecting another one.
BOOL DeleteObject(HGDIOBJ object) {
    GdiObject* o = Object(object);
    if (!o || o->stock || o->selections > 0) return FALSE;
    if (o->kind == GdiObject::Kind::Bitmap) mfc_internal::ReleasePaintersOn(&o->image);
    delete o;
    return TRUE;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
    auto* o = new GdiObject(GdiObject::Kind::Bitmap);
    // The DC argument plays no part: bitmaps are 32 bits per pixel whatever the target. Sizes
    // below 1 become 1, because a zero-sized QImage is null and could not be painted on.
    o->image = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    o->image.fill(Qt::black);
    return o;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, HANDLE, DWORD) {
    // Only uncompressed 32-bit sections are made, as their layout matches that of the QImage and
    // the caller can write to the pixels directly.
    if (!info || info->bmiHeader.biBitCount != 32 || info->bmiHeader.biCompression != BI_RGB) return nullptr;
    const int w = std::max(1, int(info->bmiHeader.biWidth));
    const int h = std::max(1, std::abs(int(info->bmiHeader.biHeight)));
    auto* o = new GdiObject(GdiObject::Kind::Bitmap);
    // The alpha is premultiplied: a caller writing through the bits pointer must scale the colours
    // by their alpha. The section starts fully transparent.
    o->image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    o->image.fill(0);
    // The pointer leads into the image's own buffer and is valid only while the object lives and
    // its image is neither replaced nor detached by a shared copy.
    if (bits) *bits = o->image.bits();
    return o;
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto* o = new GdiObject(GdiObject::Kind::Region);
    // The right and bottom edges are excluded: (2, 3, 10, 8) covers 8 by 5 pixels. A reversed or
    // empty rectangle still gives a valid handle, to an empty region, which can serve as the
    // destination of CombineRgn.
    if (right > left && bottom > top) o->region = QRegion(left, top, right - left, bottom - top);
    return o;
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    auto* o = new GdiObject(GdiObject::Kind::Region);
    QPolygon polygon;
    for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
    o->region = QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return o;
}

// Each result is computed in full before it is assigned, so the destination may also be one of the
// sources. A missing second region counts as empty: RGN_AND then gives nothing, and the other
// modes give the first region. Any mode not listed copies the first region.
int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode) {
    GdiObject* d = Object(destination);
    GdiObject* ra = Object(a);
    GdiObject* rb = Object(b);
    if (!d || !ra) return 0;
    switch (mode) {
    case RGN_AND: d->region = ra->region & (rb ? rb->region : QRegion()); break;
    case RGN_OR: d->region = ra->region | (rb ? rb->region : QRegion()); break;
    case RGN_XOR: d->region = ra->region ^ (rb ? rb->region : QRegion()); break;
    case RGN_DIFF: d->region = ra->region - (rb ? rb->region : QRegion()); break;
    default: d->region = ra->region; break;
    }
    if (d->region.isEmpty()) return NULLREGION;
    return d->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL PtInRegion(HRGN region, int x, int y) {
    GdiObject* r = Object(region);
    return r && r->region.contains(QPoint(x, y));
}

int GetRgnBox(HRGN region, RECT* box) {
    GdiObject* r = Object(region);
    if (!r || !box) return 0;
    const QRect b = r->region.boundingRect();
    *box = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    if (r->region.isEmpty()) {
        *box = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    return r->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

COLORREF GetSysColor(int index) {
    // An index outside the table gives 0, which is also the value of black, so the result alone
    // does not reveal a bad index.
    if (index < 0 || index >= int(sizeof g_sysColours / sizeof g_sysColours[0])) return 0;
    return g_sysColours[index];
}

// Brushes are made on first request and kept for good, so repeated calls give the same handle and
// the caller need not delete it. The map grows at run time, unlike that of the stock objects,
// hence the lock.
HBRUSH GetSysColorBrush(int index) {
    static std::map<int, GdiObject*>* brushes = new std::map<int, GdiObject*>();
    static std::mutex lock;
    std::lock_guard<std::mutex> guard(lock);
    GdiObject*& b = (*brushes)[index];
    if (!b) {
        b = MakeStock(GdiObject::Kind::Brush);
        b->colour = GetSysColor(index);
    }
    return b;
}

// --- Device contexts -----------------------------------------------------------------------------------

HDC CreateCompatibleDC(HDC) {
    auto* dc = new DeviceContext;
    dc->kind = DeviceContext::Kind::Memory;
    // A memory DC always has a bitmap, so target is never null from the start. This one-pixel
    // bitmap belongs to the DC and dies with it, which is why the selection counts leave it out. A
    // real bitmap must be selected before any useful drawing.
    dc->defaultBitmap = std::make_unique<GdiObject>(GdiObject::Kind::Bitmap);
    dc->defaultBitmap->image = QImage(1, 1, QImage::Format_RGB32);
    dc->defaultBitmap->image.fill(Qt::black);
    dc->bitmap = dc->defaultBitmap.get();
    dc->target = &dc->bitmap->image;
    dc->pen = Object(GetStockObject(BLACK_PEN));
    dc->brush = Object(GetStockObject(WHITE_BRUSH));
    dc->font = Object(GetStockObject(SYSTEM_FONT));
    return dc;
}

// Wraps a painter the caller owns and keeps active for the whole life of the DC. Its state is
// saved here and restored by the destructor, so the two calls must nest properly with the caller's
// own save and restore. Antialiasing is turned off so that edges fall on whole pixels, as in GDI.
HDC CreatePainterDC(QPainter* painter, const RECT& bounds) {
    if (!painter) return nullptr;
    auto* dc = new DeviceContext;
    dc->kind = DeviceContext::Kind::Painter;
    dc->external = painter;
    dc->bounds = ToQRect(bounds);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    dc->pen = Object(GetStockObject(BLACK_PEN));
    dc->brush = Object(GetStockObject(WHITE_BRUSH));
    dc->font = Object(GetStockObject(SYSTEM_FONT));
    return dc;
}

BOOL DeleteDC(HDC dc) {
    if (!dc) return FALSE;
    // The painter ends first, while the selected bitmap is certain to exist. Once its count is
    // released below, its owner may delete it.
    dc->EndPainter();
    for (GdiObject* o : {dc->pen, dc->brush, dc->font, dc->bitmap})
        if (o && o != dc->defaultBitmap.get()) --o->selections;
    delete dc;
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    GdiObject* o = Object(object);
    if (!dc || !o) return nullptr;
    if (o->kind == GdiObject::Kind::Region) {
        SelectClipRgn(dc, object);
        // For a region the result is a code and not the previous object: it must not be
        // dereferenced or selected back. The region itself is copied into the clip, so the caller
        // may delete it at once.
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SIMPLEREGION));
    }
    GdiObject** slot = nullptr;
    switch (o->kind) {
    case GdiObject::Kind::Pen: slot = &dc->pen; break;
    case GdiObject::Kind::Brush: slot = &dc->brush; break;
    case GdiObject::Kind::Font: slot = &dc->font; break;
    case GdiObject::Kind::Bitmap:
        // Only a memory DC can change its bitmap, since the others draw on a surface or painter
        // given to them.
        if (dc->kind != DeviceContext::Kind::Memory) return nullptr;
        slot = &dc->bitmap;
        break;
    default: return nullptr;
    }
    GdiObject* previous = *slot;
    // Selecting the same object again changes nothing. The count must not rise here, or one later
    // deselection would not bring it back to zero.
    if (previous == o) return previous;
    if (o->kind == GdiObject::Kind::Bitmap) {
        // The painter is tied to the old image, and EndPainter finds its map entry through target,
        // so it has to run before target moves to the new bitmap.
        dc->EndPainter();
        dc->target = &o->image;
    }
    if (previous && previous != dc->defaultBitmap.get()) --previous->selections;
    if (o != dc->defaultBitmap.get()) ++o->selections;
    *slot = o;
    return previous;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_PEN: return dc->pen;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_FONT: return dc->font;
    case OBJ_BITMAP: return dc->bitmap;
    default: return nullptr;
    }
}

// The saved state counts as one more selection of each object, so that a pen replaced after SaveDC
// cannot be deleted while RestoreDC may still bring it back. The result is the depth of the stack,
// starting at 1, and can be passed to RestoreDC.
int SaveDC(HDC dc) {
    if (!dc) return 0;
    dc->saved.push_back({dc->pen, dc->brush, dc->font, dc->bitmap, dc->bkMode, dc->textColour, dc->bkColour,
                         dc->origin, dc->clip, dc->current});
    for (GdiObject* o : {dc->pen, dc->brush, dc->font, dc->bitmap})
        if (o && o != dc->defaultBitmap.get()) ++o->selections;
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC dc, int saved) {
    if (!dc || dc->saved.empty()) return FALSE;
    // A positive number names a state by its depth, a negative one counts back from the newest.
    // With three states saved, 1 gives index 0 and -1 gives index 2. Zero and numbers beyond the
    // stack fail without changing anything.
    const int index = saved < 0 ? int(dc->saved.size()) + saved : saved - 1;
    if (index < 0 || index >= int(dc->saved.size())) return FALSE;
    // States above the one restored are dropped, their selections released.
    while (int(dc->saved.size()) > index + 1) {
        for (GdiObject* o : {dc->saved.back().pen, dc->saved.back().brush, dc->saved.back().font, dc->saved.back().bitmap})
            if (o && o != dc->defaultBitmap.get()) --o->selections;
        dc->saved.pop_back();
    }
    const mfc_internal::DcState s = dc->saved.back();
    dc->saved.pop_back();
    // Only the objects selected now are released. Those of the restored state keep the count taken
    // by SaveDC, which from here on stands for the live selection, so it is not raised again.
    for (GdiObject* o : {dc->pen, dc->brush, dc->font, dc->bitmap})
        if (o && o != dc->defaultBitmap.get()) --o->selections;
    if (s.bitmap != dc->bitmap) {
        // As in SelectObject, the painter must end before target changes to another image.
        dc->EndPainter();
        dc->target = s.bitmap ? &s.bitmap->image : dc->target;
    }
    dc->pen = s.pen;
    dc->brush = s.brush;
    dc->font = s.font;
    dc->bitmap = s.bitmap;
    dc->bkMode = s.bkMode;
    dc->textColour = s.textColour;
    dc->bkColour = s.bkColour;
    dc->origin = s.origin;
    dc->clip = s.clip;
    dc->current = s.current;
    dc->stateDirty = true;
    return TRUE;
}

// The mode and the text colours are read at each text call, so they do not mark the painter state
// dirty as the clip and origin do. The old value is returned so that the caller can put it back.
int SetBkMode(HDC dc, int mode) {
    if (!dc) return 0;
    const int old = dc->bkMode;
    dc->bkMode = mode;
    return old;
}
int GetBkMode(HDC dc) { return dc ? dc->bkMode : 0; }
COLORREF SetTextColor(HDC dc, COLORREF colour) {
    if (!dc) return CLR_INVALID;
    const COLORREF old = dc->textColour;
    dc->textColour = colour;
    return old;
}
COLORREF GetTextColor(HDC dc) { return dc ? dc->textColour : CLR_INVALID; }
COLORREF SetBkColor(HDC dc, COLORREF colour) {
    if (!dc) return CLR_INVALID;
    const COLORREF old = dc->bkColour;
    dc->bkColour = colour;
    return old;
}
COLORREF GetBkColor(HDC dc) { return dc ? dc->bkColour : CLR_INVALID; }

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
    if (!dc) return FALSE;
    if (previous) *previous = POINT{dc->origin.x(), dc->origin.y()};
    // Replaces the origin rather than adding to it. An existing clip stays where it is on the
    // surface, because it is held in device pixels.
    dc->origin = QPoint(x, y);
    dc->stateDirty = true;
    return TRUE;
}

// The region is taken in device pixels and is not shifted by the origin. It replaces the former
// clip, and a null region removes it. The paint region of a window DC still applies in either
// case.
int SelectClipRgn(HDC dc, HRGN region) {
    if (!dc) return 0;
    GdiObject* r = Object(region);
    if (!r)
        dc->clip.reset();
    else
        dc->clip = r->region;
    dc->stateDirty = true;
    return dc->clip && dc->clip->isEmpty() ? NULLREGION : SIMPLEREGION;
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    if (!dc) return 0;
    // The rectangle comes in logical coordinates and is moved by the origin to match the stored
    // clip. With an origin of (10, 5), the rectangle (0, 0, 20, 20) covers device columns 10 to 29
    // and rows 5 to 24.
    const QRegion add(QRect(QPoint(left, top) + dc->origin, QPoint(right - 1, bottom - 1) + dc->origin));
    if (dc->clip)
        dc->clip = *dc->clip & add;
    else if (dc->kind == DeviceContext::Kind::Painter)
        dc->clip = add;
    else
        dc->clip = add & QRegion(dc->target ? dc->target->rect() : QRect());
    dc->stateDirty = true;
    return dc->clip->isEmpty() ? NULLREGION : SIMPLEREGION;
}

int GetClipBox(HDC dc, RECT* box) {
    if (!dc || !box) return 0;
    QRect b;
    if (dc->HasClip())
        b = dc->EffectiveClip().boundingRect();
    else if (dc->kind == DeviceContext::Kind::Painter)
        b = dc->bounds;
    else if (dc->target)
        b = dc->target->rect();
    // The clip is held in device pixels, and the caller expects logical ones, so the origin is
    // taken off: the reverse of the shift in IntersectClipRect.
    b.translate(-dc->origin);
    *box = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return b.isEmpty() ? NULLREGION : SIMPLEREGION;
}

// --- Drawing ------------------------------------------------------------------------------------------

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    GdiObject* b = Object(brush);
    if (!dc || !rect || !b || b->hollow) return 0;
    // An empty rectangle counts as success and returns before a painter is begun, so it does not
    // end the painter of another DC on the same image.
    if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
    QPainter* p = dc->Painter();
    if (!p) return 0;
    p->fillRect(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top), ToQColor(b->colour));
    return 1;
}

// The frame lies inside the rectangle and is always one pixel thick, painted as four filled
// strips, so the selected pen has no influence.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    GdiObject* b = Object(brush);
    if (!dc || !rect || !b || b->hollow) return 0;
    QPainter* p = dc->Painter();
    if (!p) return 0;
    const QColor c = ToQColor(b->colour);
    const int w = rect->right - rect->left;
    const int h = rect->bottom - rect->top;
    if (w <= 0 || h <= 0) return 1;
    p->fillRect(QRect(rect->left, rect->top, w, 1), c);
    p->fillRect(QRect(rect->left, rect->bottom - 1, w, 1), c);
    p->fillRect(QRect(rect->left, rect->top, 1, h), c);
    p->fillRect(QRect(rect->right - 1, rect->top, 1, h), c);
    return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    if (!dc) return FALSE;
    if (dc->inPath) {
        // While a path is open, the shape is only recorded, in logical coordinates, and nothing is
        // painted. The other calls that test inPath do the same.
        dc->path.addRect(QRectF(left, top, right - left, bottom - top));
        return TRUE;
    }
    QPainter* p = dc->Painter();
    if (!p) return FALSE;
    // GDI fills inside the outline and draws the outline on the edge pixels (right and bottom
    // excluded).
    if (dc->brush && !dc->brush->hollow)
        p->fillRect(QRect(left, top, right - left, bottom - top), ToQColor(dc->brush->colour));
    if (dc->pen && !dc->pen->hollow) {
        ApplyPen(p, dc->pen);
        p->setBrush(Qt::NoBrush);
        // A one-pixel outline in Qt covers one pixel more than the rectangle's size. For (0, 0,
        // 10, 10) the size passed is 9 by 9, and the outline falls on columns and rows 0 to 9.
        p->drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
    }
    return TRUE;
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ew, int eh) {
    if (!dc) return FALSE;
    QPainter* p = dc->Painter();
    if (!p) return FALSE;
    ApplyPen(p, dc->pen);
    ApplyBrush(p, dc->brush);
    // The corner arguments are the full width and height of the corner ellipse, while Qt takes
    // radii, so both are halved: 10 becomes 5.0.
    p->drawRoundedRect(QRect(left, top, right - left - 1, bottom - top - 1), ew / 2.0, eh / 2.0);
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    if (!dc) return FALSE;
    QPainter* p = dc->Painter();
    if (!p) return FALSE;
    ApplyPen(p, dc->pen);
    ApplyBrush(p, dc->brush);
    p->drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
    if (!dc || !points || count < 2) return FALSE;
    QPolygon polygon;
    for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
    if (dc->inPath) {
        dc->path.addPolygon(polygon);
        // The recorded outline must be closed explicitly, whereas drawPolygon below joins the last
        // point to the first by itself.
        dc->path.closeSubpath();
        return TRUE;
    }
    QPainter* p = dc->Painter();
    if (!p) return FALSE;
    ApplyPen(p, dc->pen);
    ApplyBrush(p, dc->brush);
    p->drawPolygon(polygon, Qt::OddEvenFill);
    return TRUE;
}

// The line stays open and is not filled. It neither starts from the current position nor changes
// it.
BOOL Polyline(HDC dc, const POINT* points, int count) {
    if (!dc || !points || count < 2) return FALSE;
    QPolygon polygon;
    for (int i = 0; i < count; ++i) polygon << QPoint(points[i].x, points[i].y);
    if (dc->inPath) {
        dc->path.addPolygon(polygon);
        return TRUE;
    }
    QPainter* p = dc->Painter();
    if (!p) return FALSE;
    ApplyPen(p, dc->pen);
    p->drawPolyline(polygon);
    return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    if (!dc) return FALSE;
    if (previous) *previous = dc->current;
    // The position is kept in the DC even while a path is open, so it is known to a later LineTo
    // whether that records or paints.
    dc->current = POINT{x, y};
    if (dc->inPath) dc->path.moveTo(x, y);
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    if (!dc) return FALSE;
    if (dc->inPath) {
        dc->path.lineTo(x, y);
        dc->current = POINT{x, y};
        return TRUE;
    }
    QPainter* p = dc->Painter();
    if (!p) return FALSE;
    ApplyPen(p, dc->pen);
    // GDI leaves the end point out of a line.
    const QPoint a(dc->current.x, dc->current.y);
    const QPoint b(x, y);
    // Only thin lines are shortened. Equal points are left out because the division below would
    // then be by zero.
    if (dc->pen && dc->pen->penWidth <= 1 && a != b) {
        // One pixel's step along the longer axis is taken off the end. From (0, 0) to (10, 5) the
        // step is (1, 0.5), so the line is drawn to (9, 4.5) and the pixel at the end point is
        // left for the next line.
        const QPointF d = QPointF(b - a) / std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
        p->drawLine(QLineF(a, QPointF(b) - d));
    } else {
        p->drawLine(a, b);
    }
    // The full end point becomes the current position, not the shortened one, so that connected
    // lines meet without a gap.
    dc->current = POINT{x, y};
    return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    if (!dc || !dc->target) return CLR_INVALID;
    // The pixel is read from the image directly, past the painter, so the origin has to be added
    // by hand. The clip has no effect on reading, and a point outside the image gives CLR_INVALID.
    const QPoint at = QPoint(x, y) + dc->origin;
    if (!dc->target->rect().contains(at)) return CLR_INVALID;
    return FromQColor(dc->target->pixelColor(at));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour) {
    if (!dc) return CLR_INVALID;
    QPainter* p = dc->Painter();
    if (!p) return CLR_INVALID;
    p->fillRect(QRect(x, y, 1, 1), ToQColor(colour));
    return colour;
}

namespace {

// The raster operations combine the bits of source and destination. A code not listed here is
// reported through supported, and StretchBlt then fails instead of painting something else.
QPainter::CompositionMode ModeForRop(DWORD rop, bool* supported) {
    *supported = true;
    switch (rop) {
    case SRCCOPY: return QPainter::CompositionMode_Source;
    case SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    default: *supported = false; return QPainter::CompositionMode_Source;
    }
}

// A copy of the source pixels: the source may be the destination, or a window surface that the
// blit is about to paint.
QImage SourcePixels(HDC source, int sx, int sy, int sw, int sh) {
    if (!source || !source->target) return QImage();
    const QPoint at = QPoint(sx, sy) + source->origin;
    // The copy always has the size asked for. Parts of the rectangle outside the source image come
    // out as zero pixels instead of shortening it, so scaling stays right at the edges.
    return source->target->copy(QRect(at, QSize(sw, sh)));
}

}  // namespace

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                int sh, DWORD rop) {
    if (!destination) return FALSE;
    QPainter* p = destination->Painter();
    if (!p) return FALSE;
    const QRect to(x, y, width, height);
    // These codes and PATCOPY are handled before the source is looked at, so they work with a null
    // source DC and with source sizes of zero.
    if (rop == BLACKNESS || rop == WHITENESS) {
        p->fillRect(to, rop == BLACKNESS ? Qt::black : Qt::white);
        return TRUE;
    }
    if (rop == PATCOPY) {
        // The brush is the one selected in the destination DC. A hollow one paints nothing, and
        // the call still succeeds.
        if (destination->brush && !destination->brush->hollow) p->fillRect(to, ToQColor(destination->brush->colour));
        return TRUE;
    }
    bool supported = false;
    const QPainter::CompositionMode mode = ModeForRop(rop, &supported);
    if (!supported || sw <= 0 || sh <= 0 || width <= 0 || height <= 0) return FALSE;
    const QImage pixels = SourcePixels(source, sx, sy, sw, sh);
    if (pixels.isNull()) return FALSE;
    // The painter outlives this call and is shared by later drawing, so the composition mode has
    // to be put back afterwards.
    p->save();
    p->setCompositionMode(mode);
    p->drawImage(to, pixels);
    p->restore();
    return TRUE;
}

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
    return StretchBlt(destination, x, y, width, height, source, sx, sy, width, height, rop);
}

BOOL AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend) {
    if (!destination) return FALSE;
    QPainter* p = destination->Painter();
    if (!p) return FALSE;
    QImage pixels = SourcePixels(source, sx, sy, sw, sh);
    if (pixels.isNull()) return FALSE;
    // Without AC_SRC_ALPHA the pixels' own alpha must not count. The conversion drops it, and only
    // the constant alpha set below applies.
    if (!(blend.AlphaFormat & AC_SRC_ALPHA)) pixels = pixels.convertToFormat(QImage::Format_RGB32);
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The constant alpha runs from 0 to 255 and Qt's opacity from 0 to 1: 128 gives about 0.5. It
    // multiplies the alpha of the pixels where they have one.
    p->setOpacity(blend.SourceConstantAlpha / 255.0);
    p->drawImage(QRect(x, y, width, height), pixels);
    p->restore();
    return TRUE;
}

BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                    int sh, UINT transparentColour) {
    if (!destination) return FALSE;
    QPainter* p = destination->Painter();
    if (!p) return FALSE;
    // The key colour is replaced by alpha, so the copy needs a format that has it. ARGB32 also
    // stores each pixel as one QRgb, which the row access below relies on. A null copy stays null
    // through the conversion and is caught by the next test.
    QImage pixels = SourcePixels(source, sx, sy, sw, sh).convertToFormat(QImage::Format_ARGB32);
    if (pixels.isNull()) return FALSE;
    const QRgb key = qRgb(GetRValue(transparentColour), GetGValue(transparentColour), GetBValue(transparentColour));
    for (int row = 0; row < pixels.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(pixels.scanLine(row));
        for (int col = 0; col < pixels.width(); ++col)
            if ((line[col] & 0xFFFFFF) == (key & 0xFFFFFF)) line[col] = 0;
    }
    p->drawImage(QRect(x, y, width, height), pixels);
    return TRUE;
}

// Paints each mesh rectangle as strips one pixel wide, across or down. The triangle mode is
// refused, and a mesh whose indices lie outside the vertex array is skipped without failing the
// call.
BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* meshes, ULONG meshCount, ULONG mode) {
    if (!dc || !vertices || !meshes) return FALSE;
    if (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V) return FALSE;
    QPainter* p = dc->Painter();
    if (!p) return FALSE;
    auto* rects = static_cast<GRADIENT_RECT*>(meshes);
    for (ULONG m = 0; m < meshCount; ++m) {
        if (rects[m].UpperLeft >= vertexCount || rects[m].LowerRight >= vertexCount) continue;
        const TRIVERTEX& a = vertices[rects[m].UpperLeft];
        const TRIVERTEX& b = vertices[rects[m].LowerRight];
        const int left = std::min(a.x, b.x), right = std::max(a.x, b.x);
        const int top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
        const int steps = mode == GRADIENT_FILL_RECT_V ? bottom - top : right - left;
        for (int i = 0; i < steps; ++i) {
            // The channels have 16 bits, of which the upper 8 are used. From 255 to 0 in 4 steps
            // the values are 255, 191, 127 and 63, so the first strip has the start colour and the
            // last stops short of the end colour. The loop does not run for zero steps, so there
            // is no division by zero.
            auto mix = [&](USHORT c1, USHORT c2) { return ((c1 >> 8) * (steps - i) + (c2 >> 8) * i) / steps; };
            const QColor c(mix(a.Red, b.Red), mix(a.Green, b.Green), mix(a.Blue, b.Blue));
            if (mode == GRADIENT_FILL_RECT_V)
                p->fillRect(QRect(left, top + i, right - left, 1), c);
            else
                p->fillRect(QRect(left + i, top, 1, bottom - top), c);
        }
    }
    return TRUE;
}

int GetTextLineHeight(HDC dc) { return dc ? QFontMetrics(dc->Font()).height() : 0; }

// Lays out the text once and then either measures or paints. With DT_CALCRECT it only changes the
// rectangle and begins no painter. A zero or negative width turns wrapping and ellipsis off in
// LayoutText.
int DrawText(HDC dc, LPCTSTR text, int count, RECT* rect, UINT format) {
    if (!dc || !rect) return 0;
    const QString s = ToQString(text, count);
    const QFont font = dc->Font();
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    const TextLines layout = LayoutText(s, font, width, format);
    const int textHeight = int(layout.lines.size()) * layout.lineHeight;
    int maxWidth = 0;
    for (int w : layout.widths) maxWidth = std::max(maxWidth, w);
    if (format & DT_CALCRECT) {
        // A line that cannot be wrapped, or a word wider than the box, may widen the rectangle.
        // Wrapped text that fits only narrows it: with a width of 100 and a longest line of 80,
        // the right edge moves to left + 80.
        if ((format & DT_SINGLELINE) || layout.lines.size() <= 1 || maxWidth > width)
            rect->right = rect->left + maxWidth;
        else
            rect->right = rect->left + std::min(width, maxWidth);
        rect->bottom = rect->top + textHeight;
        return textHeight;
    }
    QPainter* p = dc->Painter();
    if (!p) return 0;
    int y = rect->top;
    // Vertical alignment applies to single lines only; several lines start at the top. A height of
    // 30 and a line of 16 put the text (30 - 16) / 2 = 7 pixels down.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect->top + (height - layout.lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - layout.lineHeight;
    }
    p->save();
    // The rectangle narrows the clip already set by Painter() and does not replace it. The
    // surrounding save and restore undo it, which matters because stateDirty does not record this
    // change.
    if (!(format & DT_NOCLIP)) p->setClipRect(QRect(rect->left, rect->top, width, height), Qt::IntersectClip);
    p->setFont(font);
    p->setPen(ToQColor(dc->textColour));
    for (int i = 0; i < int(layout.lines.size()); ++i) {
        const int w = layout.widths[size_t(i)];
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (width - w) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - w;
        if (dc->bkMode == OPAQUE) p->fillRect(QRect(x, y, w, layout.lineHeight), ToQColor(dc->bkColour));
        // Qt places text by its baseline, whereas y is the top of the line, so the ascent is
        // added.
        p->drawText(QPoint(x, y + layout.ascent), layout.lines[i]);
        y += layout.lineHeight;
    }
    p->restore();
    // With vertical alignment the result is measured from the top of the rectangle to the bottom
    // of the text. In a height of 30 with a line of 16, centred, that is 7 + 16 = 23 and not 16.
    return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? y - rect->top : textHeight;
}

// The point is the upper left corner of the text. Unlike DrawText it does not interpret "&", tabs
// or line breaks and does no clipping of its own.
BOOL TextOut(HDC dc, int x, int y, LPCTSTR text, int count) {
    if (!dc) return FALSE;
    const QString s = ToQString(text, count);
    const QFont font = dc->Font();
    const QFontMetrics fm(font);
    if (dc->inPath) {
        // A path records the outlines of the letters, not the text, so the font is used up here
        // and a later change of font does not affect them.
        dc->path.addText(QPointF(x, y + fm.ascent()), font, s);
        return TRUE;
    }
    QPainter* p = dc->Painter();
    if (!p) return FALSE;
    p->save();
    p->setFont(font);
    if (dc->bkMode == OPAQUE) p->fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), ToQColor(dc->bkColour));
    p->setPen(ToQColor(dc->textColour));
    p->drawText(QPoint(x, y + fm.ascent()), s);
    p->restore();
    return TRUE;
}

// Measures the text as one line in the selected font, with the same advance and height that
// TextOut uses for its background. An "&" counts as an ordinary character here.
BOOL GetTextExtentPoint32(HDC dc, LPCTSTR text, int count, SIZE* size) {
    if (!dc || !size) return FALSE;
    const QFontMetrics fm(dc->Font());
    size->cx = fm.horizontalAdvance(ToQString(text, count));
    size->cy = fm.height();
    return TRUE;
}

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
    if (!dc || !rect || type != DFC_BUTTON) return FALSE;
    QPainter* p = dc->Painter();
    if (!p) return FALSE;
    const QRect r(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    if (r.isEmpty()) return TRUE;
    p->save();
    // Only the round radio button needs smoothing from the start. The straight frames would be
    // blurred by it, and the tick turns it on for itself.
    p->setRenderHint(QPainter::Antialiasing, (state & 0xF) == DFCS_BUTTONRADIO);
    const bool inactive = state & DFCS_INACTIVE;
    const QColor face = (state & DFCS_PUSHED) || inactive ? QColor(230, 230, 230) : QColor(255, 255, 255);
    const QColor frame = (state & DFCS_HOT) ? QColor(51, 153, 255) : QColor(112, 112, 112);
    const QColor mark = inactive ? QColor(160, 160, 160) : QColor(0, 0, 0);
    if ((state & 0x1F) == DFCS_BUTTONPUSH) {
        p->fillRect(r, QColor(225, 225, 225));
        p->setPen(frame);
        p->drawRect(r.adjusted(0, 0, -1, -1));
    } else if ((state & 0xF) == DFCS_BUTTONRADIO) {
        // The half-pixel inset puts the middle of the one-pixel line on pixel centres, so the
        // circle's outline stays inside the rectangle.
        const QRectF c = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
        p->setPen(frame);
        p->setBrush(face);
        p->drawEllipse(c);
        if (state & DFCS_CHECKED) {
            p->setPen(Qt::NoPen);
            p->setBrush(mark);
            // The two sizes are radii, so the dot is half as wide and high as the circle around
            // it.
            p->drawEllipse(c.center(), c.width() / 4.0, c.height() / 4.0);
        }
    } else {
        p->fillRect(r, frame);
        // The frame colour fills the whole box first, and the face then covers all but a border of
        // one pixel.
        p->fillRect(r.adjusted(1, 1, -1, -1), face);
        if (state & DFCS_CHECKED) {
            // A tick in the middle of the box, three pixels thick.
            const int s = std::min(r.width(), r.height());
            const QPointF o(r.left() + (r.width() - s) / 2.0, r.top() + (r.height() - s) / 2.0);
            QPen pen(mark);
            // The thickness grows with the box: 13 pixels give about 1.86, and boxes under 10.5
            // pixels stay at 1.5. The points of the tick are fractions of the same size, so its
            // shape is kept at every scale.
            pen.setWidthF(std::max(1.5, s / 7.0));
            p->setRenderHint(QPainter::Antialiasing, true);
            p->setPen(pen);
            QPolygonF tick;
            tick << o + QPointF(s * 0.22, s * 0.5) << o + QPointF(s * 0.42, s * 0.7) << o + QPointF(s * 0.78, s * 0.3);
            p->drawPolyline(tick);
        }
    }
    p->restore();
    return TRUE;
}

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
    if (!dc || !rect) return FALSE;
    QPainter* p = dc->Painter();
    if (!p) return FALSE;
    RECT r = *rect;
    // Draws one layer of the edge and then shrinks r by a pixel on each side that was drawn, so
    // that the next call lands just inside it. Bottom and right are painted last and therefore own
    // the corners they share with the other sides.
    auto ring = [&](COLORREF topLeft, COLORREF bottomRight) {
        const int w = r.right - r.left, h = r.bottom - r.top;
        if (w <= 0 || h <= 0) return;
        if (flags & BF_TOP) p->fillRect(QRect(r.left, r.top, w, 1), ToQColor(topLeft));
        if (flags & BF_LEFT) p->fillRect(QRect(r.left, r.top, 1, h), ToQColor(topLeft));
        if (flags & BF_BOTTOM) p->fillRect(QRect(r.left, r.bottom - 1, w, 1), ToQColor(bottomRight));
        if (flags & BF_RIGHT) p->fillRect(QRect(r.right - 1, r.top, 1, h), ToQColor(bottomRight));
        if (flags & BF_LEFT) ++r.left;
        if (flags & BF_TOP) ++r.top;
        if (flags & BF_RIGHT) --r.right;
        if (flags & BF_BOTTOM) --r.bottom;
    };
    if (edge & BDR_SUNKENOUTER)
        ring(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    else if (edge & BDR_RAISEDOUTER)
        ring(GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    if (edge & BDR_SUNKENINNER)
        ring(GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    else if (edge & BDR_RAISEDINNER)
        ring(GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    // The work is done on a copy, so the caller's rectangle changes only on request. With both
    // layers on all four sides, (0, 0, 20, 20) comes back as (2, 2, 18, 18).
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect) {
    if (!dc || !rect) return FALSE;
    QPainter* p = dc->Painter();
    if (!p) return FALSE;
    QPen pen(Qt::black);
    pen.setStyle(Qt::DotLine);
    p->save();
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    // The dots are painted normally, not by inverting the pixels, so a second call on the same
    // rectangle does not take them away: the area has to be repainted.
    p->drawRect(QRect(rect->left, rect->top, rect->right - rect->left - 1, rect->bottom - rect->top - 1));
    p->restore();
    return TRUE;
}

// Discards any earlier path. From here until EndPath or AbortPath the calls that test inPath
// record instead of painting.
BOOL BeginPath(HDC dc) {
    if (!dc) return FALSE;
    dc->inPath = true;
    dc->path = QPainterPath();
    return TRUE;
}

// Closes the recording but keeps the path, which GetPath can then read until the next BeginPath or
// AbortPath.
BOOL EndPath(HDC dc) {
    if (!dc || !dc->inPath) return FALSE;
    dc->inPath = false;
    return TRUE;
}

BOOL AbortPath(HDC dc) {
    if (!dc) return FALSE;
    dc->inPath = false;
    dc->path = QPainterPath();
    return TRUE;
}

// Works only after EndPath. A count of 0 asks for the number of points, so a caller can size both
// arrays and call again. Arrays that are too short give -1 and nothing is written. The path is
// kept and can be read repeatedly.
int GetPath(HDC dc, POINT* points, BYTE* types, int count) {
    if (!dc || dc->inPath) return -1;
    const QPainterPath& path = dc->path;
    const int n = path.elementCount();
    if (count == 0) return n;
    if (count < n || !points || !types) return -1;
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // The path was recorded in logical coordinates. The points are rounded to whole pixels and
        // moved by the origin in force now, not the one at the time of recording.
        points[i] = POINT{LONG(std::lround(e.x)) + dc->origin.x(), LONG(std::lround(e.y)) + dc->origin.y()};
        switch (e.type) {
        case QPainterPath::MoveToElement: types[i] = PT_MOVETO; break;
        case QPainterPath::LineToElement: types[i] = PT_LINETO; break;
        // A Qt curve consists of one curve element and two data elements. All three land here,
        // which gives the three PT_BEZIERTO points GDI uses for a curve.
        default: types[i] = PT_BEZIERTO; break;
        }
    }
    return n;
}

// --- Pictures ----------------------------------------------------------------------------------------

QImage LoadImageFile(const std::wstring& path) {
    QImage image(QString::fromStdWString(path));
    return image;
}

// The bitmap format has no alpha, so transparent parts of the picture are blended over the
// background colour once, here. The caller owns the new bitmap, and a null image gives a null
// handle.
HBITMAP CreateBitmapFromImage(const QImage& image, COLORREF background) {
    if (image.isNull()) return nullptr;
    auto* o = new GdiObject(GdiObject::Kind::Bitmap);
    o->image = QImage(image.size(), QImage::Format_RGB32);
    o->image.fill(ToQColor(background));
    QPainter p(&o->image);
    p.drawImage(0, 0, image);
    return o;
}

// Scales the picture, or the given part of it, to the destination and blends it by its own alpha.
// Smoothing is off, so enlarged pixels keep hard edges. A null source rectangle means the whole
// picture.
void DrawImage(HDC dc, const QImage& image, const RECT& destination, const RECT* source) {
    if (!dc || image.isNull()) return;
    QPainter* p = dc->Painter();
    if (!p) return;
    const QRect to(destination.left, destination.top, destination.right - destination.left,
                   destination.bottom - destination.top);
    if (to.isEmpty()) return;
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (source)
        p->drawImage(to, image,
                     QRect(source->left, source->top, source->right - source->left, source->bottom - source->top));
    else
        p->drawImage(to, image);
    p->restore();
}

// Gives direct access to the pixels behind a DC. A painter DC has no image of its own to offer and
// gives null. The pointer follows the selected bitmap, so it should be fetched again after another
// one is selected.
QImage* ImageOfDC(HDC dc) { return dc && dc->kind != DeviceContext::Kind::Painter ? dc->target : nullptr; }
QImage* ImageOfBitmap(HBITMAP bitmap) {
    GdiObject* o = Object(bitmap);
    return o && o->kind == GdiObject::Kind::Bitmap ? &o->image : nullptr;
}
// A null handle, or one that is not a font, gives the default GUI font, so the caller always gets
// a usable font.
QFont QtFontOf(HFONT font) {
    GdiObject* o = Object(font);
    return o && o->kind == GdiObject::Kind::Font ? o->font : mfc_internal::DefaultGuiFont();
}

namespace mfc {
// To be set before the first font or stock object is created, as existing fonts keep the family
// they were built with. There is no lock, so it must not run while another thread creates fonts.
void SetFallbackFontFamily(const QString& family) { g_fallbackFamily = family; }
QString FallbackFontFamily() { return g_fallbackFamily; }
}  // namespace mfc
