/*
 * Tests the two viewer motions, random and spinning, which share a ViewerMotion base holding an
 * angle, an interval, an active flag, a timer and a rotation. It checks their defaults, and that
 * each step emits rotationChanged with the new rotation. Spinning turns about the screen Y axis
 * and wraps at half a turn. Random motion advances all three angles along per-axis directions that
 * a seeded generator sometimes reverses. Further tests check when the timer starts and retimes,
 * and that ticks arrive through the event loop.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>

#include <cmath>

#include "core/linalg/MathFunctions.h"
#include "core/linalg/RotationMatrices.h"
#include "gui/windows/viewer/ViewerRandomMotion.h"
#include "gui/windows/viewer/ViewerSpinningMotion.h"
#include "tests/gui/windows/ViewerTestSupport.h"

namespace voxira {
namespace {

using testing::viewerAngles;

TEST(ViewerMotion, StartsStoppedWithItsDefaults)
{
    ViewerRandomMotion random;
    ViewerSpinningMotion spinning;
    for (ViewerMotion* m :
         {static_cast<ViewerMotion*>(&random), static_cast<ViewerMotion*>(&spinning)}) {
        EXPECT_FALSE(m->isActive());
        EXPECT_EQ(m->getAngle(), 1);
        EXPECT_EQ(m->getInterval(), 50);
        EXPECT_EQ(m->getRotation(), viewerAngles(0, 0, 0));
    }
    // The random motion starts with all three axis directions at +1.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(random.getDirections()[k], 1);
}

TEST(ViewerMotion, SpinPassesHalfATurnWithoutAJump)
{
    ViewerSpinningMotion spin;
    QSignalSpy spy(&spin, &ViewerMotion::rotationChanged);
    for (int tick = 1; tick <= 181; ++tick) {
        spin.step();
        const Vector<float> r = spy.last().at(0).value<Vector<float>>();
        EXPECT_NEAR(r[0], 0.0f, 1e-3) << tick;
        EXPECT_NEAR(r[2], 0.0f, 1e-3) << tick;
        // At 1 degree per tick, Y reaches 179 and then 180, where the sign may come out either
        // way, hence the fabs. It then wraps to −179 rather than going on to 181.
        const float expected = tick < 180 ? float(tick) : tick == 180 ? 180.0f : -179.0f;
        EXPECT_NEAR(tick == 180 ? std::fabs(r[1]) : r[1], expected, 2e-3) << tick;
    }
    EXPECT_EQ(spy.count(), 181);
}

Matrix<float> motionOrientation(const Vector<float>& r)
{
    return rotationMatrixX(degToRad(r[0])) * rotationMatrixY(degToRad(r[1])) *
           rotationMatrixZ(degToRad(r[2]));
}

TEST(ViewerMotion, SpinTurnsAboutTheScreenAxisWhateverTheAngles)
{
    const struct {
        Vector<float> start;
        int angle;
    } cases[] = {{viewerAngles(0, 10, 0), -5},
                 {viewerAngles(30, 0, 0), 90},
                 {viewerAngles(-45, 60, 120), 7},
                 {viewerAngles(10, 90, 0), 1}};
    for (const auto& c : cases) {
        ViewerSpinningMotion spin;
        spin.setAngle(c.angle);
        spin.setRotation(c.start);
        spin.step();
        // Each step turns the view by the angle about the screen Y axis, which is a Y rotation
        // multiplied on the left of the starting orientation. This holds whatever the start
        // angles, including the (10, 90, 0) case at gimbal lock.
        const Matrix<float> expected =
            rotationMatrixY(degToRad(float(c.angle))) * motionOrientation(c.start);
        const Matrix<float> got = motionOrientation(spin.getRotation());
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(got(i, j), expected(i, j), 1e-4f) << c.angle << " " << i << j;
    }
    ViewerSpinningMotion back;
    back.setAngle(-5);
    back.setRotation(viewerAngles(0, 10, 0));
    back.step();
    // A negative angle turns backwards: 10 − 5 = 5.
    EXPECT_NEAR(back.getRotation()[1], 5.0f, 1e-3);
}

TEST(ViewerMotion, SeededRandomMotionWrapsAtHalfATurn)
{
    ViewerRandomMotion random;
    random.setSeed(12345);
    // Starting next to ±180 on X and Z shows the wrap in the second step.
    random.setRotation(viewerAngles(179, 0, -179));
    QSignalSpy spy(&random, &ViewerMotion::rotationChanged);
    random.step();
    random.step();
    ASSERT_EQ(spy.count(), 2);
    // The seed draws no reversal in these two ticks.
    EXPECT_EQ(random.getDirections()[0], 1);
    EXPECT_EQ(spy.at(0).at(0).value<Vector<float>>(), viewerAngles(180, 1, -178));
    // With every direction at +1 and an angle of 1, each axis gains 1 per step: X goes 179 → 180 →
    // 181, which wraps to −179, Y goes 0 → 1 → 2, and Z goes −179 → −178 → −177.
    EXPECT_EQ(spy.at(1).at(0).value<Vector<float>>(), viewerAngles(-179, 2, -177));

    random.setAngle(0);
    const Vector<float> still = random.getRotation();
    // An angle of 0 still emits a signal, but the rotation does not change.
    random.step();
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(random.getRotation(), still);
}

TEST(ViewerMotion, RandomMotionReversesAnAxisNowAndThen)
{
    // About one reversal per axis in a thousand ticks.
    ViewerRandomMotion random;
    random.setSeed(7);
    int reversals = 0;
    Vector<int> before = random.getDirections();
    // 20000 ticks on 3 axes at roughly one reversal per thousand per axis gives about 60, which
    // the bounds 20 and 120 allow.
    for (int tick = 0; tick < 20000; ++tick) {
        random.step();
        for (int k = 0; k < 3; ++k)
            if (random.getDirections()[k] != before[k]) ++reversals;
        before = random.getDirections();
    }
    EXPECT_GT(reversals, 20);
    EXPECT_LT(reversals, 120);
}

TEST(ViewerMotion, RotationFollowsVectorsAndPoses)
{
    ViewerSpinningMotion m;
    m.setRotation(viewerAngles(1, 2, 3));
    Pose p;
    p.setRotation(viewerAngles(4, 5, 6));
    m.setRotation(p);
    EXPECT_EQ(m.getRotation(), viewerAngles(4, 5, 6));
    // A vector of the wrong size is ignored, and the last rotation stays.
    m.setRotation(Vector<float>(4));
    EXPECT_EQ(m.getRotation(), viewerAngles(4, 5, 6));
}

TEST(ViewerMotion, TimerStartsOnceAndRetimesOnlyOnANewInterval)
{
    ViewerRandomMotion m;
    QTimer* timer = m.getTimer();
    m.setActive(true);
    EXPECT_TRUE(m.isActive());
    EXPECT_EQ(timer->interval(), 50);
    const int id = timer->timerId();
    // Activating again, or setting the same interval, keeps the same timer id; only a new interval
    // retimes the timer.
    m.setActive(true);
    EXPECT_EQ(timer->timerId(), id);
    m.setInterval(50);
    EXPECT_EQ(timer->timerId(), id);
    m.setInterval(20);
    EXPECT_EQ(timer->interval(), 20);
    EXPECT_EQ(m.getInterval(), 20);
    // A negative interval becomes a timer interval of 0.
    m.setInterval(-5);
    EXPECT_EQ(timer->interval(), 0);
    m.setActive(false);
    EXPECT_FALSE(m.isActive());
    // Changing the interval while stopped does not start the timer, but the next setActive(true)
    // uses the new value, 70.
    m.setInterval(70);
    EXPECT_FALSE(m.isActive());
    m.setActive(true);
    EXPECT_EQ(timer->interval(), 70);
}

TEST(ViewerMotion, TicksFromTheEventLoop)
{
    ViewerSpinningMotion m;
    m.setInterval(1);
    QSignalSpy spy(&m, &ViewerMotion::rotationChanged);
    m.setActive(true);
    // With a 1 ms interval, a tick should arrive well within the 2-second wait.
    EXPECT_TRUE(spy.wait(2000));
    m.setActive(false);
}

} // namespace
} // namespace voxira
