#pragma once
// zvWndPane: a toolkit child window (a pane or view) that draws its whole area itself.
#include "zvWnd.h"

class zvWndPane : public zvWnd {
public:
    zvWndPane() = default;

protected:
    BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()
};
