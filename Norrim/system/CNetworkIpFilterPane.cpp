/*
 * Edits one of two address lists at a time, in rows whose index is also the slot index in the
 * block. FillControls rebuilds the rows and ShowList paints the list chosen in the combo.
 * OnPutAddress changes only a row's text, so edits live in the rows until ApplyControls reads them
 * back into m_block. Choosing a list repaints from m_block and drops edits not yet applied.
 */
#include "CNetworkIpFilterPane.h"

#include "NetworkPaneParts.h"

#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

BEGIN_MESSAGE_MAP(CNetworkIpFilterPane, CParamPage)
    ON_CBN_SELCHANGE(CNetworkIpFilterPane::kListCombo, OnListChoice)
    ON_COMMAND(CNetworkIpFilterPane::kPutAddress, OnPutAddress)
    ON_COMMAND(CNetworkIpFilterPane::kApply, OnApplyCommand)
    ON_COMMAND(CNetworkIpFilterPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

int CNetworkIpFilterPane::CreateControls() {
    if (!page::MakeComboBox(m_list, this, kListCombo) ||
        !m_address.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 0, 0), this, kAddressCtrl) ||
        !m_rows.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_ALIGNLEFT, CRect(0, 0, 0, 0), this, kRowList))
        return 0;
    page::FillComboTexts(m_list, {300630, 300631});
    m_rows.Header().SetColors(0x808080, 0x323232);
    m_rows.SetExtendedStyle(m_rows.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES);
    m_rows.ApplyRowHeight();
    // A first column cannot be centred: a placeholder takes its place and goes.
    m_rows.InsertColumn(0, L".");
    m_rows.InsertColumn(1, GetLangText(300632), LVCFMT_CENTER, 86);
    m_rows.InsertColumn(2, GetLangText(300633), LVCFMT_CENTER, 356);
    // After the deletion the number column is 0 and the address column is 1, the index the row
    // code uses.
    m_rows.DeleteColumn(0);
    ResetRows();
    return 1;
}

void CNetworkIpFilterPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 408};
    page::AddFrame(this, RECT{5, 10, 640, 397});
    page::AddFrame(this, RECT{65, 50, 590, 358});
    page::AddFrame(this, RECT{65, 85, 590, 85});
    page::AddFrame(this, RECT{65, 120, 590, 120});
    m_on = page::AddCheckBox(this, kOnCheck, GetLangText(300634), RECT{80, 20, 160, 45}, 7);
    page::AddTextLabel(this, 300635, RECT{100, 56, 200, 80});
    page::AddAnchor(this, m_list, RECT{420, 58, 525, 82}, 7);
    page::AddAnchor(this, m_address, RECT{100, 90, 280, 114}, 7);
    page::AddButton(this, kPutAddress, 300636, RECT{420, 90, 525, 114}, 7);
    page::AddAnchor(this, m_rows, RECT{100, 130, 560, 350}, 7);
    const RECT apply{170, 365, 250, 390}, save{380, 365, 460, 390};
    AddChild(new zvUIBtn(kApply, kApply, GetLangText(300638), &apply, 7, this));
    AddChild(new zvUIBtn(kSave, kSave, GetLangText(300637), &save, 7, this));
}

void CNetworkIpFilterPane::ResetRows() {
    m_rows.DeleteAllItems();
    for (int i = 0; i < IpFilterBlock::kRows; ++i) {
        const int row = m_rows.InsertItem(i, page::Decimal(i + 1));
        m_rows.SetItemData(row, DWORD_PTR(i + 1));
        m_rows.SetItemText(row, 1, L"0.0.0.0");
    }
}

// Needs the rows made by ResetRows. Bit i of the mark word belongs to row i, so a word of 5 ticks
// the first and third rows.
void CNetworkIpFilterPane::ShowList() {
    // Any selection but the first, none included, means the second list; ApplyControls has the
    // same rule and the two must stay alike.
    const int list = m_list.GetCurSel() == 0 ? 0 : 1;
    for (int i = 0; i < IpFilterBlock::kRows; ++i) {
        m_rows.SetCheck(i, (m_block.marks[list] >> i) & 1);
        m_rows.SetItemText(i, 1, DottedAddress(m_block.lists[list][i]));
    }
}

void CNetworkIpFilterPane::FillControls() {
    page::SetChecked(m_on, m_block.filterOn == 1);
    ResetRows();
    ShowList();
}

void CNetworkIpFilterPane::OnListChoice() {
    // Until the block has arrived there is nothing to paint, so the rows stay as they are.
    if (IsLoaded()) ShowList();
}

void CNetworkIpFilterPane::OnPutAddress() {
    // The walk keeps the last selected row: with rows 2 and 5 selected, only 5 gets the address.
    int row = -1;
    for (int next = m_rows.GetNextItem(-1, LVNI_SELECTED); next >= 0; next = m_rows.GetNextItem(next, LVNI_SELECTED))
        row = next;
    if (row < 0) {
        AfxMessageBox(GetLangText(300639), MB_OK);
        return;
    }
    m_rows.SetItemText(row, 1, netpage::TextOf(m_address));
}

bool CNetworkIpFilterPane::ApplyControls() {
    // Every row is parsed into a local copy first, so one bad address ends the apply before
    // m_block changes.
    uint8_t rows[IpFilterBlock::kRows][4];
    for (int i = 0; i < IpFilterBlock::kRows; ++i) {
        if (!ParseDottedAddress(m_rows.GetItemText(i, 1), rows[i])) {
            m_rows.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            netpage::Refuse(netpage::kTextBadAddress, &m_rows);
            return false;
        }
    }
    const int list = m_list.GetCurSel() == 0 ? 0 : 1;
    m_block.filterOn = uint32_t(page::Checked(m_on));
    for (int i = 0; i < IpFilterBlock::kRows; ++i) {
        std::copy(rows[i], rows[i] + 4, m_block.lists[list][i]);
        const uint32_t bit = 1u << i;
        m_block.marks[list] = m_rows.GetCheck(i) ? (m_block.marks[list] | bit) : (m_block.marks[list] & ~bit);
        // After the loop the bits of all rows are set, not just those of edited rows. One bit per
        // row in 32 bits means kRows cannot go past 32.
        m_block.written[list] |= bit;
    }
    // The first list adds 1 | 4 = 5 and the second 2 | 4 = 6.
    m_block.changeWord |= (list == 0 ? 1u : 2u) | 4u;
    return true;
}
