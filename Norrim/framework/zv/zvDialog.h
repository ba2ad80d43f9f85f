#pragma once
// zvDialog: a modal toolkit dialog of a fixed client size with a title bar (image 111, white
// centred text) and its close box (element 165, image 112, at (W - 47, 6, W - 15, 26)). It drags
// by its title bar, cannot be resized or maximised, and its Enter, Esc and close box end it with
// 1, 2 and 2. A page's BuildUI calls zvDialog::BuildUI first, then sets the title text and adds
// its elements.
#include "zvModalWnd.h"

class zvUITitleBar;

class zvDialog : public zvModalWnd {
public:
    // The rectangle (0, 0, width, height) fixes the client size; the parent is not used.
    explicit zvDialog(const RECT* clientRect, CWnd* parent = nullptr);

    void BuildUI() override;
    // HTCAPTION over the title bar except over its close box; HTCLIENT everywhere else.
    int NcHitTest(const POINT* clientPoint) override;

    zvUITitleBar* GetTitleBar() const { return titleBar_; }
    const RECT& GetDialogRect() const { return clientRect_; }
    // The title text, on the title bar and as the window title (redraw 0 while the window is
    // being built).
    void SetTitleText(const wchar_t* text, int redraw = 1);

protected:
    RECT ModalWindowRect() const override { return clientRect_; }
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnGetMinMaxInfo(MINMAXINFO* info);

    RECT clientRect_;
    zvUITitleBar* titleBar_ = nullptr;

    DECLARE_MESSAGE_MAP()
};
