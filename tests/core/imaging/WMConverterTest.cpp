/*
 * Tests a converter that maps integer x and y positions, lengths and composite shapes between a
 * world rectangle and a model rectangle, each given by origin, width and height. Positions scale
 * so that the first and last pixels of the two rectangles meet, and they round to nearest; lengths
 * scale by the width ratio and drop the fraction. An unset or degenerate rectangle sends positions
 * to the origin of the target rectangle. Points, boxes, vertex lists and slice transforms pass
 * through the same per-axis rules.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/geometry/BoundingBox.h"
#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/Vertices.h"
#include "core/imaging/WMConverter.h"
#include "core/stack/SliceTransform.h"
#include "tests/core/geometry/GeometryTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using voxira::testing::expectError;

namespace {

Vector<int> xy(int x, int y)
{
    return test::point<int>({static_cast<double>(x), static_cast<double>(y)});
}

// Maps a 512-pixel world onto a 256-pixel model, both at the origin, so positions scale by
// 255/511: world 511 gives 255, and world 2 gives 0.998, which rounds to 1.
WMConverter halving()
{
    WMConverter c;
    c.setWorld(0, 0, 512, 512);
    c.setModel(0, 0, 256, 256);
    return c;
}

// Captures standard output so the full printed text, title line included, can be compared exactly.
std::string printed(const WMConverter& c, const std::string& title)
{
    ::testing::internal::CaptureStdout();
    c.print(title);
    return ::testing::internal::GetCapturedStdout();
}

} // namespace

TEST(WMConverterTest, NewConverterAndPrinting)
{
    WMConverter c;
    EXPECT_EQ(c.getWorldWidth(), 0);
    EXPECT_EQ(c.getModelHeight(), 0);
    EXPECT_EQ(printed(c, "conv"), "conv\nWorld  x 0  y 0  w 0  h 0\nModel  x 0  y 0  w 0  h 0\n");
    c.setWorld(-1, 2, 3, 4);
    c.setModel(5, 6, 7, 8);
    EXPECT_EQ(c.getWorldX(), -1);
    EXPECT_EQ(c.getModelY(), 6);
    // Every field prints as an unsigned number.
    EXPECT_EQ(printed(c, ""), "World  x 4294967295  y 2  w 3  h 4\nModel  x 5  y 6  w 7  h 8\n");
}

TEST(WMConverterTest, FirstAndLastPixelsMeet)
{
    const WMConverter c = halving();
    const struct {
        int world;
        int model;
    } toModel[] = {{0, 0}, {511, 255}, {2, 1}, {1, 0}};
    for (const auto& p : toModel) {
        EXPECT_EQ(c.worldToModelX(p.world), p.model) << p.world;
        EXPECT_EQ(c.worldToModelY(p.world), p.model) << p.world;
    }
    EXPECT_EQ(c.modelToWorldX(255), 511);
    EXPECT_EQ(c.modelToWorldX(1), 2);
    EXPECT_EQ(c.modelToWorldY(0), 0);

    WMConverter offset;
    offset.setWorld(100, 50, 11, 11);
    offset.setModel(0, 0, 6, 6);
    // The scale here is (6 - 1) / (11 - 1) = 1/2 from world origin 100, so world 110 gives 5, and
    // world 90, before the rectangle, gives -5.
    EXPECT_EQ(offset.worldToModelX(100), 0);
    EXPECT_EQ(offset.worldToModelX(110), 5);
    EXPECT_EQ(offset.worldToModelX(101), 1); // 0.5 rounds up
    EXPECT_EQ(offset.worldToModelX(90), -5);
    EXPECT_EQ(offset.worldToModelY(50), 0);
    EXPECT_EQ(offset.modelToWorldX(5), 110);
    EXPECT_EQ(offset.modelToWorldY(5), 60);
}

TEST(WMConverterTest, RoundTripsOfGridPositions)
{
    // Each model pixel goes to a world pixel and back to itself when the model is the smaller.
    const WMConverter c = halving();
    for (int x = 0; x < 256; ++x)
        EXPECT_EQ(c.worldToModelX(c.modelToWorldX(x)), x) << x;
    // Equal sizes with different origins make the mapping a pure shift, so world positions also
    // round trip, even outside the rectangle.
    WMConverter same;
    same.setWorld(10, 20, 64, 48);
    same.setModel(-3, 7, 64, 48);
    for (int v = -5; v < 70; ++v) {
        EXPECT_EQ(same.modelToWorldX(same.worldToModelX(v)), v) << v;
        EXPECT_EQ(same.modelToWorldY(same.worldToModelY(v)), v) << v;
    }
}

TEST(WMConverterTest, DegenerateRectanglesGiveTheOrigin)
{
    WMConverter c;
    // A world width of 1 and height of 0 leave no span to scale across, so positions in either
    // direction land on the origin of the target rectangle whatever the input.
    c.setWorld(10, 20, 1, 0);
    c.setModel(3, 4, 100, 100);
    EXPECT_EQ(c.worldToModelX(10), 3);
    EXPECT_EQ(c.worldToModelX(500), 3);
    EXPECT_EQ(c.worldToModelY(7), 4);
    EXPECT_EQ(c.modelToWorldX(50), 10);
    EXPECT_EQ(c.modelToWorldY(50), 20);
    // Lengths are not collapsed: 10 world units grow by 100 to 1000, while 10 model units shrink
    // below one and truncate to 0.
    EXPECT_EQ(c.worldToModelLength(10), 1000u);
    EXPECT_EQ(c.modelToWorldLength(10), 0u);
    WMConverter unset;
    EXPECT_EQ(unset.worldToModelX(5), 0);
    EXPECT_EQ(unset.modelToWorldY(5), 0);
    EXPECT_EQ(unset.worldToModelLength(5), 0u);
    EXPECT_EQ(unset.modelToWorldLength(5), 0u);
}

TEST(WMConverterTest, Lengths)
{
    const WMConverter c = halving();
    // Lengths scale by 256/512 and drop the fraction, so 101 gives 50.5, kept as 50.
    EXPECT_EQ(c.worldToModelLength(100), 50u);
    EXPECT_EQ(c.worldToModelLength(101), 50u);
    EXPECT_EQ(c.modelToWorldLength(3), 6u);
}

TEST(WMConverterTest, CompositeConversions)
{
    const WMConverter c = halving();
    // Only the first two coordinates convert; a longer vector is cut to two, and a shorter one
    // throws SizeError.
    const Vector<int> p = c.worldToModel(xy(511, 2));
    ASSERT_EQ(p.getSize(), 2);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 1);
    const Vector<int> q = c.modelToWorld(xy(255, 1));
    EXPECT_EQ(q[0], 511);
    EXPECT_EQ(q[1], 2);
    Vector<int> longer(3);
    longer[0] = 2;
    longer[1] = 511;
    longer[2] = 77;
    EXPECT_EQ(c.worldToModel(longer).getSize(), 2);
    expectError<SizeError>([&] { c.worldToModel(Vector<int>(1)); },
                           "Vector<int> WMConverter::worldToModel(const Vector<int>&) const",
                           "The point has fewer than two coordinates");

    // Box corners convert like points: 508 * 255/511 = 253.50 rounds to 254, and 254 * 511/255 =
    // 509.004 gives 509 on the way back, so the round trip moves that corner by one.
    const BoundingBox<int> box = c.worldToModel(BoundingBox<int>(xy(0, 2), xy(511, 508)));
    EXPECT_EQ(box.min(), xy(0, 1));
    EXPECT_EQ(box.max(), xy(255, 254));
    EXPECT_EQ(c.modelToWorld(box).max(), xy(511, 509));
    EXPECT_EQ(c.worldToModel(BoundingBox<int>()).min().getSize(), 0);

    // Vertex lists convert point by point into a result with its own server, not the one of the
    // input.
    Vertices<int> points(2, 3, 0, 0);
    points.vertex(0) = xy(0, 0);
    points.vertex(1) = xy(511, 2);
    points.vertex(2) = xy(2, 511);
    const Vertices<int> converted = c.worldToModel(points);
    ASSERT_EQ(converted.size(), 3);
    EXPECT_EQ(converted.dimension(), 2);
    EXPECT_EQ(converted.vertex(0), xy(0, 0));
    EXPECT_EQ(converted.vertex(1), xy(255, 1));
    EXPECT_EQ(converted.vertex(2), xy(1, 255));
    EXPECT_NE(converted.server(), points.server());
    EXPECT_EQ(c.modelToWorld(converted).vertex(1), xy(511, 2));

    SliceTransform t;
    t.setShiftX(10);
    t.setShiftY(-4);
    t.setAngle(12.5f);
    // Only the shifts of a slice transform scale, 10 to 5 and -4 to -2; the angle passes through
    // unchanged in both directions.
    const SliceTransform m = c.worldToModel(t);
    EXPECT_EQ(m.getShiftX(), 5);
    EXPECT_EQ(m.getShiftY(), -2);
    EXPECT_EQ(m.getAngle(), 12.5f);
    const SliceTransform w = c.modelToWorld(m);
    EXPECT_EQ(w.getShiftX(), 10);
    EXPECT_EQ(w.getShiftY(), -4);
    EXPECT_EQ(w.getAngle(), 12.5f);
}
