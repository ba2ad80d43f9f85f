/*
 * Builds the curved meshes that unwrap the fisheye picture and animates the angles under which
 * they are seen. Setting a mode picks mesh, camera and projection, then starts a thread that calls
 * MotionStep about every 20 ms. Pointer calls merely record positions, times and flags under the
 * lock; MotionStep turns them into rotation, runs the unrolling animation of mode 4 and starts a
 * short coasting thread after a drag. Angle changes from drags and coasting are posted to the
 * window once the lock is released. Stop ends the motion thread first and then waits for the
 * coasting threads, because they use this object.
 */
#include "FisheyeDewarpView.h"

#include "FisheyeMessages.h"
#include "platform/Tick.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace vandrel {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

// Distance from the picture's centre grows linearly with theta, reaching the rim at 90 degrees.
// With theta 45 and phi 0 degrees, u is 0.5 + 0.25 = 0.75 and v is 0.5. The absolute value and the
// minimum keep rounding errors at the rim within 0 to 1.
void TexturePoint(double theta, double phi, float* u, float* v) {
    *u = static_cast<float>(std::min(1.0, std::fabs(0.5 + theta / kPi * std::cos(phi))));
    *v = static_cast<float>(std::min(1.0, std::fabs(0.5 - theta / kPi * std::sin(phi))));
}

// The two triangles of a cell whose corners are given in ring-major order a(0,0) b(1,0) c(1,1) d(0,1).
template <class Corner>
void PushCell(std::vector<float>& positions, std::vector<float>& texCoords, Corner corner) {
    const int order[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    // The corner function is called for all six vertices, so the two corners on the shared
    // diagonal are computed twice and no index buffer is needed. Vertices are appended; the
    // callers clear the vectors first.
    for (const auto& o : order) {
        float p[3], t[2];
        corner(o[0], o[1], p, t);
        positions.insert(positions.end(), p, p + 3);
        texCoords.insert(texCoords.end(), t, t + 2);
    }
}

} // namespace

// With radius 10 this is 180 / 125.66, about 1.43 degrees.
double FisheyeDewarpView::DegreesPerPixel() { return 180.0 / (4.0 * kPi * kRadius); }

FisheyeDewarpView::~FisheyeDewarpView() { Stop(); }

void FisheyeDewarpView::BuildHemisphereLocked() {
    positions_.clear();
    texCoords_.clear();
    // 15 rings of 60 cells with 6 vertices each make 5400.
    positions_.reserve(5400 * 3);
    texCoords_.reserve(5400 * 2);
    const double r = kRadius;
    for (int ring = 0; ring < 15; ++ring)
        for (int sector = 0; sector < 60; ++sector)
            PushCell(positions_, texCoords_, [&](int dr, int ds, float* p, float* t) {
                // Steps of 6 degrees take theta from the pole on +y to 90 degrees and phi once
                // round.
                const double theta = (ring + dr) * 6 * kDegree, phi = (sector + ds) * 6 * kDegree;
                p[0] = static_cast<float>(r * std::sin(theta) * std::cos(phi));
                p[1] = static_cast<float>(r * std::cos(theta));
                p[2] = static_cast<float>(r * std::sin(theta) * std::sin(phi));
                TexturePoint(theta, phi, &t[0], &t[1]);
            });
    meshChanged_ = true;
    Touch();
}

void FisheyeDewarpView::BuildCylinderLocked(bool mirrored) {
    const double r = kRadius;
    for (int ring = 0; ring < kGridRings; ++ring)
        for (int sector = 0; sector < kGridSectors; ++sector) {
            // theta runs from 6 to 90 degrees, leaving out the innermost ring, and phi from 90 to
            // 450. The 61st column repeats the place of the first, so the last cell closes the
            // band without wrapping an index.
            const double theta = (6 + ring * 6) * kDegree, phi = (90 + sector * 6) * kDegree;
            float* g = grid_[ring][sector];
            g[0] = static_cast<float>((mirrored ? -r : r) * std::cos(phi));
            g[1] = static_cast<float>(r * std::sin(phi));
            // Height is the arc length r * theta, lowered by half a radius: it goes from about
            // -3.95 to 10.71, which fits the bounds of -4 to 10.9 set for the upright modes.
            g[2] = static_cast<float>(r * theta - r / 2);
            TexturePoint(theta, phi, &g[3], &g[4]);
        }
    positions_.clear();
    texCoords_.clear();
    positions_.reserve(5040 * 3);
    texCoords_.reserve(5040 * 2);
    for (int ring = 0; ring + 1 < kGridRings; ++ring)
        for (int sector = 0; sector + 1 < kGridSectors; ++sector)
            PushCell(positions_, texCoords_, [&](int dr, int ds, float* p, float* t) {
                // The grid stays filled after this, because BuildBentLocked takes its texture
                // coordinates from it; a cylinder must therefore have been built before any
                // bending.
                const float* g = grid_[ring + dr][sector + ds];
                std::copy(g, g + 3, p);
                std::copy(g + 3, g + 5, t);
            });
    meshChanged_ = true;
    Touch();
}

