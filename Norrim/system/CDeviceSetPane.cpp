/*
 * Runs device upgrades and the export and import of a parameter file. Ostrel's callbacks get the
 * window handle instead of the pane and post what they receive, so the members change in the
 * pane's own message handlers. An upgrade goes from StartUpgrade through the posted progress to an
 * outcome code, after which the timer puts the cursor back. An export is a chain of two reads,
 * where the first reply starts the second and the second writes the file. Export and import share
 * the two part buffers.
 */
#include "CDeviceSetPane.h"

#include "ParamFile.h"

#include "framework/DeviceIdBuffer.h"
#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"
#include "framework/zv/CUIShowSliderNumber.h"
#include "typedxml/TextConversions.h"

#include "Ostrel/Ostrel.h"

#include "platform/mfc/CFileDialog.h"
#include "platform/mfc/Cursor.h"
#include "platform/mfc/MessageBox.h"

#include <QWidget>

#include <cstring>

namespace {

// Registered by name at run time, so the number is not a constant and the message map needs
// ON_REGISTERED_MESSAGE for it.
const UINT WM_UPGRADE_PROGRESS = ::RegisterWindowMessage(L"NORRIM_UPGRADE_PROGRESS");

constexpr size_t kPathBufferSize = 500;
constexpr wchar_t kParamFileFilter[] = L"*.dat|*.dat||";

zvUIBtn* AddCommandButton(zvUIElem* parent, int id, const wchar_t* text, const RECT& rect) {
    // The button's skin picture is the one of its command.
    auto* button = new zvUIBtn(id, id, text, &rect, 7, parent);
    parent->AddChild(button);
    return button;
}

// Posts a part of the export: the first size bytes of the reply as it came, header included. A
// reply shorter than its part is a failed read, as is an error.
void PostExportPart(int error, const char* data, int length, void* user, size_t size) {
    // The user pointer holds a window handle, not an object, so it must never be cast to a pane.
    const HWND page = HWND(reinterpret_cast<uintptr_t>(user));
    // The negative test has to come before the cast, which would turn -1 into a huge size that
    // passes. A short reply arrives with error 0, so -1 is put in its place to mark the failure.
    if (error != 0 || !data || length < 0 || size_t(length) < size) {
        PostParamFailure(page, kCommandRead, error ? error : -1);
        return;
    }
    // Exactly size bytes are posted, even from a longer reply, because OnCommandReply recognises
    // the part by its length.
    PostCommandReply(page, data, size);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDeviceSetPane, CParamPage)
    ON_WM_TIMER()
    ON_COMMAND(CDeviceSetPane::kBrowse, OnBrowse)
    ON_COMMAND(CDeviceSetPane::kUpgrade, OnUpgradeWithFile)
    ON_COMMAND(CDeviceSetPane::kUpgradeWithFile, OnUpgradeWithFile)
    ON_COMMAND(CDeviceSetPane::kUpgradeMode1, OnUpgradeMode1)
    ON_COMMAND(CDeviceSetPane::kUpgradeMode6, OnUpgradeMode6)
    ON_COMMAND(CDeviceSetPane::kImportParamFile, OnImportParamFile)
    ON_COMMAND(CDeviceSetPane::kExportParamFile, OnExportParamFile)
    ON_REGISTERED_MESSAGE(WM_UPGRADE_PROGRESS, OnUpgradeProgressMessage)
END_MESSAGE_MAP()

CDeviceSetPane::CDeviceSetPane()
    : CParamPage(0, nullptr, 0), m_systemPart(kParamExportPartOne, 0), m_smartHomePart(kParamExportPartTwo, 0) {}

int CDeviceSetPane::CreateControls() { return page::MakeEdit(m_file, this, kFileField, ES_AUTOHSCROLL) ? 1 : 0; }

void CDeviceSetPane::BuildUI() {
    CParamPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 650, 408};
    page::AddFrame(this, RECT{5, 10, 643, 397});
    page::AddFrame(this, RECT{50, 50, 600, 280}, 7, 300822);
    page::AddAnchor(this, m_file, RECT{70, 100, 400, 124}, 7);
    AddCommandButton(this, kBrowse, L"", RECT{410, 100, 490, 125});
    AddCommandButton(this, kUpgrade, GetLangText(300823), RECT{500, 100, 580, 125});
    const RECT lines[2] = {{70, 140, 580, 164}, {70, 170, 580, 194}};
    for (int i = 0; i < 2; ++i) {
        m_status[i] = new CUIShowSliderNumber(-1, L"", &lines[i], 3, this);
        AddChild(m_status[i]);
    }
    AddCommandButton(this, kUpgradeMode1, GetLangText(300845), RECT{140, 240, 240, 265});
    AddCommandButton(this, kUpgradeMode6, GetLangText(300846), RECT{270, 240, 370, 265});
    // Reaches the same handler as kUpgrade.
    AddCommandButton(this, kUpgradeWithFile, GetLangText(300847), RECT{400, 240, 500, 265});
}

