/*
 * Draws the round picture flat on a disc and lets a square marker be dragged over it. Window calls
 * record pointer points under the lock; the tracking thread turns the gap between the last and the
 * current point into a move of the selection, then sends the selection to the zoom window with the
 * lock released. A move just flags the overlay, SetPicture repaints it before storing the next
 * picture, and the base class fetches it through TakeOverlay while drawing. Start joins an earlier
 * thread before launching a new one, and methods ending in Locked expect the caller to hold the
 * lock.
 */
#include "FisheyeCircleView.h"

#include "platform/Tick.h"

#include <cmath>
#include <mutex>

namespace vandrel {
namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr float kDiscRadius = 100.f;
} // namespace

FisheyeCircleView::~FisheyeCircleView() { Stop(); }

void FisheyeCircleView::BuildMesh() {
    std::lock_guard<platform::SpinFlag> guard(lock);
    positions_.clear();
    texCoords_.clear();
    constexpr size_t vertices = 180 * 360 * 6;
    positions_.reserve(vertices * 3);
    texCoords_.reserve(vertices * 2);
    const int order[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int theta = 0; theta < 180; ++theta)
        for (int phi = 0; phi < 360; ++phi)
            for (const auto& o : order) {
                const double t = (theta + o[0]) * kPi / 180.0, p = (phi + o[1]) * kPi / 180.0;
                // The radius is 100 * cos(t): it shrinks from 100 to 0 at 90 degrees and then
                // turns negative, which puts the point on the opposite side, so the disc is
                // covered twice.
                const float x = static_cast<float>(kDiscRadius * std::cos(t) * std::cos(p));
                const float z = static_cast<float>(kDiscRadius * std::cos(t) * std::sin(p));
                positions_.insert(positions_.end(), {x, 0.f, z});
                // 200 is the disc's diameter, so the rim reaches the picture's edges: x = 100
                // gives u = 1, and z = 100 gives v = 0, the top row.
                texCoords_.insert(texCoords_.end(), {0.5f + x / 200.f, 0.5f - z / 200.f});
            }
    overlayCoords_ = texCoords_;
    meshChanged_ = true;
    Touch();
}

void FisheyeCircleView::Start() {
    Stop();
    BuildMesh();
    {
        std::lock_guard<platform::SpinFlag> guard(lock);
        std::fill(overlay_.begin(), overlay_.end(), 0);
        overlayUpload_ = true;
    }
    // Stop has just set this flag, and the send in TrackStep continues on the condition that it is
    // clear, so it is reset before the thread starts.
    stopping_ = false;
    trackingRun_ = true;
    trackingThread_ = std::thread(&FisheyeCircleView::TrackingThread, this);
}

void FisheyeCircleView::Stop() {
    // Set before the join so that a send still waiting in TrackStep sees its condition fail. The
    // caller must not hold the lock, which the thread may need to finish its pass.
    stopping_ = true;
    trackingRun_ = false;
    if (trackingThread_.joinable())
        trackingThread_.join();
}

void FisheyeCircleView::PrepareMatrices() {
    SetModel(0.f, 0.f, 0.f);
    // The eye looks along +y at the disc in the plane y = 0, with +z up and +x to the right, the
    // same directions that the pointer methods use for map coordinates.
    const float eye[3] = {0.f, -100.f, 0.f}, centre[3] = {0.f, 1.f, 0.f}, up[3] = {0.f, 0.f, 1.f};
    LookAt(view, eye, centre, up);
    Perspective(projection, 1.f, 205.f, static_cast<float>(viewportWidth_) / viewportHeight_);
}

void FisheyeCircleView::SetPicture(const uint8_t* planes, size_t length, int width, int height,
                                  const platform::window::PictureColour& colour) {
    {
        std::lock_guard<platform::SpinFlag> guard(lock);
        if (overlayRebuild_) {
            RebuildOverlayLocked();
            overlayRebuild_ = false;
        }
    }
    FisheyeView::SetPicture(planes, length, width, height, colour);
}

const uint8_t* FisheyeCircleView::TakeOverlay() {
    if (!overlayUpload_)
        return nullptr;
    // Draw calls this with the lock held and uploads from the returned pointer before letting go;
    // clearing the flag makes the next draw reuse the texture.
    overlayUpload_ = false;
    return overlay_.data();
}

