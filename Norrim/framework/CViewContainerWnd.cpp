/*
 * Keeps a cache of views by id and swaps which one is visible. ShowView asks the current view for
 * leave, finds or makes the new one, then hides, shows, focuses, sizes and refreshes in that
 * order. The cache owns its views, and OnDestroy ends both their windows and their objects.
 */
#include "CViewContainerWnd.h"

#include "ViewRegistry.h"

#include "framework/zv/zvUIMangr.h"
#include "framework/zv/zvUITab.h"

#include "platform/mfc/WindowClass.h"

BEGIN_MESSAGE_MAP(CViewContainerWnd, zvWndBase)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CViewContainerWnd::~CViewContainerWnd() {
    // Destroying the window here, while the object is still whole, lets OnDestroy run and free the
    // cached views.
    if (m_hWnd) DestroyWindow();
}

BOOL CViewContainerWnd::PreCreateWindow(CREATESTRUCT& cs) {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
        wc.hbrBackground = GetUIManager()->GetBackgroundBrush();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hInstance = AfxGetInstanceHandle();
        wc.lpszClassName = kClassName;
        if (!AfxRegisterClass(&wc)) return FALSE;
        registered = true;
    }
    cs.style &= ~LONG(WS_BORDER);
    cs.lpszClass = kClassName;
    return zvWndBase::PreCreateWindow(cs);
}

CViewBaseWnd* CViewContainerWnd::FindView(int viewId) const {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto it = views_.find(viewId);
    return it == views_.end() ? nullptr : it->second;
}

HRESULT CViewContainerWnd::ShowView(int viewId) {
    // The lock is recursive because showing and focusing a view run handlers on this same thread,
    // which may call back into the container.
    std::lock_guard<std::recursive_mutex> guard(lock_);
    CViewBaseWnd* view = nullptr;
    auto it = views_.find(viewId);
    if (it != views_.end()) {
        view = it->second;
        if (view == current_) return S_OK;
        if (current_ && ::IsWindow(current_->m_hWnd) && !current_->CanLeave(viewId, 0)) return E_FAIL;
    } else {
        // Asked before the factory runs, so a refusal creates nothing.
        if (current_ && ::IsWindow(current_->m_hWnd) && !current_->CanLeave(viewId, 0)) return E_FAIL;
        view = CreateRegisteredView(m_hWnd, viewId);
        if (!view) return E_FAIL;
        views_[viewId] = view;
    }
    if (current_ && ::IsWindow(current_->m_hWnd)) current_->ShowWindow(SW_HIDE);
    // The new view becomes current before it is shown, so handlers run by the next calls already
    // see it.
    currentId_ = viewId;
    current_ = view;
    view->ShowWindow(SW_SHOWNORMAL);
    view->SetFocus();
    // Views are created with an empty rectangle, so this gives a new one its first real size, and
    // a cached one any size it missed while hidden.
    SizeCurrent();
    if (::IsWindow(view->m_hWnd)) view->Refresh();
    return S_OK;
}

void CViewContainerWnd::SizeCurrent() {
    if (!current_ || !::IsWindow(current_->m_hWnd)) return;
    CRect client;
    GetClientRect(&client);
    current_->SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_DEFERERASE);
}

int CViewContainerWnd::OnCreate(LPCREATESTRUCT cs) { return zvWndBase::OnCreate(cs) == -1 ? -1 : 0; }

void CViewContainerWnd::OnDestroy() {
    {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        for (auto& [id, view] : views_) {
            // The window goes before its object, as its last messages still need the object.
            if (view->m_hWnd) view->DestroyWindow();
            delete view;
        }
        views_.clear();
        current_ = nullptr;
        currentId_ = -1;
    }
    zvWndBase::OnDestroy();
}

void CViewContainerWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    SizeCurrent();
}

void CViewContainerWnd::OnSetFocus(CWnd* previous) {
    if (current_ && ::IsWindow(current_->m_hWnd))
        current_->SetFocus();
    else
        CWnd::OnSetFocus(previous);
}

LRESULT HandleSelectTab(zvUITab* bar, CViewContainerWnd& container, WPARAM barId, LPARAM tabId) {
    if (!bar || int(barId) != bar->GetId() || !::IsWindow(container.m_hWnd)) return 0;
    const int before = container.GetCurrentViewId();
    // Going back to the old tab cannot loop: if it raises another selection message, ShowView
    // finds that view already current and returns S_OK.
    if (FAILED(container.ShowView(int(tabId)))) bar->SelectTabById(before);
    return 0;
}
