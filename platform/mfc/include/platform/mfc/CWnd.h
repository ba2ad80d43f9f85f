#pragma once
// CWnd: a window object and the window it owns. The window is a Qt widget; its messages (made from
// Qt events, posted, sent or set off by timers) reach WindowProc, which looks them up in the
// message maps (OnWndMsg) and leaves the rest to default processing (DefWindowProc), where the
// widget's own Qt behaviour runs. Subclassing an existing window (SubclassWindow, DDX_Control)
// routes its messages through a new object, whose DefWindowProc reaches what handled them before.
//
// Lifetime: the object may outlive its window (DestroyWindow, or a window closed by the user);
// the window never outlives the object: destroying the object destroys its window. Everything
// runs on the GUI thread.
#include "platform/mfc/CDC.h"
#include "platform/mfc/MessageBox.h"
#include "platform/mfc/MessageMap.h"
#include "platform/mfc/WindowApi.h"

class CFont;
class CMenu;

class TARSEL_EXPORT CWnd {
public:
    CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd();

    HWND m_hWnd = 0;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The object that handles a window's messages; windows made from a dialog template without an
    // object of their own answer a plain object of their kind (CButton, CEdit ...). Null when the
    // handle names no window.
    static CWnd* FromHandle(HWND window);
    static CWnd* FromHandlePermanent(HWND window);
    // The message this thread is handling (null outside a window procedure).
    static const MSG* CurrentMessage();

    // --- Creation and destruction ------------------------------------------------------------
    // Class names are those registered (RegisterClass, AfxRegisterClass) or a control class:
    // "BUTTON", "EDIT", "STATIC", "COMBOBOX", "LISTBOX", "SysListView32", "SysTreeView32",
    // "SysHeader32", "SysIPAddress32", "SysDateTimePick32", "msctls_trackbar32",
    // "msctls_progress32". Creation runs PreCreateWindow, PreSubclassWindow, WM_CREATE (-1 fails
    // it), then WM_SIZE; a window with WS_VISIBLE is shown.
    virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, void* context = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style,
                  const RECT& rect, CWnd* parent, UINT id, LPVOID param = nullptr);
    // WM_DESTROY to the window and then to its children, WM_NCDESTROY children first, then the
    // handle is freed and PostNcDestroy runs.
    virtual BOOL DestroyWindow();
    BOOL SubclassWindow(HWND window);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();
    BOOL Attach(HWND window) { return SubclassWindow(window); }
    HWND Detach() { return UnsubclassWindow(); }

    // --- Overridables ------------------------------------------------------------------------
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual void PreSubclassWindow();
    virtual void PostNcDestroy();
    // Called for messages taken from the queue (input, posted messages, timers) before they are
    // dispatched, from the target window up to its top-level window; TRUE swallows the message.
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification the control itself sent, reflected back to it by its parent.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Default processing of the message being handled.
    LRESULT Default();

    // --- Messages ---------------------------------------------------------------------------
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // --- State -------------------------------------------------------------------------------
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    CWnd* GetParent() const;
    CWnd* GetOwner() const { return GetParent(); }
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int id) const;
    CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;
    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;
    int GetWindowText(LPTSTR buffer, int capacity) const;
    int GetWindowTextLength() const;
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    void SetDlgItemText(int id, LPCTSTR text);
    int GetDlgItemText(int id, CString& text) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void CheckRadioButton(int first, int last, int check);

    // --- Geometry --------------------------------------------------------------------------------
    void GetClientRect(LPRECT rect) const;
    void GetWindowRect(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    // Centres on the parent, or on the work area of the screen when there is none.
    void CenterWindow(CWnd* alternateOwner = nullptr);
    int SetWindowRgn(HRGN region, BOOL redraw) { return ::SetWindowRgn(m_hWnd, region, redraw); }

    // --- Visibility, input, focus ---------------------------------------------------------------
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    int MessageBox(LPCTSTR text, LPCTSTR caption = nullptr, UINT type = MB_OK);

    // --- Painting ---------------------------------------------------------------------------------
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT rect = nullptr, CRgn* region = nullptr, UINT flags = 0x0001 | 0x0100 | 0x0004);
    CDC* GetDC();
    int ReleaseDC(CDC* dc);

    // --- Timers ------------------------------------------------------------------------------
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // --- Modal loops ------------------------------------------------------------------------------
    // Runs a nested event loop on this thread until EndModalLoop; returns its code. A loop ended
    // before it starts returns at once.
    int RunModalLoop(DWORD flags = 0);
    virtual void EndModalLoop(int result);
    BOOL ContinueModal() const { return modalRunning_; }
    // Forgets an end of the modal loop left from before; modal runs call it before they create
    // their window, so that an end requested while the window is being made still counts.
    void PrepareModalLoop() { m_nModalResult = -1; modalEndedEarly_ = false; }
    int m_nModalResult = -1;

protected:
    // The message maps of CWnd itself: the ones every class reaches last.
    static const ::MessageMap* GetThisMessageMap();
    virtual const ::MessageMap* GetMessageMap() const;

    // Handlers named by the ON_WM_ macros; each does the default processing of its message.
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnNcDestroy();
    void OnClose();
    void OnPaint();
    void OnNcPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnSize(UINT type, int cx, int cy);
    void OnMove(int x, int y);
    void OnTimer(UINT_PTR id);
    void OnShowWindow(BOOL show, UINT status);
    void OnEnable(BOOL enable);
    void OnSetFocus(CWnd* previous);
    void OnKillFocus(CWnd* next);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    BOOL OnNcActivate(BOOL active);
    void OnCancelMode();
    void OnSysColorChange();
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnWindowPosChanged(WINDOWPOS* pos);
    void OnSysCommand(UINT id, LPARAM lParam);
    LRESULT OnNcHitTest(CPoint point);
    UINT OnGetDlgCode();
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT key, UINT repeat, UINT flags);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnNcMouseMove(UINT hitTest, CPoint point);
    void OnMouseLeave();
    void OnMouseHover(UINT flags, CPoint point);
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind);

    // Passes a notification back to the control that sent it (see OnChildNotify).
    static BOOL ReflectChildNotify(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

private:
    bool modalRunning_ = false;
    bool modalEndedEarly_ = false;
    void* modalLoop_ = nullptr;
    friend struct WindowHostAccess;
};

// A scroll bar, as handed to OnHScroll and OnVScroll (sliders arrive as it too).
class TARSEL_EXPORT CScrollBar : public CWnd {};
