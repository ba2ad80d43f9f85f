#pragma once
// zvEditPasswd: an edit for passwords that never shows a balloon tip (the system's Caps Lock
// warning). Create it with ES_PASSWORD.
#include "platform/mfc/CEdit.h"

class zvEditPasswd : public CEdit {
protected:
    LRESULT OnShowBalloonTip(WPARAM, LPARAM) { return 0; }
    DECLARE_MESSAGE_MAP()
};
