#pragma once
// CChannelCheckDlg: the read-only channel overview (800 x 600) that the camera manager opens. It
// lists the channels with their encoding (from the encoding block) and, for channels that take
// an IP camera, their binding (from the binding block), in one or two lists by mode: 1 every
// channel has its own encoder, 2 every channel takes an IP camera, 3 both (the lower half local,
// the upper half IP). It works on copies of both blocks and sends nothing. The lists stop at the
// blocks' records (32 and 16).
#include "IpcChannelRecord.h"
#include "VideoParamBlocks.h"

#include "framework/zv/CUIShowSliderNumber.h"
#include "framework/zv/zvDialog.h"
#include "framework/zv/zvListCtrl.h"

class CChannelCheckDlg : public zvDialog {
public:
    CChannelCheckDlg();

    static constexpr int kClose = 1380;
    enum ListId : UINT { kEncodingList = 1001, kBindingList = 1002 };

    void SetMode(int mode) { mode_ = mode; }
    int GetMode() const { return mode_; }
    void SetBlocks(const IpcBindingBlock& binding, const EncodingBlock& encoding);
    zvListCtrl& EncodingList() { return m_encodingList; }
    zvListCtrl& BindingList() { return m_bindingList; }

    // The texts of the overview's codes; empty for a code without one.
    static const wchar_t* MainResolutionName(int code);
    static const wchar_t* SubResolutionName(int code);

protected:
    int CreateControls() override;
    void BuildUI() override;
    int OnCreate(LPCREATESTRUCT cs);
    void OnCloseButton() { OnCancel(); }

    void FillByMode();
    void AddCaption(int index, const RECT& rect, int textId);
    // Rows of the encoding records [first, first + count) and of the binding records.
    void FillEncodingRows(int first, int count);
    void FillBindingRows(int first, int count);

    zvListCtrl m_encodingList;
    zvListCtrl m_bindingList;
    CUIShowSliderNumber* m_captions[2] = {};
    int mode_ = 1;
    IpcBindingBlock binding_{};
    EncodingBlock encoding_{};

    DECLARE_MESSAGE_MAP()
};
