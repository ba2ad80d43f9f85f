/*
 * Reads and writes the access point name, user and password of the GPRS connection. The name takes
 * its own path in both directions: ReplyApn decodes it from UTF-8 with a length limit, and OnSave
 * tests that it fits before it builds a request. User and password go through the plain ANSI
 * helpers.
 */
#include "CGprsSetingDlg.h"

#include "framework/AlarmTexts.h"
#include "framework/PageControls.h"

#include "typedxml/TextConversions.h"
#include "typedxml/TypedXml.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcGprs, "zeltara.gprs", QtInfoMsg)

namespace {

// The UTF-8 bytes of the reply's APN, cut to whole characters that fit the 260-byte buffer.
CString ReplyApn(const std::string& utf8) {
    std::string text = utf8;
    if (text.size() > kAnsiUtf8Buffer - 1) {
        // The cut steps back over continuation bytes (binary 10xxxxxx) to the start of a
        // character. If a three-byte character fills bytes 258 to 260, the cut moves from 259 to
        // 258 and the whole character goes.
        size_t cut = kAnsiUtf8Buffer - 1;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text.resize(cut);
    }
    char ansi[kTypedValueBuffer];
    // When the ANSI conversion fails, the text is converted directly from UTF-8 to wide
    // characters.
    CString apn = Utf8ToAnsi(ansi, text.c_str()) ? AnsiToWide(ansi) : CString(Utf8ToWideText(text));
    apn.Trim();
    return apn;
}

}  // namespace

// Only the button's command (code 0) saves; the user edit's notifications share the id.
BEGIN_MESSAGE_MAP(CGprsSetingDlg, CAlarmHostPage)
    ON_COMMAND(CGprsSetingDlg::kSave, OnSave)
END_MESSAGE_MAP()

int CGprsSetingDlg::CreateControls() {
    MakeEdit(m_apn, kApnEdit);
    MakeEdit(m_user, kUserEdit);
    MakeEdit(m_password, kPasswordEdit, ES_PASSWORD);
    return 1;
}

void CGprsSetingDlg::BuildUI() {
    CAlarmHostPage::BuildUI();
    designRect_ = rect_ = RECT{0, 0, 500, 300};
    page::AddFrame(this, RECT{25, 50, 475, 230}, 7, 30160);
    // The rows hold references, so the anchors are given the page's own edits and not copies.
    const struct {
        int labelText;
        CEdit& edit;
    } rows[] = {{30161, m_apn}, {30162, m_user}, {30163, m_password}};
    for (int k = 0; k < 3; ++k) {
        const int top = 85 + 45 * k;
        page::AddTextLabel(this, rows[k].labelText, RECT{60, top, 210, top + 24});
        page::AddAnchor(this, rows[k].edit, RECT{240, top, 440, top + 24}, 7);
    }
    AddSaveButton(kSave, 30164, RECT{195, 250, 275, 275});
}

void CGprsSetingDlg::OnPageStart() {
    if (!CanSend()) return;
    Send(NewRequest("GetGprs").Placeholder("Apn").Placeholder("User").Placeholder("Pwd"));
}

void CGprsSetingDlg::OnReply(const std::string& command, pugi::xml_node root) {
    if (command != "GetGprs" && command != "SetGprs") return;
    const FieldMap fields = ReadFields(root);
    if (!IsSuccessReply(fields)) return;
    if (command == "SetGprs") {
        ShowSaved();
        return;
    }
    m_apn.SetWindowText(ReplyApn(fields.Value("Apn")));
    SetAnsiText(m_user, fields.Value("User"));
    SetAnsiText(m_password, fields.Value("Pwd"));
}

void CGprsSetingDlg::OnSave() {
    const CString apn = TrimmedText(m_apn);
    const CStringA ansi = WideToAnsi(apn);
    char utf8[kAnsiUtf8Buffer];
    // The length is tested first, so AnsiToUtf8 is not called for a longer name. The conversion is
    // only a test: its bytes are not used, and the request takes the wide text.
    if (size_t(ansi.GetLength()) > kAnsiUtf8Buffer - 1 || !AnsiToUtf8(ansi.GetString(), utf8)) {
        qCWarning(lcGprs, "SetGprs not sent: the access point name does not fit 259 bytes");
        return;
    }
    TypedXmlRequest request = NewRequest("SetGprs");
    // Utf8Names is on for Apn alone and off again before User and Pwd, matching OnReply, which
    // decodes only Apn as UTF-8.
    request.Utf8Names(true).Typed("Apn", "STR,45", apn).Utf8Names(false);
    request.Typed("User", "STR,45", TrimmedText(m_user)).Typed("Pwd", "PWD,45", TrimmedText(m_password));
    if (CanSend()) Send(request);
}
