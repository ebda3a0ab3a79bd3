/*
 * Tests PixelCalibration, which holds a pixel width, a pixel height and an aspect ratio (height
 * over width, by these cases), together with a length unit. It also records which of the three
 * values were given through setters. complete() fills in the missing values from the given ones
 * and returns whether it derived anything; derived values are not marked as given, so after a
 * later setter a new call recomputes them. Equality compares only the three numbers, using float
 * ==. The make() helper calls only the setters whose optional is filled, so each case controls
 * exactly which flags are set.
 */
#include "core/stack/PixelCalibration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

using namespace voxira;

namespace {

struct Given {
    // Brace initialization follows this order: width, height, aspect. An empty optional means that
    // setter is never called.
    std::optional<float> width, height, aspect;
};

PixelCalibration make(const Given& g)
{
    PixelCalibration c;
    if (g.width) c.setPixelWidth(*g.width);
    if (g.height) c.setPixelHeight(*g.height);
    if (g.aspect) c.setAspectRatio(*g.aspect);
    return c;
}

void expectValues(const PixelCalibration& c, float w, float h, float a)
{
    EXPECT_EQ(c.getPixelWidth(), w);
    EXPECT_EQ(c.getPixelHeight(), h);
    EXPECT_EQ(c.getAspectRatio(), a);
}

} // namespace

TEST(PixelCalibration, NewCalibrationIsResetAndHasNothingToComplete)
{
    PixelCalibration c;
    expectValues(c, 1.0f, 1.0f, 1.0f);
    // The length unit of a new calibration has scale 0.
    EXPECT_EQ(c.getLengthUnit().getScale(), 0);
    // With nothing given, complete() returns false and leaves the defaults of 1, 1, 1.
    EXPECT_FALSE(c.complete());
    expectValues(c, 1.0f, 1.0f, 1.0f);
}

