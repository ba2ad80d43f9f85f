/*
 * Supplies the vocabulary the rest of the layer is written in: Windows type names, packing helpers
 * and plain records without behaviour. Messages carry their data in two integers, so small values
 * are packed into halves with MAKELONG and its relatives and read back with LOWORD, HIWORD or the
 * signed point readers, while larger data travels as the address of one of the structures. Handles
 * are pointers to types that are only declared here, so callers can hold and compare them but not
 * look inside.
 */
#pragma once
// The Windows types that the dialog libraries' code is written against: geometry records, the
// message record, handles and the structures that travel with messages. Sizes follow the suite's
// own platform header (platform/WinTypes.h); wide text is wchar_t, as the dialogs' sources use it,
// and is converted to Qt's UTF-16 only inside the layer.
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

typedef wchar_t TCHAR;
typedef wchar_t* LPTSTR;
typedef const wchar_t* LPCTSTR;
typedef wchar_t* LPWSTR;
typedef const wchar_t* LPCWSTR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef uint8_t UCHAR;
typedef float FLOAT;
typedef int32_t HRESULT;
typedef uint32_t COLORREF;

#ifndef _T
// Pastes an L onto the argument before any macro in it is expanded, so it has to be given a string
// or character literal directly.
#define _T(x) L##x
#endif
#ifndef TEXT
#define TEXT(x) L##x
#endif

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
// The top bit marks failure, so as a signed 32-bit value this is -2147467259 and FAILED sees it as
// below zero.
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
// Tests the sign and not equality with S_OK, so S_FALSE also counts as success.
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

// Colours are 0x00BBGGRR, as GDI stores them.
constexpr COLORREF RGB(int r, int g, int b) {
    // Each channel is cut to 8 bits before it is shifted, so an out-of-range value cannot spill
    // into its neighbour. RGB(255, 128, 0) gives 0x000080FF.
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return c & 0xFF; }
constexpr int GetGValue(COLORREF c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(COLORREF c) { return (c >> 16) & 0xFF; }
constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
// Has the same value as CLR_INVALID, so only the context tells them apart. RGB cannot produce
// either, since it leaves the top byte 0.
constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;

constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
// Bits above the lower 32 are dropped, so on 64-bit builds this is the upper half of the low 32
// bits and not of the whole value.
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr DWORD MAKELONG(unsigned lo, unsigned hi) { return (lo & 0xFFFF) | ((hi & 0xFFFF) << 16); }
constexpr WPARAM MAKEWPARAM(unsigned lo, unsigned hi) { return MAKELONG(lo, hi); }
constexpr LPARAM MAKELPARAM(int lo, int hi) {
    // Passing through int32_t extends the sign when LPARAM is wider than 32 bits: (10, -5) packs
    // to 0xFFFB000A, which is then widened as a negative number. The point readers below undo it
    // exactly for values that fit in 16 signed bits.
    return static_cast<LPARAM>(static_cast<int32_t>(MAKELONG(static_cast<unsigned>(lo), static_cast<unsigned>(hi))));
}
// Points in lParam: both halves signed.
constexpr int GET_X_LPARAM(LPARAM p) { return static_cast<int16_t>(static_cast<uint32_t>(p) & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM p) { return static_cast<int16_t>((static_cast<uint32_t>(p) >> 16) & 0xFFFF); }

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
typedef POINT* LPPOINT;
typedef SIZE* LPSIZE;

// Handles. Windows are HWND (platform/WinTypes.h): opaque ids that any thread may test. GDI
// objects, device contexts and tree items are addresses of the layer's own records.
struct GdiObject;
struct DeviceContext;
struct TreeItemRecord;
struct MenuHandleTag;
typedef GdiObject* HGDIOBJ;
// These GDI names are all one pointer type, so the compiler does not notice a pen passed where a
// brush is expected.
typedef HGDIOBJ HBITMAP;
typedef HGDIOBJ HPEN;
typedef HGDIOBJ HBRUSH;
typedef HGDIOBJ HFONT;
typedef HGDIOBJ HRGN;
typedef DeviceContext* HDC;
typedef TreeItemRecord* HTREEITEM;
typedef MenuHandleTag* HMENU;
typedef void* HINSTANCE;
typedef void* HMODULE;
typedef void* HCURSOR;
typedef void* HICON;
typedef void* HANDLE;

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

struct CREATESTRUCT {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;  // the control id of a child window
    HWND hwndParent;
    // Height comes before width and y before x, which matters to any code that fills the record by
    // position.
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    LPCTSTR lpszName;
    LPCTSTR lpszClass;
    DWORD dwExStyle;
};
typedef CREATESTRUCT* LPCREATESTRUCT;

struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCTSTR lpszMenuName;
    LPCTSTR lpszClassName;
};

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
typedef DRAWITEMSTRUCT* LPDRAWITEMSTRUCT;

struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
typedef MEASUREITEMSTRUCT* LPMEASUREITEMSTRUCT;

// Stands first in the notification records below, which is what allows the NMHDR* of a WM_NOTIFY
// to be cast to the larger record once the code is known.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
typedef NMHDR* LPNMHDR;

struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage;
    HDC hdc;
    RECT rc;
    DWORD_PTR dwItemSpec;
    UINT uItemState;
    LPARAM lItemlParam;
};
typedef NMCUSTOMDRAW* LPNMCUSTOMDRAW;

struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};
typedef NMITEMACTIVATE* LPNMITEMACTIVATE;

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
typedef NMLISTVIEW* LPNMLISTVIEW;

// As in Windows, mask holds the TVIF_ bits that say which of the other members are meaningful.
struct TVITEM {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    LPTSTR pszText;
    // Capacity of the pszText buffer in characters, not bytes; it matters when text is being
    // fetched.
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;
    LPARAM lParam;
};

struct NMTREEVIEW {
    NMHDR hdr;
    UINT action;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};
typedef NMTREEVIEW* LPNMTREEVIEW;

struct HDLAYOUT {
    RECT* prc;
    WINDOWPOS* pwpos;
};

struct TRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
};

struct LOGFONT {
    // In the Windows convention a negative value asks for a character height and a positive one
    // for a cell height, which includes internal leading.
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    // Room for 31 characters and the terminating zero.
    wchar_t lfFaceName[32];
};

struct TRIVERTEX {
    LONG x;
    LONG y;
    USHORT Red;  // 16-bit channels: the 8-bit value in the high byte
    USHORT Green;
    USHORT Blue;
    USHORT Alpha;
};
// Both members are indexes into the TRIVERTEX array passed along with it, not coordinates.
struct GRADIENT_RECT {
    ULONG UpperLeft;
    ULONG LowerRight;
};
struct BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // Bytes from one row to the next, padding included, so it can exceed width times pixel size.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // positive: bottom-up rows
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Declared with one element, but a palette continues past it, so the memory has to be
    // allocated for the real number of colours.
    DWORD bmiColors[1];
};
