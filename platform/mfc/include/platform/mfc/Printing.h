#pragma once
// Printing over Qt's print support: the common print dialog hands out a printer DC, on which the
// GDI text calls draw pages between StartDocW and EndDoc; GetDeviceCaps and GetTextMetrics measure
// it in the printer's own units (its dots). The DC's default font is 10 points at the printer's
// resolution. GUI thread.
#include "platform/mfc/Gdi.h"

#include <functional>

class QPrinter;

constexpr DWORD PD_RETURNDC = 0x00000100;

// Only the members these pages use of the Windows record; lStructSize is sizeof(PRINTDLGW).
struct PRINTDLGW {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;  // out, with PD_RETURNDC
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
};

struct DOCINFOW {
    int cbSize;  // sizeof(DOCINFOW)
    LPCWSTR lpszDocName;
    LPCWSTR lpszOutput;  // null: the printer chosen, else a file
    LPCWSTR lpszDatatype;
    DWORD fwType;
};

struct TEXTMETRICW {
    LONG tmHeight;  // ascent plus descent
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
};

constexpr int HORZRES = 8;   // width of the printable area, in dots
constexpr int VERTRES = 10;  // height of the printable area, in dots
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// Shows the print dialog (no owner window: modal to the application) over a printer set up from
// the record's pages and copies. 0 when cancelled; else non-zero, with hDC the printer's DC
// (delete it with DeleteDC) when the flags hold PD_RETURNDC.
TARSEL_EXPORT BOOL PrintDlgW(PRINTDLGW* settings);
// A job named lpszDocName; its first page begins with StartPage. The number of the job (> 0), or
// <= 0 when the DC is no printer's or a job is already open.
TARSEL_EXPORT int StartDocW(HDC dc, const DOCINFOW* info);
TARSEL_EXPORT int StartPage(HDC dc);
TARSEL_EXPORT int EndPage(HDC dc);
// Ends the job: the printer prints it (or the file is written).
TARSEL_EXPORT int EndDoc(HDC dc);
// HORZRES, VERTRES, LOGPIXELSX and LOGPIXELSY of a printer DC; 0 otherwise.
TARSEL_EXPORT int GetDeviceCaps(HDC dc, int index);
// The metrics of the DC's selected font (any DC).
TARSEL_EXPORT BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);

namespace mfc {
// Replaces the print dialog: chooser sets the printer up as the operator would (a PDF file, a
// page size...) and returns false for a cancelled dialog. An empty function brings the dialog back.
TARSEL_EXPORT void SetPrintDialogForTesting(std::function<bool(QPrinter& printer)> chooser);
}  // namespace mfc
