/*
 * Lays out the parts the network panes have in common and carries values between block fields and
 * controls. The Show functions go from field to control; StoreText and the Read functions go back,
 * all reading the control through TextOf. StoreText cuts a long text without a message, while the
 * Read functions report bad input through Refuse and return false, so the caller must test the
 * result.
 */
#include "NetworkPaneParts.h"

#include "typedxml/TextConversions.h"
#include "framework/zv/CLanguage.h"

#include "platform/mfc/MessageBox.h"

#include <utility>

namespace netpage {

void AddFrames(zvUIElem* pane, int innerTop, int innerBottom) {
    page::AddFrame(pane, RECT{5, 10, 640, 397});
    page::AddFrame(pane, RECT{65, innerTop, 590, innerBottom});
}

void AddApplySave(zvUIElem* pane, int applyId, int applyText, int saveId, int saveText) {
    // The place is chosen by comparing ids, so the two ids must differ; equal ones would put both
    // buttons on the left.
    for (const auto& b : {std::pair<int, int>{applyId, applyText}, std::pair<int, int>{saveId, saveText}}) {
        const RECT rect = b.first == applyId ? RECT{170, 355, 250, 380} : RECT{380, 355, 460, 380};
        pane->AddChild(new zvUIBtn(b.first, b.first, GetLangText(b.second), &rect, 7, pane));
    }
}

void AddRow(zvUIElem* pane, int labelText, int labelX, CWnd& control, int y, int left, int right) {
    AddRow(pane, GetLangText(labelText).GetString(), labelX, control, y, left, right);
}

void AddRow(zvUIElem* pane, const wchar_t* label, int labelX, CWnd& control, int y, int left, int right) {
    page::AddLabel(pane, label, RECT{labelX, y, labelX + 100, y + 24});
    page::AddAnchor(pane, control, RECT{left, y, right, y + 24}, 7);
}

CString TextOf(const CWnd& control) {
    CString text;
    control.GetWindowText(text);
    return text;
}

void ShowText(CWnd& control, const char* field, size_t size) { control.SetWindowText(AnsiFieldText(field, size)); }

void StoreText(const CWnd& control, char* field, size_t size, bool trimLeft) {
    CString text = TextOf(control);
    // Trims the local copy only; the control keeps its text as typed.
    if (trimLeft) text.TrimLeft();
    CopyAnsiToField(field, size, text);
}

void ShowAddress(CWnd& control, const uint8_t* address) { control.SetWindowText(DottedAddress(address)); }

void ShowNumber(CWnd& control, long long value) {
    CString text;
    text.Format(L"%lld", value);
    control.SetWindowText(text);
}

void Refuse(int textId, CWnd* focus) {
    AfxMessageBox(GetLangText(textId), MB_OK);
    // The focus moves after the message box has closed. A null control, or one without a window,
    // gets the message alone.
    if (focus && focus->m_hWnd) focus->SetFocus();
}

bool ReadAddress(CWnd& control, uint8_t* out) {
    if (ParseDottedAddress(TextOf(control), out)) return true;
    Refuse(kTextBadAddress, &control);
    return false;
}

bool ReadPort(CWnd& control, uint16_t* out) {
    long long value = 0;
    // Both bounds are accepted, so the cast to 16 bits below loses nothing. On refusal out is not
    // written.
    if (!ReadBoundedNumber(TextOf(control), 0, 65535, &value)) {
        Refuse(kTextNumberOutOfRange, &control);
        return false;
    }
    *out = uint16_t(value);
    return true;
}

}  // namespace netpage
