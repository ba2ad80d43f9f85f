/*
 * Shows progress as a position within a range, set outright by SetPos or advanced by the chosen
 * step with StepIt.
 */
#pragma once
// CProgressCtrl over the "msctls_progress32" class.
#include "platform/mfc/CWnd.h"

class TARSEL_EXPORT CProgressCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange32(int lower, int upper);
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    int SetPos(int position);
    int GetPos() const;
    int SetStep(int step);
    int StepIt();
};
