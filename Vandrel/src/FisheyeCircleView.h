#pragma once
#include "FisheyeMessages.h"
#include "FisheyeView.h"

#include <thread>

namespace vandrel {

// The whole circle of the picture on a flat disc, with a cyan marker over the region that the
// zoom view magnifies; dragging the marker moves that region.
class FisheyeCircleView final : public FisheyeView {
public:
    static constexpr int kMapSize = 128;
    static constexpr double kMapHalf = 64.0;
    static constexpr double kSelectionLimit = 48.0;
    static constexpr double kMarkerHalf = 21.0;
    static constexpr size_t kOverlayBytes = kMapSize * kMapSize * 3;

    explicit FisheyeCircleView(HWND window) : FisheyeView(window) {}
    ~FisheyeCircleView() override;

    // Builds the disc and an empty overlay and starts the tracking thread.
    void Start();
    void Stop();
    void BuildMesh();

    void SetPicture(const uint8_t* planes, size_t length, int width, int height,
                    const platform::window::PictureColour& colour) override;

    // Window procedure side; each takes the lock.
    void OnButtonDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnButtonUp();
    void SetHover(bool hover);
    void OnCircleSelect(double z, double x);
    // Puts the marker at (33, 33) and drags it from there to window point (x, y).
    void BeginPreset(int x, int y);
    // Clears the pointer state of a preset once the tracking thread has moved the selection to its
    // point: at once when it has, else right after that move.
    void EndPreset();
    void ClearPointer();

    // One pass of the tracking thread; returns how long to sleep. Sends the new selection to the
    // zoom window outside the lock.
    int TrackStep();

    // Whether map point (px, pz) lies in the marker square of a selection at (sx, sz).
    static bool InMarker(double px, double pz, double sx, double sz);

    FisheyeSelection selection();
    bool markerShown();
    bool dragging();
    std::vector<uint8_t> overlay();

    std::atomic<HWND> zoomWindow{0};

protected:
    void PrepareMatrices() override;
    bool hasOverlay() const override { return true; }
    const uint8_t* TakeOverlay() override;

private:
    void RebuildOverlayLocked();
    void ClearPointerLocked();
    void TrackingThread();

    FisheyeSelection selection_{0.0, 0.0};
    std::vector<uint8_t> overlay_ = std::vector<uint8_t>(kOverlayBytes, 0);
    bool overlayUpload_ = true;
    bool overlayRebuild_ = false;
    bool markerShown_ = false;
    bool dragging_ = false;
    bool hover_ = false;
    bool lastKnown_ = false, currentKnown_ = false;
    bool clearAfterMove_ = false;
    int lastX_ = 0, lastY_ = 0, currentX_ = 0, currentY_ = 0;

    std::thread trackingThread_;
    std::atomic<bool> trackingRun_{false};
    std::atomic<bool> stopping_{false};
};

} // namespace vandrel