TEST(PixelCalibration, ResetClearsValuesFlagsAndUnit)
{
    PixelCalibration c = make({2.0f, 3.0f, 4.0f});
    // getLengthUnit returns the member by reference, so this call changes the calibration's own
    // unit.
    c.getLengthUnit().setScale(-6);
    // reset() restores the defaults, clears the given-flags and sets the unit scale back to 0.
    c.reset();
    expectValues(c, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(c.getLengthUnit().getScale(), 0);
    EXPECT_FALSE(c.complete()); // no flag left set
}

TEST(PixelCalibration, SettersStoreValues)
{
    PixelCalibration c;
    c.setPixelWidth(0.25f);
    c.setPixelHeight(-3.0f); // no check of the sign
    // An aspect ratio of zero is stored too.
    c.setAspectRatio(0.0f);
    expectValues(c, 0.25f, -3.0f, 0.0f);
}

TEST(PixelCalibration, CompleteDerivesAtMostOneValue)
{
    struct Case {
        const char* name;
        Given given;
        float width, height, aspect;
        bool derived;
    };
    // Worked cases: width 2 and aspect 1.5 give height 2 × 1.5 = 3; height 3 and aspect 1.5 give
    // width 3 / 1.5 = 2; width 2 and height 3 give aspect 3 / 2 = 1.5. When all three are given,
    // the inconsistent set 2, 5, 1.5 is kept unchanged.
    const Case cases[] = {
        {"width only: square pixels", {0.5f, {}, {}}, 0.5f, 0.5f, 1.0f, true},
        {"height only: square pixels", {{}, 0.25f, {}}, 0.25f, 0.25f, 1.0f, true},
        {"width and aspect", {2.0f, {}, 1.5f}, 2.0f, 3.0f, 1.5f, true},
        {"height and aspect", {{}, 3.0f, 1.5f}, 2.0f, 3.0f, 1.5f, true},
        {"width and height", {2.0f, 3.0f, {}}, 2.0f, 3.0f, 1.5f, true},
        {"aspect only: default width", {{}, {}, 2.0f}, 1.0f, 2.0f, 2.0f, true},
        {"all three: no change", {2.0f, 5.0f, 1.5f}, 2.0f, 5.0f, 1.5f, false},
        {"none: no change", {{}, {}, {}}, 1.0f, 1.0f, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PixelCalibration p = make(c.given);
        // complete() returns true only when some value was filled in.
        EXPECT_EQ(p.complete(), c.derived);
        expectValues(p, c.width, c.height, c.aspect);
        // The flags are unchanged, so a second call repeats the first.
        EXPECT_EQ(p.complete(), c.derived);
        expectValues(p, c.width, c.height, c.aspect);
    }
}

TEST(PixelCalibration, DerivedValueKeepsItsFlagFalse)
{
    // After width-only completion the height is derived, not given: a new
    // width is followed again.
    PixelCalibration p = make({0.5f, {}, {}});
    p.complete();
    // Only the width flag is set, so complete() follows the width-only rule again and the height
    // becomes 4.
    p.setPixelWidth(4.0f);
    EXPECT_TRUE(p.complete());
    expectValues(p, 4.0f, 4.0f, 1.0f);

    // After width-and-height completion the aspect ratio stays ungiven.
    PixelCalibration q = make({2.0f, 3.0f, {}});
    q.complete();
    // Width and height are flagged and the aspect is not, so it is recomputed as 8 / 2 = 4.
    q.setPixelHeight(8.0f);
    EXPECT_TRUE(q.complete());
    expectValues(q, 2.0f, 8.0f, 4.0f);
}

TEST(PixelCalibration, DivisionsAreNotGuarded)
{
    const float inf = std::numeric_limits<float>::infinity();

    PixelCalibration zeroWidth = make({0.0f, 1.0f, {}});
    EXPECT_TRUE(zeroWidth.complete());
    // With IEEE floats, 1 / 0 gives positive infinity.
    EXPECT_EQ(zeroWidth.getAspectRatio(), inf);

    PixelCalibration zeroBoth = make({0.0f, 0.0f, {}});
    EXPECT_TRUE(zeroBoth.complete());
    // 0 / 0 gives NaN.
    EXPECT_TRUE(std::isnan(zeroBoth.getAspectRatio()));

    PixelCalibration zeroAspect = make({{}, 2.0f, 0.0f});
    EXPECT_TRUE(zeroAspect.complete());
    // The width is height over aspect, 2 / 0, which is positive infinity.
    EXPECT_EQ(zeroAspect.getPixelWidth(), inf);
}

TEST(PixelCalibration, EqualityComparesTheThreeValuesOnly)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Given a, b;
        bool equal;
    };
    const Case cases[] = {
        {"same numbers, different flags", {1.0f, {}, {}}, {{}, {}, 1.0f}, true},
        {"defaults against given defaults", {{}, {}, {}}, {1.0f, 1.0f, 1.0f}, true},
        {"width differs", {2.0f, {}, {}}, {{}, {}, {}}, false},
        {"height differs", {{}, 2.0f, {}}, {{}, {}, {}}, false},
        {"aspect differs", {{}, {}, 2.0f}, {{}, {}, {}}, false},
        {"signed zeros", {0.0f, {}, {}}, {-0.0f, {}, {}}, true},
        {"NaN width", {nan, {}, {}}, {nan, {}, {}}, false},
        {"NaN aspect", {{}, {}, nan}, {{}, {}, nan}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelCalibration a = make(c.a);
        const PixelCalibration b = make(c.b);
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(a != b, !c.equal);
    }
}

TEST(PixelCalibration, EqualityIgnoresTheUnit)
{
    PixelCalibration a;
    PixelCalibration b;
    b.getLengthUnit().setScale(-6);
    // The length unit takes no part in the comparison.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
}

TEST(PixelCalibration, LengthUnitIsHeldByValue)
{
    LengthUnit u;
    u.setScale(-6);
    PixelCalibration c;
    c.setLengthUnit(u);
    // setLengthUnit stored its own copy, so later changes to u do not reach c.
    u.setScale(3);
    EXPECT_EQ(c.getLengthUnit().getScale(), -6);

    c.getLengthUnit().setScale(-9); // the getter gives the member itself
    EXPECT_EQ(c.getLengthUnit().getScale(), -9);
}

TEST(PixelCalibration, CopyCarriesValuesFlagsAndUnit)
{
    PixelCalibration original = make({0.5f, {}, {}});
    original.getLengthUnit().setScale(-6);

    PixelCalibration copy(original);
    PixelCalibration assigned;
    assigned = original;
    for (PixelCalibration* c : {&copy, &assigned}) {
        EXPECT_EQ(c->getLengthUnit().getScale(), -6);
        // The width flag came along in the copy, so complete() on it derives the height of 0.5.
        EXPECT_TRUE(c->complete()); // the width flag came along
        expectValues(*c, 0.5f, 0.5f, 1.0f);
    }
    // The original was never completed, so its height is still the default 1: each copy is
    // completed on its own.
    expectValues(original, 0.5f, 1.0f, 1.0f);
}
