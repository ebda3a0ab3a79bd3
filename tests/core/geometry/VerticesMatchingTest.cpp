#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/geometry/Vertices.h"
#include "tests/core/geometry/GeometryTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class VerticesMatchingTest : public ::testing::Test {
};
TYPED_TEST_SUITE(VerticesMatchingTest, GeometryTypes);

template <class T> class FloatVerticesMatchingTest : public ::testing::Test {
};
TYPED_TEST_SUITE(FloatVerticesMatchingTest, FloatGeometryTypes);

const char* const kMeanDirectionWhere = "Vector<T> Vertices<T>::meanDirectionVector(...) const";

} // namespace

TYPED_TEST(VerticesMatchingTest, FindMatchAndMatch)
{
    using T = TypeParam;
    const Points ring = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    Vertices<T> a = makeVertices<T>(ring);
    EXPECT_EQ(a.findMatch(makeVertices<T>(ring)), 0);
    const Vertices<T> turned = makeVertices<T>({{0, 1}, {-1, 0}, {0, -1}, {1, 0}});
    EXPECT_EQ(a.findMatch(turned), 1);
    a.match(turned);
    EXPECT_EQ(coordinates(a), (Points{{0, 1}, {-1, 0}, {0, -1}, {1, 0}}));
    // Shifts 0 and 2 tie on a list that repeats itself: the smaller wins.
    const Vertices<T> twice = makeVertices<T>({{1, 0}, {0, 1}, {1, 0}, {0, 1}});
    EXPECT_EQ(twice.findMatch(makeVertices<T>({{0, 1}, {1, 0}, {0, 1}, {1, 0}})), 1);
    EXPECT_EQ(twice.findMatch(twice), 0);

    EXPECT_EQ(makeVertices<T>({}).findMatch(makeVertices<T>({})), 0);
    EXPECT_EQ(makeVertices<T>({{3, 3}}).findMatch(makeVertices<T>({{-1, 2}})), 0);
    Vertices<T> three = makeVertices<T>({{1, 0}, {2, 0}, {3, 0}});
    expectError<SizeError>([&] { three.match(a); },
                           "int Vertices<T>::findMatch(const Vertices&) const", "Size mismatch");
    EXPECT_EQ(coordinates(three), (Points{{1, 0}, {2, 0}, {3, 0}}));
}

TYPED_TEST(VerticesMatchingTest, NearestPositions)
{
    using T = TypeParam;
    const Vertices<T> a = makeVertices<T>({{0, 0}, {5, 5}, {2, 0}});
    // (1, 0) and (3, 0) are equally near to (2, 0): the first wins.
    const Vertices<T> other = makeVertices<T>({{9, 9}, {1, 0}, {3, 0}, {5, 4}});
    const Vector<int> p = a.nearestPositions(other);
    ASSERT_EQ(p.getSize(), 3);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[1], 3);
    EXPECT_EQ(p[2], 1);
    EXPECT_EQ(makeVertices<T>({}).nearestPositions(other).getSize(), 0);
    expectError<SizeError>([&] { a.nearestPositions(Vertices<T>(2, 0, 1, 1)); },
                           "Vector<int> Vertices<T>::nearestPositions(const Vertices&) const",
                           "Empty vertex list");
}

TYPED_TEST(VerticesMatchingTest, ExtremeCoordinates)
{
    using T = TypeParam;
    const Vertices<T> a = makeVertices<T>({{0, 5}, {1, 7}, {2, 7}, {-1, 5}});
    EXPECT_EQ(a.indexOfMax(1), 1);
    EXPECT_EQ(a.indexOfMin(1), 0);
    EXPECT_EQ(a.indexOfMax(0), 2);
    EXPECT_EQ(a.indexOfMin(0), 3);
    EXPECT_EQ(makeVertices<T>({}).indexOfMin(0), 0);
    expectError<UsageError>([&] { a.indexOfMax(2); }, "int Vertices<T>::indexOfMax(int) const",
                            "Axis out of range");
    expectError<UsageError>([&] { a.indexOfMin(-1); }, "int Vertices<T>::indexOfMin(int) const",
                            "Axis out of range");
}

