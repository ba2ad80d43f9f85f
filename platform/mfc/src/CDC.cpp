/*
 * Wraps drawing handles and device contexts in C++ objects that release what they own on
 * destruction. The Create methods pass a new handle to Attach, after which the object deletes it
 * unless Detach gives it up first. Handles owned elsewhere are shown through shared wrappers,
 * which is how SelectObject returns the object it replaced. The paint and client DCs tie a
 * window's DC to a scope, from constructor to destructor.
 */
#include "platform/mfc/CDC.h"

#include "GdiInternal.h"
#include "platform/mfc/CWnd.h"

#include <map>
#include <memory>

namespace {

// Wrappers handed out by FromHandle: one per handle, never owning it.
template <class T>
T* WrapperOf(HGDIOBJ handle) {
    // Each type T has its own map, so one handle can have separate wrappers when it is asked for
    // as different types.
    static auto* wrappers = new std::map<HGDIOBJ, std::unique_ptr<T>>();
    if (!handle) return nullptr;
    auto& w = (*wrappers)[handle];
    if (!w) w = std::make_unique<T>();
    // Set on each call, because a caller may have emptied the wrapper through Detach or
    // DeleteObject since it was last handed out.
    w->m_hObject = handle;
    return w.get();
}

}  // namespace

// --- Objects ------------------------------------------------------------------------------------------

CGdiObject::~CGdiObject() {
    // Wrappers from FromHandle live in a map that is never destroyed, so this runs only for
    // objects that own their handle.
    DeleteObject();
}

// Refuses a second object, since overwriting m_hObject would lose the handle already held. A null
// handle also gives FALSE, which is how the Create methods report a failed system call.
BOOL CGdiObject::Attach(HGDIOBJ object) {
    if (m_hObject || !object) return FALSE;
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    const BOOL ok = ::DeleteObject(m_hObject);
    // Cleared whatever the outcome, so a second call returns FALSE and the destructor does not
    // delete the handle again.
    m_hObject = nullptr;
    return ok;
}

BOOL CPen::CreatePen(int style, int width, COLORREF colour) { return Attach(::CreatePen(style, width, colour)); }
BOOL CBrush::CreateSolidBrush(COLORREF colour) { return Attach(::CreateSolidBrush(colour)); }
BOOL CFont::CreateFontIndirect(const LOGFONT* font) { return Attach(::CreateFontIndirect(font)); }

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName) {
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                               outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

// For example 90 (9 points) gives 90 * 96 / 720 = 12, passed as -12; 80 gives 10.67, cut by
// integer division and passed as -10.
BOOL CFont::CreatePointFont(int tenthsOfPoint, LPCTSTR faceName) {
    // Points to pixels at 96 dots per inch, as a character height.
    return CreateFont(-(tenthsOfPoint * 96 / 720), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, faceName);
}

int CFont::GetLogFont(LOGFONT* out) const { return ::GetObject(m_hObject, int(sizeof(LOGFONT)), out); }

CFont* CFont::FromHandle(HFONT font) {
    CFont* f = WrapperOf<CFont>(font);
    return f;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* reference, int width, int height) {
    return Attach(::CreateCompatibleBitmap(reference ? reference->m_hDC : nullptr, width, height));
}

int CBitmap::GetBitmap(BITMAP* out) const { return ::GetObject(m_hObject, int(sizeof(BITMAP)), out); }

CBitmap* CBitmap::FromHandle(HBITMAP bitmap) { return WrapperOf<CBitmap>(bitmap); }

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    return Attach(::CreateRectRgn(left, top, right, bottom));
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    return Attach(::CreatePolygonRgn(points, count, fillMode));
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn(m_hObject, a ? a->m_hObject : nullptr, b ? b->m_hObject : nullptr, mode);
}

// --- CDC -------------------------------------------------------------------------------------------------

CDC::~CDC() {
    if (ownsDc_ && m_hDC) ::DeleteDC(m_hDC);
}

CDC* CDC::FromHandle(HDC dc) {
    if (!dc) return nullptr;
    // The wrapper is kept in the DC itself, so repeated calls give the same pointer, which must
    // not outlive the DC.
    if (!dc->wrapper) {
        dc->wrapper = std::make_unique<CDC>();
        dc->wrapper->m_hDC = dc;
    }
    return dc->wrapper.get();
}

