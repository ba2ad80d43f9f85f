/*
 * Builds a flat grid whose texture coordinates pick out a turned, enlarged square of the picture
 * around the selection. A new selection only sets a flag; the next picture rebuilds the mesh, so
 * several selections between two pictures cost one rebuild and the last one wins.
 */
#include "FisheyeZoomView.h"

#include <cmath>
#include <mutex>

namespace vandrel {
namespace {
constexpr double kPi = 3.14159265358979323846;
}

FisheyeZoomView::FisheyeZoomView(HWND window)
    : FisheyeView(window), selection_{48.0 * std::cos(kPi / 4), 48.0 * std::sin(kPi / 4)} {}

void FisheyeZoomView::BuildMesh() {
    std::lock_guard<platform::SpinFlag> guard(lock);
    BuildMeshLocked();
}

// The caller holds the lock, which lets SetPicture rebuild within its own locked section.
void FisheyeZoomView::BuildMeshLocked() {
    positions_.clear();
    texCoords_.clear();
    const double a = std::atan2(selection_.z, selection_.x);
    const double ca = std::cos(a), sa = std::sin(a);
    // Scales the selection from 128 units to the grid's 20: the initial 33.94 becomes 5.30,
    // putting the square's centre at u = 15.30 / 20 = 0.765 and v = 0.235. Dividing c and r by 3
    // below makes the grid span a third of the texture, hence threefold enlargement.
    const double sx = 20.0 * selection_.x / 128.0, sz = 20.0 * selection_.z / 128.0;
    // Row and column offsets of a cell's two triangles, six vertices per cell.
    const int order[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int row = 0; row < 2 * kGridHalf; ++row)
        for (int column = 0; column < 2 * kGridHalf; ++column)
            for (const auto& o : order) {
                const double c = -kGridHalf + column + o[1];
                const double r = kGridHalf - row - o[0];
                positions_.insert(positions_.end(), {static_cast<float>(c), 0.f, static_cast<float>(r)});
                const double u = (c / 3 * ca - r / 3 * sa + sx + 10) / 20;
                const double v = 1 - (r / 3 * ca + c / 3 * sa + sz + 10) / 20;
                texCoords_.insert(texCoords_.end(), {static_cast<float>(u), static_cast<float>(v)});
            }
    meshChanged_ = true;
    Touch();
}

void FisheyeZoomView::SetPicture(const uint8_t* planes, size_t length, int width, int height,
                                const platform::window::PictureColour& colour) {
    {
        std::lock_guard<platform::SpinFlag> guard(lock);
        if (rebuild_) {
            BuildMeshLocked();
            rebuild_ = false;
        }
    }
    FisheyeView::SetPicture(planes, length, width, height, colour);
}

void FisheyeZoomView::OnZoomSelect(const FisheyeSelection& selection) {
    std::lock_guard<platform::SpinFlag> guard(lock);
    selection_ = selection;
    rebuild_ = true;
}

FisheyeSelection FisheyeZoomView::selection() {
    std::lock_guard<platform::SpinFlag> guard(lock);
    return selection_;
}

void FisheyeZoomView::PrepareMatrices() {
    SetModel(0.f, -90.f, 0.f);
    const float eye[3] = {0.f, -10.f, 0.f}, centre[3] = {0.f, 1.f, 0.f}, up[3] = {0.f, 0.f, 1.f};
    LookAt(view, eye, centre, up);
    Perspective(projection, 1.f, kFarPlane, static_cast<float>(viewportWidth_) / viewportHeight_);
    // Must follow Perspective, since these slots replace values it wrote.
    projection[1] = 0.f;
    projection[5] = 8.f / 7.f;
    projection[9] = -1.f / 7.f;
    projection[13] = 0.f;
}

} // namespace vandrel
