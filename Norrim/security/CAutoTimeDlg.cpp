/*
 * Lets the user edit one whole number, held in m_delay. OnInitDialog puts it into the edit as
 * text, and OnOK parses that text with ParseInteger and stores the result only if it succeeds, so
 * a refused text leaves m_delay as it was.
 */
#include "CAutoTimeDlg.h"

#include "platform/mfc/MessageBox.h"

#include <climits>
#include <mutex>

void CAutoTimeDlg::RegisterTemplate() {
    static std::once_flag once;
    // Each constructor call comes through here, but the template is built and registered just once
    // per process.
    std::call_once(once, [] {
        DialogTemplate t = ModalDialogTemplate(149, 53, L"自动延时时间");
        t.items.push_back({L"BUTTON", L"确定", UINT(IDOK), BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 20, 39, 50, 14});
        t.items.push_back({L"BUTTON", L"取消", UINT(IDCANCEL), BS_PUSHBUTTON | WS_TABSTOP, 0, 79, 39, 50, 14});
        t.items.push_back({L"EDIT", L"", UINT(kDelayEdit), WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 0, 93, 11, 40, 14});
        t.items.push_back({L"STATIC", L"自动延时时间（秒）：", UINT(0xFFFF), SS_LEFT, 0, 9, 14, 81, 8});
        RegisterDialogTemplate(IDD, t);
    });
}

CAutoTimeDlg::CAutoTimeDlg(CWnd* parent) : CDialog(IDD, parent) { RegisterTemplate(); }

bool CAutoTimeDlg::ParseInteger(const CString& text, int* value) {
    CString t = text;
    t.Trim();
    const std::wstring s = t.str();
    size_t i = 0;
    const bool negative = !s.empty() && s[0] == L'-';
    if (!s.empty() && (s[0] == L'-' || s[0] == L'+')) i = 1;
    // Catches an empty text, one of blanks only, and a lone sign.
    if (i >= s.size()) return false;
    long long n = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < L'0' || s[i] > L'9') return false;
        n = n * 10 + (s[i] - L'0');
        // Checking after each digit keeps n small enough that the next multiplication can't
        // overflow. The limit is one above INT_MAX because -2147483648 is valid; the same digits
        // without a minus are refused by the range test below.
        if (n > static_cast<long long>(INT_MAX) + 1) return false;
    }
    n = negative ? -n : n;
    if (n > INT_MAX || n < INT_MIN) return false;
    *value = int(n);
    return true;
}

BOOL CAutoTimeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(kDelayEdit, std::to_wstring(m_delay).c_str());
    return TRUE;
}

void CAutoTimeDlg::OnOK() {
    CString text;
    GetDlgItemText(kDelayEdit, text);
    int value = 0;
    if (!ParseInteger(text, &value)) {
        AfxMessageBox(kNotAnInteger, MB_OK | MB_ICONEXCLAMATION);
        if (CWnd* edit = GetDlgItem(kDelayEdit)) edit->SetFocus();
        return;
    }
    m_delay = value;
    CDialog::OnOK();
}
