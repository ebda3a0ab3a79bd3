/*
 * Typed tests of CurveResampling over each float geometry type. A table resamples curves to a
 * vertex count and expects points evenly spaced by arc length from vertex 0. Further checks cover
 * when the output curve is written in place and when it is replaced, including an output that
 * shares the input's server or is the input. They also cover the refusal of an empty input or a
 * count below 1, which leaves the output as it was, and a large count whose points stay inside the
 * curve's x range.
 */
#include "core/analysis/CurveResampling.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/core/geometry/CurveTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class CurveResamplingTest : public ::testing::Test {
};
// Every typed test below runs once for each type in FloatGeometryTypes.
TYPED_TEST_SUITE(CurveResamplingTest, FloatGeometryTypes);

// The signature that each SizeError from resample must report.
const char* const kWhere = "void CurveResampling<T>::resample(const Curve<T>&,Curve<T>&,int) const";
const Points square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

} // namespace

TYPED_TEST(CurveResamplingTest, EvenArcLengths)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        Points input;
        bool open;
        int count;
        Points output;
    };
    // Closed curves are split into count equal steps of the perimeter, and open ones into count-1
    // steps. For example, the closed triangle has a perimeter of 4+5+3 = 12, so the step is 4: the
    // point at 4 is (4,0), and the point at 8 lies 4 of the 5 along the hypotenuse,
    // (4,0)+0.8·(-4,3) = (0.8,2.4). The open corner has length 4, so five points are spaced 1
    // apart. A count of 1 gives vertex 0 when closed and the last vertex when open.
    const std::vector<Case> cases = {
        {"closed square to 8",
         square,
         false,
         8,
         {{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0.5, 1}, {0, 1}, {0, 0.5}}},
        {"closed square to 2: half the perimeter", square, false, 2, {{0, 0}, {1, 1}}},
        {"closed square to 1", square, false, 1, {{0, 0}}},
        {"closed square to its own count", square, false, 4, square},
        {"repeated vertices change nothing",
         {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1}},
         false,
         8,
         {{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0.5, 1}, {0, 1}, {0, 0.5}}},
        {"closed triangle", {{0, 0}, {4, 0}, {0, 3}}, false, 3, {{0, 0}, {4, 0}, {0.8, 2.4}}},
        {"open corner to 3", {{0, 0}, {2, 0}, {2, 2}}, true, 3, {{0, 0}, {2, 0}, {2, 2}}},
        {"open corner to 5",
         {{0, 0}, {2, 0}, {2, 2}},
         true,
         5,
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        {"open to 2: the ends", {{0, 0}, {5, 5}, {2, 0}}, true, 2, {{0, 0}, {2, 0}}},
        {"open to 1: the last vertex", {{0, 0}, {5, 5}, {2, 0}}, true, 1, {{2, 0}}},
        {"closed of length 0", {{3, 3}, {3, 3}}, false, 3, {{3, 3}, {3, 3}, {3, 3}}},
        {"a single closed vertex", {{3, 4}}, false, 2, {{3, 4}, {3, 4}}},
        {"three dimensions",
         {{0, 0, 0}, {0, 0, 2}, {0, 2, 2}},
         true,
         3,
         {{0, 0, 0}, {0, 0, 2}, {0, 2, 2}}},
    };
    const CurveResampling<T> resampling;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Curve<T> in = makeCurve<T>(c.input, c.open);
        Curve<T> out;
        resampling.resample(in, out, c.count);
        EXPECT_EQ(out.isOpen(), c.open);
        EXPECT_EQ(out.dimension(), in.dimension());
        // Positions are compared within the type's tolerance, since float types round.
        expectNear(coordinates(out), c.output, closeTolerance<T>());
        // Resampling leaves the input's coordinates untouched.
        EXPECT_EQ(coordinates(in), c.input);
    }
}

