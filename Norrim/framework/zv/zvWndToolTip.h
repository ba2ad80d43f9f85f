#pragma once
// zvWndToolTip: the one tooltip window of a library. Show places it beside the element and the
// cursor (below, above, right or left: the first placement that fits the work area), hides any
// other tooltip, and hides it again after 5 s (timer 101), at a mouse button or when the cursor
// moves. Elements get their texts through zvUIMangr::SetToolTipText.
#include "zvWndBase.h"

#include <map>
#include <string>

class zvUIElem;

class zvWndToolTip : public zvWndBase {
public:
    static constexpr UINT_PTR kAutoHideTimer = 101;

    zvWndToolTip();
    ~zvWndToolTip() override;

    // anchor in screen coordinates. 0 without window, with an empty text or no placement.
    int Show(const wchar_t* text, const RECT* anchor);
    void Hide();
    // Every toolkit window passes its queued mouse messages here before they are dispatched.
    void Relay(const MSG* msg);

    void SetText(zvUIElem* element, const wchar_t* text);
    const std::wstring* TextOf(zvUIElem* element) const;
    const std::wstring& CurrentText() const { return text_; }
    // Makes the window (a hidden topmost popup of the toolkit's class); once.
    BOOL CreateWindowOnce();

    // The text's size (measured with the shared font, 3 pixels added on every side).
    SIZE MeasureText(const wchar_t* text);
    // The placement of a w x h tooltip for an element rectangle and the cursor, inside the work
    // area; an empty rectangle when nothing fits.
    static RECT Placement(int width, int height, const RECT& element, POINT cursor, SIZE cursorSize, const RECT& work);

protected:
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    void OnPaint();

    std::wstring text_;
    POINT shownPoint_{0, 0};
    UINT_PTR autoHideTimer_ = 0;
    std::map<zvUIElem*, std::wstring> texts_;

    DECLARE_MESSAGE_MAP()
};