// Lines count from 1. Any other number, or a call before BuildUI has made the lines, gives an
// empty string.
CString CDeviceSetPane::StatusLine(int line) const {
    return line >= 1 && line <= 2 && m_status[line - 1] ? CString(m_status[line - 1]->GetText()) : CString();
}

// Codes 3 and 4 share a text, and a code not listed gets 300833. ShowUpgradeProgress handles the
// progress code before it calls this.
int CDeviceSetPane::OutcomeTextId(int code) {
    switch (code) {
    case 0: return 300827;
    case 1: return 300831;
    case 2: return 300832;
    case 3:
    case 4: return 300829;
    case 5: return 300830;
    case -1: return 300828;
    default: return 300833;
    }
}

void CDeviceSetPane::OnBrowse() {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, L"*.*|*.*||", this);
    if (dialog.DoModal() == IDOK) m_file.SetWindowText(dialog.GetPathName());
}

// Mode 0 needs a file from the edit field; the other modes pass an empty path. Each check that can
// refuse the start comes before m_busy is set, so a refusal leaves the pane idle.
void CDeviceSetPane::StartUpgrade(uint8_t mode) {
    if (m_busy) {
        AfxMessageBox(GetLangText(kTextBusy), MB_OK);
        return;
    }
    DeviceIdBuffer id;
    if (!id.Valid()) return;
    CWaitCursor wait;
    CString path;
    m_file.GetWindowText(path);
    if (mode == 0 && path.IsEmpty()) {
        wait.Restore();
        AfxMessageBox(GetLangText(kTextNoFile), MB_OK);
        return;
    }
    // An outcome code clears both flags: m_busy blocks a second start, and m_running tells the
    // timer when to end.
    m_busy = m_running = 1;
    // No mouse capture: when the device never reports an outcome, the dialog stays usable and a
    // second start is refused while the pane stays busy. The pane alone shows that it is busy.
    if (QWidget* widget = ::WidgetFromHandle(m_hWnd)) {
        widget->setCursor(Qt::BusyCursor);
        m_busyCursor = true;
    }
    // Polls for the end of the run, since OnTimer is where the cursor is reset.
    SetTimer(kBusyTimer, 500);
    m_status[0]->SetText(L"", 1);
    // Zeroed, so that it is an empty string when no path is copied in.
    char file[kPathBufferSize] = {};
    if (mode == 0) CopyAnsiToField(file, sizeof file, path);
    OSTREL_UpdateDev(&OnUpgradeProgress, id.Get(), mode, file, reinterpret_cast<void*>(m_hWnd));
}

void CALLBACK CDeviceSetPane::OnUpgradeProgress(int code, int value, void* user) {
    // Dropped when the pane is gone.
    ::PostMessage(HWND(reinterpret_cast<uintptr_t>(user)), WM_UPGRADE_PROGRESS, WPARAM(code), LPARAM(value));
}

LRESULT CDeviceSetPane::OnUpgradeProgressMessage(WPARAM code, LPARAM value) {
    // A code of -1 survives the trip: widened to WPARAM it has all bits set, and the cast back to
    // int gives -1 again.
    ShowUpgradeProgress(int(code), int(value));
    return 0;
}

