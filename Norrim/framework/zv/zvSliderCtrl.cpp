/*
 * Replaces the look of a slider's thumb and channel through custom draw. OnCustomDraw asks for the
 * item stages, sends the thumb and the channel to their own methods and leaves the other parts to
 * the control. To look transparent, the channel step puts a picture of the parent behind the
 * slider; snapshot_ keeps that picture between paints and is taken again when the client size
 * changes.
 */
#include "zvSliderCtrl.h"

#include "zvUIMangr.h"

#include "platform/mfc/ImageSupport.h"

BEGIN_MESSAGE_MAP(zvSliderCtrl, CSliderCtrl)
    ON_WM_CREATE()
    ON_WM_ERASEBKGND()
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

int zvSliderCtrl::OnCreate(LPCREATESTRUCT cs) { return CWnd::OnCreate(cs) == -1 ? -1 : 0; }

// Nothing is erased, as DrawChannel lays the parent's picture over the client area.
BOOL zvSliderCtrl::OnEraseBkgnd(CDC*) { return FALSE; }

void zvSliderCtrl::OnCustomDraw(NMHDR* header, LRESULT* result) {
    auto* draw = reinterpret_cast<NMCUSTOMDRAW*>(header);
    // Without this answer the control sends no item stages, and neither part below would be drawn
    // here.
    if (draw->dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (draw->dwDrawStage == CDDS_ITEMPREPAINT) {
        if (draw->dwItemSpec == TBCD_THUMB) {
            DrawThumb(draw);
            *result = CDRF_SKIPDEFAULT;
            return;
        }
        if (draw->dwItemSpec == TBCD_CHANNEL) {
            DrawChannel(draw);
            *result = CDRF_SKIPDEFAULT;
            return;
        }
    }
    *result = CDRF_DODEFAULT;
}

void zvSliderCtrl::DrawThumb(const NMCUSTOMDRAW* draw) {
    const int frame = (draw->uItemState & CDIS_SELECTED) ? 2 : (draw->uItemState & CDIS_HOT) ? 1 : 0;
    if (const QImage* image = GetUIManager()->FindImage(thumbImageId_)) {
        // The image is a row of four equal frames, of which 0 to 2 are used: at a width of 44, a
        // selected thumb takes 22 to 33.
        const int fw = image->width() / 4;
        const RECT source{frame * fw, 0, frame * fw + fw, image->height()};
        ::DrawImage(draw->hdc, *image, draw->rc, &source);
        return;
    }
    GetUIManager()->DrawButtonFace(draw->hdc, &draw->rc, frame);
}

void zvSliderCtrl::DrawChannel(const NMCUSTOMDRAW* draw) {
    CWnd* parent = GetParent();
    CRect client;
    GetClientRect(&client);
    CRect window;
    GetWindowRect(&window);
    if (parent) parent->ScreenToClient(&window);
    if (parent && (snapshot_.IsEmpty() || snapshot_.Width() != client.Width() || snapshot_.Height() != client.Height())) {
        // Create refuses while a DC is held, so the old picture is released first.
        snapshot_.Release();
        HDC parentDc = ::GetDC(parent->m_hWnd);
        snapshot_.Create(parentDc, client.Width(), client.Height());
        ::BitBlt(snapshot_, 0, 0, client.Width(), client.Height(), parentDc, window.left, window.top, SRCCOPY);
        ::ReleaseDC(parent->m_hWnd, parentDc);
    }
    HDC dc = draw->hdc;
    // What is already on the DC is saved before the snapshot covers it, then combined with AND:
    // its white pixels let the parent show through and its black ones stay black.
    zvMemDC drawn(dc, client.Width(), client.Height());
    ::BitBlt(drawn, 0, 0, client.Width(), client.Height(), dc, 0, 0, SRCCOPY);
    ::BitBlt(dc, 0, 0, client.Width(), client.Height(), snapshot_, 0, 0, SRCCOPY);
    const COLORREF oldBk = ::SetBkColor(dc, RGB(0, 0, 0));
    const COLORREF oldText = ::SetTextColor(dc, RGB(255, 255, 255));
    ::BitBlt(dc, 0, 0, client.Width(), client.Height(), drawn, 0, 0, SRCAND);
    ::SetBkColor(dc, oldBk);
    ::SetTextColor(dc, oldText);
    RECT channel = draw->rc;
    // The longer side tells the direction: a channel 100 wide and 4 high becomes 8 high, while an
    // upright one widens by 1 pixel on each side.
    if (channel.right - channel.left < channel.bottom - channel.top) {
        channel.left -= 1;
        channel.right += 1;
    } else {
        channel.top -= 2;
        channel.bottom += 2;
    }
    ::DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
}
