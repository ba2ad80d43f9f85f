// Geometry and motion of the fisheye views, without a display: meshes, modes, drags, the marker
// and the messages between the views.
#include "FisheyeCircleView.h"
#include "FisheyeDewarpView.h"
#include "FisheyeMessages.h"
#include "FisheyeWindowProcs.h"
#include "FisheyeZoomView.h"
#include "Matrix.h"
#include "TestWait.h"
#include "platform/message/WindowMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <vector>

using namespace vandrel;
using platform::message::PointParam;
using vandrel_test::WaitFor;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Records the rotation messages a window receives.
struct RotationLog {
    // The window procedure appends while the test polls count() and last(), so each access to
    // values goes through this lock.
    std::mutex mutex;
    std::vector<LPARAM> values;
    // A static procedure has no object of its own, so it finds its log through the window's data.
    // The cast is unchecked: the window must have been subclassed with a RotationLog. Messages
    // other than the rotation are answered with 0 and not recorded.
    static LRESULT Proc(HWND window, UINT message, WPARAM, LPARAM lParam) {
        auto log = std::static_pointer_cast<RotationLog>(platform::message::WindowData(window));
        if (message == FisheyeRotateMessage) {
            std::lock_guard<std::mutex> lock(log->mutex);
            log->values.push_back(lParam);
        }
        return 0;
    }
    size_t count() {
        std::lock_guard<std::mutex> lock(mutex);
        return values.size();
    }
    // An empty log also gives 0, which looks like a posted angle of 0, so callers wait for count()
    // first.
    LPARAM last() {
        std::lock_guard<std::mutex> lock(mutex);
        return values.empty() ? 0 : values.back();
    }
};

} // namespace