void FisheyeDewarpView::BuildBentLocked() {
    const double r = kRadius, k = bendRadius_;
    positions_.clear();
    texCoords_.clear();
    for (int ring = 0; ring + 1 < kGridRings; ++ring)
        for (int sector = 0; sector + 1 < kGridSectors; ++sector)
            PushCell(positions_, texCoords_, [&](int dr, int ds, float* p, float* t) {
                const double theta = (6 + (ring + dr) * 6) * kDegree, phi = (90 + (sector + ds) * 6) * kDegree;
                // The angle shrinks as the radius grows, so lengths along the band are kept: at k
                // = 20 the full turn spans 180 degrees. At k = 10 the result equals the mirrored
                // cylinder, so the animation starts without a jump.
                const double bent = kPi / 2 + (phi - kPi / 2) * r / k;
                p[0] = static_cast<float>(-k * std::cos(bent));
                // The term k - r holds the lowest point of the bending circle at y = -r for
                // whatever k is.
                p[1] = static_cast<float>(k * std::sin(bent) + k - r);
                p[2] = static_cast<float>(r * theta - r / 2);
                const float* g = grid_[ring + dr][sector + ds];
                t[0] = g[3];
                t[1] = g[4];
            });
    meshChanged_ = true;
    Touch();
}

void FisheyeDewarpView::ApplyModeLocked(int mode) {
    viewMode_ = mode;
    // Eye, centre and up vector. Everything that a former mode or the animation may have changed
    // is reset first, and the branches below then set just what differs.
    const float camera[3][3] = {{0.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}};
    std::copy(camera[0], camera[0] + 3, eye_);
    std::copy(camera[1], camera[1] + 3, centre_);
    std::copy(camera[2], camera[2] + 3, up_);
    near_ = 1.f;
    pan_ = roll_ = 0.f;
    bendRadius_ = static_cast<int>(kRadius);
    morph_ = kMorphNone;
    morphAdvance_ = false;
    ClearDragLocked();
    if (mode >= 0 && mode <= 3) {
        BuildHemisphereLocked();
        tilt_ = -45.f;
        // Modes 0 to 3 share one mesh and look in directions a quarter turn apart: 0, 90, 180 and
        // 270 degrees.
        pan_ = 90.f * mode;
        perspective_ = true;
    } else if (mode == 4) {
        BuildCylinderLocked(true);
        tilt_ = 30.f;
        perspective_ = false;
        left_ = -12.f; right_ = 12.f; bottom_ = -10.f; top_ = 15.f;
        eye_[1] = -10.f;
        // In an orthographic projection a negative near distance puts the near plane behind the
        // eye, so parts of the tilted band there are still drawn.
        near_ = -5.f;
    } else {
        BuildCylinderLocked(false);
        tilt_ = 0.f;
        perspective_ = false;
        left_ = -10.f; right_ = 10.f; bottom_ = -4.f; top_ = 10.9f;
        // These starting angles agree with the offsets in OnRotateMessage: an incoming angle of
        // 180 gives 180, 0, 90 and 270 for modes 5 to 8.
        roll_ = mode == 5 ? 180.f : mode == 7 ? 90.f : mode == 8 ? 270.f : 0.f;
        if (mode == 8)
            bottom_ = -3.9f;
    }
    Touch();
}

void FisheyeDewarpView::SetViewModeWithoutThread(int mode) {
    std::lock_guard<platform::SpinFlag> guard(lock);
    ApplyModeLocked(mode);
}

