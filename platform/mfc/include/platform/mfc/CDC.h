/*
 * Each inline drawing call passes m_hDC and its arguments straight to the GDI function of the same
 * name, so colours, clipping, current position and selected objects live in the DC, not in the
 * wrapper. A CGdiObject carries one handle, which its derived classes create and SelectObject puts
 * into the DC. The usual order is to create an object, select it, draw, select the previous one
 * back and then delete it, because GDI expects no object to be deleted while selected.
 */
#pragma once
// The MFC wrappers of GDI: CDC over an HDC, its paint and client forms, and the objects CPen,
// CBrush, CFont, CBitmap and CRgn, each owning its handle until DeleteObject or destruction.
#include "platform/mfc/CString.h"
#include "platform/mfc/Gdi.h"
#include "platform/mfc/Geometry.h"

// A forward declaration is enough, as only pointers to CWnd appear here.
class CWnd;

class TARSEL_EXPORT CGdiObject {
public:
    CGdiObject() = default;
    // Copying is barred because two wrappers of one handle would each delete it.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject();
    HGDIOBJ m_hObject = nullptr;
    operator HGDIOBJ() const { return m_hObject; }
    // Reads the member directly, so it needs a real object; null means no handle is held.
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
};

class TARSEL_EXPORT CPen : public CGdiObject {
public:
    CPen() = default;
    // The result of CreatePen is dropped here; a caller that must know of a failure
    // default-constructs the pen and calls CreatePen itself.
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    BOOL CreatePen(int style, int width, COLORREF colour);
};

class TARSEL_EXPORT CBrush : public CGdiObject {
public:
    CBrush() = default;
    // Explicit, because COLORREF is a plain integer and any number could otherwise turn silently
    // into a brush.
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    BOOL CreateSolidBrush(COLORREF colour);
    // Takes the system colour as it is now; a later change of the colour scheme does not reach
    // this brush.
    BOOL CreateSysColorBrush(int index) { return CreateSolidBrush(::GetSysColor(index)); }
};

class TARSEL_EXPORT CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONT* font);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName);
    // 8 points are passed as 80.
    BOOL CreatePointFont(int tenthsOfPoint, LPCTSTR faceName);
    int GetLogFont(LOGFONT* out) const;
    static CFont* FromHandle(HFONT font);
};

class TARSEL_EXPORT CBitmap : public CGdiObject {
public:
    BOOL CreateCompatibleBitmap(class CDC* reference, int width, int height);
    int GetBitmap(BITMAP* out) const;
    static CBitmap* FromHandle(HBITMAP bitmap);
};

class TARSEL_EXPORT CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    // The result replaces this region, which GDI expects to exist already, if only as an empty
    // one.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    // The leading :: is needed, since the member's own name would hide the GDI function.
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
};

class TARSEL_EXPORT CDC {
public:
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC();  // deletes a DC it created (CreateCompatibleDC), never an attached one

    // Null until a DC is set; the inline methods pass it on unchecked.
    HDC m_hDC = nullptr;
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    // The CDC of a handle: the DC's own wrapper, valid while the DC lives.
    static CDC* FromHandle(HDC dc);
    BOOL Attach(HDC dc);
    HDC Detach();

    BOOL CreateCompatibleDC(CDC* reference);
    BOOL DeleteDC();

