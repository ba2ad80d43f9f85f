/*
 * Answers WM_ERASEBKGND as done, so no brush fill precedes the painting.
 */
#include "zvWndPane.h"

BEGIN_MESSAGE_MAP(zvWndPane, zvWnd)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL zvWndPane::OnEraseBkgnd(CDC*) { return TRUE; }
