#pragma once
// CSliderCtrl over the "msctls_trackbar32" class. Moving it sends WM_HSCROLL (WM_VSCROLL for
// TBS_VERT) to the parent with the trackbar code and the slider's handle. It paints itself with
// custom drawing: NM_CUSTOMDRAW goes to the parent (reflected first) for the whole control and,
// when asked for items, for the tick marks, the channel and the thumb; an answer of
// CDRF_SKIPDEFAULT leaves that part to the handler, which draws with the DC it is given.
#include "platform/mfc/CWnd.h"

class TARSEL_EXPORT CSliderCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    void GetRange(int& minimum, int& maximum) const;
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetPos(int position);
    int GetPos() const;
    void SetTicFreq(int frequency);
    int SetPageSize(int size);
    int SetLineSize(int size);
    void GetThumbRect(LPRECT rect) const;
    void GetChannelRect(LPRECT rect) const;
};
