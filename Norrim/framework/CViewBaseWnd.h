#pragma once
// CViewBaseWnd: the base of every view and pane of Norrim's dialogs: a toolkit pane of the window
// class "ZVCliProc_ViewBase", made by its factory in the view registry as a child of a view
// container, kept (hidden or shown) until the container goes.
#include "framework/zv/zvWndPane.h"

class CViewBaseWnd : public zvWndPane {
public:
    CViewBaseWnd();

    // Makes the window a child of parent with the view's style and an empty rectangle; nonzero
    // on success. The reserved argument is not used.
    virtual BOOL CreateView(HWND parent, int id, int reserved);
    // Asked before the container switches away from this view; nonzero allows it.
    virtual BOOL CanLeave(int newViewId, int flag);
    // Called each time the view is shown; repaints here. Pages re-read their data.
    virtual void Refresh();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    static constexpr const wchar_t* kClassName = L"ZVCliProc_ViewBase";

protected:
    DWORD m_dwViewStyle;
};
