#pragma once
// Printing a report list as plain text columns under its headings, on a printer the operator
// chooses in the print dialog (job "Log Data Printing"). The columns are spread over the page
// width; rows run on to further pages, which carry no headings. GUI thread.
class CListCtrl;

// At most this many columns are printed, the first ones in display order.
constexpr int kMaxPrintColumns = 16;

// true when the document was printed; false when the dialog was cancelled or the headings do not
// fit the page's width (then nothing is printed).
bool PrintListCtrl(CListCtrl& list);
