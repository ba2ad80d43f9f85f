#pragma once
// CNetworkIpFilterPane (pane 4251): the device's IP filter (type 2): on or off, and two lists of
// 32 IPv4 addresses with a check mark per row, one shown at a time (combo 1001). Button 4252 puts
// the address of control 1002 into the selected row; apply (4322) takes the rows into the shown
// list (refusing, writing nothing, a row that is not a dotted IPv4 address), save (4321) sends.
#include "SystemParamBlocks.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvListCtrl.h"
#include "framework/zv/zvUICheckBox.h"

#include "platform/mfc/CComboBox.h"
#include "platform/mfc/CIPAddressCtrl.h"

class CNetworkIpFilterPane : public CParamBlockPage<IpFilterBlock, ParamType::IpFilter> {
public:
    static constexpr int kPutAddress = 4252;
    static constexpr int kApply = 4322;
    static constexpr int kSave = 4321;
    static constexpr int kOnCheck = 2001;
    enum ControlId : UINT { kListCombo = 1001, kAddressCtrl = 1002, kRowList = 1003 };

    const IpFilterBlock& Block() const { return m_block; }
    zvListCtrl& Rows() { return m_rows; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    void FillControls() override;
    bool ApplyControls() override;
    void OnListChoice();
    void OnPutAddress();
    void OnApplyCommand() { OnApply(); }
    void OnSaveCommand() { OnSave(); }
    void ResetRows();
    void ShowList();

    CComboBox m_list;
    CIPAddressCtrl m_address;
    zvListCtrl m_rows;
    zvUICheckBox* m_on = nullptr;

    DECLARE_MESSAGE_MAP()
};
