/*
 * Lays out a 400 by 200 dialog with a prompt, a second label that starts empty, and learn, OK and
 * cancel buttons.
 */
#include "CWirelessSettingDlg.h"

#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"

BEGIN_MESSAGE_MAP(CWirelessSettingDlg, zvDialog)
    ON_WM_CREATE()
    ON_COMMAND(CWirelessSettingDlg::kOk, OnOkButton)
    ON_COMMAND(CWirelessSettingDlg::kCancel, OnCancelButton)
    ON_COMMAND(CWirelessSettingDlg::kLearn, OnLearnButton)
END_MESSAGE_MAP()

CWirelessSettingDlg::CWirelessSettingDlg() : zvDialog(&static_cast<const RECT&>(RECT{0, 0, 400, 200})) {}

void CWirelessSettingDlg::BuildUI() {
    zvDialog::BuildUI();
    m_pPrompt = page::AddNumberLabel(this, GetLangText(301400), RECT{50, 60, 350, 84}, 7);
    m_pSecond = page::AddNumberLabel(this, L"", RECT{50, 100, 250, 124}, 7);
    page::AddButton(this, kLearn, 301401, RECT{120, 160, 200, 185}, 7);
    m_pOk = page::AddButton(this, kOk, 301402, RECT{210, 160, 290, 185}, 7);
    page::AddButton(this, kCancel, 301403, RECT{300, 160, 380, 185}, 7);
}

int CWirelessSettingDlg::OnCreate(LPCREATESTRUCT cs) {
    // Colour, title and button state are set only after the base has created the window.
    if (zvDialog::OnCreate(cs) == -1) return -1;
    SetBackgroundColor(0xF0F0F0);
    SetTitleText(GetLangText(301404), 0);
    // OK starts disabled. Its pointer comes from BuildUI, so the test covers a button that was not
    // made.
    if (m_pOk) m_pOk->SetState(zvUIBtn::kDisabled);
    return 0;
}
