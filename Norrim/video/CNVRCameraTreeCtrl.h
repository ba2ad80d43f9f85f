#pragma once
// CNVRCameraTreeCtrl: the camera tree of the camera manager: one root item, the device id, and
// under it one item per channel, text 303004 followed by the channel number ("通道1"). Filled
// once, when it is made, with the skin's picture 4607 when the skin has one.
#include "platform/mfc/CTreeCtrl.h"

class CNVRCameraTreeCtrl : public CTreeCtrl {
public:
    static constexpr int kImageId = 4607;
    static constexpr int kChannelPrefixText = 303004;

    // The channel number of an item text: the number after text 303004 (whatever that text's
    // length, so that every language works); 0 for any other text.
    static int ChannelOfItemText(const CString& text);

protected:
    int OnCreate(LPCREATESTRUCT cs);

    CImageList m_images;

    DECLARE_MESSAGE_MAP()
};
