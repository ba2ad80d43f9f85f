#pragma once
#include "FisheyeView.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace vandrel {

// Maps the fisheye circle onto a hemisphere (view modes 0 to 3) or a cylinder (4 mirrored, 5 to
// 8) and shows perspective or panorama views of it, turned by drags, clicks and messages.
class FisheyeDewarpView final : public FisheyeView {
public:
    static constexpr float kRadius = 10.f;
    static constexpr int kGridRings = 15;
    static constexpr int kGridSectors = 61;
    // Degrees of turn per pixel of horizontal drag.
    static double DegreesPerPixel();

    enum Morph { kMorphNone = 0, kMorphUnrolling = 1, kMorphHemisphere = 2, kMorphRollingBack = 3 };

    explicit FisheyeDewarpView(HWND window) : FisheyeView(window) {}
    ~FisheyeDewarpView() override;

    // Sets the mode's mesh, angles and projection and restarts the motion thread.
    void SetViewMode(int mode);
    void SetViewModeWithoutThread(int mode);
    // Stops the motion thread and waits for inertia work to end.
    void Stop();

    // Pointer input of the window procedures (dispatch thread); each takes the lock.
    void OnButtonDown(int x, int y, uint64_t nowMs);
    // true when leave and hover notices must still be asked for.
    bool OnMouseMove(int x, int y, uint64_t nowMs);
    void OnButtonUp(uint64_t nowMs);
    void OnDoubleClick();
    void SetHover(bool hover);
    void OnRotateMessage(LPARAM angleTimes1000);
    // Mode 4: the azimuth (degrees, roll included) that a click at window point (x, y) names.
    double ClickAzimuth(int x, int y);

    // One 20 ms step of the motion thread.
    void MotionStep(uint64_t nowMs);

    int viewMode();
    float tilt();
    float pan();
    float roll();
    int bendRadius();
    int morph();
    float accumulatedTurn();
    bool inertiaRunning();

    // The main window's view passes rotation messages on to this window (slot 1).
    std::atomic<HWND> forwardRotationTo{0};

protected:
    void PrepareMatrices() override;

private:
    void ApplyModeLocked(int mode);
    void BuildHemisphereLocked();
    void BuildCylinderLocked(bool mirrored);
    void BuildBentLocked();
    void ClearDragLocked();
    void MotionThread();
    void InertiaTask();
    void StartInertia();
    void StopMotionThread();

    int viewMode_ = 0;
    float tilt_ = 0.f, pan_ = 0.f, roll_ = 0.f;
    float eye_[3] = {0.f, 0.f, 0.f};
    float centre_[3] = {0.f, 1.f, 0.f};
    float up_[3] = {0.f, 0.f, 1.f};
    bool perspective_ = true;
    float left_ = -10.f, right_ = 10.f, bottom_ = -4.f, top_ = 10.9f;
    float near_ = 1.f;
    int bendRadius_ = 10;
    int morph_ = kMorphNone;
    bool morphAdvance_ = false;
    float grid_[kGridRings][kGridSectors][5] = {};
    unsigned stepCount_ = 0;

    // Drag state.
    bool buttonHeld_ = false;
    bool moved_ = false;
    bool releasePending_ = false;
    int pressX_ = -1, pressY_ = -1;
    int lastX_ = -1, currentX_ = -1, currentY_ = -1;
    uint64_t pressTime_ = 0, firstMoveTime_ = 0, releaseTime_ = 0;
    float accumulatedTurn_ = 0.f;
    double acceleration_ = 0.0, speed_ = 0.0;
    bool trackingAsked_ = false;
    bool hover_ = false;

    std::thread motionThread_;
    std::atomic<bool> motionRun_{false};
    std::mutex taskMutex_;
    std::condition_variable taskIdle_;
    int inertiaTasks_ = 0;
    std::atomic<bool> stopping_{false};
};

} // namespace vandrel
