/*
 * Builds and checks the controls that a derived pane describes in a Layout, without touching the
 * block's fields itself. The constructor keeps a reference to that layout, not a copy, so it must
 * outlive the pane. Creation and placement walk the rows by index, and later changes to an edit
 * are matched to their row through its control id.
 */
#include "CAlarmHostNumbersPane.h"

#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

namespace {
constexpr int kDialTextRefused = 302801;
}

BEGIN_MESSAGE_MAP(CAlarmHostNumbersPane, CParamPage)
    ON_CONTROL_RANGE(EN_CHANGE, CAlarmHostNumbersPane::kFirstEdit, CAlarmHostNumbersPane::kFirstEdit + 4, OnEditChange)
END_MESSAGE_MAP()

int CAlarmHostNumbersPane::CreateControls() {
    for (int k = 0; k < kEdits; ++k) {
        if (!page::MakeEdit(m_edits[k], this, kFirstEdit + k, ES_AUTOHSCROLL | ES_CENTER)) return 0;
        if (layout_.edits[k].limit) m_edits[k].LimitText(layout_.edits[k].limit);
    }
    if (!page::MakeComboBox(m_choice, this, kChoice)) return 0;
    page::FillComboTexts(m_choice, {layout_.choiceItems[0], layout_.choiceItems[1]});
    return 1;
}

void CAlarmHostNumbersPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 458};
    page::AddFrame(this, RECT{5, 5, 640, 453});
    page::AddFrame(this, RECT{80, 30, 580, 368});
    // The extra pass with k equal to kEdits places the list below the edits, at y 260; choice is
    // tested first, so the row table is not read past its end.
    for (int k = 0; k <= kEdits; ++k) {
        const int y = 60 + 40 * k;
        const bool choice = k == kEdits;
        const bool wide = choice || layout_.edits[k].wideLabel;
        page::AddTextLabel(this, choice ? layout_.choiceLabel : layout_.edits[k].label, RECT{110, y, wide ? 260 : 230, y + 20});
        page::AddAnchor(this, choice ? static_cast<CWnd&>(m_choice) : m_edits[k], RECT{360, y, 540, y + 18}, 7);
    }
    page::AddButton(this, layout_.applyId, layout_.applyText, RECT{170, 400, 250, 425}, 7);
    page::AddButton(this, layout_.saveId, layout_.saveText, RECT{400, 400, 480, 425}, 7);
}

void CAlarmHostNumbersPane::OnEditChange(UINT id) {
    // Control ids run on from 1001, so id 1004 is row 3. Edits whose maximum is 0, such as those
    // for dialled numbers, are left as typed.
    const int k = int(id) - kFirstEdit;
    if (k >= 0 && k < kEdits && layout_.edits[k].range.maximum) CorrectTypedRange(m_edits[k], layout_.edits[k].range);
}

bool CAlarmHostNumbersPane::CheckDialText(const CEdit& edit) {
    CString text;
    edit.GetWindowText(text);
    if (IsDialText(text)) return true;
    AfxMessageBox(GetLangText(kDialTextRefused), MB_OK);
    return false;
}
