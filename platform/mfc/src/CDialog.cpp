/*
 * Builds dialogs from templates registered under a number and runs them modally or modelessly.
 * DoModal and Create share CreateFromTemplate, which makes the window and its controls and then
 * calls OnInitDialog; the template must be registered before that. Enter, Escape and closing
 * become command messages, which OnCommand turns into OnOK or OnCancel, and both lead to
 * EndDialog. UpdateData moves values between controls and members through the DDX functions that a
 * DoDataExchange override calls.
 */
#include "platform/mfc/CDialog.h"

#include "WindowHost.h"

#include <map>
#include <memory>
#include <mutex>

using namespace mfc_internal;

namespace {

std::mutex g_templatesLock;
std::map<UINT, DialogTemplate>& Templates() {
    static auto* templates = new std::map<UINT, DialogTemplate>();
    return *templates;
}

bool g_modalBlocksOthers = false;

// The control of the dialog that holds the window (the window itself, or the child of the dialog
// it lies in).
HWND DialogChildOf(HWND dialog, HWND window) {
    // Climbs until the parent is the dialog, so an edit field inside a combo box yields the combo
    // box. For the dialog itself the result is 0.
    HWND h = window;
    while (h && ::GetParent(h) != dialog) {
        if (!(::GetWindowLong(h, GWL_STYLE) & WS_CHILD)) return 0;
        h = ::GetParent(h);
    }
    return h;
}

}  // namespace

void RegisterDialogTemplate(UINT id, const DialogTemplate& resource) {
    std::lock_guard<std::mutex> guard(g_templatesLock);
    Templates()[id] = resource;
}

// The pointer is used after the lock is released. Adding other ids leaves it valid, as std::map
// does not move its elements, but registering the same id again rewrites what it points to.
const DialogTemplate* FindDialogTemplate(UINT id) {
    std::lock_guard<std::mutex> guard(g_templatesLock);
    auto it = Templates().find(id);
    return it == Templates().end() ? nullptr : &it->second;
}

// Integer arithmetic, multiplying first: 100 units across give 150 pixels, 100 down give 162.
// Callers convert edges rather than sizes, so controls that touch in units also touch in pixels: x
// 1 with width 1 becomes 1 to 3.
RECT DialogUnitsToPixels(const RECT& units) {
    return RECT{units.left * 6 / 4, units.top * 13 / 8, units.right * 6 / 4, units.bottom * 13 / 8};
}

void CDialog::SetModalBlocksOtherWindows(bool blocks) { g_modalBlocksOthers = blocks; }
bool CDialog::ModalBlocksOtherWindows() { return g_modalBlocksOthers; }

CDialog::CDialog(UINT templateId, CWnd* parent) : templateId_(templateId), parent_(parent) {}

CDialog::~CDialog() {
    if (m_hWnd) DestroyWindow();
}

