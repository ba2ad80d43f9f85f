/*
 * Answers EM_SHOWBALLOONTIP with 0 before the edit control sees it.
 */
#include "zvEditPasswd.h"

BEGIN_MESSAGE_MAP(zvEditPasswd, CEdit)
    ON_MESSAGE(EM_SHOWBALLOONTIP, OnShowBalloonTip)
END_MESSAGE_MAP()
