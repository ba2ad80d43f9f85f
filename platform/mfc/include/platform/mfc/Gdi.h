#pragma once
// GDI over QPainter. A device context draws into a QImage: a memory DC into the bitmap selected in
// it, a window DC into the window's own surface (what the screen shows of it, shown at the next
// paint), and a painter DC, which owner-drawn Qt controls hand to DrawItem, straight through a
// painter that Qt owns. Drawing is aliased, as GDI's is, so pixels can be checked exactly.
// Everything here runs on the GUI thread, except objects (pens, brushes, fonts, bitmaps), which
// any thread may create and delete while no DC holds them.
#include "platform/mfc/WinDefs.h"

// --- Object constants -------------------------------------------------------------------------------
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;
constexpr UINT OBJ_REGION = 8;

constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE GB2312_CHARSET = 134;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;
constexpr ULONG GRADIENT_FILL_RECT_H = 0;
constexpr ULONG GRADIENT_FILL_RECT_V = 1;
constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

constexpr UINT DT_TOP = 0x00000000;
constexpr UINT DT_LEFT = 0x00000000;
constexpr UINT DT_CENTER = 0x00000001;
constexpr UINT DT_RIGHT = 0x00000002;
constexpr UINT DT_VCENTER = 0x00000004;
constexpr UINT DT_BOTTOM = 0x00000008;
constexpr UINT DT_WORDBREAK = 0x00000010;
constexpr UINT DT_SINGLELINE = 0x00000020;
constexpr UINT DT_EXPANDTABS = 0x00000040;
constexpr UINT DT_NOCLIP = 0x00000100;
constexpr UINT DT_CALCRECT = 0x00000400;
constexpr UINT DT_NOPREFIX = 0x00000800;
constexpr UINT DT_EDITCONTROL = 0x00002000;
constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
constexpr UINT DT_END_ELLIPSIS = 0x00008000;
constexpr UINT DT_MODIFYSTRING = 0x00010000;
constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;

constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_BUTTONRADIO = 0x0004;
constexpr UINT DFCS_BUTTONPUSH = 0x0010;
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr UINT DFCS_CHECKED = 0x0400;
constexpr UINT DFCS_HOT = 0x1000;
constexpr UINT DFCS_FLAT = 0x4000;

constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_RECT = 0x000F;
constexpr UINT BF_ADJUST = 0x2000;
constexpr UINT BF_FLAT = 0x4000;
constexpr UINT BF_MONO = 0x8000;

constexpr BYTE PT_CLOSEFIGURE = 0x01;
constexpr BYTE PT_LINETO = 0x02;
constexpr BYTE PT_BEZIERTO = 0x04;
constexpr BYTE PT_MOVETO = 0x06;

constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// --- Objects ------------------------------------------------------------------------------------
TARSEL_EXPORT HPEN CreatePen(int style, int width, COLORREF colour);
TARSEL_EXPORT HBRUSH CreateSolidBrush(COLORREF colour);
TARSEL_EXPORT HFONT CreateFontIndirect(const LOGFONT* font);
TARSEL_EXPORT HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                               DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                               DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                               DWORD pitchAndFamily, LPCTSTR faceName);
// Stock objects are never deleted (DeleteObject ignores them).
TARSEL_EXPORT HGDIOBJ GetStockObject(int which);
// LOGFONT for a font, BITMAP for a bitmap; the number of bytes written, 0 for other objects.
TARSEL_EXPORT int GetObject(HGDIOBJ object, int size, void* out);
TARSEL_EXPORT UINT GetObjectType(HGDIOBJ object);
// FALSE for a stock object, a null one, or one still selected into a DC (as GDI refuses it).
TARSEL_EXPORT BOOL DeleteObject(HGDIOBJ object);

// A bitmap the size of width x height (at least 1 x 1), 32 bits per pixel, black.
TARSEL_EXPORT HBITMAP CreateCompatibleBitmap(HDC reference, int width, int height);
// A 32-bit bitmap whose pixels the caller may write through *bits (rows bottom-up when
// biHeight > 0, as GDI lays them out). Only 32-bit, uncompressed formats are made.
TARSEL_EXPORT HBITMAP CreateDIBSection(HDC reference, const BITMAPINFO* info, UINT usage, void** bits,
                                       HANDLE section, DWORD offset);

TARSEL_EXPORT HRGN CreateRectRgn(int left, int top, int right, int bottom);
TARSEL_EXPORT HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
TARSEL_EXPORT int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode);
TARSEL_EXPORT BOOL PtInRegion(HRGN region, int x, int y);
TARSEL_EXPORT int GetRgnBox(HRGN region, RECT* box);

