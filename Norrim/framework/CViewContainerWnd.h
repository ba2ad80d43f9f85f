#pragma once
// CViewContainerWnd: the child window that shows one view at a time. A view is made through the
// registry the first time its id is shown and kept until the container goes; showing it again
// shows the same object (so its data survive) and calls its Refresh.
//
// Locks: the container lock guards the cache and the current view; the registry lock is taken
// inside it while a factory runs (container first, then registry, never the reverse). GUI thread.
#include "CViewBaseWnd.h"

#include "framework/zv/zvWndBase.h"

#include <map>
#include <mutex>

class zvUITab;

class CViewContainerWnd : public zvWndBase {
public:
    CViewContainerWnd() = default;
    ~CViewContainerWnd() override;

    // S_OK when the view of the id is shown; E_FAIL when the current view refuses to be left,
    // no factory serves the id or the view cannot be made (the current view then stays).
    HRESULT ShowView(int viewId);
    int GetCurrentViewId() const { return currentId_; }
    CViewBaseWnd* GetCurrentView() const { return current_; }
    CViewBaseWnd* FindView(int viewId) const;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    static constexpr const wchar_t* kClassName = L"VelmarDll_ViewContainer";

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* previous);
    void SizeCurrent();

    std::map<int, CViewBaseWnd*> views_;
    mutable std::recursive_mutex lock_;
    int currentId_ = -1;
    CViewBaseWnd* current_ = nullptr;

    DECLARE_MESSAGE_MAP()
};

// The hosting protocol of a window with a tab bar and a container, for its ZVM_SELECTTAB
// handler: a message of its own bar shows the tab's view, and a refusal puts the bar back on the
// view that stays. Returns 0.
LRESULT HandleSelectTab(zvUITab* bar, CViewContainerWnd& container, WPARAM barId, LPARAM tabId);
