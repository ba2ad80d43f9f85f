/*
 * Edits the four FTP texts of the network block. FillControls copies them from m_block into the
 * boxes, and an apply copies the boxes back through ApplyControls and marks the FTP part as
 * changed. The save command then sends the block.
 */
#include "CNetworkFtpPane.h"

#include "NetworkPaneParts.h"

BEGIN_MESSAGE_MAP(CNetworkFtpPane, CParamPage)
    ON_COMMAND(CNetworkFtpPane::kApply, OnApplyCommand)
    ON_COMMAND(CNetworkFtpPane::kSave, OnSaveCommand)
END_MESSAGE_MAP()

int CNetworkFtpPane::CreateControls() {
    // The chain stops at the first box that cannot be made and returns 0, so the limits below are
    // set on existing windows only.
    if (!page::MakeEdit(m_field1, this, kField1Edit) || !page::MakeEdit(m_field2, this, kField2Edit) ||
        !page::MakeEdit(m_field3, this, kField3Edit) || !page::MakeEdit(m_password, this, kPasswordEdit, ES_AUTOHSCROLL | ES_PASSWORD))
        return 0;
    m_field1.SetLimitText(48);
    m_field2.SetLimitText(48);
    m_field3.SetLimitText(32);
    m_password.SetLimitText(16);
    return 1;
}

void CNetworkFtpPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 408};
    netpage::AddFrames(this, 35);
    netpage::AddRow(this, 300650, 170, m_field1, 90);
    netpage::AddRow(this, 300651, 170, m_field2, 130);
    netpage::AddRow(this, 300652, 170, m_field3, 170);
    netpage::AddRow(this, 300653, 170, m_password, 210);
    netpage::AddApplySave(this, kApply, 300655, kSave, 300654);
}

void CNetworkFtpPane::FillControls() {
    netpage::ShowText(m_field1, m_block.ftpField1, sizeof m_block.ftpField1);
    netpage::ShowText(m_field2, m_block.ftpField2, sizeof m_block.ftpField2);
    netpage::ShowText(m_field3, m_block.ftpField3, sizeof m_block.ftpField3);
    netpage::ShowText(m_password, m_block.ftpPassword, sizeof m_block.ftpPassword);
}

bool CNetworkFtpPane::ApplyControls() {
    netpage::StoreText(m_field1, m_block.ftpField1, sizeof m_block.ftpField1);
    netpage::StoreText(m_field2, m_block.ftpField2, sizeof m_block.ftpField2);
    netpage::StoreText(m_field3, m_block.ftpField3, sizeof m_block.ftpField3);
    netpage::StoreText(m_password, m_block.ftpPassword, sizeof m_block.ftpPassword);
    // The bit is added to the word, so marks set earlier for other parts of the block stay. No
    // text is checked here, so the method always returns true.
    m_block.changeWord |= NetworkChange::Ftp;
    return true;
}
