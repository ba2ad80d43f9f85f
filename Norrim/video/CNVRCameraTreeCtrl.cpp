/*
 * Builds the camera tree once, in OnCreate, and turns item texts back into channel numbers. The
 * two halves must agree: OnCreate composes a channel text as language prefix plus decimal number,
 * and ChannelOfItemText takes that same prefix off again, so the item text is the only place where
 * the tree keeps the channel.
 */
#include "CNVRCameraTreeCtrl.h"

#include "framework/CNorrimApp.h"
#include "framework/PageControls.h"
#include "framework/zv/CLanguage.h"
#include "framework/zv/zvUIMangr.h"

BEGIN_MESSAGE_MAP(CNVRCameraTreeCtrl, CTreeCtrl)
    ON_WM_CREATE()
END_MESSAGE_MAP()

int CNVRCameraTreeCtrl::ChannelOfItemText(const CString& itemText) {
    CString text = itemText;
    text.Trim();
    CString prefix = GetLangText(kChannelPrefixText);
    prefix.Trim();
    // An empty prefix is refused, or else a plain short number would pass as a channel.
    if (prefix.IsEmpty() || text.GetLength() <= prefix.GetLength() || text.Left(prefix.GetLength()) != prefix) return 0;
    const CString number = text.Mid(prefix.GetLength());
    // Channel numbers have at most three digits (a device has at most 255 channels).
    if (number.GetLength() > 3) return 0;
    int n = 0;
    for (int i = 0; i < number.GetLength(); ++i) {
        if (number[i] < L'0' || number[i] > L'9') return 0;
        // With the digits 1, 2 and 8, n goes 1, 12, 128.
        n = n * 10 + (number[i] - L'0');
    }
    return n;
}

int CNVRCameraTreeCtrl::OnCreate(LPCREATESTRUCT cs) {
    if (CTreeCtrl::OnCreate(cs) == -1) return -1;
    SetBkColor(0xF0F0F0);
    SetTextColor(0);
    // A tree without the picture works without pictures.
    if (const QImage* strip = GetUIManager()->FindImage(kImageId); strip && !strip->isNull()) {
        const int side = strip->height();
        if (m_images.Create(side, side, ILC_COLOR32, 0, 2) && m_images.Add(*strip) >= 0) SetImageList(&m_images, TVSIL_NORMAL);
    }
    DeleteAllItems();
    const CNorrimApp& app = GetNorrimApp();
    HTREEITEM root = InsertItem(app.m_strDeviceId, 0, 0, TVI_ROOT, TVI_LAST);
    const CString prefix = GetLangText(kChannelPrefixText);
    for (int n = 1; n <= app.m_nChannelCount; ++n) {
        InsertItem(prefix + page::Decimal(n), 0, 0, root, TVI_LAST);
        // An item without children cannot be expanded, so this follows an insert.
        Expand(root, TVE_EXPAND);
    }
    return 0;
}