void CDeviceSetPane::ShowUpgradeProgress(int code, int value) {
    if (code == kProgressCode) {
        // Reaching 100 does not end the run; the pane stays busy until an outcome code arrives.
        if (value == 100) {
            m_status[0]->SetText(GetLangText(kTextWaitForDevice), 1);
            m_status[1]->SetText(L"请等待设备升级", 1);
        } else {
            CString text;
            text.Format(L"%s.....%d", GetLangText(kTextUpgrading).GetString(), value);
            // Added after formatting, because a lone percent sign in the format string would start
            // a specifier. A value of 42 ends the line in 42%.
            text += L"%";
            m_status[0]->SetText(text, 1);
        }
        return;
    }
    m_status[0]->SetText(GetLangText(OutcomeTextId(code)), 1);
    m_status[1]->SetText(L"", 1);
    // A new start is possible at once, while the busy cursor goes with the next timer tick, up to
    // about half a second later.
    m_busy = m_running = 0;
}

void CDeviceSetPane::OnTimer(UINT_PTR id) {
    // While the upgrade runs, the ticks go on to the base class like those of other timers.
    if (id == kBusyTimer && !m_running) {
        if (m_busyCursor) {
            if (QWidget* widget = ::WidgetFromHandle(m_hWnd)) widget->unsetCursor();
            m_busyCursor = false;
        }
        KillTimer(kBusyTimer);
        return;
    }
    CParamPage::OnTimer(id);
}

// --- Parameter file ---------------------------------------------------------------------------------

void CDeviceSetPane::EnableFileButtons(bool enable) {
    page::EnableButton(m_importButton, enable);
    page::EnableButton(m_exportButton, enable);
}

void CDeviceSetPane::OnExportParamFile() {
    CFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY, kParamFileFilter, this);
    if (dialog.DoModal() != IDOK) return;
    CWaitCursor wait;
    // Kept in a member because the file is written only after both replies have arrived.
    m_exportPath = dialog.GetPathName();
    EnableFileButtons(false);
    // Without a payload the command is answered with part one; OnCommandReply asks for part two
    // with a four-byte payload.
    SendCommandReadWith(&OnSystemPartResult, m_hWnd, ExtRequest(ExtCommand::ParamExport));
}

// Each part has its own callback because the expected size differs and the user pointer is already
// taken by the window handle.
void CALLBACK CDeviceSetPane::OnSystemPartResult(int error, char* data, int length, void* user) {
    PostExportPart(error, data, length, user, kParamExportPartOne);
}

void CALLBACK CDeviceSetPane::OnSmartHomePartResult(int error, char* data, int length, void* user) {
    PostExportPart(error, data, length, user, kParamExportPartTwo);
}

// The length alone decides the step, so the two part sizes must stay different from each other.
void CDeviceSetPane::OnCommandReply(const uint8_t* data, size_t length) {
    if (length == kParamExportPartOne) {
        std::memcpy(m_systemPart.data(), data, kParamExportPartOne);
        const uint32_t secondPart = 0;
        SendCommandReadWith(&OnSmartHomePartResult, m_hWnd, ExtRequest(ExtCommand::ParamExport, &secondPart, 4));
    } else if (length == kParamExportPartTwo) {
        std::memcpy(m_smartHomePart.data(), data, kParamExportPartTwo);
        // Both buffers are complete only here, since part two is requested after part one has been
        // stored.
        const bool written = ParamFile::Write(m_exportPath, m_systemPart.data(), m_smartHomePart.data());
        EnableFileButtons(true);
        AfxMessageBox(GetLangText(written ? kTextExported : kTextExportNotWritten), MB_OK);
    }
}

void CDeviceSetPane::OnImportParamFile() {
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, kParamFileFilter, this);
    if (dialog.DoModal() != IDOK) return;
    CWaitCursor wait;
    // The buffers may still hold an earlier export, so they are cleared before the file is read
    // into them.
    std::fill(m_systemPart.begin(), m_systemPart.end(), 0);
    std::fill(m_smartHomePart.begin(), m_smartHomePart.end(), 0);
    // Only a whole parameter file goes to the device: a short one would overwrite the rest of its
    // parameters with zeros.
    if (!ParamFile::Read(dialog.GetPathName(), m_systemPart.data(), m_smartHomePart.data())) {
        wait.Restore();
        AfxMessageBox(GetLangText(kTextNotParamFile), MB_OK);
        return;
    }
    EnableFileButtons(false);
    // Both parts travel in a single request, unlike the export with its two reads.
    SendCommandSet(ExtRequest::ParameterImport(m_systemPart.data(), m_smartHomePart.data()));
}

void CDeviceSetPane::OnCommandCompleted() { AfxMessageBox(GetLangText(kTextImported), MB_OK); }
