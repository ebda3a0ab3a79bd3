/*
 * Tests NeighbourhoodFilter's radius and ball-mode settings and its static offset generators,
 * which fill parallel row, column and plane lists with every integer offset whose squared length
 * is at most the squared radius. Two local helpers zip those parallel lists into tuples so that
 * whole offset sets compare in one EXPECT_EQ. The generator tests fix the member counts, the
 * row-major order, the empty result for negative radii and how the output lists are resized,
 * including shallow lists that cannot be resized. IteratedFilter's iteration count is checked at
 * the end.
 */
#include "core/filters/NeighbourhoodFilter.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "core/filters/IteratedFilter.h"
#include "tests/core/linalg/MatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {

using Offset2 = std::pair<int, int>;
using Offset3 = std::tuple<int, int, int>;

// Zips the lists filled by getDiscOffsets into (row, column) pairs; a size mismatch is reported,
// but the zip still runs over the row count.
std::vector<Offset2> discOffsets(int radius)
{
    Vector<int> rows, cols;
    NeighbourhoodFilter::getDiscOffsets(radius, rows, cols);
    EXPECT_EQ(rows.getSize(), cols.getSize());
    std::vector<Offset2> r;
    for (int i = 0; i < rows.getSize(); ++i)
        r.emplace_back(rows[i], cols[i]);
    return r;
}

// Same for getBallOffsets, giving (row, column, plane) triples.
std::vector<Offset3> ballOffsets(int radius)
{
    Vector<int> rows, cols, planes;
    NeighbourhoodFilter::getBallOffsets(radius, rows, cols, planes);
    EXPECT_EQ(rows.getSize(), cols.getSize());
    EXPECT_EQ(rows.getSize(), planes.getSize());
    std::vector<Offset3> r;
    for (int i = 0; i < rows.getSize(); ++i)
        r.emplace_back(rows[i], cols[i], planes[i]);
    return r;
}

} // namespace

TEST(NeighbourhoodFilter, Defaults)
{
    const NeighbourhoodFilter f;
    EXPECT_EQ(f.getRadius(), 1);
    EXPECT_FALSE(f.isBallModeAllowed());
    EXPECT_FALSE(f.getBallMode());
}

// Any int is kept as given, including 0 and negatives; the generator tests below define what such
// radii produce.
TEST(NeighbourhoodFilter, RadiusIsStoredUnchecked)
{
    NeighbourhoodFilter f;
    for (int r : {0, -3, 7}) {
        f.setRadius(r);
        EXPECT_EQ(f.getRadius(), r);
    }
}

TEST(NeighbourhoodFilter, BallModeNeedsPermission)
{
    NeighbourhoodFilter f;
    f.setBallMode(false);
    EXPECT_FALSE(f.getBallMode());
    // Turning ball mode on without permission throws with this location and message and leaves the
    // flag off, while switching it off needs no permission.
    EXPECT_TRUE(throwsWith<ProgramError>([&] { f.setBallMode(true); },
                                         "void NeighbourhoodFilter::setBallMode(const bool)",
                                         "This filter does not accept ball mode"));
    EXPECT_FALSE(f.getBallMode());

    f.setBallModeAllowed(true);
    EXPECT_TRUE(f.isBallModeAllowed());
    f.setBallMode(true);
    EXPECT_TRUE(f.getBallMode());

    // Withdrawing the permission keeps the flag; a refused switch keeps it too.
    f.setBallModeAllowed(false);
    EXPECT_THROW(f.setBallMode(true), ProgramError);
    EXPECT_TRUE(f.getBallMode());
    f.setBallMode(false);
    EXPECT_FALSE(f.getBallMode());
}

TEST(NeighbourhoodFilter, MemberCounts)
{
    // Lattice points with squared length at most r², for r = 0..4; e.g. r = 2 in 3-D gives 1
    // centre + 6 at distance 1 + 12 at √2 + 8 at √3 + 6 at 2 = 33.
    const int disc[] = {1, 5, 13, 29, 49};
    const int ball[] = {1, 7, 33, 123, 257};
    for (int r = 0; r <= 4; ++r) {
        EXPECT_EQ(discOffsets(r).size(), static_cast<size_t>(disc[r])) << "radius " << r;
        EXPECT_EQ(ballOffsets(r).size(), static_cast<size_t>(ball[r])) << "radius " << r;
    }
}

TEST(NeighbourhoodFilter, RadiusZeroAndNegative)
{
    // Radius 0 yields only the centre; any negative radius yields no offsets at all.
    EXPECT_EQ(discOffsets(0), (std::vector<Offset2>{{0, 0}}));
    EXPECT_EQ(ballOffsets(0), (std::vector<Offset3>{{0, 0, 0}}));
    for (int r : {-1, -5}) {
        EXPECT_TRUE(discOffsets(r).empty());
        EXPECT_TRUE(ballOffsets(r).empty());
    }
}

TEST(NeighbourhoodFilter, RadiusOneOrder)
{
    // Offsets come sorted by row, then column, then plane.
    EXPECT_EQ(discOffsets(1), (std::vector<Offset2>{{-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}}));
    EXPECT_EQ(ballOffsets(1),
              (std::vector<Offset3>{
                  {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}}));
}