TYPED_TEST(VerticesMatchingTest, ClosestPair)
{
    using T = TypeParam;
    const Vertices<T> a = makeVertices<T>({{0, 0}, {10, 10}, {5, 0}});
    // (0 -> 1) and (2 -> 0) are both at distance 1: the first pair in order stays.
    const Vertices<T> other = makeVertices<T>({{6, 0}, {0, 1}, {20, 20}});
    int i = -1, j = -1;
    if constexpr (isFloating<T>) {
        a.closestPair(other, i, j);
        EXPECT_EQ(i, 0);
        EXPECT_EQ(j, 1);
        makeVertices<T>({{1, 1}, {0, 0}}).closestPair(makeVertices<T>({{1, 1}, {0, 0}}), i, j);
        EXPECT_EQ(i, 0);
        EXPECT_EQ(j, 0);
        expectError<SizeError>([&] { a.closestPair(Vertices<T>(2, 0, 1, 1), i, j); },
                               "void Vertices<T>::closestPair(const Vertices&,int&,int&) const",
                               "Empty vertex list");
    } else {
        expectError<TypeError>([&] { a.closestPair(other, i, j); },
                               "void Vertices<int>::closestPair(const Vertices&,int&,int&) const",
                               "Method not available for type 'int'");
        EXPECT_EQ(i, -1);
    }
}

TYPED_TEST(FloatVerticesMatchingTest, MeanDirection)
{
    using T = TypeParam;
    const double tol = closeTolerance<T>();
    const Vector<T> origin = point<T>({0, 0});
    const double h = std::sqrt(0.5);
    const struct {
        const char* name;
        Points points;
        std::vector<double> unweighted;
        std::vector<double> weighted;
    } cases[] = {
        {"one line through the centre", {{1, 0}, {-1, 0}, {2, 0}, {-2, 0}}, {1, 0}, {1, 0}},
        {"diagonal", {{1, 1}, {-2, -2}}, {h, h}, {h, h}},
        {"no preferred axis", {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, {0, 0}, {0, 0}},
        {"unequal distances", {{2, 0}, {0, 1}}, {0, 0}, {1.0 / 3, 0}},
        // A vertex on the centre has no direction and is passed over.
        {"vertex on the centre", {{0, 0}, {0, 3}, {0, -1}}, {0, 1}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vertices<T> list = makeVertices<T>(c.points);
        for (bool weighted : {false, true}) {
            const Vector<T> m = list.meanDirectionVector(origin, weighted);
            const std::vector<double>& expected = weighted ? c.weighted : c.unweighted;
            ASSERT_EQ(m.getSize(), 2);
            // The axis has no sense: (0, 1) and (0, -1) are the same answer.
            const double sign = expected[1] != 0 && m[1] * expected[1] < 0 ? -1 : 1;
            EXPECT_NEAR(sign * static_cast<double>(m[0]), expected[0], tol);
            EXPECT_NEAR(sign * static_cast<double>(m[1]), expected[1], tol);
        }
    }
    // About the centre of gravity (1, 1) of points on the diagonal.
    const Vector<T> g = makeVertices<T>({{0, 0}, {2, 2}}).meanDirectionVector(false);
    EXPECT_NEAR(static_cast<double>(g[0]), h, tol);
    EXPECT_NEAR(static_cast<double>(g[1]), h, tol);
}

TYPED_TEST(VerticesMatchingTest, MeanDirectionRefusals)
{
    using T = TypeParam;
    const Vector<T> origin = point<T>({0, 0});
    const Vertices<T> solid = makeVertices<T>({{1, 2, 3}});
    const Vertices<T> emptyPlane(2, 0, 1, 1);
    if constexpr (isFloating<T>) {
        expectError<ProgramError>(
            [&] {
                solid.meanDirectionVector(point<T>({0, 0, 0}), true);
            },
            kMeanDirectionWhere, "Space dimension is not 2");
        expectError<ProgramError>([&] { Vertices<T>().meanDirectionVector(origin, false); },
                                  kMeanDirectionWhere, "Space dimension is not 2");
        expectError<SizeError>([&] { emptyPlane.meanDirectionVector(origin, false); },
                               kMeanDirectionWhere, "No vertex lies away from the centre");
        expectError<SizeError>(
            [&] {
                makeVertices<T>({{1, 1}, {1, 1}}).meanDirectionVector(point<T>({1, 1}), true);
            },
            kMeanDirectionWhere, "No vertex lies away from the centre");
        expectError<SizeError>(
            [&] {
                makeVertices<T>({{1, 1}}).meanDirectionVector(point<T>({1}), false);
            },
            "Vector<T> Vector<T>::operator-(const Vector&) const",
            "Incompatible vector dimensions");
        expectError<SizeError>(
            [&] {
                makeVertices<T>({{1, 1}}).meanDirectionVector(false);
            },
            kMeanDirectionWhere, "No vertex lies away from the centre");
    } else {
        // Integer lists give an empty vector, the form without a centre after its centre.
        EXPECT_EQ(solid.meanDirectionVector(origin, true).getSize(), 0);
        EXPECT_EQ(makeVertices<T>({{1, 1}, {3, 5}}).meanDirectionVector(false).getSize(), 0);
    }
    expectError<SizeError>([&] { emptyPlane.meanDirectionVector(true); },
                           "Vector<T> Shape<T>::cog() const", "This shape contains no vertex");
}
