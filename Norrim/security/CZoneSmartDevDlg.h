#pragma once
// CZoneSmartDevDlg: the smart device a zone's alarm is linked to (500 x 400): a list of devices
// with a tick box per row; accept (1365) takes the last ticked row's device number, cancel (1364)
// takes nothing. The dialog asks the device for nothing: it lists what its caller gives it.
#include "framework/zv/zvDialog.h"
#include "framework/zv/zvSingleSelListCtrl.h"

#include "platform/mfc/CComboBox.h"

class CZoneSmartDevDlg : public zvDialog {
public:
    CZoneSmartDevDlg();

    static constexpr int kAccept = 1365;
    static constexpr int kCancel = 1364;
    static constexpr int kMaxRows = 256;
    enum ControlId : UINT { kList = 1001, kSelector = 1002 };

    // A row the caller lists before the run (at most 256).
    bool AddDevice(int number, const CString& name);
    void SetCurrentDevice(int number) { current_ = number; }
    int ChosenFlag() const { return chosenFlag_; }
    int ChosenNumber() const { return chosenNumber_; }
    zvSingleSelListCtrl& List() { return m_list; }

    void OnAccept();

protected:
    int CreateControls() override;
    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnCancelButton() { OnCancel(); }

    zvSingleSelListCtrl m_list;
    CComboBox m_selector;
    int numbers_[kMaxRows] = {};
    CString names_[kMaxRows];
    int rows_ = 0;
    int current_ = 0;
    int chosenFlag_ = 0;
    int chosenNumber_ = 0;

    DECLARE_MESSAGE_MAP()
};
