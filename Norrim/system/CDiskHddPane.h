#pragma once
// CDiskHddPane (pane 5012): the device's hard disks with their total and free space and state,
// from the device information command (0x9800) read once when the pane is made, and the remote
// format of the chosen disk (0xA43A, with the guard text of the settings) after a Yes. A reply too
// short to hold a disk record fails the read. The rows are at most the disk count of the device
// information word, and stop at the first record without a disk.
#include "DeviceInfoReply.h"

#include "framework/CParamPage.h"
#include "framework/zv/zvListCtrl.h"

#include <cstdint>

class CDiskHddPane : public CParamPage {
public:
    static constexpr int kFormat = 1363;
    static constexpr UINT kDiskList = 1001;
    static constexpr int kMaxDisks = 6;
    static constexpr int kTextNoDiskChosen = 301117;
    static constexpr int kTextConfirmFormat = 301118;
    static constexpr int kTextFormatFailed = 301123;

    CDiskHddPane() : CParamPage(0, nullptr, 0) {}

    // "%u" with a comma before the last three digits past 999 and before the last six past
    // 999,999 (never more), then "MB".
    static CString SizeText(uint32_t megabytes);

    zvListCtrl& DiskList() { return m_list; }
    // 1 once a reply with a disk record was taken.
    int IsDiskInfoLoaded() const { return m_diskInfoLoaded; }

protected:
    int CreateControls() override;
    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnCommandReply(const uint8_t* data, size_t length) override;
    int FailureTextId(ParamRequestKind kind) const override;

    bool RequestDiskInfo();
    void FillDiskList();
    void OnFormat();

    zvListCtrl m_list;
    DiskRecord m_disks[kMaxDisks] = {};
    int m_diskInfoLoaded = 0;

    DECLARE_MESSAGE_MAP()
};