void FisheyeDewarpView::SetViewMode(int mode) {
    // The old thread is joined before the lock is taken, since its MotionStep needs that lock to
    // finish.
    StopMotionThread();
    SetViewModeWithoutThread(mode);
    motionRun_ = true;
    motionThread_ = std::thread(&FisheyeDewarpView::MotionThread, this);
}

void FisheyeDewarpView::StopMotionThread() {
    motionRun_ = false;
    if (motionThread_.joinable())
        motionThread_.join();
}

void FisheyeDewarpView::Stop() {
    // The order matters. The flag keeps StartInertia from adding tasks and ends running ones at
    // their next check; joining the motion thread removes the one caller of StartInertia; after
    // that the count can only fall, and the wait ends at zero.
    stopping_ = true;
    StopMotionThread();
    std::unique_lock<std::mutex> wait(taskMutex_);
    taskIdle_.wait(wait, [this] { return inertiaTasks_ == 0; });
}

void FisheyeDewarpView::MotionThread() {
    while (motionRun_) {
        MotionStep(platform::TickCount64());
        // The pause is cut into slices of 5 ms so that a join does not wait for the full 20.
        for (int slept = 0; slept < 20 && motionRun_; slept += 5)
            platform::SleepMs(5);
    }
}

void FisheyeDewarpView::PrepareMatrices() {
    SetModel(tilt_, pan_, roll_);
    LookAt(view, eye_, centre_, up_);
    if (perspective_)
        Perspective(projection, near_, kFarPlane, static_cast<float>(viewportWidth_) / viewportHeight_);
    else
        Orthographic(projection, left_, right_, bottom_, top_, near_, kFarPlane);
}

void FisheyeDewarpView::ClearDragLocked() {
    // -1 marks a position as unset. The accumulated turn is left alone, because InertiaTask reads
    // its sign after the drag has been cleared.
    buttonHeld_ = moved_ = releasePending_ = false;
    pressX_ = pressY_ = lastX_ = currentX_ = currentY_ = -1;
    pressTime_ = firstMoveTime_ = releaseTime_ = 0;
}

void FisheyeDewarpView::OnButtonDown(int x, int y, uint64_t nowMs) {
    std::lock_guard<platform::SpinFlag> guard(lock);
    ClearDragLocked();
    buttonHeld_ = true;
    pressX_ = lastX_ = x;
    pressY_ = y;
    pressTime_ = nowMs;
}

bool FisheyeDewarpView::OnMouseMove(int x, int y, uint64_t nowMs) {
    std::lock_guard<platform::SpinFlag> guard(lock);
    if (buttonHeld_) {
        if (!moved_)
            firstMoveTime_ = nowMs;
        moved_ = true;
        currentX_ = x;
        currentY_ = y;
    }
    // True on the first move, then false until SetHover(false) clears the flag.
    const bool ask = !trackingAsked_;
    trackingAsked_ = true;
    return ask;
}

void FisheyeDewarpView::OnButtonUp(uint64_t nowMs) {
    std::lock_guard<platform::SpinFlag> guard(lock);
    if (!buttonHeld_)
        return;
    // The move flag and the first move time are kept: MotionStep needs them to tell a drag from a
    // click and to work out its duration.
    buttonHeld_ = false;
    pressX_ = pressY_ = -1;
    releaseTime_ = nowMs;
    releasePending_ = true;
}

void FisheyeDewarpView::OnDoubleClick() {
    std::lock_guard<platform::SpinFlag> guard(lock);
    ClearDragLocked();
    morphAdvance_ = true;
}

void FisheyeDewarpView::SetHover(bool hover) {
    std::lock_guard<platform::SpinFlag> guard(lock);
    hover_ = hover;
    if (!hover)
        trackingAsked_ = false;
}

void FisheyeDewarpView::OnRotateMessage(LPARAM angleTimes1000) {
    const float angle = static_cast<float>(angleTimes1000) / 1000.f;
    std::lock_guard<platform::SpinFlag> guard(lock);
    // One angle serves windows in different modes, so each mode adds its own offset. Modes without
    // a case here ignore the message and cause no redraw.
    switch (viewMode_) {
    case 5: roll_ = angle; break;
    case 6: roll_ = angle - 180.f; break;
    case 7: roll_ = angle - 90.f; break;
    case 8: roll_ = angle + 90.f; break;
    default: return;
    }
    Touch();
}

