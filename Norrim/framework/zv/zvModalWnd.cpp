/*
 * Runs a window as a modal dialog. DoModal disables the owner's top window, lets CreateModal show
 * this one and stays in RunModalLoop, while PreTranslateMessage turns keys and commands into OnOK
 * or OnCancel, which end the loop with a code. g_blocksOthers is shared by all instances and read
 * when a window is created, so a change affects later runs only.
 */
#include "zvModalWnd.h"

#include "zvUIMangr.h"
#include "zvWndToolTip.h"

namespace {
bool g_blocksOthers = false;
}

BEGIN_MESSAGE_MAP(zvModalWnd, zvWindow)
    ON_WM_CLOSE()
    ON_WM_GETMINMAXINFO()
    ON_WM_NCACTIVATE()
END_MESSAGE_MAP()

void zvModalWnd::SetBlocksOtherWindows(bool blocks) { g_blocksOthers = blocks; }
bool zvModalWnd::BlocksOtherWindows() { return g_blocksOthers; }

int zvModalWnd::CreateModal(CWnd* owner) {
    const RECT r = ModalWindowRect();
    if (!CreateEx(0, nullptr, L"", WS_POPUP | WS_MAXIMIZEBOX, r, owner, 0)) return 0;
    if (g_blocksOthers) ::SetWindowBlocksOthers(m_hWnd, true);
    if (const HWND first = ::GetNextDlgTabItem(m_hWnd, 0, FALSE)) ::SetFocus(first);
    CenterWindow(owner);
    ShowWindow(SW_SHOWNORMAL);
    UpdateWindow();
    return 1;
}

int zvModalWnd::DoModal() {
    PrepareModalLoop();
    CWnd* owner = m_pOwner;
    HWND ownerTop = owner ? ::GetAncestorWindow(owner->m_hWnd) : 0;
    bool disabled = false;
    // Only an owner found enabled is disabled and later enabled again, so a nested run leaves
    // alone one that an outer run has disabled.
    if (ownerTop && ::IsWindowEnabled(ownerTop)) {
        ::EnableWindow(ownerTop, FALSE);
        disabled = true;
    }
    int result = m_nModalResult;
    if (CreateModal(owner)) {
        result = RunModalLoop();
        if (m_hWnd)
            SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    }
    // The owner is enabled before this window is destroyed; if it were still disabled then,
    // activation could pass to another program. IsWindow covers an owner destroyed during the run.
    if (disabled && ::IsWindow(ownerTop)) {
        ::EnableWindow(ownerTop, TRUE);
        if (::GetActiveWindow() == m_hWnd) ::SetFocus(ownerTop);
    }
    if (m_hWnd) DestroyWindow();
    return result;
}

void zvModalWnd::OnOK() {
    // Once the loop is ending, a further call changes nothing and the first code stands.
    if (ContinueModal()) EndModalLoop(IDOK);
}

void zvModalWnd::OnCancel() {
    if (ContinueModal()) EndModalLoop(IDCANCEL);
}

BOOL zvModalWnd::PreTranslateMessage(MSG* msg) {
    switch (msg->message) {
    case WM_CLOSE:
        EndModalLoop(IDCANCEL);
        return FALSE;
    case WM_KEYDOWN:
        if (msg->wParam == VK_TAB) {
            const bool back = ::GetKeyState(VK_SHIFT) & 0x8000;
            // The control that holds the focus, as a child of this window.
            HWND focus = ::GetFocus();
            while (focus && ::GetParent(focus) != m_hWnd && (::GetWindowLong(focus, GWL_STYLE) & WS_CHILD))
                focus = ::GetParent(focus);
            // The search wraps round at the last tab stop, and at the first one when Shift
            // reverses it.
            if (const HWND next = ::GetNextDlgTabItem(m_hWnd, focus, back)) ::SetFocus(next);
            return FALSE;
        }
        if (msg->wParam == VK_RETURN) {
            OnOK();
            return FALSE;
        }
        if (msg->wParam == VK_ESCAPE) {
            OnCancel();
            return FALSE;
        }
        break;
    case WM_COMMAND:
        if (msg->wParam == IDOK) {
            OnOK();
            return FALSE;
        }
        if (msg->wParam == IDCANCEL) {
            OnCancel();
            return FALSE;
        }
        break;
    default: break;
    }
    return zvWnd::PreTranslateMessage(msg);
}

void zvModalWnd::OnClose() { OnCancel(); }
void zvModalWnd::OnGetMinMaxInfo(MINMAXINFO* info) { CWnd::OnGetMinMaxInfo(info); }
BOOL zvModalWnd::OnNcActivate(BOOL active) { return CWnd::OnNcActivate(active); }
