/*
 * Answers what the toolkit's elements ask in common: images, font, colours, button faces and
 * tooltips. Images, font and colours come from the installed style; without one, the font and
 * background colour have built-in defaults, while the image and brush lookups give null. Button
 * faces need no style, since they are painted from a fixed colour table by state.
 */
#include "zvUIMangr.h"

#include "zvPaintDC.h"
#include "zvWndToolTip.h"

zvUIMangr::zvUIMangr() : tooltip_(std::make_unique<zvWndToolTip>()) {}

zvUIMangr::~zvUIMangr() {
    // The tooltip's window goes while its object is still whole; the tooltip_ member is deleted
    // after this body has run.
    if (tooltip_ && tooltip_->m_hWnd) tooltip_->DestroyWindow();
    if (fallbackFont_) ::DeleteObject(fallbackFont_);
}

zvUIMangr* GetUIManager() { return Sington<zvUIMangr, Synchron>::Instance(); }

void zvUIMangr::SetStyle(zvUIStyleInstance* style) { style_.reset(style); }

const QImage* zvUIMangr::FindImage(int id) const { return style_ ? style_->FindImage(id) : nullptr; }

HFONT zvUIMangr::GetSharedFont() {
    if (style_) return style_->GetSharedFont();
    // Made once and owned here, so callers must not delete the handle. A style installed later
    // takes over with its own font.
    if (!fallbackFont_) {
        LOGFONT lf{};
        ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
        lf.lfHeight = 12;
        lf.lfWidth = 0;
        fallbackFont_ = ::CreateFontIndirect(&lf);
    }
    return fallbackFont_;
}

COLORREF zvUIMangr::GetBackgroundColor() const { return style_ ? style_->GetBackgroundColor() : RGB(0, 105, 184); }
HBRUSH zvUIMangr::GetBackgroundBrush() const { return style_ ? style_->GetBackgroundBrush() : nullptr; }

bool zvUIMangr::ButtonFaceColors(int state, COLORREF out[6]) {
    static const COLORREF table[4][6] = {
        {RGB(242, 242, 242), RGB(235, 235, 235), RGB(221, 221, 221), RGB(208, 208, 208), RGB(112, 112, 112), RGB(245, 245, 245)},
        {RGB(234, 246, 253), RGB(217, 240, 252), RGB(190, 230, 253), RGB(169, 219, 246), RGB(60, 127, 177), RGB(238, 248, 254)},
        {RGB(229, 244, 252), RGB(196, 229, 246), RGB(152, 209, 239), RGB(109, 182, 221), RGB(44, 98, 139), RGB(170, 193, 206)},
        {RGB(96, 96, 96), RGB(96, 96, 96), RGB(96, 96, 96), RGB(96, 96, 96), RGB(64, 64, 64), RGB(96, 96, 96)},
    };
    // On a false return out is left unwritten, so callers must test the result before using the
    // colours.
    if (state < 0 || state > 3) return false;
    for (int i = 0; i < 6; ++i) out[i] = table[state][i];
    return true;
}

void zvUIMangr::DrawButtonFace(HDC dc, const RECT* r, int state) {
    COLORREF c[6];
    if (!dc || !r || !ButtonFaceColors(state, c)) return;
    // For r = (0, 0, 80, 24) inner is (2, 2, 78, 22) and middle is 12, so the gradients cover rows
    // 2 to 12 and 12 to 22 without a gap.
    RECT inner{r->left + 2, r->top + 2, r->right - 2, r->bottom - 2};
    const int middle = (inner.top + inner.bottom) / 2;
    zvPaintDC painter(&dc, 1);
    const RECT upper{inner.left, inner.top, inner.right, middle};
    const RECT lower{inner.left, middle, inner.right, inner.bottom};
    painter.FillGradient(&upper, c[0], c[1], 270);
    painter.FillGradient(&lower, c[2], c[3], 270);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    HPEN outer = ::CreatePen(PS_SOLID, 1, c[4]);
    HGDIOBJ oldPen = ::SelectObject(dc, outer);
    ::RoundRect(dc, r->left, r->top, r->right, r->bottom, 4, 4);
    // Both pens live until the old pen is back in dc, because a pen must not be deleted while it
    // is selected.
    HPEN innerPen = ::CreatePen(PS_SOLID, 1, c[5]);
    ::SelectObject(dc, innerPen);
    ::RoundRect(dc, r->left + 1, r->top + 1, r->right - 1, r->bottom - 1, 4, 4);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(outer);
    ::DeleteObject(innerPen);
}

void zvUIMangr::SetToolTipText(zvUIElem* element, const wchar_t* text) {
    if (!element) return;
    // The text is stored even before the window exists; an empty text does not cause the window to
    // be made.
    tooltip_->SetText(element, text);
    if (text && *text && !tooltip_->m_hWnd) tooltip_->CreateWindowOnce();
}
