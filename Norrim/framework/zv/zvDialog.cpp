/*
 * Keeps a dialog at one client size, copied by the constructor, and lets it be dragged by its
 * title bar. BuildUI sizes the dialog and the bar from that rectangle, and the answer to the size
 * limits uses it again, so layout and limits agree. Hit testing and the title text depend on the
 * bar that BuildUI makes; before that they work without it.
 */
#include "zvDialog.h"

#include "zvUITitleBar.h"

BEGIN_MESSAGE_MAP(zvDialog, zvModalWnd)
    ON_WM_SYSCOMMAND()
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

zvDialog::zvDialog(const RECT* clientRect, CWnd*) : clientRect_(clientRect ? *clientRect : RECT{0, 0, 800, 600}) {}

void zvDialog::BuildUI() {
    id_ = 0;
    parent_ = nullptr;
    visible_ = 1;
    designRect_ = rect_ = RECT{0, 0, 800, 600};
    anchorFlags_ = 15;
    // Runs while the rectangle is still 800 by 600; the real size is set only afterwards.
    CreateChildren();
    const int w = clientRect_.right - clientRect_.left;
    const int h = clientRect_.bottom - clientRect_.top;
    designRect_ = rect_ = RECT{0, 0, w, h};
    const RECT bar{0, 0, w, 32};
    titleBar_ = new zvUITitleBar(&bar, this);
    AddChild(titleBar_);
    titleBar_->CreateChildren();
}

int zvDialog::NcHitTest(const POINT* p) {
    const int code = zvWindow::NcHitTest(p);
    if (code == int(HTCAPTION)) {
        if (titleBar_) {
            const RECT& r = titleBar_->GetRect();
            // The children of the bar are looked up in the bar's own coordinates, so its origin is
            // subtracted.
            const POINT q{p->x - r.left, p->y - r.top};
            if (titleBar_->ChildFromPoint(&q)) return int(HTCLIENT);
        }
        return int(HTCAPTION);
    }
    // Any other code of the base, such as one for a sizing edge, becomes client area, so the edges
    // cannot be dragged.
    return int(HTCLIENT);
}

void zvDialog::SetTitleText(const wchar_t* text, int redraw) {
    if (titleBar_) titleBar_->SetText(text, redraw);
    // The window's own title too: the window manager's task list shows it.
    if (m_hWnd) ::SetWindowText(m_hWnd, text ? text : L"");
}

void zvDialog::OnSysCommand(UINT id, LPARAM lParam) {
    // A double click on the caption asks to maximise or restore: a dialog keeps its size.
    if (id == 0xF032 || id == 0xF122) return;
    zvWindow::OnSysCommand(id, lParam);
}

void zvDialog::OnGetMinMaxInfo(MINMAXINFO* info) {
    // The base fills in its values first; the fixed size then overrides them.
    CWnd::OnGetMinMaxInfo(info);
    const POINT size{clientRect_.right - clientRect_.left, clientRect_.bottom - clientRect_.top};
    info->ptMinTrackSize = size;
    info->ptMaxSize = size;
    info->ptMaxTrackSize = size;
}
