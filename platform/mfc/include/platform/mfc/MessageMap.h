/*
 * Builds one static table per class, and for each entry a small function that unpacks wParam and
 * lParam into the arguments of a named member function. The tables are chained through base, so a
 * search can begin at the virtual GetMessageMap() of the real object and continue towards its
 * ancestors. The entry macros work only between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP, because
 * they rely on the ThisClass typedef and on the array left open there. An entry's function answers
 * true to end the search or false to leave the message untaken, and hands the message's result
 * back through a pointer.
 */
#pragma once
// Message maps: each window class lists the messages it handles in a static table, and a message
// goes to the first matching entry of the most derived class, then of its bases, and otherwise to
// default processing. A class declares DECLARE_MESSAGE_MAP() and writes, in its source file,
//
//     BEGIN_MESSAGE_MAP(CMyPane, CViewBaseWnd)
//         ON_WM_CREATE()
//         ON_BN_CLICKED(IDC_SAVE, OnSave)
//         ON_REGISTERED_MESSAGE(WM_GETPARAM_VALUE, OnParamValue)
//     END_MESSAGE_MAP()
//
// Handlers have the signatures the ON_ macros name (OnCreate(LPCREATESTRUCT) -> int, ...).
// Notifications of a control first return to the control itself with WM_REFLECT_BASE added
// (ON_CONTROL_REFLECT, ON_NOTIFY_REFLECT, ON_WM_DRAWITEM via DrawItem ...): a reflected handler
// that takes the notification keeps it from the parent; the _EX forms return FALSE to pass it on.
#include "platform/mfc/Geometry.h"
#include "platform/mfc/WinMessages.h"

// Declarations are enough here because the macros are expanded later: a source file that uses them
// needs the full CWnd, and the full CDC for the entries that call CDC::FromHandle.
class CWnd;
class CDC;
class CScrollBar;

// Returns true when the entry took the message; result receives the message's result.
typedef bool (*MessageHandler)(CWnd* target, WPARAM wParam, LPARAM lParam, LRESULT* result);

// One row of a table. The entry macros fill it by position, so the order of the fields must not
// change without changing every macro that writes a braced row.
struct MessageMapEntry {
    UINT message;  // 0 ends the table
    // Zero in rows that have no code of their own. It is also the value of BN_CLICKED, so an
    // ON_COMMAND row and an ON_BN_CLICKED row for the same id hold the same key.
    UINT code;     // notification code of WM_COMMAND and WM_NOTIFY entries
    UINT idFirst;  // control id range of WM_COMMAND and WM_NOTIFY entries
    UINT idLast;
    // The address of the variable is stored, not its value, so the table may be built before the
    // message has been given its number.
    const UINT* registeredMessage;  // for messages numbered at run time
    MessageHandler handler;
};

// Entries whose message is one of these match a family of messages.
constexpr UINT kAnyCtlColorMessage = 0xFFFFFFFFu;           // WM_CTLCOLORMSGBOX .. WM_CTLCOLORSTATIC
// These markers lie far above real message numbers, which are 16-bit, so they cannot be mistaken
// for one. A handler is not passed the message number, so the colour entries read it from
// CWnd::CurrentMessage() to work out the kind. The reflected form returns false when CtlColor
// gives a null brush, which leaves the message for the parent.
constexpr UINT kAnyReflectedCtlColorMessage = 0xFFFFFFFEu;  // the same, reflected
constexpr UINT kRegisteredMessageEntry = 0xFFFFFFFDu;       // the number in registeredMessage

// Links a class's rows to those of its base. The base is held as a function and not as a table
// address, so the link does not depend on the order in which source files initialise their
// statics.
struct MessageMap {
    const MessageMap* (*base)();
    const MessageMapEntry* entries;
};