bool FisheyeCircleView::InMarker(double px, double pz, double sx, double sz) {
    // The square is turned to face along the radius through the selection. For a selection at (33,
    // 33), the point (53, 53) is 20 off on both axes but 28.3 along the radius, beyond the half
    // side of 21, so it lies outside.
    const double a = std::atan2(sz, sx);
    const double dx = px - sx, dz = pz - sz;
    const double along = dx * std::cos(a) + dz * std::sin(a);
    const double across = -dx * std::sin(a) + dz * std::cos(a);
    return std::fabs(along) <= kMarkerHalf && std::fabs(across) <= kMarkerHalf;
}

void FisheyeCircleView::RebuildOverlayLocked() {
    for (int j = 0; j < kMapSize; ++j)
        for (int i = 0; i < kMapSize; ++i) {
            // Cell centres in map units, with row 0 at the top: i = 0 gives px = -63.5 and j = 0
            // gives pz = 63.5.
            const double px = i - kMapHalf + 0.5, pz = kMapHalf - j - 0.5;
            const bool cyan = markerShown_ && std::hypot(px, pz) <= kMapHalf &&
                              InMarker(px, pz, selection_.x, selection_.z);
            uint8_t* cell = &overlay_[static_cast<size_t>((j * kMapSize + i) * 3)];
            cell[0] = 0;
            cell[1] = cyan ? 255 : 0;
            cell[2] = cyan ? 255 : 0;
        }
    overlayUpload_ = true;
    Touch();
}

void FisheyeCircleView::OnButtonDown(int x, int y) {
    std::lock_guard<platform::SpinFlag> guard(lock);
    const double halfW = viewportWidth_ / 2.0, halfH = viewportHeight_ / 2.0;
    // Window pixels become map units from the centre: in a view 640 wide, x = 480 gives (480 -
    // 320) / 320 * 64 = 32. A press outside the circle or the marker leaves the state as it was.
    const double mx = (x - halfW) / halfW * kMapHalf, mz = (halfH - y) / halfH * kMapHalf;
    if (std::hypot(mx, mz) > kMapHalf || !InMarker(mx, mz, selection_.x, selection_.z))
        return;
    dragging_ = true;
    lastKnown_ = true;
    lastX_ = x;
    lastY_ = y;
    currentKnown_ = false;
    clearAfterMove_ = false;
}

void FisheyeCircleView::OnMouseMove(int x, int y) {
    std::lock_guard<platform::SpinFlag> guard(lock);
    // An ended preset still on its way keeps its point; a press starts a drag of the user's own.
    if (!lastKnown_ || clearAfterMove_)
        return;
    const int fromX = currentKnown_ ? currentX_ : lastX_, fromY = currentKnown_ ? currentY_ : lastY_;
    // Small jitter is dropped: a move of 4 pixels is ignored and one of 5 is taken, measured from
    // the last recorded point or, before the first move, from the press.
    if (std::abs(x - fromX) > 4 || std::abs(y - fromY) > 4) {
        currentX_ = x;
        currentY_ = y;
        currentKnown_ = true;
    }
}

void FisheyeCircleView::OnButtonUp() { ClearPointer(); }

void FisheyeCircleView::ClearPointer() {
    std::lock_guard<platform::SpinFlag> guard(lock);
    ClearPointerLocked();
}

void FisheyeCircleView::ClearPointerLocked() {
    dragging_ = false;
    lastKnown_ = currentKnown_ = false;
    clearAfterMove_ = false;
}

void FisheyeCircleView::SetHover(bool hover) {
    std::lock_guard<platform::SpinFlag> guard(lock);
    hover_ = hover;
}

void FisheyeCircleView::OnCircleSelect(double z, double x) {
    std::lock_guard<platform::SpinFlag> guard(lock);
    // A selection acts as a toggle: with a marker on show it hides the marker and ignores the
    // given point.
    if (markerShown_) {
        markerShown_ = false;
    } else {
        selection_ = {x, z};
        markerShown_ = true;
    }
    RebuildOverlayLocked();
}