    CGdiObject* SelectObject(CGdiObject* object);
    // The inner cast picks the CGdiObject overload; without it the call would choose itself and
    // recurse forever. The outer cast is unchecked and relies on GDI handing back the object of
    // the same kind that was selected before, so a pen comes back for a pen. The next three
    // overloads work alike.
    CPen* SelectObject(CPen* pen) { return static_cast<CPen*>(SelectObject(static_cast<CGdiObject*>(pen))); }
    CBrush* SelectObject(CBrush* brush) { return static_cast<CBrush*>(SelectObject(static_cast<CGdiObject*>(brush))); }
    CFont* SelectObject(CFont* font) { return static_cast<CFont*>(SelectObject(static_cast<CGdiObject*>(font))); }
    CBitmap* SelectObject(CBitmap* bitmap) { return static_cast<CBitmap*>(SelectObject(static_cast<CGdiObject*>(bitmap))); }
    HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
    CGdiObject* SelectStockObject(int which);
    int SaveDC() { return ::SaveDC(m_hDC); }
    // Takes the number SaveDC returned, or a negative one counting back, -1 being the latest save.
    // Restoring level 1 after saves 1 and 2 discards both.
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }

    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    // Can only shrink the clip region, so bracket it with SaveDC and RestoreDC to widen it again.
    // The rectangle is dereferenced and must not be null.
    int IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
    int GetClipBox(LPRECT r) const { return ::GetClipBox(m_hDC, r); }
    // Returns the previous origin, for putting back later; p starts zeroed, so a failed call gives
    // (0, 0).
    CPoint SetViewportOrg(int x, int y) { POINT p{}; ::SetViewportOrgEx(m_hDC, x, y, &p); return p; }

    // A null brush is passed on as a null handle instead of being dereferenced.
    void FillRect(LPCRECT r, CBrush* brush) { ::FillRect(m_hDC, r, brush ? HBRUSH(brush->m_hObject) : nullptr); }
    void FillSolidRect(LPCRECT r, COLORREF colour);
    void FillSolidRect(int x, int y, int w, int h, COLORREF colour);
    void FrameRect(LPCRECT r, CBrush* brush) { ::FrameRect(m_hDC, r, brush ? HBRUSH(brush->m_hObject) : nullptr); }
    void Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int w, int h, COLORREF topLeft, COLORREF bottomRight);
    // Takes edges, not a size: a box 20 wide at x = 10 needs r = 30.
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
    // The ellipse is the full width and height of the corner curve, so a radius of 4 is passed as
    // 8.
    BOOL RoundRect(LPCRECT r, POINT ellipse) { return ::RoundRect(m_hDC, r->left, r->top, r->right, r->bottom, ellipse.x, ellipse.y); }
    BOOL Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }
    BOOL Polygon(const POINT* p, int n) { return ::Polygon(m_hDC, p, n); }
    BOOL Polyline(const POINT* p, int n) { return ::Polyline(m_hDC, p, n); }
    CPoint MoveTo(int x, int y) { POINT p{}; ::MoveToEx(m_hDC, x, y, &p); return p; }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }

    // The source may be null for raster operations that read none, such as PATBLT.
    BOOL BitBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, DWORD rop) {
        return ::BitBlt(m_hDC, x, y, w, h, source ? source->m_hDC : nullptr, sx, sy, rop);
    }
    BOOL StretchBlt(int x, int y, int w, int h, CDC* source, int sx, int sy, int sw, int sh, DWORD rop) {
        return ::StretchBlt(m_hDC, x, y, w, h, source ? source->m_hDC : nullptr, sx, sy, sw, sh, rop);
    }

    // The rectangle is not const because DT_CALCRECT writes the measured size into it.
    int DrawText(const CString& text, LPRECT r, UINT format) { return ::DrawText(m_hDC, text, text.GetLength(), r, format); }
    int DrawText(LPCTSTR text, int count, LPRECT r, UINT format) { return ::DrawText(m_hDC, text, count, r, format); }
    BOOL TextOut(int x, int y, const CString& text) { return ::TextOut(m_hDC, x, y, text, text.GetLength()); }
    CSize GetTextExtent(const CString& text) const;
    BOOL DrawFrameControl(LPRECT r, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, r, type, state); }
    BOOL DrawEdge(LPRECT r, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, r, edge, flags); }
    void DrawFocusRect(LPCRECT r) { ::DrawFocusRect(m_hDC, r); }
    // Until EndPath, drawing calls are recorded into the path instead of being painted.
    BOOL BeginPath() { return ::BeginPath(m_hDC); }
    BOOL EndPath() { return ::EndPath(m_hDC); }
    // With count 0 GDI returns the number of points, so callers can size both arrays before a
    // second call.
    int GetPath(POINT* points, BYTE* types, int count) const { return ::GetPath(m_hDC, points, types, count); }

protected:
    // Starts false, so a handle that was merely attached outlives its wrapper.
    bool ownsDc_ = false;
};

// The DC of one WM_PAINT: the window's surface clipped to what needs painting.
class TARSEL_EXPORT CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

private:
    HWND window_;
};

// A DC over the whole client area of a window, outside painting.
class TARSEL_EXPORT CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* window);
    ~CClientDC() override;

private:
    HWND window_;
};

class TARSEL_EXPORT CWindowDC : public CClientDC {
public:
    // Only forwards the window, so area and coordinates are those of CClientDC.
    explicit CWindowDC(CWnd* window) : CClientDC(window) {}
};