// Leaves the access level at protected, so members declared after it in the class are protected
// until another specifier follows. The override needs a base class with a virtual GetMessageMap().
// The static twin exists so that a derived class can name this exact table without an object.
#define DECLARE_MESSAGE_MAP()                                                                       \
protected:                                                                                          \
    static const ::MessageMap* GetThisMessageMap();                                                 \
    const ::MessageMap* GetMessageMap() const override;

// Opens a function body and an array initialiser that END_MESSAGE_MAP closes, so nothing but entry
// macros may stand between the two. A wrong baseClass still compiles if it has a map, but the
// search then skips the classes in between.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                      \
    const ::MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }             \
    const ::MessageMap* theClass::GetThisMessageMap() {                                             \
        typedef theClass ThisClass;                                                                 \
        typedef baseClass TheBaseClass;                                                             \
        static const ::MessageMapEntry entries[] = {
// The row with message 0 marks the end for whoever walks the table, and keeps the array valid when
// a class lists no entries. The table and map are function statics, so the returned pointer stays
// good for the whole run.
#define END_MESSAGE_MAP()                                                                           \
            {0, 0, 0, 0, nullptr, nullptr}                                                          \
        };                                                                                          \
        static const ::MessageMap map = {&TheBaseClass::GetThisMessageMap, &entries[0]};            \
        return &map;                                                                                \
    }

// The lambda captures nothing, which is what lets it convert to a plain MessageHandler pointer. It
// is written inside a member function, so it may call protected and private handlers. The
// static_cast is unchecked and holds only because a table is reached through an object of that
// class or of one derived from it. The body must have no comma outside parentheses, or the
// preprocessor would split it into two arguments.
#define MFC_HANDLER(body) [](CWnd* wnd_, WPARAM wParam_, LPARAM lParam_, LRESULT* result_) -> bool { \
        (void)wParam_; (void)lParam_; auto* self_ = static_cast<ThisClass*>(wnd_); body }
// For messages known by number alone: code and ids stay 0. The comma at the end is part of the
// row, so entries are listed without separators.
#define MFC_ENTRY(message, body) {message, 0, 0, 0, nullptr, MFC_HANDLER(body)},