BOOL CDialog::CreateFromTemplate(CWnd* parent) {
    const DialogTemplate* t = FindDialogTemplate(templateId_);
    if (!t || m_hWnd) return FALSE;
    const RECT box = DialogUnitsToPixels(RECT{t->x, t->y, t->x + t->cx, t->y + t->cy});
    // Kept hidden while the controls are made and OnInitDialog fills them; DoModal and Create show
    // the window afterwards.
    const DWORD style = t->style & ~WS_VISIBLE;
    if (!CreateEx(t->exStyle, L"#32770", t->caption, style, box.left, box.top, box.right - box.left,
                  box.bottom - box.top, parent ? parent->m_hWnd : 0, nullptr))
        return FALSE;
    // The template's font: points at 96 dots per inch, as a character height.
    HFONT font = nullptr;
    if (t->fontName && t->pointSize) {
        font = ::CreateFont(-(t->pointSize * 96 / 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                            t->fontName);
        dialogFont_ = font;
        ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    for (const DialogItemTemplate& item : t->items) {
        const RECT r = DialogUnitsToPixels(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy});
        const HWND control = CreateWindowHost(item.exStyle, item.className, item.text, item.style | WS_CHILD | WS_VISIBLE,
                                              r.left, r.top, r.right - r.left, r.bottom - r.top, m_hWnd, item.id,
                                              nullptr, nullptr);
        if (control && font) ::SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    const BOOL focusDefault = OnInitDialog();
    // FALSE from OnInitDialog leaves the focus where the handler put it. The handle is tested
    // again because OnInitDialog may have destroyed the window.
    if (m_hWnd && focusDefault) {
        const HWND first = ::GetNextDlgTabItem(m_hWnd, 0, FALSE);
        if (first) ::SetFocus(first);
    }
    return m_hWnd != 0;
}

INT_PTR CDialog::DoModal() {
    PrepareModalLoop();
    // Set before creation because OnInitDialog runs inside it and may call EndDialog, which must
    // then end the modal loop instead of hiding the window.
    modal_ = true;
    CWnd* owner = parent_;
    if (!CreateFromTemplate(owner)) {
        modal_ = false;
        return -1;
    }
    HWND ownerTop = owner ? ::GetAncestorWindow(owner->m_hWnd) : 0;
    bool disabledOwner = false;
    if (g_modalBlocksOthers) {
        SetWindowBlocksOthers(m_hWnd, true);
    } else if (ownerTop && ::IsWindowEnabled(ownerTop)) {
        ::EnableWindow(ownerTop, FALSE);
        // Remembered so that an owner that was already disabled, by an outer dialog for instance,
        // is not enabled when this one closes.
        disabledOwner = true;
    }
    CenterWindow(owner);
    ShowWindow(SW_SHOWNORMAL);
    const int result = RunModalLoop();
    if (m_hWnd) ShowWindow(SW_HIDE);
    if (disabledOwner && ::IsWindow(ownerTop)) ::EnableWindow(ownerTop, TRUE);
    DestroyWindow();
    // The controls were given this font, so it is deleted after the window is destroyed.
    if (dialogFont_) {
        ::DeleteObject(dialogFont_);
        dialogFont_ = nullptr;
    }
    modal_ = false;
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    templateId_ = templateId;
    parent_ = parent;
    modal_ = false;
    if (!CreateFromTemplate(parent)) return FALSE;
    if (const DialogTemplate* t = FindDialogTemplate(templateId); t && (t->style & WS_VISIBLE)) ShowWindow(SW_SHOW);
    return TRUE;
}

// A modeless dialog is merely hidden, so its window still exists until it is destroyed separately.
void CDialog::EndDialog(int result) {
    if (modal_)
        EndModalLoop(result);
    else if (m_hWnd)
        ShowWindow(SW_HIDE);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

void CDialog::MapDialogRect(LPRECT rect) const {
    if (rect) *rect = DialogUnitsToPixels(*rect);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
    if (!m_hWnd || msg->message != WM_KEYDOWN) return CWnd::PreTranslateMessage(msg);
    const HWND control = DialogChildOf(m_hWnd, msg->hwnd);
    if (msg->hwnd != m_hWnd && !control) return FALSE;
    // The control is asked first which keys it wants, with the message itself in lParam. FALSE
    // below leaves the key to normal handling; TRUE means it is used up.
    const UINT code = control ? UINT(::SendMessage(control, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg))) : 0;
    switch (msg->wParam) {
    case VK_TAB: {
        if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) return FALSE;
        const bool back = ::GetKeyState(VK_SHIFT) & 0x8000;
        const HWND next = ::GetNextDlgTabItem(m_hWnd, control, back);
        if (next) ::SetFocus(next);
        return TRUE;
    }
    case VK_RETURN: {
        if (code & DLGC_WANTALLKEYS) return FALSE;
        // The default push button, or IDOK.
        int id = IDOK;
        // A focused default button sends its own id; with the focus elsewhere Enter means IDOK.
        if (control && (code & DLGC_DEFPUSHBUTTON)) id = ::GetDlgCtrlID(control);
        ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(unsigned(id), BN_CLICKED), LPARAM(::GetDlgItem(m_hWnd, id)));
        return TRUE;
    }
    case VK_ESCAPE:
        if (code & DLGC_WANTALLKEYS) return FALSE;
        ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(::GetDlgItem(m_hWnd, IDCANCEL)));
        return TRUE;
    default: return FALSE;
    }
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The base class goes first, so a command it handles does not reach OnOK or OnCancel.
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    if (HIWORD(wParam) != BN_CLICKED) return FALSE;
    if (LOWORD(wParam) == IDOK) {
        OnOK();
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The dialog manager turns closing into the cancel command.
    if (message == WM_CLOSE) {
        ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        // Returning here skips the default handling of WM_CLOSE, so an OnCancel override can keep
        // the dialog open.
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
    // A control that already has a window is skipped, so later UpdateData calls do not subclass it
    // again.
    if (!exchange || !exchange->m_pDlgWnd || control.m_hWnd) return;
    control.SubclassWindow(::GetDlgItem(exchange->m_pDlgWnd->m_hWnd, id));
}

void DDX_Text(CDataExchange* exchange, int id, CString& value) {
    if (!exchange || !exchange->m_pDlgWnd) return;
    if (exchange->m_bSaveAndValidate)
        exchange->m_pDlgWnd->GetDlgItemText(id, value);
    else
        exchange->m_pDlgWnd->SetDlgItemText(id, value);
}

void DDX_Check(CDataExchange* exchange, int id, int& value) {
    if (!exchange || !exchange->m_pDlgWnd) return;
    if (exchange->m_bSaveAndValidate)
        value = int(exchange->m_pDlgWnd->IsDlgButtonChecked(id));
    else
        exchange->m_pDlgWnd->CheckDlgButton(id, UINT(value));
}
