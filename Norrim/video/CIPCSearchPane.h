#pragma once
// CIPCSearchPane (view 1302): searches the recorder's network for IP cameras (1306) and lists the
// cameras that answer, one row per reply, each row keeping the camera's record. From the list the
// operator logs in to a camera (1307, the login dialog) or takes it over into the channel's
// binding (1339, or a double click on the row).
#include "IpcChannelRecord.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvListCtrl.h"
#include "framework/zv/zvUIBtn.h"

#include <memory>
#include <vector>

class CIPCSearchPane : public CParamPage {
public:
    CIPCSearchPane();

    static constexpr int kSearch = 1306;
    static constexpr int kLogIn = 1307;
    static constexpr int kTakeOver = 1339;
    static constexpr UINT kResultList = 1001;

    zvListCtrl& ResultList() { return m_list; }
    int LastActedRow() const { return lastRow_; }
    // The record a row keeps, or null.
    const IpcChannelRecord* RowRecord(int row) const;

protected:
    int CreateControls() override;
    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnOtherReply(const uint8_t* data, size_t length) override;

    void ClearRows();
    int FirstSelectedRow() const;
    void OnSearch();
    void OnLogIn();
    void OnTakeOver();
    void OnListDoubleClick(NMHDR* header, LRESULT* result);

    zvListCtrl m_list;
    int lastRow_ = -1;
    zvUIBtn* m_pSearch = nullptr;
    zvUIBtn* m_pLogIn = nullptr;
    zvUIBtn* m_pTakeOver = nullptr;
    // The records of the rows; each row's item data points to its own.
    std::vector<std::unique_ptr<IpcChannelRecord>> records_;

    DECLARE_MESSAGE_MAP()
};
