/*
 * Prints a list by first packing the columns side by side from a left margin, then spreading them
 * over the spare width, then drawing headings and rows at those positions. The device context
 * comes from the print dialog and belongs to PrintListCtrl, which deletes it on each return after
 * the dialog succeeds.
 */
#include "PrintListCtrl.h"

#include "platform/mfc/CListCtrl.h"
#include "platform/mfc/Printing.h"

#include <algorithm>
#include <vector>

namespace {

struct PrintColumn {
    int column;  // the list's column shown at this position
    CString heading;
    int x;  // device units
};

constexpr int kHeadingChars = 100;

// A heading longer than 100 characters is cut; a missing header or a failed query gives an empty
// one.
CString Heading(CListCtrl& list, int column) {
    wchar_t text[kHeadingChars + 1] = {};
    HDITEM item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = kHeadingChars + 1;
    CHeaderCtrl* header = list.GetHeaderCtrl();
    if (!header || !header->GetItem(column, &item)) return CString();
    return CString(text);
}

}  // namespace

bool PrintListCtrl(CListCtrl& list) {
    PRINTDLGW settings{};
    settings.lStructSize = sizeof settings;
    settings.Flags = PD_RETURNDC;
    settings.nFromPage = settings.nToPage = 1;
    settings.nMinPage = settings.nMaxPage = 1;
    settings.nCopies = 1;
    if (!PrintDlgW(&settings) || !settings.hDC) return false;
    const HDC dc = settings.hDC;

    const int pageWidth = GetDeviceCaps(dc, HORZRES);
    const int pageHeight = GetDeviceCaps(dc, VERTRES);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // At least 1, because the page height is divided by it below.
    const int lineHeight = std::max<int>(1, metrics.tmHeight);
    const int charWidth = metrics.tmAveCharWidth;

    CHeaderCtrl* header = list.GetHeaderCtrl();
    const int columnCount = header ? header->GetItemCount() : 0;
    const int rowCount = list.GetItemCount();
    std::vector<int> order(size_t(std::max(columnCount, 1)));
    // Starts from the list's own order, which stands if the display order cannot be read.
    for (int j = 0; j < columnCount; ++j) order[size_t(j)] = j;
    list.GetColumnOrderArray(order.data(), columnCount);

    // Columns past the sixteenth are left out rather than written past the table.
    const int printed = std::min(columnCount, kMaxPrintColumns);
    std::vector<PrintColumn> columns;
    const int margin = 8 * charWidth;
    int x = margin;
    for (int j = 0; j < printed; ++j) {
        PrintColumn c{order[size_t(j)], Heading(list, order[size_t(j)]), x};
        // Room is reckoned from the heading's length and the average character width; the row
        // texts are not measured.
        x += c.heading.GetLength() * charWidth;
        if (x > pageWidth) {
            DeleteDC(dc);
            return false;
        }
        columns.push_back(c);
    }

    DOCINFOW job{};
    job.cbSize = sizeof job;
    job.lpszDocName = L"Log Data Printing";
    if (StartDocW(dc, &job) <= 0 || StartPage(dc) <= 0) {
        EndDoc(dc);
        DeleteDC(dc);
        return false;
    }
    // One column has nothing to spread against.
    const int gap = printed > 1 ? (pageWidth - margin - x) / (printed - 1) : 0;
    // The first column stays at the margin. With a page of 4000, a margin of 320 and x at 2320,
    // four columns get a gap of 453, so the last moves by 1359 and its heading ends near 3679, one
    // margin from the right edge.
    for (int j = 0; j < printed; ++j) columns[size_t(j)].x += j * gap;
    if (printed > 1) columns[1].x -= 300;
    if (printed > 2) columns[2].x += 50;

    for (const PrintColumn& c : columns) TextOut(dc, c.x, 4 * lineHeight, c.heading, c.heading.GetLength());

    // A page too short for the heading lines still takes one row.
    const int rowsPerPage = std::max(1, pageHeight / lineHeight - 8);
    int page = 1;
    for (int r = 0; r < rowCount; ++r) {
        for (const PrintColumn& c : columns) {
            // True only at the first cell of a new page, as raising page makes it false for the
            // rest of the row. With 50 rows per page, r = 50 gives 51 > 50, then 1 > 50.
            if (r + 1 - (page - 1) * rowsPerPage > rowsPerPage) {
                EndPage(dc);
                StartPage(dc);
                ++page;
            }
            const CString text = list.GetItemText(r, c.column);
            TextOut(dc, c.x, (5 + r - (page - 1) * rowsPerPage) * lineHeight, text, text.GetLength());
        }
    }
    EndPage(dc);
    EndDoc(dc);
    DeleteDC(dc);
    return true;
}