// --- Window messages (handler signatures as MFC's) -----------------------------------------------
#define ON_WM_CREATE() MFC_ENTRY(WM_CREATE, *result_ = self_->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam_)); return true;)
// The pattern for void handlers: the result is 0 and the message counts as taken, so base class
// entries do not run by themselves. A handler that wants the base's behaviour has to call it.
#define ON_WM_DESTROY() MFC_ENTRY(WM_DESTROY, self_->OnDestroy(); *result_ = 0; return true;)
#define ON_WM_NCDESTROY() MFC_ENTRY(WM_NCDESTROY, self_->OnNcDestroy(); *result_ = 0; return true;)
#define ON_WM_CLOSE() MFC_ENTRY(WM_CLOSE, self_->OnClose(); *result_ = 0; return true;)
#define ON_WM_PAINT() MFC_ENTRY(WM_PAINT, self_->OnPaint(); *result_ = 0; return true;)
#define ON_WM_NCPAINT() MFC_ENTRY(WM_NCPAINT, self_->OnNcPaint(); *result_ = 0; return true;)
// The handler's own return value becomes the message's result, unlike the void handlers, whose
// result is fixed by the macro.
#define ON_WM_ERASEBKGND() MFC_ENTRY(WM_ERASEBKGND, *result_ = self_->OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam_))); return true;)
// Width and height are unsigned halves of lParam, whereas OnMove below reads signed ones, since a
// window can lie left of or above the origin: a low word of 0xFFFB is x = -5 there and would be
// 65531 here.
#define ON_WM_SIZE() MFC_ENTRY(WM_SIZE, self_->OnSize(UINT(wParam_), LOWORD(lParam_), HIWORD(lParam_)); *result_ = 0; return true;)
#define ON_WM_MOVE() MFC_ENTRY(WM_MOVE, self_->OnMove(GET_X_LPARAM(lParam_), GET_Y_LPARAM(lParam_)); *result_ = 0; return true;)
#define ON_WM_TIMER() MFC_ENTRY(WM_TIMER, self_->OnTimer(UINT_PTR(wParam_)); *result_ = 0; return true;)
#define ON_WM_SHOWWINDOW() MFC_ENTRY(WM_SHOWWINDOW, self_->OnShowWindow(BOOL(wParam_), UINT(lParam_)); *result_ = 0; return true;)
#define ON_WM_ENABLE() MFC_ENTRY(WM_ENABLE, self_->OnEnable(BOOL(wParam_)); *result_ = 0; return true;)
#define ON_WM_SETFOCUS() MFC_ENTRY(WM_SETFOCUS, self_->OnSetFocus(CWnd::FromHandle(HWND(wParam_))); *result_ = 0; return true;)
#define ON_WM_KILLFOCUS() MFC_ENTRY(WM_KILLFOCUS, self_->OnKillFocus(CWnd::FromHandle(HWND(wParam_))); *result_ = 0; return true;)
// wParam carries two values: the activation state in the low half and the minimised flag in the
// high half.
#define ON_WM_ACTIVATE() MFC_ENTRY(WM_ACTIVATE, self_->OnActivate(LOWORD(wParam_), CWnd::FromHandle(HWND(lParam_)), BOOL(HIWORD(wParam_))); *result_ = 0; return true;)
#define ON_WM_NCACTIVATE() MFC_ENTRY(WM_NCACTIVATE, *result_ = self_->OnNcActivate(BOOL(wParam_)); return true;)
#define ON_WM_CANCELMODE() MFC_ENTRY(WM_CANCELMODE, self_->OnCancelMode(); *result_ = 0; return true;)
#define ON_WM_SYSCOLORCHANGE() MFC_ENTRY(WM_SYSCOLORCHANGE, self_->OnSysColorChange(); *result_ = 0; return true;)
#define ON_WM_GETMINMAXINFO() MFC_ENTRY(WM_GETMINMAXINFO, self_->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam_)); *result_ = 0; return true;)
#define ON_WM_WINDOWPOSCHANGED() MFC_ENTRY(WM_WINDOWPOSCHANGED, self_->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam_)); *result_ = 0; return true;)
#define ON_WM_SYSCOMMAND() MFC_ENTRY(WM_SYSCOMMAND, self_->OnSysCommand(UINT(wParam_), lParam_); *result_ = 0; return true;)
// CPoint's packed constructor sign-extends both halves, so points on a monitor left of or above
// the primary one keep their negative coordinates.
#define ON_WM_NCHITTEST() MFC_ENTRY(WM_NCHITTEST, *result_ = self_->OnNcHitTest(CPoint(lParam_)); return true;)
#define ON_WM_GETDLGCODE() MFC_ENTRY(WM_GETDLGCODE, *result_ = self_->OnGetDlgCode(); return true;)
// The low half of lParam is the repeat count and the high half holds the key flags.
#define ON_WM_KEYDOWN() MFC_ENTRY(WM_KEYDOWN, self_->OnKeyDown(UINT(wParam_), LOWORD(lParam_), HIWORD(lParam_)); *result_ = 0; return true;)
#define ON_WM_KEYUP() MFC_ENTRY(WM_KEYUP, self_->OnKeyUp(UINT(wParam_), LOWORD(lParam_), HIWORD(lParam_)); *result_ = 0; return true;)
#define ON_WM_CHAR() MFC_ENTRY(WM_CHAR, self_->OnChar(UINT(wParam_), LOWORD(lParam_), HIWORD(lParam_)); *result_ = 0; return true;)
#define ON_WM_MOUSEMOVE() MFC_ENTRY(WM_MOUSEMOVE, self_->OnMouseMove(UINT(wParam_), CPoint(lParam_)); *result_ = 0; return true;)
#define ON_WM_LBUTTONDOWN() MFC_ENTRY(WM_LBUTTONDOWN, self_->OnLButtonDown(UINT(wParam_), CPoint(lParam_)); *result_ = 0; return true;)
#define ON_WM_LBUTTONUP() MFC_ENTRY(WM_LBUTTONUP, self_->OnLButtonUp(UINT(wParam_), CPoint(lParam_)); *result_ = 0; return true;)
#define ON_WM_LBUTTONDBLCLK() MFC_ENTRY(WM_LBUTTONDBLCLK, self_->OnLButtonDblClk(UINT(wParam_), CPoint(lParam_)); *result_ = 0; return true;)
#define ON_WM_RBUTTONDOWN() MFC_ENTRY(WM_RBUTTONDOWN, self_->OnRButtonDown(UINT(wParam_), CPoint(lParam_)); *result_ = 0; return true;)
#define ON_WM_RBUTTONUP() MFC_ENTRY(WM_RBUTTONUP, self_->OnRButtonUp(UINT(wParam_), CPoint(lParam_)); *result_ = 0; return true;)
#define ON_WM_NCMOUSEMOVE() MFC_ENTRY(WM_NCMOUSEMOVE, self_->OnNcMouseMove(UINT(wParam_), CPoint(lParam_)); *result_ = 0; return true;)
#define ON_WM_MOUSELEAVE() MFC_ENTRY(WM_MOUSELEAVE, self_->OnMouseLeave(); *result_ = 0; return true;)
#define ON_WM_MOUSEHOVER() MFC_ENTRY(WM_MOUSEHOVER, self_->OnMouseHover(UINT(wParam_), CPoint(lParam_)); *result_ = 0; return true;)
// The position arrives in 16 bits, so OnHScroll can receive at most 65535. A reinterpret_cast is
// used because CScrollBar is only declared here, and a static_cast would need its definition.
#define ON_WM_HSCROLL() MFC_ENTRY(WM_HSCROLL, self_->OnHScroll(LOWORD(wParam_), HIWORD(wParam_), reinterpret_cast<CScrollBar*>(CWnd::FromHandle(HWND(lParam_)))); *result_ = 0; return true;)
#define ON_WM_VSCROLL() MFC_ENTRY(WM_VSCROLL, self_->OnVScroll(LOWORD(wParam_), HIWORD(wParam_), reinterpret_cast<CScrollBar*>(CWnd::FromHandle(HWND(lParam_)))); *result_ = 0; return true;)
#define ON_WM_DRAWITEM() MFC_ENTRY(WM_DRAWITEM, self_->OnDrawItem(int(wParam_), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam_)); *result_ = TRUE; return true;)
#define ON_WM_MEASUREITEM() MFC_ENTRY(WM_MEASUREITEM, self_->OnMeasureItem(int(wParam_), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam_)); *result_ = TRUE; return true;)
// One handler for every WM_CTLCOLOR* message, as MFC's OnCtlColor (the last argument names the kind).
#define ON_WM_CTLCOLOR() {kAnyCtlColorMessage, 0, 0, 0, nullptr, MFC_HANDLER(*result_ = reinterpret_cast<LRESULT>(self_->OnCtlColor( \
        CDC::FromHandle(reinterpret_cast<HDC>(wParam_)), CWnd::FromHandle(HWND(lParam_)),                 \
        UINT(CWnd::CurrentMessage()->message - WM_CTLCOLORMSGBOX))); return true;)},

