#pragma once
// The rights dialogs of the user dialog (450 x 400), one per word of EditedUserRights: a box per
// right (2001 + k for bit k), a select-all and a clear box of which at most one is ticked, OK
// (and Enter) storing the boxes into their bits and Cancel leaving the word alone. Bits without a
// box stay as they were. Read-only (the user "admin") greys the boxes and the pair; OK still
// stores what they show.
#include "SystemParamBlocks.h"

#include "framework/zv/zvDialog.h"

class zvUICheckBox;

// The rights of the user the user dialog edits: the user list pane loads it before the dialog
// runs and copies it into the record after OK. GUI thread only.
extern UserRights EditedUserRights;

class CAuthorityRightsDlg : public zvDialog {
public:
    static constexpr int kFirstRight = 2001;

    // Where a dialog's controls stand and which word it edits.
    struct Layout {
        int titleId;
        uint16_t UserRights::*word;
        int rights;             // boxes 2001 to 2000 + rights
        int firstTextId;        // of box 2001; the others follow
        int boxLeft, boxTop, boxStep;
        int firstBoxRight;      // the first box may be wider than the others (290)
        int selectAll, selectAllTextId, selectAllLeft, selectAllWidth;
        int clear;
        int pairTop;
        int ok, okTextId, cancel, cancelTextId;
        int buttonTop;
    };

    void SetReadOnly(int readOnly) { readOnly_ = readOnly; }
    int IsReadOnly() const { return readOnly_; }
    const Layout& GetLayout() const { return layout_; }

    // The OK button and Enter: the boxes into the word, then IDOK.
    void OnOK() override;

protected:
    explicit CAuthorityRightsDlg(const Layout& layout);

    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    virtual void InitChecks();
    // Every command of the dialog's range, by id.
    virtual void OnControl(UINT id);
    void OnSelectPair(UINT id);

    uint16_t& Word() const { return EditedUserRights.*layout_.word; }
    zvUICheckBox* Box(int id) const;

    const Layout& layout_;
    int readOnly_ = 0;

    DECLARE_MESSAGE_MAP()
};

class CAuthorityBasicDlg : public CAuthorityRightsDlg {
public:
    CAuthorityBasicDlg();
};

class CAuthorityNetworkDlg : public CAuthorityRightsDlg {
public:
    CAuthorityNetworkDlg();
};

class CAuthorityVideoDlg : public CAuthorityRightsDlg {
public:
    CAuthorityVideoDlg();
};

class CAuthorityAlarmDlg : public CAuthorityRightsDlg {
public:
    CAuthorityAlarmDlg();
};

class CAuthorityAccessDlg : public CAuthorityRightsDlg {
public:
    CAuthorityAccessDlg();
};
