/*
 * Lets the user tick a device in a list and hands its number back to the caller. The caller adds
 * rows and sets the current device before the run, because CreateControls copies them into the
 * list once. OnAccept reads the ticks back into chosenFlag_ and chosenNumber_, which the caller
 * collects after the dialog has closed.
 */
#include "CZoneSmartDevDlg.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CZoneSmartDevDlg, zvDialog)
    ON_WM_CREATE()
    ON_COMMAND(CZoneSmartDevDlg::kAccept, OnAccept)
    ON_COMMAND(CZoneSmartDevDlg::kCancel, OnCancelButton)
END_MESSAGE_MAP()

CZoneSmartDevDlg::CZoneSmartDevDlg() : zvDialog(&static_cast<const RECT&>(RECT{0, 0, 500, 400})) {}

// Row i of the list shows numbers_[i] and names_[i]; a full table returns false and leaves the
// rows unchanged.
bool CZoneSmartDevDlg::AddDevice(int number, const CString& name) {
    if (rows_ >= kMaxRows) return false;
    numbers_[rows_] = number;
    names_[rows_] = name;
    ++rows_;
    return true;
}

int CZoneSmartDevDlg::CreateControls() {
    if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_ALIGNLEFT, CRect(0, 0, 0, 0), this, kList))
        return 0;
    m_list.SetBkColor(RGB(128, 128, 128));
    m_list.SetTextColor(RGB(50, 50, 50));
    m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    m_list.ApplyRowHeight();
    m_list.InsertColumn(0, GetLangText(302351), LVCFMT_CENTER, 60);
    m_list.InsertColumn(1, GetLangText(302352), LVCFMT_CENTER, 390);
    for (int i = 0; i < rows_; ++i) {
        m_list.InsertItem(i, page::Decimal(numbers_[i]));
        m_list.SetItemText(i, 1, names_[i]);
        // A current device of 0 or less means none, so a row numbered 0 is not ticked beforehand.
        if (numbers_[i] == current_ && current_ > 0) m_list.SetCheck(i, TRUE);
    }
    return page::MakeComboBox(m_selector, this, kSelector) ? 1 : 0;
}

void CZoneSmartDevDlg::BuildUI() {
    zvDialog::BuildUI();
    const int w = clientRect_.right - clientRect_.left, h = clientRect_.bottom - clientRect_.top;
    page::AddFrame(this, RECT{10, 40, w - 10, h - 40});
    page::AddTextLabel(this, 302353, RECT{25, 50, 105, 74});
    page::AddAnchor(this, m_selector, RECT{120, 50, 240, 74}, 7);
    page::AddTextLabel(this, 302354, RECT{25, 80, 145, 104});
    page::AddAnchor(this, m_list, RECT{25, 105, 475, 350}, 7);
    page::AddButton(this, kAccept, 302356, RECT{100, 368, 180, 393}, 7);
    page::AddButton(this, kCancel, 302357, RECT{330, 368, 410, 393}, 7);
}

int CZoneSmartDevDlg::OnCreate(LPCREATESTRUCT cs) {
    if (zvDialog::OnCreate(cs) == -1) return -1;
    SetBackgroundColor(0xF0F0F0);
    SetTitleText(GetLangText(302355), 0);
    return 0;
}

void CZoneSmartDevDlg::OnAccept() {
    // The smaller count keeps i valid for both the list and numbers_.
    const int rows = std::min(rows_, m_list.GetItemCount());
    for (int i = 0; i < rows; ++i)
        if (m_list.GetCheck(i)) {
            // Later ticks overwrite earlier ones: rows 1 and 3 ticked give numbers_[3]. With no
            // tick the flag stays 0, although the dialog still ends with IDOK, so the caller must
            // test the flag.
            chosenFlag_ = 1;
            chosenNumber_ = numbers_[i];
        }
    OnOK();
}
