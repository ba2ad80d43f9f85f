#pragma once
// The wait cursor for the span of a call: shown from construction to destruction (nested uses
// stack), as pages show it while they issue a request.
#include "platform/mfc/WinDefs.h"

class TARSEL_EXPORT CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();

private:
    bool shown_ = false;
};