double FisheyeDewarpView::ClickAzimuth(int x, int y) {
    std::lock_guard<platform::SpinFlag> guard(lock);
    const double halfW = viewportWidth_ / 2.0, halfH = viewportHeight_ / 2.0;
    // Clamping keeps the later arcsine defined for points outside the view.
    const double nx = std::clamp((x - halfW) / halfW, -1.0, 1.0);
    const double ny = (halfH - y) / halfH;
    // Above the top edge of the band's near side lies its far side (the view is tilted down).
    PrepareMatrices();
    UpdateProduct();
    // The top edge of the band where it is nearest to the eye, at radius 10 and height 10.71. It
    // is projected with matrices refreshed under the lock, so the comparison uses the current tilt
    // and view size.
    const float nearTop[3] = {0.f, -kRadius, static_cast<float>(kRadius * kPi / 2 - kRadius / 2)};
    float topX = 0.f, topY = 1.f;
    const bool farSide = Project(mvp, nearTop, &topX, &topY) && ny > topY;
    const double asinDegrees = std::asin(nx) / kDegree;
    double azimuth;
    if (farSide)
        azimuth = asinDegrees + 180.0;
    else
        azimuth = nx <= 0 ? -asinDegrees : asinDegrees + 270.0;
    return azimuth + roll_;
}

void FisheyeDewarpView::MotionStep(uint64_t nowMs) {
    bool post = false;
    LPARAM rotation = 0;
    {
        std::lock_guard<platform::SpinFlag> guard(lock);
        ++stepCount_;
        if (viewMode_ == 4) {
            if (morphAdvance_) {
                morphAdvance_ = false;
                // A double click reverses the animation. Turning round while rolling back keeps
                // the present bend radius, so the band continues from its current shape.
                if (morph_ == kMorphNone || morph_ == kMorphRollingBack) {
                    if (morph_ == kMorphNone)
                        bendRadius_ = static_cast<int>(kRadius);
                    morph_ = kMorphUnrolling;
                } else {
                    morph_ = kMorphRollingBack;
                    // The hemisphere stage uses a perspective camera at the origin, so the
                    // panorama camera of mode 4 has to be restored before the bent band is shown.
                    roll_ = pan_ = 0.f;
                    perspective_ = false;
                    left_ = -12.f; right_ = 12.f; bottom_ = -10.f; top_ = 15.f;
                    eye_[0] = 0.f; eye_[1] = -10.f; eye_[2] = 0.f;
                    near_ = -5.f;
                    BuildBentLocked();
                }
            }
            switch (morph_) {
            case kMorphNone:
                // One degree on every second step, which is about 40 ms, makes a full turn in some
                // 14.4 seconds. Going back to 0 at -360 leaves the picture in the same position.
                if (stepCount_ % 2 == 0) {
                    roll_ -= 1.f;
                    if (roll_ <= -360.f)
                        roll_ = 0.f;
                    Touch();
                }
                break;
            case kMorphUnrolling:
                roll_ = 0.f;
                ++bendRadius_;
                BuildBentLocked();
                tilt_ = std::max(0.f, tilt_ - 1.f);
                // The radius grows by one per step from 10, and 41 is the first value past the
                // limit, reached after 31 steps. The hemisphere then takes over with the camera of
                // mode 2.
                if (bendRadius_ > 4 * kRadius) {
                    BuildHemisphereLocked();
                    eye_[0] = eye_[1] = eye_[2] = 0.f;
                    near_ = 1.f;
                    tilt_ = -45.f;
                    pan_ = 180.f;
                    perspective_ = true;
                    morph_ = kMorphHemisphere;
                }
                break;
            case kMorphHemisphere:
                if (stepCount_ % 2 == 0) {
                    pan_ -= 1.f;
                    Touch();
                }
                break;
            case kMorphRollingBack:
                --bendRadius_;
                tilt_ = std::min(30.f, tilt_ + 1.f);
                if (bendRadius_ <= kRadius) {
                    bendRadius_ = static_cast<int>(kRadius);
                    BuildCylinderLocked(true);
                    morph_ = kMorphNone;
                } else {
                    BuildBentLocked();
                }
                break;
            }
        } else if (viewMode_ >= 5) {
            if (buttonHeld_ && moved_ && currentX_ >= 0) {
                const double turn = (currentX_ - lastX_) * DegreesPerPixel();
                // A single pixel is already about 1.43 degrees, so in effect this filters out
                // steps in which the pointer has not moved.
                if (std::fabs(turn) > 1.0) {
                    roll_ -= static_cast<float>(turn);
                    accumulatedTurn_ -= static_cast<float>(turn);
                    lastX_ = currentX_;
                    // Messages carry whole numbers, so the angle travels in thousandths: 14.324
                    // degrees is sent as 14324, and OnRotateMessage divides it again.
                    rotation = static_cast<LPARAM>(std::lround(roll_ * 1000.0));
                    post = true;
                    Touch();
                }
            } else if (releasePending_) {
                if (moved_) {
                    // At least 1 ms, so that a release in the same tick as the first move does not
                    // divide by zero.
                    const double t = std::max<double>(1.0, static_cast<double>(releaseTime_ - firstMoveTime_));
                    const double s = accumulatedTurn_;
                    // From s = a * t * t / 2 with uniform acceleration: 30 degrees in 300 ms give
                    // a final speed of 2 * 30 / 300 = 0.2 degrees per ms.
                    acceleration_ = std::fabs(2 * s / (t * t));
                    speed_ = 2 * s / t;
                    ClearDragLocked();
                    // A sum of zero has no direction, and InertiaTask would take it for a negative
                    // one.
                    if (s != 0.0)
                        StartInertia();
                } else {
                    ClearDragLocked();
                }
            }
        }
    }
    if (post)
        platform::message::PostMessage(window_, FisheyeRotateMessage, 0, rotation);
}