TARSEL_EXPORT COLORREF GetSysColor(int index);
TARSEL_EXPORT HBRUSH GetSysColorBrush(int index);

// --- Device contexts ---------------------------------------------------------------------------
// A memory DC holding a 1 x 1 bitmap until another is selected.
TARSEL_EXPORT HDC CreateCompatibleDC(HDC reference);
TARSEL_EXPORT BOOL DeleteDC(HDC dc);
// The selected object of that type is returned; selecting a bitmap into a window DC fails (null).
TARSEL_EXPORT HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
TARSEL_EXPORT HGDIOBJ GetCurrentObject(HDC dc, UINT type);
TARSEL_EXPORT int SaveDC(HDC dc);
TARSEL_EXPORT BOOL RestoreDC(HDC dc, int saved);  // -1: the last saved state
TARSEL_EXPORT int SetBkMode(HDC dc, int mode);
TARSEL_EXPORT int GetBkMode(HDC dc);
TARSEL_EXPORT COLORREF SetTextColor(HDC dc, COLORREF colour);
TARSEL_EXPORT COLORREF GetTextColor(HDC dc);
TARSEL_EXPORT COLORREF SetBkColor(HDC dc, COLORREF colour);
TARSEL_EXPORT COLORREF GetBkColor(HDC dc);
TARSEL_EXPORT BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
TARSEL_EXPORT int SelectClipRgn(HDC dc, HRGN region);  // null: no clipping
TARSEL_EXPORT int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
TARSEL_EXPORT int GetClipBox(HDC dc, RECT* box);

// --- Drawing --------------------------------------------------------------------------------------
TARSEL_EXPORT int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
TARSEL_EXPORT int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
TARSEL_EXPORT BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
TARSEL_EXPORT BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
TARSEL_EXPORT BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
TARSEL_EXPORT BOOL Polygon(HDC dc, const POINT* points, int count);
TARSEL_EXPORT BOOL Polyline(HDC dc, const POINT* points, int count);
TARSEL_EXPORT BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
TARSEL_EXPORT BOOL LineTo(HDC dc, int x, int y);
TARSEL_EXPORT COLORREF GetPixel(HDC dc, int x, int y);
TARSEL_EXPORT COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);

TARSEL_EXPORT BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                          int sourceY, DWORD rop);
TARSEL_EXPORT BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source,
                              int sourceX, int sourceY, int sourceWidth, int sourceHeight, DWORD rop);
TARSEL_EXPORT BOOL AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                              int sourceY, int sourceWidth, int sourceHeight, BLENDFUNCTION blend);
TARSEL_EXPORT BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source,
                                  int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                                  UINT transparentColour);
TARSEL_EXPORT BOOL GradientFill(HDC dc, TRIVERTEX* vertices, ULONG vertexCount, void* meshes, ULONG meshCount,
                                ULONG mode);

// DrawText with its flags: word breaks (Unicode line breaking, so Chinese breaks between
// characters), the three ellipses, prefixes ("&x", unless DT_NOPREFIX), clipping (unless
// DT_NOCLIP), vertical placement for single lines, and DT_CALCRECT, which draws nothing and sets
// the rectangle's right and bottom. Returns the height of the text.
TARSEL_EXPORT int DrawText(HDC dc, LPCTSTR text, int count, RECT* rect, UINT format);
TARSEL_EXPORT BOOL TextOut(HDC dc, int x, int y, LPCTSTR text, int count);
TARSEL_EXPORT BOOL GetTextExtentPoint32(HDC dc, LPCTSTR text, int count, SIZE* size);
// Height of a line of the selected font (ascent plus descent).
TARSEL_EXPORT int GetTextLineHeight(HDC dc);

TARSEL_EXPORT BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state);
TARSEL_EXPORT BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);
TARSEL_EXPORT BOOL DrawFocusRect(HDC dc, const RECT* rect);

// Paths: between BeginPath and EndPath, TextOut, lines and polygons add outlines instead of
// drawing. GetPath hands out the points as GDI lays them out (PT_ flags, Bézier points in
// threes); with count 0 it returns the number of points.
TARSEL_EXPORT BOOL BeginPath(HDC dc);
TARSEL_EXPORT BOOL EndPath(HDC dc);
TARSEL_EXPORT BOOL AbortPath(HDC dc);
TARSEL_EXPORT int GetPath(HDC dc, POINT* points, BYTE* types, int count);
