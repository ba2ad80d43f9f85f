// The print dialog and printer DCs over QPrinter.
#include "platform/mfc/Printing.h"

#include "GdiInternal.h"
#include "platform/mfc/CDC.h"

#include <QFontMetrics>
#include <QPrintDialog>
#include <QPrinter>

#include <utility>

namespace {

// Prints through a QPrinter held behind an HDC. PrintDlgW lets the user choose and, when
// PD_RETURNDC is set, wraps the printer in a DC that owns it; StartDocW then puts a QPainter on
// it, StartPage and EndPage bracket a page, and EndDoc ends the painter. The calls depend on that
// order, because each checks what the earlier ones left in the DC's own, pageOpen and
// pagesStarted. A chooser kept in a static function object takes the place of the dialog while one
// is set.
std::function<bool(QPrinter&)>& DialogReplacement() {
    static std::function<bool(QPrinter&)> chooser;
    return chooser;
}

QPrinter* PrinterOf(HDC dc) {
    return dc && dc->kind == DeviceContext::Kind::Printer ? static_cast<QPrinter*>(dc->printer.get()) : nullptr;
}

HDC MakePrinterDC(std::shared_ptr<QPrinter> printer) {
    auto* dc = new DeviceContext;
    dc->kind = DeviceContext::Kind::Printer;
    dc->pen = mfc_internal::Object(GetStockObject(BLACK_PEN));
    dc->brush = mfc_internal::Object(GetStockObject(WHITE_BRUSH));
    // Windows' printer DCs start with a font of the device's own size: a screen font in dots
    // would print a few hundredths of an inch high.
    dc->printerFont = std::make_unique<GdiObject>(GdiObject::Kind::Font);
    QFont font = mfc_internal::DefaultGuiFont();
    // Ten points in device dots, a point being 1/72 inch: at 1200 dots per inch this gives 12000 /
    // 72 = 166. The floor of 1 keeps the pixel size valid for Qt.
    font.setPixelSize(std::max(1, printer->resolution() * 10 / 72));
    dc->printerFont->font = font;
    dc->font = dc->printerFont.get();
    dc->bkMode = TRANSPARENT;
    dc->printer = std::move(printer);
    return dc;
}

}  // namespace

BOOL PrintDlgW(PRINTDLGW* settings) {
    if (!settings || settings->lStructSize != sizeof(PRINTDLGW)) return FALSE;
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setFromTo(settings->nFromPage, settings->nToPage);
    printer->setCopyCount(std::max<int>(1, settings->nCopies));
    bool chosen = false;
    if (DialogReplacement()) {
        chosen = DialogReplacement()(*printer);
    } else {
        QPrintDialog dialog(printer.get(), nullptr);
        dialog.setMinMax(settings->nMinPage, settings->nMaxPage);
        chosen = dialog.exec() == QDialog::Accepted;
    }
    // A cancelled dialog leaves the caller's settings as they were.
    if (!chosen) return FALSE;
    // Read before the printer is moved into the DC on the next line, after which this pointer is
    // empty.
    settings->nCopies = WORD(printer->copyCount());
    settings->hDC = (settings->Flags & PD_RETURNDC) ? MakePrinterDC(std::move(printer)) : nullptr;
    return TRUE;
}

int StartDocW(HDC dc, const DOCINFOW* info) {
    QPrinter* printer = PrinterOf(dc);
    // A painter already in place means a document is running, and a second one is refused.
    if (!printer || dc->own) return -1;
    if (info && info->lpszDocName) printer->setDocName(QString::fromWCharArray(info->lpszDocName));
    if (info && info->lpszOutput) printer->setOutputFileName(QString::fromWCharArray(info->lpszOutput));
    // The painter begins the first page; StartPage opens it for drawing.
    dc->own = std::make_unique<QPainter>();
    if (!dc->own->begin(printer)) {
        dc->own.reset();
        return -1;
    }
    dc->stateDirty = true;
    dc->pagesStarted = 0;
    dc->pageOpen = false;
    return 1;
}

int StartPage(HDC dc) {
    QPrinter* printer = PrinterOf(dc);
    if (!printer || !dc->own || dc->pageOpen) return 0;
    // Only later pages need newPage, as begin() has already opened the first: three pages make two
    // calls.
    if (dc->pagesStarted > 0 && !printer->newPage()) return 0;
    ++dc->pagesStarted;
    dc->pageOpen = true;
    return 1;
}

int EndPage(HDC dc) {
    if (!PrinterOf(dc) || !dc->own || !dc->pageOpen) return 0;
    dc->pageOpen = false;
    return 1;
}

// Also closes a page still open. The painter is dropped even if end() fails, so the DC can start
// another document.
int EndDoc(HDC dc) {
    if (!PrinterOf(dc) || !dc->own) return 0;
    dc->pageOpen = false;
    const bool ended = dc->own->end();
    dc->own.reset();
    return ended ? 1 : 0;
}

int GetDeviceCaps(HDC dc, int index) {
    QPrinter* printer = PrinterOf(dc);
    if (!printer) return 0;
    switch (index) {
    case HORZRES: return printer->width();
    case VERTRES: return printer->height();
    case LOGPIXELSX: return printer->logicalDpiX();
    case LOGPIXELSY: return printer->logicalDpiY();
    default: return 0;
    }
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics) {
    if (!dc || !metrics) return FALSE;
    const QFontMetrics fm(dc->Font());
    *metrics = TEXTMETRICW{};
    metrics->tmAscent = fm.ascent();
    metrics->tmDescent = fm.descent();
    // Line spacing is not part of the height: an ascent of 12 and a descent of 3 give 15, with the
    // leading reported apart.
    metrics->tmHeight = fm.ascent() + fm.descent();
    metrics->tmExternalLeading = fm.leading();
    metrics->tmAveCharWidth = fm.averageCharWidth();
    metrics->tmMaxCharWidth = fm.maxWidth();
    return TRUE;
}

namespace mfc {
void SetPrintDialogForTesting(std::function<bool(QPrinter& printer)> chooser) { DialogReplacement() = std::move(chooser); }
}  // namespace mfc