void FisheyeDewarpView::StartInertia() {
    if (stopping_)
        return;
    {
        std::lock_guard<std::mutex> count(taskMutex_);
        // Counted before the thread exists, so Stop cannot see zero while a task is about to
        // begin. MotionStep holds the view's lock here, so code that holds the task mutex must not
        // wait for that lock.
        ++inertiaTasks_;
    }
    std::thread([this] {
        InertiaTask();
        // The notice is given with the mutex held, so Stop cannot leave its wait while this thread
        // is still using the condition variable.
        std::lock_guard<std::mutex> count(taskMutex_);
        if (--inertiaTasks_ == 0)
            taskIdle_.notify_all();
    }).detach();
}

void FisheyeDewarpView::InertiaTask() {
    float direction;
    {
        std::lock_guard<platform::SpinFlag> guard(lock);
        direction = accumulatedTurn_ > 0 ? 1.f : -1.f;
        // Cleared once the sign is taken, so the next drag sums its turn from zero.
        accumulatedTurn_ = 0.f;
    }
    // The swing-back phase that a large acceleration would add is left out: six degrees of
    // coasting in the direction of the drag.
    for (int step = 0; step < 6 && !stopping_; ++step) {
        platform::SleepMs(30);
        LPARAM rotation;
        {
            std::lock_guard<platform::SpinFlag> guard(lock);
            roll_ += direction;
            if (roll_ >= 360.f || roll_ <= -360.f)
                roll_ = 0.f;
            rotation = static_cast<LPARAM>(std::lround(roll_ * 1000.0));
            Touch();
        }
        platform::message::PostMessage(window_, FisheyeRotateMessage, 0, rotation);
    }
    std::lock_guard<platform::SpinFlag> guard(lock);
    acceleration_ = 0.0;
}

// The getters take the lock because the motion and coasting threads write these fields.
#define VANDREL_LOCKED_GETTER(type, name, field)            \
    type FisheyeDewarpView::name() {                        \
        std::lock_guard<platform::SpinFlag> guard(lock);    \
        return field;                                       \
    }
VANDREL_LOCKED_GETTER(int, viewMode, viewMode_)
VANDREL_LOCKED_GETTER(float, tilt, tilt_)
VANDREL_LOCKED_GETTER(float, pan, pan_)
VANDREL_LOCKED_GETTER(float, roll, roll_)
VANDREL_LOCKED_GETTER(int, bendRadius, bendRadius_)
VANDREL_LOCKED_GETTER(int, morph, morph_)
VANDREL_LOCKED_GETTER(float, accumulatedTurn, accumulatedTurn_)
#undef VANDREL_LOCKED_GETTER

bool FisheyeDewarpView::inertiaRunning() {
    // The task count has its own mutex, so this does not wait for the view's lock.
    std::lock_guard<std::mutex> count(taskMutex_);
    return inertiaTasks_ > 0;
}

} // namespace vandrel
