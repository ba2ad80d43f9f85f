#pragma once
// zvModalWnd: a toolkit window run modally on the caller's thread. DoModal creates it, runs the
// modal loop until OnOK (1) or OnCancel (2) ends it, hides and destroys it and returns the code
// (-1 when the run fails). Enter and WM_COMMAND 1 lead to OnOK; Esc, WM_CLOSE, WM_COMMAND 2 and
// the close box to OnCancel; Tab moves the focus among the WS_TABSTOP controls.
#include "zvWindow.h"

class zvModalWnd : public zvWindow {
public:
    zvModalWnd() = default;

    virtual int DoModal();
    virtual void OnOK();
    virtual void OnCancel();
    // Creates and shows the window for the modal run (the owner as parent); 0 on failure.
    virtual int CreateModal(CWnd* owner);

    BOOL PreTranslateMessage(MSG* msg) override;
    // Modal windows live on their caller's stack.
    void PostNcDestroy() override {}

    // The owner DoModal disables while it runs; none in the dialog libraries.
    CWnd* m_pOwner = nullptr;

    // While set (per library), a modal run blocks input to every other window of the program,
    // the caller's included; off, only its owner is disabled, and with no owner nothing is.
    static void SetBlocksOtherWindows(bool blocks);
    static bool BlocksOtherWindows();

protected:
    // The window rectangle of the modal run (a dialog's client rectangle).
    virtual RECT ModalWindowRect() const { return RECT{0, 0, 800, 600}; }
    void OnClose();
    void OnGetMinMaxInfo(MINMAXINFO* info);
    BOOL OnNcActivate(BOOL active);

    DECLARE_MESSAGE_MAP()
};
