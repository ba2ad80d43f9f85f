#pragma once
// CSmartHomeAreaPane (view 1661): the smart-home areas of the device in a list (number, name,
// type), read with one AreaList request each time the pane is shown. Only the answer to the latest
// request fills the list; an answer that is not a success leaves it empty, without a message. The
// four buttons have no action: 1662 and 1665 are shown disabled, 1663 and 1664 look up the
// selected row only.
#include "framework/CParamPage.h"
#include "framework/zv/zvListCtrl.h"

#include <pugixml.hpp>

class CSmartHomeAreaPane : public CParamPage {
public:
    CSmartHomeAreaPane() : CParamPage(0, nullptr, 0) {}

    static constexpr UINT kList = 1001;
    static constexpr int kFirstButton = 1662;
    static constexpr int kLastButton = 1665;
    // Replies of this many bytes or more are not read.
    static constexpr size_t kMaxReplyBytes = 4096;

    // The text of an area type (1-13), empty for any other.
    static CString AreaTypeText(int type);

    zvListCtrl& List() { return m_list; }
    // An answer is still to come.
    bool IsWaiting() const { return pending_ > 0; }
    void Refresh() override;

protected:
    int CreateControls() override;
    void BuildUI() override;
    void OnTypedXmlReply(const char* text) override;
    LRESULT OnAnswerFailed(WPARAM kind, LPARAM error);
    void FillAreaList(pugi::xml_node root);
    void OnAreaButton(UINT id);
    void AnswerArrived();

    zvListCtrl m_list;
    // Requests sent whose answer has not come yet; an answer counts only when it is the last.
    int pending_ = 0;

    DECLARE_MESSAGE_MAP()
};
