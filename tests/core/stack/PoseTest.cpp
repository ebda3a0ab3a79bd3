/*
 * Checks a new Pose's defaults, its setters and the six standard poses, then how a PoseOwner lists
 * poses. A pose joins its owner's list through attach and leaves it through detach, and both calls
 * only act once setOwner has given the pose an owner. The owner keeps repeated entries in the
 * order they were attached, and it deletes what it lists when it is itself deleted.
 */
#include "core/stack/Pose.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/stack/PoseOwner.h"
#include "tests/support/ExpectError.h"
#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using voxira::testing::elements;
using voxira::testing::make;
using voxira::testing::throwsWith;

TEST(Pose, NewPoseDefaults)
{
    const Pose p;
    EXPECT_EQ(p.getName(), "");
    EXPECT_EQ(p.getOwner(), nullptr);
    EXPECT_EQ(elements(p.getRotation()), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(elements(p.getShift()), (std::vector<int>{0, 0}));
    EXPECT_EQ(p.getZoom(), 100);
    EXPECT_EQ(p.getAmbientLight(), 0);
    EXPECT_EQ(p.getDiffuseLight(), 0);
    EXPECT_EQ(p.getSpecularLight(), 0);
}

TEST(Pose, RotationReadsBackTruncatedTowardZero)
{
    struct Case {
        float angle;
        int degrees;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case pairs a float angle with the integer that every axis getter should return.
    // Fractions drop toward zero, so -90.7 gives -90 and -0.99 gives 0. Values beyond the int
    // range read as the int limits, and NaN reads as 0.
    const Case cases[] = {
        {-90.7f, -90}, {45.9f, 45},         {0.99f, 0},
        {-0.99f, 0},   {1e20f, 2147483647}, {-1e20f, -2147483647 - 1},
        {nan, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        Pose p;
        // All three axes get the same angle, so one expected value checks each per-axis getter.
        p.setRotation(make<float>({c.angle, c.angle, c.angle}));
        EXPECT_EQ(p.getRotationX(), c.degrees);
        EXPECT_EQ(p.getRotationY(), c.degrees);
        EXPECT_EQ(p.getRotationZ(), c.degrees);
    }
}

TEST(Pose, SettersStoreTheirValue)
{
    Pose p;
    p.setRotationX(10);
    p.setRotationY(-20);
    p.setRotationZ(30);
    p.setShiftX(4);
    p.setShiftY(-5);
    p.setZoom(150);
    p.setAmbientLight(1);
    p.setDiffuseLight(2);
    p.setSpecularLight(3);
    EXPECT_EQ(elements(p.getRotation()), (std::vector<float>{10, -20, 30}));
    EXPECT_EQ(elements(p.getShift()), (std::vector<int>{4, -5}));
    EXPECT_EQ(p.getZoom(), 150);
    EXPECT_EQ(p.getAmbientLight(), 1);
    EXPECT_EQ(p.getDiffuseLight(), 2);
    EXPECT_EQ(p.getSpecularLight(), 3);
}

TEST(Pose, SetRotationRefusesOtherSizes)
{
    Pose p;
    // Set before the refused call, so the last check can show that the failed setRotation left the
    // stored rotation untouched.
    p.setRotationX(7);
    EXPECT_TRUE(throwsWith<SizeError>(
        [&] {
            p.setRotation(make<float>({1, 2}));
        },
        "void Pose::setRotation(const Vector<float>&)",
        "Rotation vector does not contain three values as expected"));
    EXPECT_EQ(elements(p.getRotation()), (std::vector<float>{7, 0, 0}));
}

TEST(Pose, StandardPoses)
{
    struct Case {
        Pose (*make)();
        std::vector<float> rotation;
    };
    // Each factory is expected to differ from a new pose only in its rotation; the loop checks
    // that every other field keeps the defaults.
    const Case cases[] = {
        {&Pose::getStandardPose1, {0, 180, 0}},    {&Pose::getStandardPose2, {0, 90, 0}},
        {&Pose::getStandardPose3, {90, 0, 0}},     {&Pose::getRevStandardPose1, {0, 0, 0}},
        {&Pose::getRevStandardPose2, {0, -90, 0}}, {&Pose::getRevStandardPose3, {-90, 0, 0}},
    };
    for (const Case& c : cases) {
        const Pose p = c.make();
        EXPECT_EQ(elements(p.getRotation()), c.rotation);
        EXPECT_EQ(p.getName(), "");
        EXPECT_EQ(p.getOwner(), nullptr);
        EXPECT_EQ(elements(p.getShift()), (std::vector<int>{0, 0}));
        EXPECT_EQ(p.getZoom(), 100);
        EXPECT_EQ(p.getAmbientLight() + p.getDiffuseLight() + p.getSpecularLight(), 0);
    }
}

TEST(PoseOwner, AttachDetachAndRemove)
{
    PoseOwner owner;
    Pose* a = new Pose;
    Pose* b = new Pose;
    // setOwner alone does not list the pose; each attach appends one entry, so attaching a twice
    // gives three entries.
    a->setOwner(&owner);
    b->setOwner(&owner);
    a->attach();
    b->attach();
    a->attach(); // listed twice
    ASSERT_EQ(owner.getNumPoses(), 3);
    EXPECT_EQ(owner.getPose(0), a);
    EXPECT_EQ(owner.getPose(1), b);
    EXPECT_EQ(owner.getPose(2), a);

    a->detach(); // the first entry only
    // Entries after the removed one shift down: b moves to index 0 and the second a to index 1.
    ASSERT_EQ(owner.getNumPoses(), 2);
    EXPECT_EQ(owner.getPose(0), b);
    EXPECT_EQ(owner.getPose(1), a);

    // A pose that was never attached, and a null pointer, are both expected to leave the list as
    // it is.
    Pose never;
    never.setOwner(&owner);
    never.detach();
    owner.removePose(nullptr);
    EXPECT_EQ(owner.getNumPoses(), 2);

    // removePose only takes b off the list; b keeps its owner pointer and stays the caller's to
    // delete.
    owner.removePose(b);
    EXPECT_EQ(owner.getNumPoses(), 1);
    EXPECT_EQ(b->getOwner(), &owner);
    delete b;

    Pose orphan;
    orphan.attach(); // no owner: nothing
    orphan.detach();
}

TEST(PoseOwner, DeletesAPoseListedTwiceOnce)
{
    // The owner is allocated on the heap so that deleting it runs its cleanup of the listed poses:
    // p is listed twice and a second pose is added directly, and the test deletes neither itself.
    auto* owner = new PoseOwner;
    Pose* p = new Pose;
    p->setOwner(owner);
    p->attach();
    p->attach();
    owner->addPose(new Pose);
    delete owner; // the sanitizers report a second deletion
}