void FisheyeCircleView::BeginPreset(int x, int y) {
    std::lock_guard<platform::SpinFlag> guard(lock);
    selection_ = {33.0, 33.0};
    markerShown_ = true;
    RebuildOverlayLocked();
    const double halfW = viewportWidth_ / 2.0, halfH = viewportHeight_ / 2.0;
    // The inverse of the mapping in OnButtonDown: in a view 640 wide, map x 33 becomes pixel 320 +
    // 165 = 485. With the target as the current point, the next TrackStep sees an ordinary drag.
    lastX_ = static_cast<int>(halfW + 33.0 * halfW / kMapHalf);
    lastY_ = static_cast<int>(halfH - 33.0 * halfH / kMapHalf);
    lastKnown_ = true;
    dragging_ = true;
    currentX_ = x;
    currentY_ = y;
    currentKnown_ = true;
    clearAfterMove_ = false;
}

void FisheyeCircleView::EndPreset() {
    std::lock_guard<platform::SpinFlag> guard(lock);
    // The tracking thread moves the selection on its own time: idle, it looks for a point only
    // every 150 ms, and a busy machine wakes it later still. Clearing before it has moved would
    // lose the preset.
    const bool moved = !dragging_ || !lastKnown_ || !currentKnown_ ||
                       (std::abs(currentX_ - lastX_) <= 1 && std::abs(currentY_ - lastY_) <= 1);
    // The one-pixel test matches the one in TrackStep. A gap that TrackStep would skip must count
    // as moved, or the deferred clearing would wait for a move that does not come.
    if (moved)
        ClearPointerLocked();
    else
        clearAfterMove_ = true;
}

int FisheyeCircleView::TrackStep() {
    FisheyeSelection moved;
    {
        std::lock_guard<platform::SpinFlag> guard(lock);
        if (!lastKnown_ || !currentKnown_)
            return 150;
        if (std::abs(currentX_ - lastX_) <= 1 && std::abs(currentY_ - lastY_) <= 1)
            return 5;
        if (!dragging_)
            return 5;
        const double halfW = viewportWidth_ / 2.0, halfH = viewportHeight_ / 2.0;
        // Ten pixels in a view 640 wide move the selection by 10 * 64 / 320 = 2 units. z is
        // subtracted because window y grows downwards.
        selection_.x += (currentX_ - lastX_) * kMapHalf / halfW;
        selection_.z -= (currentY_ - lastY_) * kMapHalf / halfH;
        const double radius = std::hypot(selection_.x, selection_.z);
        // Past the limit the selection is pulled back along its own direction: (48, 36) has radius
        // 60 and becomes (38.4, 28.8).
        if (radius > kSelectionLimit) {
            selection_.x *= kSelectionLimit / radius;
            selection_.z *= kSelectionLimit / radius;
        }
        lastX_ = currentX_;
        lastY_ = currentY_;
        if (clearAfterMove_)
            ClearPointerLocked();
        overlayRebuild_ = true;
        Touch();
        moved = selection_;
    }
    // Sent without the lock: the zoom window's procedure runs on the dispatch thread, which may
    // itself be waiting for this view.
    if (const HWND zoom = zoomWindow.load())
        platform::message::SendMessageWhile(zoom, ZoomSelectMessage, 0, reinterpret_cast<LPARAM>(&moved),
                                            [this] { return !stopping_.load(); });
    return 0;
}

void FisheyeCircleView::TrackingThread() {
    while (trackingRun_) {
        const int sleepMs = TrackStep();
        // Sleeping in slices of 5 ms lets Stop end an idle wait of 150 ms early.
        for (int slept = 0; slept < sleepMs && trackingRun_; slept += 5)
            platform::SleepMs(5);
    }
}

FisheyeSelection FisheyeCircleView::selection() {
    std::lock_guard<platform::SpinFlag> guard(lock);
    return selection_;
}

bool FisheyeCircleView::markerShown() {
    std::lock_guard<platform::SpinFlag> guard(lock);
    return markerShown_;
}

bool FisheyeCircleView::dragging() {
    std::lock_guard<platform::SpinFlag> guard(lock);
    return dragging_;
}

std::vector<uint8_t> FisheyeCircleView::overlay() {
    std::lock_guard<platform::SpinFlag> guard(lock);
    return overlay_;
}

} // namespace vandrel