TEST(NeighbourhoodFilter, RadiusTwoDiscIncludesTheCircle)
{
    const auto d = discOffsets(2);
    const std::set<Offset2> s(d.begin(), d.end());
    EXPECT_EQ(d.size(), 13u);
    // The bound is inclusive: (±2, 0) has squared length 4 = r² and is kept, while (±1, ±2) has 5
    // and is left out.
    for (Offset2 o : {Offset2{-2, 0}, Offset2{2, 0}, Offset2{0, -2}, Offset2{0, 2}})
        EXPECT_TRUE(s.count(o));
    for (Offset2 o : {Offset2{-1, -2}, Offset2{-1, 2}, Offset2{1, -2}, Offset2{1, 2}})
        EXPECT_FALSE(s.count(o));
}

// Every point within the radius exactly once, in row-major order, the centre in the middle.
TEST(NeighbourhoodFilter, OffsetsAreTheLatticePointsInRowMajorOrder)
{
    for (int r = 0; r <= 5; ++r) {
        std::vector<Offset2> disc;
        std::vector<Offset3> ball;
        // The reference is built in the order the generators must follow, with the plane loop
        // innermost, so 3-D offsets also sort by row, column, plane.
        for (int dr = -r; dr <= r; ++dr)
            for (int dc = -r; dc <= r; ++dc) {
                if (dr * dr + dc * dc <= r * r) disc.emplace_back(dr, dc);
                for (int dp = -r; dp <= r; ++dp)
                    if (dr * dr + dc * dc + dp * dp <= r * r) ball.emplace_back(dr, dc, dp);
            }
        const auto d = discOffsets(r);
        const auto b = ballOffsets(r);
        EXPECT_EQ(d, disc) << "radius " << r;
        EXPECT_EQ(b, ball) << "radius " << r;
        // Each set is symmetric about the origin and sorted, so the centre is its median entry and
        // the first entry is the topmost point (-r, 0).
        EXPECT_EQ(d.front(), Offset2(-r, 0));
        EXPECT_EQ(d[d.size() / 2], Offset2(0, 0));
        EXPECT_EQ(b[b.size() / 2], Offset3(0, 0, 0));
    }
}

TEST(NeighbourhoodFilter, ListsAreResizedToTheCount)
{
    // The outputs are resized to the count whatever their old size: a 10-element list shrinks and
    // an empty one grows.
    Vector<int> rows = makeVector<int>({9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
    Vector<int> cols;
    Vector<int> planes = makeVector<int>({4});
    NeighbourhoodFilter::getDiscOffsets(1, rows, cols);
    ASSERT_EQ(rows.getSize(), 5);
    ASSERT_EQ(cols.getSize(), 5);
    // The last radius-1 disc offset is (1, 0).
    EXPECT_EQ(rows[4], 1);
    EXPECT_EQ(cols[4], 0);

    NeighbourhoodFilter::getBallOffsets(1, rows, cols, planes);
    ASSERT_EQ(rows.getSize(), 7);
    ASSERT_EQ(planes.getSize(), 7);
    // Index 2 of the radius-1 ball is (0, 0, -1).
    EXPECT_EQ(planes[2], -1);

    // A negative radius empties the lists rather than leaving their old contents.
    NeighbourhoodFilter::getDiscOffsets(-2, rows, cols);
    EXPECT_EQ(rows.getSize(), 0);
    EXPECT_EQ(cols.getSize(), 0);
}

TEST(NeighbourhoodFilter, ShallowLists)
{
    int rowStore[5] = {}, colStore[5] = {}, planeStore[2] = {};
    // Shallow vectors over stack arrays; their size matches the five radius-1 disc offsets, so no
    // resize is needed.
    Vector<int> rows(ShallowView{}, rowStore, 5);
    Vector<int> cols(ShallowView{}, colStore, 5);
    // Lists of the right size are filled in their own storage.
    NeighbourhoodFilter::getDiscOffsets(1, rows, cols);
    // (-1, 0) and (0, -1) are the first two offsets, written straight into the arrays.
    EXPECT_EQ(rowStore[0], -1);
    EXPECT_EQ(colStore[1], -1);

    // A shallow list of another size cannot be resized: the earlier lists keep their new size.
    Vector<int> ownRows, ownCols;
    Vector<int> planes(ShallowView{}, planeStore, 2);
    // The error comes from Vector's setSize, not from the filter.
    EXPECT_TRUE(throwsWith<UsageError>(
        [&] { NeighbourhoodFilter::getBallOffsets(1, ownRows, ownCols, planes); },
        "void Vector<T>::setSize(const int)", "This is a shallow vector (cannot be resized)"));
    EXPECT_EQ(ownRows.getSize(), 7);
    EXPECT_EQ(ownCols.getSize(), 7);
    EXPECT_EQ(planes.getSize(), 2);
}

TEST(IteratedFilter, IterationsAreStoredUnchecked)
{
    // Defaults to one iteration; like the radius, any value is stored as given.
    IteratedFilter f;
    EXPECT_EQ(f.getIterations(), 1);
    for (int n : {0, -2, 5}) {
        f.setIterations(n);
        EXPECT_EQ(f.getIterations(), n);
    }
}
