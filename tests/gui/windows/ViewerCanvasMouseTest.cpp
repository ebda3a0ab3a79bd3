/*
 * Drives the viewer canvas with synthetic mouse drags, double clicks and wheel turns, and checks
 * the rotation, zoom, translation and poseChanged signals that result. Each test builds a shown
 * 200×100 canvas through the test support helpers and reads the pose back with the canvas getters.
 * The rotation checks follow a rate of a quarter degree per pixel: a 4-pixel drag turns the view
 * by 1 degree. One test composes the three angles into a matrix so that views can be compared even
 * where the angle triple itself changes form.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>

#include "core/linalg/MathFunctions.h"
#include "core/linalg/RotationMatrices.h"
#include "tests/gui/windows/ViewerTestSupport.h"

namespace voxira {
namespace {

using testing::viewerAngles;

TEST(ViewerCanvasMouse, GesturesByButtonsAndModifiers)
{
    // Each row is one gesture: the buttons and modifiers held during the drag, how far the mouse
    // moves, the pose the canvas should hold afterwards, and how many poseChanged signals it
    // should emit (0 where the gesture is ignored).
    const struct {
        const char* name;
        Qt::MouseButtons buttons;
        Qt::KeyboardModifiers modifiers;
        QPoint delta;
        Vector<float> rotation;
        float zoom, translationX, translationY;
        int poses;
    } cases[] = {
        {"drag right", Qt::LeftButton, Qt::NoModifier, {4, 0}, viewerAngles(0, 1, 0), 1, 0, 0, 1},
        {"drag down", Qt::LeftButton, Qt::NoModifier, {0, 4}, viewerAngles(1, 0, 0), 1, 0, 0, 1},
        {"one pixel",
         Qt::LeftButton,
         Qt::NoModifier,
         {1, 0},
         viewerAngles(0, 0.25f, 0),
         1,
         0,
         0,
         1},
        {"shift", Qt::LeftButton, Qt::ShiftModifier, {10, 0}, viewerAngles(0, 0, 10), 1, 0, 0, 1},
        {"ctrl",
         Qt::LeftButton,
         Qt::ControlModifier,
         {20, 0},
         viewerAngles(0, 0, 0),
         1.3f,
         0,
         0,
         1},
        {"alt",
         Qt::LeftButton,
         Qt::AltModifier,
         {20, 10},
         viewerAngles(0, 0, 0),
         1,
         -0.1f,
         0.1f,
         1},
        {"right button",
         Qt::RightButton,
         Qt::NoModifier,
         {20, 10},
         viewerAngles(0, 0, 0),
         1,
         0,
         0,
         0},
        {"two buttons",
         Qt::LeftButton | Qt::RightButton,
         Qt::NoModifier,
         {20, 10},
         viewerAngles(0, 0, 0),
         1,
         0,
         0,
         0},
        {"ctrl+shift",
         Qt::LeftButton,
         Qt::ControlModifier | Qt::ShiftModifier,
         {20, 10},
         viewerAngles(0, 0, 0),
         1,
         0,
         0,
         0},
        {"meta", Qt::LeftButton, Qt::MetaModifier, {20, 10}, viewerAngles(0, 0, 0), 1, 0, 0, 0},
    };
    // One canvas serves every case, so each case starts with resetPose and its own signal spy to
    // keep earlier gestures from showing up.
    testing::ViewerShownCanvas shown(QSize(200, 100));
    ViewerCanvasGL& canvas = *shown.canvas;
    for (const auto& c : cases) {
        canvas.resetPose();
        QSignalSpy poses(&canvas, &ViewerCanvasGL::poseChanged);
        // From a point inside the 200×100 canvas, each delta stays on the widget; at a quarter
        // degree per pixel, the 4-pixel drags give 1 degree and the 1-pixel drag gives 0.25.
        const QPoint from(50, 50);
        testing::viewerDrag(canvas, from, from + c.delta, c.buttons, c.modifiers);
        EXPECT_EQ(canvas.getRotation(), c.rotation) << c.name;
        EXPECT_FLOAT_EQ(canvas.getZoom(), c.zoom) << c.name;
        EXPECT_NEAR(canvas.getTranslationX(), c.translationX, 1e-6) << c.name;
        EXPECT_NEAR(canvas.getTranslationY(), c.translationY, 1e-6) << c.name;
        // ASSERT rather than EXPECT, because the next line reads the first signal and would fail
        // on an empty spy.
        ASSERT_EQ(poses.count(), c.poses) << c.name;
        if (c.poses > 0) {
            EXPECT_EQ(poses.at(0).at(0).value<Pose>().getRotation(), c.rotation) << c.name;
        }
    }
}

TEST(ViewerCanvasMouse, TrackballKeepsTheQuarterDegreeGrid)
{
    testing::ViewerShownCanvas shown(QSize(200, 100));
    ViewerCanvasGL& canvas = *shown.canvas;
    // The deltas mix odd and negative sizes. Round 1 holds Shift, which the gesture table shows
    // turns about Z at 1 degree per pixel rather than a quarter. Every reading must still be a
    // whole number of quarter degrees and stay within ±180.
    const QPoint deltas[] = {{3, 7}, {-11, 5}, {1, -1}, {17, 0}, {0, -9}, {5, 5}};
    for (int round = 0; round < 3; ++round)
        for (const QPoint d : deltas) {
            const Qt::KeyboardModifiers m = round == 1 ? Qt::ShiftModifier : Qt::NoModifier;
            testing::viewerDrag(canvas, QPoint(100, 50), QPoint(100, 50) + d, Qt::LeftButton, m);
            for (int k = 0; k < 3; ++k) {
                const float quarters = canvas.getRotation()[k] * 4.0f;
                EXPECT_FLOAT_EQ(quarters, std::round(quarters)) << k;
                EXPECT_LE(std::fabs(canvas.getRotation()[k]), 180.0f);
            }
        }
}

// Builds the orientation as X·Y·Z rotations from degrees, so that two angle triples describing the
// same view give the same matrix.
Matrix<float> mouseOrientation(const Vector<float>& r)
{
    return rotationMatrixX(degToRad(r[0])) * rotationMatrixY(degToRad(r[1])) *
           rotationMatrixZ(degToRad(r[2]));
}

TEST(ViewerCanvasMouse, ContinuesThroughGimbalLock)
{
    // At (0, 90, 0) the angle triple may switch form, the view does not: a drag down and
    // back up again returns to the same orientation.
    testing::ViewerShownCanvas shown(QSize(200, 100));
    ViewerCanvasGL& canvas = *shown.canvas;
    canvas.setRotation(viewerAngles(0, 90, 0));
    const Matrix<float> before = mouseOrientation(canvas.getRotation());
    // An 8-pixel drag down is 8 × 0.25 = 2 degrees about the screen X axis, which is why the
    // expected matrix multiplies that turn onto the left of the starting orientation.
    testing::viewerDrag(canvas, QPoint(100, 50), QPoint(100, 58), Qt::LeftButton);
    const Matrix<float> turned = mouseOrientation(canvas.getRotation());
    const Matrix<float> expected = rotationMatrixX(degToRad(2.0f)) * before;
    testing::viewerDrag(canvas, QPoint(100, 58), QPoint(100, 50), Qt::LeftButton);
    const Matrix<float> after = mouseOrientation(canvas.getRotation());
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The comparison uses a 0.01 tolerance on matrix entries, not angles, because near Y =
            // 90 the X and Z angles may trade values while the view stays the same.
            EXPECT_NEAR(turned(i, j), expected(i, j), 0.01f) << i << j;
            EXPECT_NEAR(after(i, j), before(i, j), 0.01f) << i << j;
        }
}

TEST(ViewerCanvasMouse, ZoomIsClampedByDragAndWheel)
{
    testing::ViewerShownCanvas shown(QSize(200, 100));
    ViewerCanvasGL& canvas = *shown.canvas;
    // The Ctrl case gives +0.3 zoom for 20 pixels to the right, so each 180-pixel drag to the left
    // would take zoom below zero. Two drags show that it stays at the 0.01 floor.
    testing::viewerDrag(canvas, QPoint(190, 50), QPoint(10, 50), Qt::LeftButton,
                        Qt::ControlModifier);
    testing::viewerDrag(canvas, QPoint(190, 50), QPoint(10, 50), Qt::LeftButton,
                        Qt::ControlModifier);
    EXPECT_FLOAT_EQ(canvas.getZoom(), 0.01f);

    const struct {
        int startPercent, delta;
        float zoom;
    } wheels[] = {{100, 120, 0.85f}, {100, -120, 1.15f}, {490, -120, 5.0f}, {5, 120, 0.01f}};
    for (const auto& w : wheels) {
        canvas.setZoom(w.startPercent);
        QSignalSpy poses(&canvas, &ViewerCanvasGL::poseChanged);
        testing::viewerWheel(canvas, w.delta);
        EXPECT_FLOAT_EQ(canvas.getZoom(), w.zoom) << w.startPercent << " " << w.delta;
        ASSERT_EQ(poses.count(), 1);
        // The signalled Pose carries zoom as a whole percent, so 0.85 becomes 85.
        EXPECT_EQ(poses.at(0).at(0).value<Pose>().getZoom(), int(std::lround(w.zoom * 100)));
    }
    // The panel's entry is not clamped by the canvas.
    canvas.setZoom(1000);
    EXPECT_FLOAT_EQ(canvas.getZoom(), 10.0f);
}

TEST(ViewerCanvasMouse, DoubleClickResetsThePoseButNotTheLights)
{
    testing::ViewerShownCanvas shown(QSize(200, 100));
    ViewerCanvasGL& canvas = *shown.canvas;
    canvas.setAmbientLight(40);
    canvas.setRotation(viewerAngles(10, 20, 30));
    canvas.setTranslation(testing::viewerShift(5, 5));
    canvas.setZoom(300);
    QSignalSpy poses(&canvas, &ViewerCanvasGL::poseChanged);
    // A double click at any point resets rotation, translation and zoom, but the ambient light of
    // 40 set above survives.
    QTest::mouseDClick(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(canvas.getRotation(), viewerAngles(0, 0, 0));
    EXPECT_EQ(canvas.getTranslationX(), 0.0f);
    EXPECT_EQ(canvas.getZoom(), 1.0f);
    EXPECT_EQ(canvas.getPose().getAmbientLight(), 40);
    EXPECT_GE(poses.count(), 1);
}

TEST(ViewerCanvasMouse, PressSetsTheStartOfTheNextDrag)
{
    // Travel without a button held does not count.
    testing::ViewerShownCanvas shown(QSize(200, 100));
    ViewerCanvasGL& canvas = *shown.canvas;
    // A zero-length drag leaves the last release at (10, 10). If the next drag started from there
    // instead of from its own press, the rotation would be far more than 1 degree.
    testing::viewerDrag(canvas, QPoint(10, 10), QPoint(10, 10), Qt::LeftButton);
    testing::viewerDrag(canvas, QPoint(100, 50), QPoint(104, 50), Qt::LeftButton);
    EXPECT_EQ(canvas.getRotation(), viewerAngles(0, 1, 0));
}

} // namespace
} // namespace voxira
