#pragma once
// zvWindow: a top-level toolkit window without system frame: its top 32 pixels drag it (caption
// hit areas, not children of the root), its shape is its rectangle, and a 2-pixel frame in
// RGB(0, 132, 155) is drawn over its picture. A zvWindow made with new deletes itself when its
// window is gone (modal windows do not: they live on their caller's stack).
#include "zvWnd.h"

#include <vector>

class zvUINcHit;

class zvWindow : public zvWnd {
public:
    zvWindow() = default;
    ~zvWindow() override;

    // Keeps only WS_VISIBLE, WS_CLIPSIBLINGS, WS_CLIPCHILDREN, WS_SYSMENU and the box styles.
    virtual void StripFrame();
    // One caption area over (0, 0, design width, 32), anchors 7.
    virtual void CreateNcHitAreas();
    virtual void LayoutNcHitAreas(int width, int height);
    // After maximising, restoring and sizing: a hook; nothing here.
    virtual void OnSizeStateChanged();

    void DrawFrame(CDC* dc, const RECT* client) override;
    void ApplyWindowRegion() override;
    // The code of the last caption area under the point, -2 when none; only HTCAPTION and
    // HTCLIENT while maximised.
    int NcHitTest(const POINT* clientPoint) override;
    void PostNcDestroy() override;

    const std::vector<zvUINcHit*>& NcHitAreas() const { return ncHitAreas_; }
    static constexpr COLORREF kFrameColour = RGB(0, 132, 155);

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnCloseBox();
    void DeleteNcHitAreas();

    std::vector<zvUINcHit*> ncHitAreas_;

    DECLARE_MESSAGE_MAP()
};