// --- Reflected messages (handled by the control that sent them) ---------------------------------------
#define ON_WM_CTLCOLOR_REFLECT() {kAnyReflectedCtlColorMessage, 0, 0, 0, nullptr, MFC_HANDLER(*result_ = reinterpret_cast<LRESULT>(self_->CtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam_)), UINT(CWnd::CurrentMessage()->message - WM_REFLECT_BASE - WM_CTLCOLORMSGBOX))); return *result_ != 0;)},
// The reflected number is the plain one plus the base: 0xBC00 + 0x002C = 0xBC2C. A control can
// therefore handle its own measuring without confusing it with that of its children.
#define ON_WM_MEASUREITEM_REFLECT() MFC_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM, self_->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam_)); *result_ = TRUE; return true;)
#define ON_WM_DRAWITEM_REFLECT() MFC_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, self_->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam_)); *result_ = TRUE; return true;)
// The id range covers every value because the control is handling its own notification and need
// not know which id its parent gave it.
#define ON_CONTROL_REFLECT(code, fn) {WM_REFLECT_BASE + WM_COMMAND, code, 0, 0xFFFFFFFFu, nullptr, MFC_HANDLER(self_->fn(); *result_ = 0; return true;)},
// The handler's return value only decides whether the notification is taken; this entry writes
// nothing to the result.
#define ON_CONTROL_REFLECT_EX(code, fn) {WM_REFLECT_BASE + WM_COMMAND, code, 0, 0xFFFFFFFFu, nullptr, MFC_HANDLER(return self_->fn() != FALSE;)},
// The result pointer goes to the handler, which is expected to set it; the entry does not preset a
// value.
#define ON_NOTIFY_REFLECT(code, fn) {WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0xFFFFFFFFu, nullptr, MFC_HANDLER(self_->fn(reinterpret_cast<NMHDR*>(lParam_), result_); return true;)},
#define ON_NOTIFY_REFLECT_EX(code, fn) {WM_REFLECT_BASE + WM_NOTIFY, code, 0, 0xFFFFFFFFu, nullptr, MFC_HANDLER(return self_->fn(reinterpret_cast<NMHDR*>(lParam_), result_) != FALSE;)},

