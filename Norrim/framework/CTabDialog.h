#pragma once
// CTabDialog: a parameter dialog made of a tab bar and a view container: a zvDialog of a fixed
// client size whose tabs name the views the container shows (made through the view registry on
// first selection and kept while the dialog lives). Made for one modal run; it selects its first
// tab as it opens, sets its background and caption text, and shows the view of a selected tab by
// the hosting protocol (a view that cannot be made leaves the old view and puts the bar back).
// A dialog class is this with its bar (MakeTabBar) and any buttons of its own (BuildUI after the
// base's). GUI thread.
#include "CLayoutTabBar.h"
#include "CViewContainerWnd.h"

#include "framework/zv/zvDialog.h"

struct TabDialogFrame {
    RECT client;            // (0, 0, width, height)
    COLORREF background;
    int captionText;        // language text of the title bar
    RECT container;         // design rectangle of the view container
    int containerAnchors;
};

class CTabDialog : public zvDialog {
public:
    explicit CTabDialog(const TabDialogFrame& frame);

    CLayoutTabBar* GetTabBar() const { return m_pTabBar; }
    CViewContainerWnd& GetContainer() { return m_container; }

    static constexpr int kContainerId = 1001;

protected:
    // The dialog's bar (the element tree owns it).
    virtual CLayoutTabBar* MakeTabBar() = 0;

    int CreateControls() override;
    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    LRESULT OnSelectTab(WPARAM barId, LPARAM tabId);

    TabDialogFrame frame_;
    CLayoutTabBar* m_pTabBar = nullptr;
    CViewContainerWnd m_container;

    DECLARE_MESSAGE_MAP()
};
