/*
 * Checks that a new SliceTransform is the identity and that the identity test compares the shifts
 * and angle exactly: -0 counts as 0, while a full turn of 360 does not. The != operator follows
 * the same float comparison, so two NaN angles differ.
 */
#include <gtest/gtest.h>

#include <limits>

#include "core/stack/SliceTransform.h"

using namespace voxira;

namespace {
// Builds a transform from its two shifts and its angle, set through the setters.
SliceTransform transform(int x, int y, float angle)
{
    SliceTransform t;
    t.setShiftX(x);
    t.setShiftY(y);
    t.setAngle(angle);
    return t;
}
} // namespace

TEST(SliceTransformTest, NewTransformIsTheIdentity)
{
    const SliceTransform t;
    EXPECT_EQ(t.getShiftX(), 0);
    EXPECT_EQ(t.getShiftY(), 0);
    EXPECT_EQ(t.getAngle(), 0.0f);
    EXPECT_TRUE(t.isIdentity());
    EXPECT_TRUE(transform(0, 0, -0.0f).isIdentity());
    EXPECT_FALSE(transform(1, 0, 0).isIdentity());
    EXPECT_FALSE(transform(0, -1, 0).isIdentity());
    EXPECT_FALSE(transform(0, 0, 360).isIdentity());
    const SliceTransform kept = transform(3, -4, 725.5f); // the angle is not normalised
    EXPECT_EQ(kept.getShiftX(), 3);
    EXPECT_EQ(kept.getShiftY(), -4);
    EXPECT_EQ(kept.getAngle(), 725.5f);
}

TEST(SliceTransformTest, Difference)
{
    EXPECT_FALSE(transform(2, 3, 90) != transform(2, 3, 90));
    EXPECT_TRUE(transform(2, 3, 0) != transform(2, 3, 360));
    EXPECT_TRUE(transform(2, 3, 0) != transform(1, 3, 0));
    EXPECT_TRUE(transform(2, 3, 0) != transform(2, 4, 0));
    EXPECT_FALSE(transform(0, 0, 0) != transform(0, 0, -0.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(transform(0, 0, nan) != transform(0, 0, nan));
}
