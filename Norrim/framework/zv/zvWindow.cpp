/*
 * Turns the toolkit window into a frameless top-level one. Creation builds the controls and
 * elements, strips the system styles and then adds the hit areas that stand in for a caption. From
 * then on sizing lays these areas out, and hit testing answers with their codes, so Windows itself
 * carries out the dragging. The close box is routed through the system command for closing.
 */
#include "zvWindow.h"

#include "zvUINcHit.h"

namespace {

// The frame's corners, each twice, clockwise from the top-left and back.
void FramePoints(const RECT& r, POINT out[9]) {
    // The doubled corners make edges of zero length, so the outline is still a plain rectangle.
    const POINT tl{r.left, r.top}, tr{r.right, r.top}, br{r.right, r.bottom}, bl{r.left, r.bottom};
    const POINT points[9] = {tl, tr, tr, br, br, bl, bl, tl, tl};
    for (int i = 0; i < 9; ++i) out[i] = points[i];
}

}  // namespace

BEGIN_MESSAGE_MAP(zvWindow, zvWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_GETMINMAXINFO()
    ON_WM_SYSCOMMAND()
    ON_COMMAND(165, OnCloseBox)
END_MESSAGE_MAP()

zvWindow::~zvWindow() {
    if (m_hWnd) DestroyWindow();
    DeleteNcHitAreas();
}

void zvWindow::DeleteNcHitAreas() {
    for (zvUINcHit* area : ncHitAreas_) delete area;
    // Both OnDestroy and the destructor come here; the emptied list makes the second call do
    // nothing.
    ncHitAreas_.clear();
}

void zvWindow::StripFrame() {
    const DWORD keep = WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    ::SetWindowLong(m_hWnd, GWL_STYLE, LONG(GetStyle() & keep));
    ::SetWindowLong(m_hWnd, GWL_EXSTYLE, 0);
    // Windows caches the frame, so changed styles take effect only after a call with
    // SWP_FRAMECHANGED.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
}

void zvWindow::CreateNcHitAreas() {
    const RECT caption{0, 0, designRect_.right - designRect_.left, 32};
    ncHitAreas_.push_back(new zvUINcHit(&caption, this));
}

void zvWindow::LayoutNcHitAreas(int width, int height) {
    const int dw = designRect_.right - designRect_.left;
    const int dh = designRect_.bottom - designRect_.top;
    for (zvUINcHit* area : ncHitAreas_) area->Layout(width, height, dw, dh, 0);
}

void zvWindow::OnSizeStateChanged() {}

void zvWindow::DrawFrame(CDC* dc, const RECT* client) {
    if (!dc || !client) return;
    POINT points[9];
    FramePoints(*client, points);
    CPen pen(PS_SOLID, 2, kFrameColour);
    CPen* oldPen = dc->SelectObject(&pen);
    HGDIOBJ oldBrush = dc->SelectObject(::GetStockObject(NULL_BRUSH));
    dc->Polygon(points, 9);
    // The old objects go back before the CPen destructor deletes the pen.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void zvWindow::ApplyWindowRegion() {
    CRect window;
    GetWindowRect(&window);
    // Once the frame is stripped, the window and client origins coincide, so client coordinates
    // serve as the window-relative ones that SetWindowRgn expects.
    ScreenToClient(&window);
    POINT points[9];
    FramePoints(window, points);
    // After a successful call the system owns the region, so it is not deleted here.
    SetWindowRgn(::CreatePolygonRgn(points, 9, ALTERNATE), TRUE);
}

int zvWindow::NcHitTest(const POINT* p) {
    int code = -2;
    // The search runs backwards so that an area added later wins where two overlap. Right and
    // bottom edges are outside: in an area from 0 to 32, y = 31 hits and y = 32 does not.
    for (auto it = ncHitAreas_.rbegin(); it != ncHitAreas_.rend(); ++it) {
        const RECT& r = (*it)->GetRect();
        if (p->x >= r.left && p->x < r.right && p->y >= r.top && p->y < r.bottom) {
            code = (*it)->GetHitCode();
            break;
        }
    }
    // A sizing code such as HTLEFT turns into HTCLIENT here, so a maximised window cannot be
    // resized at its edges.
    if (IsZoomed() && code != -2 && code != int(HTCAPTION)) code = int(HTCLIENT);
    return code;
}

void zvWindow::PostNcDestroy() { delete this; }

int zvWindow::OnCreate(LPCREATESTRUCT cs) {
    // Calls zvWndBase directly, because zvWnd::OnCreate would also run CreateControls and BuildUI
    // and they would then run twice. Returning -1 makes the window creation fail.
    if (zvWndBase::OnCreate(cs) == -1) return -1;
    if (!CreateControls()) return -1;
    BuildUI();
    StripFrame();
    CreateNcHitAreas();
    return 0;
}

void zvWindow::OnDestroy() {
    DeleteNcHitAreas();
    zvWndBase::OnDestroy();
}

void zvWindow::OnSize(UINT type, int cx, int cy) {
    zvWnd::OnSize(type, cx, cy);
    // The hit areas are kept outside the element tree, so the layout in zvWnd::OnSize does not
    // reach them.
    LayoutNcHitAreas(cx, cy);
}

// TRUE tells Windows the background is done; painting copies a finished picture over it, and
// erasing first would flicker.
BOOL zvWindow::OnEraseBkgnd(CDC*) { return TRUE; }

void zvWindow::OnGetMinMaxInfo(MINMAXINFO* info) {
    CWnd::OnGetMinMaxInfo(info);
    // SM_CYFULLSCREEN leaves out the caption height; adding it back lets the frameless window fill
    // the whole work area.
    info->ptMaxSize = POINT{::GetSystemMetrics(SM_CXFULLSCREEN),
                            ::GetSystemMetrics(SM_CYFULLSCREEN) + ::GetSystemMetrics(SM_CYCAPTION)};
    info->ptMinTrackSize = POINT{designRect_.right - designRect_.left, designRect_.bottom - designRect_.top};
}

void zvWindow::OnSysCommand(UINT id, LPARAM lParam) {
    // Dragging the caption of a maximised window goes on like sizing (the rule of Windows 7 and
    // later, the only systems here).
    if (id == 0xF012 || (id >= 0xF001 && id <= 0xF008)) {
        CWnd::OnSysCommand(id, lParam);
        if (m_hWnd && IsZoomed()) OnSizeStateChanged();
        return;
    }
    if (id == SC_MAXIMIZE || id == 0xF032 || id == SC_RESTORE || id == 0xF122) {
        // The base call changes the window state first, so that the hook sees the new one.
        CWnd::OnSysCommand(id, lParam);
        if (m_hWnd) OnSizeStateChanged();
        return;
    }
    CWnd::OnSysCommand(id, lParam);
}

// Posted, so the command handler returns before closing starts, and the request takes the same
// path as the system menu's Close.
void zvWindow::OnCloseBox() { PostMessage(WM_SYSCOMMAND, SC_CLOSE); }
