#pragma once
// CZoneAddEditDlg: adding a zone or editing the one the zone tree chose (700 x 560): the zone's
// settings (tab 4671) and its linkage (4431). Both panes take the mode and the zone number the tree
// left in CNorrimApp. It has no OK button: the close box ends it.
#include "framework/CLayoutTabBar.h"
#include "framework/CTabDialog.h"

class CZoneAddEditTabBar : public CLayoutTabBar {
public:
    static constexpr int kId = 4670;
    CZoneAddEditTabBar(const RECT* rect, int anchors, zvUIElem* parent)
        : CLayoutTabBar(kId, rect, anchors, parent, {{4671, 302346, 0}, {4431, 300410, 0}}, RECT{1, 5, 86, 28}, 86, 0) {}
};

class CZoneAddEditDlg : public CTabDialog {
public:
    CZoneAddEditDlg();

protected:
    CLayoutTabBar* MakeTabBar() override;
};
