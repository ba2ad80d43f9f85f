#pragma once
#include "FisheyeMessages.h"
#include "FisheyeView.h"

namespace vandrel {

// A magnified square of the circle around the selection, turned to the selection's angle.
class FisheyeZoomView final : public FisheyeView {
public:
    static constexpr int kGridHalf = 10;

    explicit FisheyeZoomView(HWND window);

    void BuildMesh();
    void SetPicture(const uint8_t* planes, size_t length, int width, int height,
                    const platform::window::PictureColour& colour) override;
    // ZoomSelectMessage: kept and applied to the mesh at the next picture.
    void OnZoomSelect(const FisheyeSelection& selection);
    FisheyeSelection selection();

    // The main window, told about clicks in this one.
    std::atomic<HWND> circleWindow{0};

protected:
    void PrepareMatrices() override;

private:
    void BuildMeshLocked();

    FisheyeSelection selection_;
    bool rebuild_ = false;
};

} // namespace vandrel
