#pragma once
// CSwitchTitle_Dlg (dialog resource 2004): renames a switch device and its gangs. It shows the
// current names (the device in 2026, gang k in row k, at most eight rows; rows without a gang are
// hidden and the dialog shrinks to the rows shown) and sends one EditDev with every name. The
// record takes the new names only when the device confirms them ("<Err>ERR|00</Err>"): then the
// dialog says so and ends with IDOK; a refusal or a failed exchange says "修改失败！" and the
// dialog stays open to try again. The caller sets the record (not owned) before DoModal.
#include "SwitchRecords.h"

#include "platform/mfc/CDialog.h"

#include <string>
#include <vector>

class CSwitchTitle_Dlg : public CDialog {
public:
    enum { IDD = 2004 };
    static constexpr int kDeviceLabel = 2025;
    static constexpr int kDeviceEdit = 2026;
    static constexpr int kFirstRowLabel = 2027;  // row k: label 2027 + 2k, edit 2028 + 2k
    static constexpr int kFirstRowEdit = 2028;
    static constexpr int kRows = 8;
    static constexpr int kRenameButton = 2043;
    static constexpr const wchar_t* kRenamed = L"修改成功！";
    static constexpr const wchar_t* kRenameFailed = L"修改失败！";

    explicit CSwitchTitle_Dlg(CWnd* parent = nullptr);
    static void RegisterTemplate();

    void SetRecord(SwitchDeviceRecord* record) { record_ = record; }
    void OnRename();

protected:
    BOOL OnInitDialog() override;
    LRESULT OnParamValue(WPARAM length, LPARAM data);
    LRESULT OnParamFailed(WPARAM kind, LPARAM error);
    void Tell(const wchar_t* text);

    SwitchDeviceRecord* record_ = nullptr;
    // The names of the request in flight, for the record once the device takes them.
    bool pending_ = false;
    std::string pendingName_;
    std::vector<std::string> pendingNodes_;

    DECLARE_MESSAGE_MAP()
};
