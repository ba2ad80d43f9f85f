/*
 * Gives views their shared window class and a bare child window. CreateView makes the window empty
 * in size, and whoever shows it must size it.
 */
#include "CViewBaseWnd.h"

#include "framework/zv/zvUIMangr.h"

#include "platform/mfc/WindowClass.h"

CViewBaseWnd::CViewBaseWnd() : m_dwViewStyle(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN) {}

BOOL CViewBaseWnd::CreateView(HWND parent, int id, int) {
    // The id travels as the menu handle but does not reach the window: PreCreateWindow clears it.
    return CreateEx(0, nullptr, L"", m_dwViewStyle, 0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)));
}

BOOL CViewBaseWnd::CanLeave(int, int) { return TRUE; }

void CViewBaseWnd::Refresh() { Invalidate(TRUE); }

BOOL CViewBaseWnd::PreCreateWindow(CREATESTRUCT& cs) {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.hbrBackground = GetUIManager()->GetBackgroundBrush();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hInstance = AfxGetInstanceHandle();
        wc.lpszClassName = kClassName;
        // A failed registration leaves the flag false, so the next window tries again.
        if (!AfxRegisterClass(&wc)) return FALSE;
        registered = true;
    }
    cs.style &= ~LONG(WS_BORDER);
    cs.hMenu = nullptr;  // views carry no control id
    cs.lpszClass = kClassName;
    return zvWndPane::PreCreateWindow(cs);
}