TEST(FisheyeMatrix, RotationAboutUnitAxesMatchesTheGeneralFormulaAndPerspectiveMapsTheNearPlane) {
    // Only the direction of an axis matters to a rotation, so an axis and its double must give the
    // same sixteen elements; 1e-5 leaves room for float rounding.
    for (const auto& axis : {std::array<float, 3>{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}) {
        float special[16], general[16];
        Matrix::Identity(special);
        Matrix::Identity(general);
        Matrix::Rotate(special, 37.f, axis[0], axis[1], axis[2]);
        Matrix::Rotate(general, 37.f, axis[0] * 2, axis[1] * 2, axis[2] * 2); // not unit: general path
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(special[i], general[i], 1e-5) << i;
    }
    float p[16];
    Matrix::Perspective(p, 1.f, 25.f, 2.f);
    // A point on the near plane at the top edge of a 90 degree field lands on ndc y = 1.
    const float top[3] = {0.f, 1.f, -1.f};
    float x = 0, y = 0;
    ASSERT_TRUE(Matrix::Project(p, top, &x, &y));
    EXPECT_NEAR(y, 1.f, 1e-6);
    // The aspect of 2 makes the near plane twice as wide as it is high: its half height is 1, so x
    // = 2 is its right edge and lands on ndc x = 1.
    const float right[3] = {2.f, 0.f, -1.f};
    ASSERT_TRUE(Matrix::Project(p, right, &x, &y));
    EXPECT_NEAR(x, 1.f, 1e-6);
}

TEST(FisheyeDewarpView, ModesSetTheirMeshAnglesAndProjection) {
    struct Case { int mode; size_t vertices; float tilt, pan, roll; };
    // Modes 0 to 3 share the hemisphere and its tilt and differ by 90 degrees of pan. Modes 4 to 8
    // use the cylinder; 4 is tilted by 30, the others lie at tilt 0 and differ by roll.
    const Case cases[] = {
        {0, 5400, -45, 0, 0}, {1, 5400, -45, 90, 0}, {2, 5400, -45, 180, 0}, {3, 5400, -45, 270, 0},
        {4, 5040, 30, 0, 0},  {5, 5040, 0, 0, 180},  {6, 5040, 0, 0, 0},     {7, 5040, 0, 0, 90},
        {8, 5040, 0, 0, 270},
    };
    for (const Case& c : cases) {
        // A new view per case, so that an angle a mode fails to set shows up instead of being
        // carried over from the case before.
        FisheyeDewarpView view(0x10);
        view.SetViewModeWithoutThread(c.mode);
        EXPECT_EQ(view.vertexCount(), c.vertices) << "mode " << c.mode;
        EXPECT_EQ(view.tilt(), c.tilt) << "mode " << c.mode;
        EXPECT_EQ(view.pan(), c.pan) << "mode " << c.mode;
        EXPECT_EQ(view.roll(), c.roll) << "mode " << c.mode;
        // A coordinate outside 0 to 1 would sample beyond the picture's edge.
        for (float t : view.texCoords())
            ASSERT_TRUE(t >= 0.f && t <= 1.f) << "mode " << c.mode;
    }
}

TEST(FisheyeDewarpView, MeshesFollowTheSphereAndCylinderFormulas) {
    FisheyeDewarpView hemisphere(0x11), cylinder(0x12), mirrored(0x13);
    hemisphere.SetViewModeWithoutThread(0);
    cylinder.SetViewModeWithoutThread(5);
    mirrored.SetViewModeWithoutThread(4);
    const std::vector<float> hp = hemisphere.positions(), ht = hemisphere.texCoords();
    // Positions take three floats per vertex and texture coordinates two, both in the same vertex
    // order, so one index serves both arrays.
    for (size_t i = 0; i < hp.size() / 3; ++i) {
        const float x = hp[3 * i], y = hp[3 * i + 1], z = hp[3 * i + 2];
        ASSERT_NEAR(std::sqrt(x * x + y * y + z * z), 10.f, 1e-4);
        ASSERT_GE(y, -1e-4f) << "a hemisphere";
        // The equator (theta 90 degrees) falls on the picture's circle of radius 0.5.
        if (std::fabs(y) < 1e-4) {
            ASSERT_NEAR(std::hypot(ht[2 * i] - 0.5f, ht[2 * i + 1] - 0.5f), 0.5f, 1e-4);
        }
    }
    const std::vector<float> cp = cylinder.positions(), mp = mirrored.positions();
    // The loop below indexes both meshes with one counter, so it must not run if their sizes
    // differ.
    ASSERT_EQ(cp.size(), mp.size());
    for (size_t i = 0; i < cp.size() / 3; ++i) {
        ASSERT_NEAR(std::hypot(cp[3 * i], cp[3 * i + 1]), 10.f, 1e-4);
        // The height is the arc length, radius times angle, less 5. The angle runs from 6 to 90
        // degrees, so z goes from 10 * 0.1047 - 5 = -3.95 up to 15.71 - 5 = 10.71.
        ASSERT_GE(cp[3 * i + 2], 10.f * 6 * kPi / 180 - 5 - 1e-4);
        ASSERT_LE(cp[3 * i + 2], 10.f * kPi / 2 - 5 + 1e-4);
        // Mode 4 is the cylinder of mode 5 with x negated, vertex by vertex in the same order.
        ASSERT_FLOAT_EQ(mp[3 * i], -cp[3 * i]);
        ASSERT_FLOAT_EQ(mp[3 * i + 1], cp[3 * i + 1]);
    }
}

TEST(FisheyeDewarpView, RotateMessageSetsTheRollPerMode) {
    struct Case { int mode; float roll; };
    // Modes 5 to 8 end at the sent angle plus their own starting roll less 180: mode 8 starts at
    // 270, so 90 + 270 - 180 = 180. That keeps the four views at fixed offsets from each other.
    // Modes 4 and 0 ignore the message and stay at roll 0.
    const Case cases[] = {{5, 90}, {6, -90}, {7, 0}, {8, 180}, {4, 0}, {0, 0}};
    for (const Case& c : cases) {
        FisheyeDewarpView view(0x14);
        view.SetViewModeWithoutThread(c.mode);
        // The message carries thousandths of a degree, as its parameter is an integer: 90000 is 90
        // degrees.
        view.OnRotateMessage(90000);
        EXPECT_FLOAT_EQ(view.roll(), c.roll) << "mode " << c.mode;
    }
}

TEST(FisheyeDewarpView, DragTurnsAgainstItAndPostsTheAngleThenCoastsSixDegrees) {
    const HWND window = 0x2001;
    auto log = std::make_shared<RotationLog>();
    platform::message::Subclass(window, RotationLog::Proc, log);
    FisheyeDewarpView view(window);
    view.SetViewModeWithoutThread(5);
    EXPECT_NEAR(FisheyeDewarpView::DegreesPerPixel(), 1.4324, 1e-4);

    // The handlers take the time as an argument, so the drag runs on the test's own clock and not
    // on the machine's speed.
    uint64_t now = 1000;
    view.OnButtonDown(100, 50, now);
    view.OnMouseMove(101, 50, now += 20);
    view.MotionStep(now);
    // One pixel to the right turns the roll back by 1.4324 degrees, from 180 to about 178.57.
    const float afterOne = 180.f - static_cast<float>(FisheyeDewarpView::DegreesPerPixel());
    EXPECT_NEAR(view.roll(), afterOne, 1e-4);
    // The rotation is posted, not sent, so it may reach the log after MotionStep has returned.
    ASSERT_TRUE(WaitFor([&] { return log->count() == 1; }));
    EXPECT_EQ(log->last(), std::lround(afterOne * 1000.0));

    // Less than a degree is not handled yet; it adds up with the next move.
    view.OnMouseMove(100, 50, now += 20);
    view.MotionStep(now);
    EXPECT_NEAR(view.roll(), 180.f, 1e-4) << "dragging back turns back";
    view.OnMouseMove(90, 50, now += 20);
    view.MotionStep(now);
    // From x = 100 to 90 is ten pixels to the left, which adds about 14.32 degrees to the 180 the
    // view had come back to.
    const float dragged = 180.f + 10 * static_cast<float>(FisheyeDewarpView::DegreesPerPixel());
    EXPECT_NEAR(view.roll(), dragged, 1e-3);

    view.OnButtonUp(now += 100);
    view.MotionStep(now);
    // The coast goes on after MotionStep returns, so the final roll can be read only once the
    // inertia has ended.
    ASSERT_TRUE(WaitFor([&] { return !view.inertiaRunning(); }));
    EXPECT_NEAR(view.roll(), dragged + 6.f, 1e-3) << "six more degrees in the drag's direction";
    // Nothing of this drag may be left over, or the next one would begin with a turn of its own.
    EXPECT_EQ(view.accumulatedTurn(), 0.f);
    // Three handled moves posted one angle each, and the coast posts one for each of its six
    // degrees.
    ASSERT_TRUE(WaitFor([&] { return log->count() == 3 + 6; }));
    EXPECT_EQ(log->last(), std::lround((dragged + 6.f) * 1000.0));
    // Takes the procedure and its log off the window number, so later messages to it do not end up
    // here.
    platform::message::Restore(window, {});
}

TEST(FisheyeDewarpView, DoubleClicksUnrollTheCylinderToTheHemisphereAndRollItBack) {
    FisheyeDewarpView view(0x15);
    view.SetViewModeWithoutThread(4);
    uint64_t now = 0;
    view.MotionStep(now += 20);
    view.MotionStep(now += 20);
    EXPECT_FLOAT_EQ(view.roll(), -1.f) << "one degree per 40 ms";

    view.OnDoubleClick();
    // The first step after the double click already changes the shape: the radius goes from 10 to
    // 11 and the tilt from 30 to 29, while the roll gained by the idle turning is dropped to 0.
    view.MotionStep(now += 20);
    EXPECT_EQ(view.morph(), FisheyeDewarpView::kMorphUnrolling);
    EXPECT_EQ(view.bendRadius(), 11);
    EXPECT_FLOAT_EQ(view.roll(), 0.f);
    EXPECT_FLOAT_EQ(view.tilt(), 29.f);
    // The radius has 30 to go, from 11 to 41, so 40 steps are enough at one per step; the limit
    // also keeps a morph that never ends from hanging the test.
    for (int i = 0; i < 40 && view.morph() == FisheyeDewarpView::kMorphUnrolling; ++i)
        view.MotionStep(now += 20);
    EXPECT_EQ(view.morph(), FisheyeDewarpView::kMorphHemisphere);
    EXPECT_EQ(view.bendRadius(), 41);
    EXPECT_EQ(view.vertexCount(), 5400u);
    EXPECT_FLOAT_EQ(view.tilt(), -45.f);
    // The hemisphere's idle turning goes into the pan, where the cylinder's goes into the roll.
    // The start is read from the view, since only the change over 40 ms matters here.
    const float pan = view.pan();
    view.MotionStep(now += 20);
    view.MotionStep(now += 20);
    EXPECT_FLOAT_EQ(view.pan(), pan - 1.f);

    view.OnDoubleClick();
    view.MotionStep(now += 20);
    EXPECT_EQ(view.morph(), FisheyeDewarpView::kMorphRollingBack);
    // The cylinder's mesh is back from the first step of rolling back, not only at its end.
    EXPECT_EQ(view.vertexCount(), 5040u);
    for (int i = 0; i < 40 && view.morph() != FisheyeDewarpView::kMorphNone; ++i)
        view.MotionStep(now += 20);
    EXPECT_EQ(view.morph(), FisheyeDewarpView::kMorphNone);
    EXPECT_EQ(view.bendRadius(), 10);
    // The tilt after the return is held to a range only, whose upper end is the 30 degrees mode 4
    // starts with.
    EXPECT_LE(view.tilt(), 30.f);
    EXPECT_GE(view.tilt(), -15.f);
}

TEST(FisheyeDewarpView, ClickOnTheBandNamesAnAzimuthPerSide) {
    FisheyeDewarpView view(0x16);
    view.SetViewModeWithoutThread(4);
    // With a width of 400, nx is (x - 200) / 200: x = 100 gives -0.5 and x = 300 gives 0.5, whose
    // arcsines are -30 and 30 degrees. The exact centre belongs to the left formula, which gives 0
    // and not 270.
    view.SetViewportSize(400, 400);
    // Near side (bottom of the window): left of centre -asin(nx), right asin(nx) + 270.
    EXPECT_NEAR(view.ClickAzimuth(200, 390), 0.0, 1e-9);
    EXPECT_NEAR(view.ClickAzimuth(100, 390), 30.0, 1e-6);
    EXPECT_NEAR(view.ClickAzimuth(300, 390), 300.0, 1e-6);
    // Far side (top of the window): asin(nx) + 180.
    EXPECT_NEAR(view.ClickAzimuth(300, 5), 210.0, 1e-6);
}

TEST(FisheyeCircleView, DiscMeshAndMarkerSquare) {
    FisheyeCircleView view(0x17);
    view.BuildMesh();
    EXPECT_EQ(view.vertexCount(), 388800u);
    // px, pz is the point tested and sx, sz the marker's centre, both in map units. The marker is
    // a square with a half side of 21, turned to face along the direction from the map's centre.
    struct Case { double px, pz, sx, sz; bool inside; };
    // Around (48, 0), the corner (69, 21) still counts as inside and an offset of 22 does not.
    // Around (33, 33), the corner along x lies at 21 * 1.414 = 29.7, so 29 is in and 30 out; along
    // the diagonal 14.8 * 1.414 = 20.9 is in and 15 * 1.414 = 21.2 out.
    const Case cases[] = {
        {33, 33, 33, 33, true},
        // On an axis: an axis-parallel square.
        {48, 0, 48, 0, true}, {48 + 21, 21, 48, 0, true}, {48, 22, 48, 0, false}, {48 - 22, 0, 48, 0, false},
        {0, 48 + 21, 0, 48, true}, {21.5, 48, 0, 48, false},
        // On the diagonal the square is turned 45 degrees: its corner reaches 21 * sqrt(2) along x.
        {33 + 29, 33, 33, 33, true}, {33 + 30, 33, 33, 33, false},
        {33 + 14.8, 33 + 14.8, 33, 33, true}, {33 + 15, 33 + 15, 33, 33, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FisheyeCircleView::InMarker(c.px, c.pz, c.sx, c.sz), c.inside)
            << c.px << "," << c.pz << " / " << c.sx << "," << c.sz;
}

TEST(FisheyeCircleView, OnlyAPressInsideTheMarkerDragsAndTheSelectionStaysWithinRadius48) {
    FisheyeCircleView view(0x18);
    view.SetViewportSize(256, 256); // 2 window pixels per map unit
    // The selection starts at the centre: a press far from it does not drag.
    view.OnButtonDown(128 + 60, 128);
    EXPECT_FALSE(view.dragging());
    view.OnButtonDown(128 + 10, 128 - 10);
    EXPECT_TRUE(view.dragging());
    view.OnMouseMove(128 + 12, 128 - 10); // within 4 pixels: not recorded
    // TrackStep gives 150 when there is no recorded point to follow and 0 when it has moved the
    // selection.
    EXPECT_EQ(view.TrackStep(), 150);
    view.OnMouseMove(128 + 30, 128 - 10);
    EXPECT_EQ(view.TrackStep(), 0);
    // The selection moves by the pointer's way since the press, not to the pointer: 20 pixels from
    // 138 to 158 are 10 units in x, and z stays at 0.
    EXPECT_NEAR(view.selection().x, 10.0, 1e-9);
    EXPECT_NEAR(view.selection().z, 0.0, 1e-9);
    view.OnButtonUp();
    EXPECT_FALSE(view.dragging());

    // Preset, then a point far outside: the selection ends on radius 48 in that direction.
    view.BeginPreset(128 + 200, 128 - 200);
    EXPECT_TRUE(view.markerShown());
    EXPECT_EQ(view.TrackStep(), 0);
    const FisheyeSelection s = view.selection();
    EXPECT_NEAR(std::hypot(s.x, s.z), 48.0, 1e-9);
    // The pointer's map point is (100, 100): the selection keeps that direction.
    EXPECT_NEAR(std::atan2(s.z, s.x), kPi / 4, 1e-9);
    EXPECT_GT(s.x, 0);
    EXPECT_GT(s.z, 0);
    // The preset's last point is the marker's own window position, so the move is exact.
    view.ClearPointer();
    view.BeginPreset(128 + 20, 128 - 40);
    EXPECT_EQ(view.TrackStep(), 0);
    // (148 - 128) / 2 = 10, and z grows up the window, so (128 - 88) / 2 = 20. One pixel is half a
    // unit, so 0.6 allows for a position rounded to a whole pixel.
    EXPECT_NEAR(view.selection().x, 10.0, 0.6);
    EXPECT_NEAR(view.selection().z, 20.0, 0.6);
}

TEST(FisheyeCircleView, APresetMovesTheSelectionEvenWhenTheTrackingStepComesAfterItsEnd) {
    FisheyeCircleView view(0x1A);
    view.SetViewportSize(256, 256);
    // The tracking thread has not looked yet when the preset's wait ends: the pointer state stays
    // until its next step has moved the selection, and goes with that move.
    view.BeginPreset(128 + 20, 128 - 40);
    view.EndPreset();
    // The end is only pending here; clearing the state at once would lose the preset's point
    // before any step had used it.
    EXPECT_TRUE(view.dragging());
    view.OnMouseMove(128 - 60, 128 + 60);  // a pointer passing by does not take the preset's point
    EXPECT_EQ(view.TrackStep(), 0);
    EXPECT_NEAR(view.selection().x, 10.0, 0.6);
    EXPECT_NEAR(view.selection().z, 20.0, 0.6);
    EXPECT_FALSE(view.dragging());
    EXPECT_EQ(view.TrackStep(), 150) << "no point is left to follow";

    // The step came first: the end clears at once.
    view.BeginPreset(128 + 40, 128 - 20);
    EXPECT_EQ(view.TrackStep(), 0);
    view.EndPreset();
    EXPECT_FALSE(view.dragging());
    EXPECT_EQ(view.TrackStep(), 150);

    // A press of the user's own after the end is a drag of its own: it outlives the next move.
    view.BeginPreset(128 + 20, 128 - 40);
    view.EndPreset();
    const FisheyeSelection s = view.selection();
    // The way back from map units to the window puts the press on the marker's centre, near (168,
    // 108); the fraction the cast cuts off is far smaller than the marker.
    const int x = static_cast<int>(128 + s.x * 2), y = static_cast<int>(128 - s.z * 2);
    view.OnButtonDown(x, y);
    ASSERT_TRUE(view.dragging());
    view.OnMouseMove(x + 10, y);
    EXPECT_EQ(view.TrackStep(), 0);
    // The end of the preset was still pending at the press. Had it stayed so, the step above would
    // have ended the user's drag.
    EXPECT_TRUE(view.dragging());
    view.OnButtonUp();
}

TEST(FisheyeCircleView, OverlayShowsTheMarkerInCyanOnlyInsideTheCircle) {
    FisheyeCircleView view(0x19);
    view.SetViewportSize(128, 128);
    // The overlay holds three bytes per cell; a cell counts only if it is exactly 0, 255, 255.
    auto cyanCells = [&] {
        const std::vector<uint8_t> overlay = view.overlay();
        int n = 0;
        for (size_t i = 0; i < overlay.size(); i += 3)
            n += overlay[i] == 0 && overlay[i + 1] == 255 && overlay[i + 2] == 255;
        return n;
    };
    EXPECT_EQ(cyanCells(), 0) << "starts empty";
    view.OnCircleSelect(0.0, 0.0);
    // A half side of 21 on both sides of the centre makes 42 cells each way, at one cell per map
    // unit.
    EXPECT_EQ(cyanCells(), 42 * 42);
    view.OnCircleSelect(0.0, 0.0);
    EXPECT_EQ(cyanCells(), 0) << "a second select hides it";
    view.OnCircleSelect(0.0, 70.0); // z, x: the square sticks out of the circle
    EXPECT_GT(cyanCells(), 0);
    // The square spans x from 49 to 91 but the circle ends at 64, so at most about 15 of its 42
    // columns can show.
    EXPECT_LT(cyanCells(), 42 * 42 / 2);
}

TEST(FisheyeZoomView, GridCentreShowsTheSelection) {
    FisheyeZoomView view(0x1A);
    view.BuildMesh();
    EXPECT_EQ(view.vertexCount(), 2400u);
    // Before any selection arrives the view starts on radius 48 along the diagonal, at about
    // 33.94.
    EXPECT_NEAR(view.selection().x, 48 * std::cos(kPi / 4), 1e-9);
    view.OnZoomSelect({32.0, -16.0});
    // An empty picture is enough to trigger the rebuild; without this call the mesh would still
    // show the old selection.
    view.SetPicture(nullptr, 0, 0, 0, {}); // the rebuild waits for the next picture
    const std::vector<float> p = view.positions(), t = view.texCoords();
    bool sawCentre = false;
    for (size_t i = 0; i < p.size() / 3; ++i)
        if (p[3 * i] == 0.f && p[3 * i + 2] == 0.f) {
            // The map is 128 units wide, so x = 32 gives 0.5 + 0.25 = 0.75. The second coordinate
            // runs against z, so z = -16 gives 0.5 + 0.125 = 0.625.
            EXPECT_NEAR(t[2 * i], 0.5 + 32.0 / 128, 1e-6);
            EXPECT_NEAR(t[2 * i + 1], 0.5 + 16.0 / 128, 1e-6);
            sawCentre = true;
        }
    // Without a vertex exactly at the centre the loop would check nothing and the test would pass.
    EXPECT_TRUE(sawCentre);
}

TEST(FisheyeWindowProcs, ClicksInTheZoomWindowToggleTheMarkerAtItsSelection) {
    const HWND mainWindow = 0x3001, zoomWindow = 0x3002;
    auto circle = std::make_shared<FisheyeCircleView>(mainWindow);
    auto zoom = std::make_shared<FisheyeZoomView>(zoomWindow);
    // The zoom view passes its clicks on to this window, so the circle's procedure must be
    // attached there before the first click.
    zoom->circleWindow = mainWindow;
    platform::message::Subclass(mainWindow, CircleWndProc, circle);
    platform::message::Subclass(zoomWindow, ZoomWndProc, zoom);
    zoom->OnZoomSelect({20.0, 10.0});
    platform::message::SendMessage(zoomWindow, platform::message::kLButtonDown, 0, PointParam(5, 5));
    // SendMessage returns after the procedures have run, so the result can be checked without
    // waiting.
    EXPECT_TRUE(circle->markerShown());
    EXPECT_NEAR(circle->selection().x, 20.0, 1e-12);
    EXPECT_NEAR(circle->selection().z, 10.0, 1e-12);
    platform::message::SendMessage(zoomWindow, platform::message::kLButtonDown, 0, PointParam(5, 5));
    EXPECT_FALSE(circle->markerShown());

    // A procedure ignores a window whose data is another window's view.
    const HWND stranger = 0x3003;
    // The circle view belongs to mainWindow, so the procedure finds that the window and its view
    // do not match. The marker is hidden at this point: a select that was handled would show it.
    platform::message::Subclass(stranger, CircleWndProc, circle);
    platform::message::SendMessage(stranger, CircleSelectMessage, 0, 0);
    EXPECT_FALSE(circle->markerShown());
    for (HWND w : {mainWindow, zoomWindow, stranger})
        platform::message::Restore(w, {});
}

TEST(FisheyeWindowProcs, ZoomSelectFromTheCircleMovesTheZoomRegion) {
    const HWND mainWindow = 0x3011, zoomWindow = 0x3012;
    auto circle = std::make_shared<FisheyeCircleView>(mainWindow);
    auto zoom = std::make_shared<FisheyeZoomView>(zoomWindow);
    circle->zoomWindow = zoomWindow;
    circle->SetViewportSize(256, 256);
    platform::message::Subclass(zoomWindow, ZoomWndProc, zoom);
    circle->BeginPreset(128 + 20, 128 - 40);
    // The tracking step itself sends the new selection to zoomWindow, so the circle needs no
    // procedure here. The zoom view started near (33.94, 33.94), so equal values show that the
    // message arrived.
    EXPECT_EQ(circle->TrackStep(), 0);
    EXPECT_NEAR(zoom->selection().x, circle->selection().x, 1e-12);
    EXPECT_NEAR(zoom->selection().z, circle->selection().z, 1e-12);
    platform::message::Restore(zoomWindow, {});
}
