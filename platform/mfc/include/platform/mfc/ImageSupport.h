#pragma once
// Pictures as GDI+ gave them, here QImage: loading a file, making a bitmap for real controls with
// white under transparent pixels, drawing a picture blended by its alpha, and the escape hatches
// from GDI handles to their Qt objects for code that must reach the pixels.
#include "platform/mfc/WinDefs.h"

#include <QFont>
#include <QImage>

#include <string>

class QPainter;

// A null image when the file is missing or not a picture.
TARSEL_EXPORT QImage LoadImageFile(const std::wstring& path);
// A bitmap of the picture over the background colour (GDI+'s GetHBITMAP); null for a null image.
TARSEL_EXPORT HBITMAP CreateBitmapFromImage(const QImage& image, COLORREF background);
// Draws the whole picture, or the source rectangle of it (pixels), stretched into the
// destination, blended by its alpha.
TARSEL_EXPORT void DrawImage(HDC dc, const QImage& image, const RECT& destination, const RECT* source = nullptr);

// The image a DC draws into (null for a painter DC), the picture of a bitmap, the font of a font
// object. Valid while the object lives; a DC's image stays the same until another bitmap is selected.
TARSEL_EXPORT QImage* ImageOfDC(HDC dc);
TARSEL_EXPORT QImage* ImageOfBitmap(HBITMAP bitmap);
TARSEL_EXPORT QFont QtFontOf(HFONT font);
// A DC over a painter that Qt handed out (owner drawing inside a Qt paint event); the painter
// must outlive the DC. Deleted with DeleteDC.
TARSEL_EXPORT HDC CreatePainterDC(QPainter* painter, const RECT& bounds);

namespace mfc {
// The family every named font is drawn with: one that has the Chinese characters the dialogs show
// ("WenQuanYi Micro Hei" unless changed).
TARSEL_EXPORT void SetFallbackFontFamily(const QString& family);
TARSEL_EXPORT QString FallbackFontFamily();
}  // namespace mfc