TYPED_TEST(CurveResamplingTest, TheOutputCurve)
{
    using T = TypeParam;
    const Curve<T> in = makeCurve<T>(square, false);
    const CurveResampling<T> resampling;

    // Right dimension and count: written in place, flag set from the input.
    Curve<T> fits(2, 8, 0, 0, true);
    // Keeping the server pointer lets the test prove that the output was overwritten in place.
    VertexServer<T>* own = fits.server();
    resampling.resample(in, fits, 8);
    EXPECT_EQ(fits.server(), own);
    EXPECT_FALSE(fits.isOpen());

    // Another dimension or count: replaced by a curve of its own.
    for (auto [dimension, count] : {std::pair{3, 8}, std::pair{2, 5}}) {
        Curve<T> other(dimension, count, 0, 0, true);
        // The copy keeps the old server and its count vertices, so replacing the output leaves
        // other sharers of the old store untouched.
        const Curve<T> sharer(other);
        resampling.resample(in, other, 8);
        EXPECT_NE(other.server(), sharer.server());
        EXPECT_EQ(other.size(), 8);
        EXPECT_EQ(other.dimension(), 2);
        EXPECT_FALSE(other.isOpen());
        EXPECT_EQ(sharer.size(), count);
    }

    // Sharing the input's server, or being the input: the input is read as it was.
    Curve<T> shared(in);
    resampling.resample(in, shared, 4);
    EXPECT_NE(shared.server(), in.server());
    EXPECT_EQ(coordinates(in), square);
    // The perimeter is 8, so the step is 2. The points at 0, 2, 4 and 6 are (0,0), (2,0), (3,1)
    // after 3 along the bottom and 1 up, and (1,1) after 2 back along the top.
    Curve<T> self = makeCurve<T>({{0, 0}, {3, 0}, {3, 1}, {0, 1}}, false);
    resampling.resample(self, self, 4);
    expectNear(coordinates(self), {{0, 0}, {2, 0}, {3, 1}, {1, 1}}, closeTolerance<T>());
    // The open length is 4 and five points give a step of 1, even though the middle vertex lies at
    // 3.
    Curve<T> selfOpen = makeCurve<T>({{0, 0}, {3, 0}, {4, 0}}, true);
    resampling.resample(selfOpen, selfOpen, 5);
    expectNear(coordinates(selfOpen), {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}},
               closeTolerance<T>());
}

TYPED_TEST(CurveResamplingTest, RefusedRequests)
{
    using T = TypeParam;
    const CurveResampling<T> resampling;
    Curve<T> out(2, 3, 0, 0, false);
    // This input has dimension 2 and no vertex.
    expectError<SizeError>([&] { resampling.resample(Curve<T>(2, 0, 0, 0, false), out, 3); },
                           kWhere, "The input curve has no vertex");
    for (int count : {0, -2})
        expectError<SizeError>(
            [&] { resampling.resample(makeCurve<T>(square, false), out, count); }, kWhere,
            "Vertex count below 1");
    // Neither refusal changed out, which still has its 3 vertices.
    EXPECT_EQ(out.size(), 3);
}

TYPED_TEST(CurveResamplingTest, LargeCountsStayOnTheCurve)
{
    using T = TypeParam;
    // Rounding of the positions must never leave the last segment.
    for (bool open : {false, true}) {
        // The repeated vertices form zero-length segments, the last of them at the open end. Every
        // point, including those on the closing edge, must have x in [0, 0.3], within 1e-6.
        const Curve<T> in =
            makeCurve<T>({{0, 0}, {0.1, 0}, {0.1, 0}, {0.3, 0.7}, {0.3, 0.7}}, open);
        Curve<T> out;
        CurveResampling<T>().resample(in, out, 5001);
        for (const std::vector<double>& p : coordinates(out)) {
            EXPECT_GE(p[0], -1e-6);
            EXPECT_LE(p[0], 0.3 + 1e-6);
        }
    }
}