BOOL CDC::Attach(HDC dc) {
    if (m_hDC || !dc) return FALSE;
    m_hDC = dc;
    ownsDc_ = false;
    return TRUE;
}

HDC CDC::Detach() {
    HDC dc = m_hDC;
    m_hDC = nullptr;
    ownsDc_ = false;
    return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* reference) {
    if (m_hDC) return FALSE;
    m_hDC = ::CreateCompatibleDC(reference ? reference->m_hDC : nullptr);
    ownsDc_ = m_hDC != nullptr;
    return m_hDC != nullptr;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    const BOOL ok = ::DeleteDC(m_hDC);
    m_hDC = nullptr;
    ownsDc_ = false;
    return ok;
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    if (!object) return nullptr;
    HGDIOBJ previous = ::SelectObject(m_hDC, object->m_hObject);
    if (!previous) return nullptr;
    // The type is asked of the object that was replaced, not the new one, so a returned font,
    // bitmap, pen or brush may be cast to its class. Callers keep the pointer to select the old
    // object back.
    switch (::GetObjectType(previous)) {
    case OBJ_FONT: return WrapperOf<CFont>(previous);
    case OBJ_BITMAP: return WrapperOf<CBitmap>(previous);
    case OBJ_PEN: return WrapperOf<CPen>(previous);
    case OBJ_BRUSH: return WrapperOf<CBrush>(previous);
    default: return WrapperOf<CGdiObject>(previous);
    }
}

CGdiObject* CDC::SelectStockObject(int which) {
    HGDIOBJ previous = ::SelectObject(m_hDC, ::GetStockObject(which));
    return previous ? WrapperOf<CGdiObject>(previous) : nullptr;
}

void CDC::FillSolidRect(LPCRECT r, COLORREF colour) {
    if (!r) return;
    FillSolidRect(r->left, r->top, r->right - r->left, r->bottom - r->top, colour);
}

void CDC::FillSolidRect(int x, int y, int w, int h, COLORREF colour) {
    if (!m_hDC || w <= 0 || h <= 0) return;
    QPainter* p = m_hDC->Painter();
    if (p) p->fillRect(QRect(x, y, w, h), mfc_internal::ToQColor(colour));
    // GDI's FillSolidRect leaves the background colour set to the fill.
    ::SetBkColor(m_hDC, colour);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight) {
    Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int w, int h, COLORREF topLeft, COLORREF bottomRight) {
    // Each non-empty fill below changes the background colour, so it is saved here and restored at
    // the end. For a 10 by 10 box at 0,0 the top and left lines cover 0 to 8, while the right and
    // bottom lines lie at 9 and cover 0 to 9, so the top right and bottom left corners take
    // bottomRight.
    const COLORREF bk = GetBkColor();
    FillSolidRect(x, y, w - 1, 1, topLeft);
    FillSolidRect(x, y, 1, h - 1, topLeft);
    FillSolidRect(x + w - 1, y, 1, h, bottomRight);
    FillSolidRect(x, y + h - 1, w, 1, bottomRight);
    SetBkColor(bk);
}

CSize CDC::GetTextExtent(const CString& text) const {
    SIZE s{0, 0};
    ::GetTextExtentPoint32(m_hDC, text, text.GetLength(), &s);
    return CSize(s);
}

// --- Window DCs --------------------------------------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* window) : window_(window ? window->m_hWnd : 0) {
    m_hDC = ::BeginPaint(window_, &m_ps);
}

CPaintDC::~CPaintDC() {
    if (m_hDC) {
        ::EndPaint(window_, &m_ps);
        // Cleared so that the CDC destructor, which runs next, finds no DC to delete after
        // EndPaint.
        m_hDC = nullptr;
    }
}

CClientDC::CClientDC(CWnd* window) : window_(window ? window->m_hWnd : 0) { m_hDC = ::GetDC(window_); }

CClientDC::~CClientDC() {
    if (m_hDC) {
        ::ReleaseDC(window_, m_hDC);
        m_hDC = nullptr;
    }
}
