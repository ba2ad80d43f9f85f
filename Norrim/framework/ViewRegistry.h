#pragma once
// The view registry: one factory per view id, filled once by RegisterAllViews when Norrim starts
// and read for the life of the process. A factory makes its view (new, then CreateView) and
// deletes it when the window cannot be made. Guarded by the registry lock; factories run under
// it, so a factory must not show views in another container.
#include "CViewBaseWnd.h"

#include <new>
#include <vector>

typedef CViewBaseWnd* (*ViewFactory)(HWND parent, int viewId, int reserved);

// false when the id has a factory already (the first one stays).
bool RegisterViewFactory(int viewId, ViewFactory factory);
// Registers the views of every dialog, in the order of the dialogs.
void RegisterAllViews();
// The ids registered, in registration order.
std::vector<int> RegisteredViewIds();
// Calls the id's factory under the registry lock; null when there is none or it fails.
CViewBaseWnd* CreateRegisteredView(HWND parent, int viewId);

// The factory of a view class.
template <class View>
CViewBaseWnd* MakeView(HWND parent, int viewId, int reserved) {
    auto* view = new (std::nothrow) View;
    if (!view) return nullptr;
    if (!view->CreateView(parent, viewId, reserved)) {
        delete view;
        return nullptr;
    }
    return view;
}
