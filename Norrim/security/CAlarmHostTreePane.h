#pragma once
// What the zone and remote-control panes share: the alarm-host block (type 19) read when the pane
// is made, and a tree of its entries (id 1003) filling the pane above a row of buttons, repainted
// whenever the pane is shown. Each pane fills the tree from the block its own way.
#include "AlarmHostBlock.h"

#include "framework/CParamPage.h"

#include "platform/mfc/CImageList.h"
#include "platform/mfc/CTreeCtrl.h"

// A tree in the pages' background with black text and, when the skin has it, the picture strip of
// its image id as its images (without it the tree works without pictures).
class CAlarmHostTreeCtrl : public CTreeCtrl {
public:
    explicit CAlarmHostTreeCtrl(int imageId) : imageId_(imageId) {}

    // Adds an item at the end of the parent's children, carrying the data.
    HTREEITEM AddItem(const CString& text, HTREEITEM parent, DWORD_PTR data);

protected:
    int OnCreate(LPCREATESTRUCT cs);

    const int imageId_;
    CImageList m_images;

    DECLARE_MESSAGE_MAP()
};

class CAlarmHostTreePane : public CParamBlockPage<AlarmHostBlock, ParamType::AlarmHost> {
public:
    static constexpr UINT kTree = 1003;

    const AlarmHostBlock& Block() const { return m_block; }
    CTreeCtrl& Tree() { return m_tree; }

protected:
    explicit CAlarmHostTreePane(int treeImageId) : m_tree(treeImageId) {}

    int CreateControls() override;
    // The pane's design rectangle and the tree's place; the pane adds its buttons.
    void BuildUI() override;
    void OnShowWindow(BOOL show, UINT status);

    CAlarmHostTreeCtrl m_tree;

    DECLARE_MESSAGE_MAP()
};