// --- Commands and notifications from children -------------------------------------------------------
#define ON_MESSAGE(message, fn) MFC_ENTRY(message, *result_ = self_->fn(wParam_, lParam_); return true;)
// Needs a UINT variable with static lifetime, not a literal or an expression, because its address
// stays in the table for the whole run.
#define ON_REGISTERED_MESSAGE(messageVariable, fn) {kRegisteredMessageEntry, 0, 0, 0, &(messageVariable), MFC_HANDLER(*result_ = self_->fn(wParam_, lParam_); return true;)},
#define ON_COMMAND(id, fn) {WM_COMMAND, 0, UINT(id), UINT(id), nullptr, MFC_HANDLER(self_->fn(); *result_ = 0; return true;)},
// One handler serves the whole inclusive range and is told which id fired, taken from the low half
// of wParam.
#define ON_COMMAND_RANGE(first, last, fn) {WM_COMMAND, 0, UINT(first), UINT(last), nullptr, MFC_HANDLER(self_->fn(UINT(LOWORD(wParam_))); *result_ = 0; return true;)},
#define ON_CONTROL(code, id, fn) {WM_COMMAND, UINT(code), UINT(id), UINT(id), nullptr, MFC_HANDLER(self_->fn(); *result_ = 0; return true;)},
#define ON_CONTROL_RANGE(code, first, last, fn) {WM_COMMAND, UINT(code), UINT(first), UINT(last), nullptr, MFC_HANDLER(self_->fn(UINT(LOWORD(wParam_))); *result_ = 0; return true;)},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
// Code 5 is also BN_DOUBLECLICKED and LBN_KILLFOCUS. Notification codes are unique only within one
// kind of control, so it is the id that keeps such rows apart.
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
// The cast to UINT lets a negative notification code be compared with NMHDR::code, which is
// unsigned.
#define ON_NOTIFY(code, id, fn) {WM_NOTIFY, UINT(code), UINT(id), UINT(id), nullptr, MFC_HANDLER(self_->fn(reinterpret_cast<NMHDR*>(lParam_), result_); return true;)},
#define ON_NOTIFY_RANGE(code, first, last, fn) {WM_NOTIFY, UINT(code), UINT(first), UINT(last), nullptr, MFC_HANDLER(self_->fn(UINT(reinterpret_cast<NMHDR*>(lParam_)->idFrom), reinterpret_cast<NMHDR*>(lParam_), result_); return true;)},
