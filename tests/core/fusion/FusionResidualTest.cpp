/*
 * Tests Fusion::computeResidual, which appends one value to getHistory for each call that
 * succeeds. ResidualSets builds one ShapeSet per offset, each holding reference tubes moved by
 * that offset, registers them, and reads the residual back as the last history entry. The cases
 * cover the root-mean-square value over set pairs, the order of the history, and matching that
 * sees past a shifted start without moving shapes. They also cover NaN when nothing can be
 * averaged, and refusals that throw and leave the history untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/fusion/Fusion.h"
#include "core/geometry/Vertices.h"
#include "tests/core/fusion/FusionTestSupport.h"
#include "tests/support/ExpectError.h"

namespace voxira {
namespace {

using fusiontest::OwnedSet;
using fusiontest::tubeMesh;
using Offsets = std::vector<std::vector<double>>;

const char* const residualWhere = "void Fusion<T>::computeResidual(bool)";

// One set per offset, each holding one reference tube per mesh size moved by that offset.
template <class T> struct ResidualSets {
    // unique_ptr keeps each OwnedSet at a fixed address while the vector grows, since the fusion
    // keeps pointers to the sets.
    std::vector<std::unique_ptr<OwnedSet<T>>> sets;
    Fusion<T> fusion;

    ResidualSets(const Offsets& offsets, const std::vector<int>& meshSizes)
    {
        for (const auto& offset : offsets) {
            sets.push_back(std::make_unique<OwnedSet<T>>());
            for (int size : meshSizes)
                sets.back()->set.add(tubeMesh<T>(3, size, offset), true);
            fusion.addShapeSet(&sets.back()->set);
        }
    }
    // Reads the result back from the end of the history after running the measure.
    double residual(bool match)
    {
        fusion.computeResidual(match);
        return static_cast<double>(fusion.getHistory().back());
    }
};

template <class T> class FusionResidualTest : public ::testing::Test {
};
TYPED_TEST_SUITE(FusionResidualTest, test::FloatGeometryTypes);

TYPED_TEST(FusionResidualTest, RootMeanSquareOverPairs)
{
    struct Case {
        const char* name;
        Offsets offsets;
        std::vector<int> meshSizes;
        double expected;
    };
    // Translated sets: vertex distances |w_a - w_b|^2 in pair (a, b), whatever the sizes.
    const Case cases[] = {
        {"identical sets", {{0, 0, 0}, {0, 0, 0}}, {8}, 0},
        {"shifts 0, 1, 2 along x", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {8}, std::sqrt(2.0)},
        {"shifts 0, 1, 2 with more vertices",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
         {20},
         std::sqrt(2.0)},
        {"two meshes per set", {{0, 0, 0}, {1, 2, 0}, {0, 0, 3}}, {6, 11}, std::sqrt(28.0 / 3)},
    };
    // For shifts 0, 1 and 2, pairs (0,1), (0,2) and (1,2) give squared distances 1, 4 and 1 at
    // every vertex: mean 2, residual sqrt 2, whatever the vertex count. For offsets (0,0,0),
    // (1,2,0) and (0,0,3) they give 5, 9 and 14: mean 28/3. The expected value is the same with
    // and without matching.
    for (const Case& c : cases)
        for (bool match : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (match ? " matched" : ""));
            // A fresh group for every run, so the value read is the only one in its history.
            ResidualSets<TypeParam> s(c.offsets, c.meshSizes);
            EXPECT_NEAR(s.residual(match), c.expected, test::closeTolerance<TypeParam>());
        }
}

TYPED_TEST(FusionResidualTest, HistoryGrowsOldestFirst)
{
    ResidualSets<TypeParam> s({{0, 0, 0}, {1, 0, 0}}, {8});
    EXPECT_TRUE(s.fusion.getHistory().empty());
    s.residual(false);
    // Moving set 1 one more unit along x raises the distance from 1 to 2, so the second entry must
    // be 2 and follow the first.
    s.sets[1]->set.at(0)->translate(test::vectorOf<TypeParam>({1, 0, 0}));
    s.residual(false);
    const auto history = s.fusion.getHistory();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_NEAR(static_cast<double>(history[0]), 1, test::closeTolerance<TypeParam>());
    EXPECT_NEAR(static_cast<double>(history[1]), 2, test::closeTolerance<TypeParam>());
}

TYPED_TEST(FusionResidualTest, MatchingSeesThroughAShiftedStartAndKeepsTheSets)
{
    using T = TypeParam;
    OwnedSet<T> a, b;
    a.set.add(tubeMesh<T>(3, 10, {0, 0, 0}), true);
    // The trailing 1 is the only difference between the two tubes: the matched measure gives 0 and
    // the unmatched one exceeds 0.5.
    b.set.add(tubeMesh<T>(3, 10, {0, 0, 0}, 1), true);
    Fusion<T> fusion;
    fusion.addShapeSet(&a.set);
    fusion.addShapeSet(&b.set);
    const test::Points before = test::coordinates(*b.set.at(0));

    fusion.computeResidual(true);
    EXPECT_NEAR(static_cast<double>(fusion.getHistory().back()), 0, test::closeTolerance<T>());
    // Matching must not rewrite set b; this comparison is exact.
    EXPECT_EQ(test::coordinates(*b.set.at(0)), before);
    fusion.computeResidual(false);
    EXPECT_GT(static_cast<double>(fusion.getHistory().back()), 0.5);
}

TYPED_TEST(FusionResidualTest, NothingToAverageGivesNotANumber)
{
    using T = TypeParam;
    // One set makes no pair, so there is nothing to average and the value is NaN.
    ResidualSets<T> single({{0, 0, 0}}, {8});
    EXPECT_TRUE(std::isnan(single.residual(false)));

    OwnedSet<T> a, b;
    // Point sets hold no mesh, so even with matching nothing is measured, yet a NaN entry is still
    // appended.
    a.set.add(new Vertices<T>(test::makeVertices<T>({{0, 0, 0}})), true);
    b.set.add(new Vertices<T>(test::makeVertices<T>({{1, 0, 0}})), true);
    Fusion<T> fusion;
    fusion.addShapeSet(&a.set);
    fusion.addShapeSet(&b.set);
    fusion.computeResidual(true);
    ASSERT_EQ(fusion.getHistory().size(), 1u);
    EXPECT_TRUE(std::isnan(static_cast<double>(fusion.getHistory()[0])));
}

TYPED_TEST(FusionResidualTest, RefusalsAppendNothing)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        // Fills the second set; the first holds one closed tube of 8 points per curve.
        std::function<void(ShapeSet<T>&)> second;
        bool match;
        const char* what;
    };
    // Set 0 is always one closed 3 x 8 tube. Each error names set 1 against set 0, with or without
    // matching.
    const Case cases[] = {
        {"fewer shapes", [](ShapeSet<T>&) {}, false,
         "Shape set 1 and shape set 0 hold different numbers of shapes"},
        {"other curve size",
         [](ShapeSet<T>& s) {
             s.add(tubeMesh<T>(3, 9, {0, 0, 0}), true);
         },
         false,
         "Shape 0 of shape set 1 differs in curve count or curve size from shape 0 of shape set 0"},
        {"other curve count",
         [](ShapeSet<T>& s) {
             s.add(tubeMesh<T>(4, 8, {0, 0, 0}), true);
         },
         true,
         "Shape 0 of shape set 1 differs in curve count or curve size from shape 0 of shape set 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedSet<T> a, b;
        a.set.add(tubeMesh<T>(3, 8, {0, 0, 0}), true);
        c.second(b.set);
        Fusion<T> fusion;
        fusion.addShapeSet(&a.set);
        fusion.addShapeSet(&b.set);
        EXPECT_TRUE(testing::throwsWith<SizeError>([&] { fusion.computeResidual(c.match); },
                                                   residualWhere, c.what));
        // A refused call appends nothing, so the history size counts only measures that succeeded.
        EXPECT_TRUE(fusion.getHistory().empty());
    }

    // No set at all throws a UsageError, unlike a single set, which yields NaN.
    Fusion<T> empty;
    EXPECT_TRUE(testing::throwsWith<UsageError>([&] { empty.computeResidual(false); },
                                                residualWhere, "No shape set to measure"));
    EXPECT_TRUE(empty.getHistory().empty());
}

TYPED_TEST(FusionResidualTest, MatchingAgainstAPointSetIsRefused)
{
    using T = TypeParam;
    OwnedSet<T> a, b;
    a.set.add(new Vertices<T>(test::makeVertices<T>({{0, 0, 0}})), true);
    b.set.add(tubeMesh<T>(3, 8, {0, 0, 0}), true);
    Fusion<T> fusion;
    fusion.addShapeSet(&a.set);
    fusion.addShapeSet(&b.set);
    // With matching, a point set in set 0 is a TypeError, while the unmatched call below only
    // records NaN.
    EXPECT_TRUE(
        testing::throwsWith<TypeError>([&] { fusion.computeResidual(true); }, residualWhere,
                                       "Shape 0 of shape set 0 is not a quadrangular mesh"));
    // Without matching, set 0 holds no mesh to measure.
    fusion.computeResidual(false);
    EXPECT_TRUE(std::isnan(static_cast<double>(fusion.getHistory().back())));

    OwnedSet<T> open;
    open.set.add(tubeMesh<T>(3, 8, {0, 0, 0}), true);
    // An open tube in set 0 against a closed one in set 1 is refused under matching, and the
    // message names set 0's shape as the open one.
    dynamic_cast<QuadMesh<T>*>(open.set.at(0))->setOpen(true);
    Fusion<T> other;
    other.addShapeSet(&open.set);
    other.addShapeSet(&b.set);
    EXPECT_TRUE(testing::throwsWith<TypeError>(
        [&] { other.computeResidual(true); }, residualWhere,
        "Shape 0 of shape set 0 is open where shape 0 of shape set 1 is closed"));
    EXPECT_TRUE(other.getHistory().empty());
}

} // namespace
} // namespace voxira
