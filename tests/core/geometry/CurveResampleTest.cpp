/*
 * Tests Curve<T>::resample, which spreads a given number of vertices evenly by length along a
 * curve, closing edge included for closed curves, and resamplingError, which measures each
 * vertex's distance from another curve in a pair of axes. The typed tests run on floating types;
 * int is checked for the errors it gets and for how much an open resample writes before it fails.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/geometry/Curve.h"
#include "tests/core/geometry/CurveTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class CurveResampleTest : public ::testing::Test {
};
TYPED_TEST_SUITE(CurveResampleTest, FloatGeometryTypes);

// Unit square with perimeter 4.
const Points square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

} // namespace

TYPED_TEST(CurveResampleTest, ToAVertexCount)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        Points input;
        bool open;
        int n;
        Points output;
    };
    // An open curve keeps both ends, so n vertices make n - 1 equal steps: length 3 in 3 steps
    // gives 0, 1, 2, 3, and n = 1 gives only the last vertex. A closed curve takes n steps round
    // the loop: 4 / 8 = 0.5 for the square.
    const std::vector<Case> cases = {
        {"open segment to 4", {{0, 0}, {3, 0}}, true, 4, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"open segment to 2", {{0, 0}, {3, 0}}, true, 2, {{0, 0}, {3, 0}}},
        {"open segment to 1: the last vertex", {{0, 0}, {3, 0}}, true, 1, {{3, 0}}},
        {"repeated vertex", {{0, 0}, {1, 0}, {1, 0}, {2, 0}}, true, 3, {{0, 0}, {1, 0}, {2, 0}}},
        {"open corner",
         {{0, 0}, {2, 0}, {2, 2}},
         true,
         5,
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        {"closed square to 8",
         square,
         false,
         8,
         {{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0.5, 1}, {0, 1}, {0, 0.5}}},
        {"closed square to 4", square, false, 4, square},
        {"open curve of length 0", {{2, 2}, {2, 2}}, true, 4, {{2, 2}, {2, 2}, {2, 2}, {2, 2}}},
        {"open single vertex", {{2, 3}}, true, 3, {{2, 3}, {2, 3}, {2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Curve<T> in = makeCurve<T>(c.input, c.open);
        // The result has a server of its own, and the input keeps its coordinates.
        const Curve<T> out = in.resample(c.n);
        EXPECT_EQ(out.isOpen(), c.open);
        EXPECT_NE(out.server(), in.server());
        expectNear(coordinates(out), c.output, closeTolerance<T>());
        EXPECT_EQ(coordinates(in), c.input);
    }
}

TYPED_TEST(CurveResampleTest, IntoAGivenCurve)
{
    using T = TypeParam;
    // The output's vertex count is the count; its flag follows the input.
    const Curve<T> strip = makeCurve<T>({{0, 0}, {1, 0}, {4, 0}}, true);
    // out is a closed curve of 5 vertices; resampling into it keeps its server and count and
    // copies the open flag, so length 4 is cut into steps of 1.
    Curve<T> out(2, 5, 0, 0, false);
    VertexServer<T>* own = out.server();
    strip.resample(out);
    EXPECT_TRUE(out.isOpen());
    EXPECT_EQ(out.server(), own);
    expectNear(coordinates(out), {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, closeTolerance<T>());

    // An output of another dimension is replaced, keeping the count.
    Curve<T> wide(3, 3, 0, 0, true);
    // wide has 3 vertices of dimension 3 and becomes 2-D with 3 vertices at spacing 2.
    strip.resampleOpen(wide);
    EXPECT_EQ(wide.dimension(), 2);
    expectNear(coordinates(wide), {{0, 0}, {2, 0}, {4, 0}}, closeTolerance<T>());

    // An output that shares the input's server is detached; in place works too.
    Curve<T> shared(strip);
    // shared starts on strip's server; resampling gives it a new one and strip keeps its vertices.
    strip.resample(shared);
    EXPECT_NE(shared.server(), strip.server());
    EXPECT_EQ(coordinates(strip), (Points{{0, 0}, {1, 0}, {4, 0}}));
    expectNear(coordinates(shared), {{0, 0}, {2, 0}, {4, 0}}, closeTolerance<T>());
    Curve<T> self = makeCurve<T>({{0, 0}, {1, 0}, {4, 0}}, true);
    self.resample(self);
    expectNear(coordinates(self), {{0, 0}, {2, 0}, {4, 0}}, closeTolerance<T>());
    // Perimeter 1 + 1 + 1 + 0.5 + 0.5 = 4 in 5 steps of 0.8: 0.8 along the bottom, 1.6 is 0.6 up
    // the right side, 2.4 is 0.4 left of (1, 1), 3.2 is 0.2 below (0, 1).
    Curve<T> loop = makeCurve<T>({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5}}, false);
    loop.resample(loop);
    expectNear(coordinates(loop), {{0, 0}, {0.8, 0}, {1, 0.6}, {0.6, 1}, {0, 0.8}},
               closeTolerance<T>());
}

TYPED_TEST(CurveResampleTest, DegenerateRequests)
{
    using T = TypeParam;
    const Curve<T> strip = makeCurve<T>({{0, 0}, {3, 0}}, true);
    // At least one vertex must be asked for.
    expectError<SizeError>([&] { strip.resample(0); }, "Curve<T> Curve<T>::resample(int) const",
                           "Vertex count below 1");
    const char* const openWhere = "void Curve<T>::resampleOpen(Curve&) const";
    Curve<T> none(2, 0, 0, 0, true);
    // An open request needs an output with a vertex; an empty open input is refused in
    // resampleOpen, an empty closed one in CurveResampling.
    expectError<SizeError>([&] { strip.resample(none); }, openWhere,
                           "The output curve has no vertex");
    Curve<T> out(2, 3, 0, 0, true);
    expectError<SizeError>([&] { Curve<T>(2, 0, 0, 0, true).resample(out); }, openWhere,
                           "The curve has no vertex");
    expectError<SizeError>([&] { Curve<T>(2, 0, 0, 0, false).resample(out); },
                           "void CurveResampling<T>::resample(const Curve<T>&,Curve<T>&,int) const",
                           "The input curve has no vertex");
}

TYPED_TEST(CurveResampleTest, ResamplingError)
{
    using T = TypeParam;
    const double tol = 1e-5;
    Vector<T> errors;
    const Curve<T> polygon = makeCurve<T>({{0, 0}, {3, 0}, {3, 2}, {1, 3}, {0, 2}}, false);
    // A curve against itself has error 0 at each of its 5 vertices, and errors holds one value per
    // vertex.
    polygon.resamplingError(polygon, errors, 0, 1);
    EXPECT_EQ(errors.getSize(), 5);
    for (double e : valuesOf(errors))
        EXPECT_NEAR(e, 0, tol);

    // Against a straight polyline: the distance to its line.
    const Curve<T> zigzag = makeCurve<T>({{0, 0}, {1, 0}, {2, 3}, {3, -2}}, true);
    // Against a polyline on the x axis each error is |y|: 0, 0, 3 and 2.
    zigzag.resamplingError(makeCurve<T>({{0, 0}, {2, 0}, {10, 0}}, true), errors, 0, 1);
    const std::vector<double> expected = {0, 0, 3, 2};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(static_cast<double>(errors[k]), expected[k], tol) << k;

    // Beyond the end of other the segment back to its first vertex is used.
    makeCurve<T>({{0, 0}, {5, 0}, {5, 5}}, true)
        .resamplingError(makeCurve<T>({{0, 0}, {4, 0}}, true), errors, 0, 1);
    // (5, 0) lies on other's line, error 0; (5, 5) is 5 from it.
    EXPECT_NEAR(static_cast<double>(errors[1]), 0, tol);
    EXPECT_NEAR(static_cast<double>(errors[2]), 5, tol);

    // In the plane of coordinates 2 and 0.
    makeCurve<T>({{0, 7, 0}, {4, 7, 1}}, true)
        .resamplingError(makeCurve<T>({{0, 0, 0}, {0, 0, 10}}, true), errors, 2, 0);
    // In axes 2 and 0 the vertex (4, 7, 1) is (1, 4) and other runs along the first of these axes,
    // so the error is 4.
    EXPECT_NEAR(static_cast<double>(errors[1]), 4, tol);

    const char* const where =
        "void Curve<T>::resamplingError(const Curve&,Vector<T>&,int,int) const";
    // An empty curve, or an other curve with fewer than two vertices, is refused.
    expectError<SizeError>([&] { Curve<T>().resamplingError(polygon, errors, 0, 1); }, where,
                           "The curve has no vertex");
    expectError<SizeError>(
        [&] {
            polygon.resamplingError(makeCurve<T>({{1, 1}}, true), errors, 0, 1);
        },
        where, "The other curve has fewer than two vertices");
    Vector<T> storage(2);
    // A shallow view over storage cannot be resized, so resamplingError fails in setSize when it
    // fits errors to the curve's 5 vertices.
    Vector<T> shallow(ShallowView{}, storage.getData(), 2);
    expectError<UsageError>([&] { polygon.resamplingError(polygon, shallow, 0, 1); },
                            "void Vector<T>::setSize(const int)",
                            "This is a shallow vector (cannot be resized)");
}

TEST(IntCurveResampleTest, IntegerCurvesCannotBeResampled)
{
    const std::string what = "Method not available for type 'int'";
    const Curve<int> loop = makeCurve<int>({{0, 0}, {2, 0}, {2, 2}}, false);
    // For int the closed form fails in resamplePolygon.
    expectError<TypeError>([&] { loop.resample(4); },
                           "void Curve<T>::resamplePolygon(Curve&) const", what);

    // The open form fails when it measures the first segment: by then the flag and both ends
    // are written.
    const Curve<int> strip = makeCurve<int>({{0, 0}, {2, 0}, {2, 2}}, true);
    Curve<int> out = makeCurve<int>({{9, 9}, {9, 9}, {9, 9}}, false);
    expectError<TypeError>([&] { strip.resample(out); }, "int Vector<int>::norm() const", what);
    EXPECT_TRUE(out.isOpen());
    // The middle output vertex keeps its old (9, 9).
    EXPECT_EQ(coordinates(out), (Points{{0, 0}, {9, 9}, {2, 2}}));
    // A single vertex has no segment to measure.
    EXPECT_EQ(coordinates(makeCurve<int>({{4, 5}}, true).resample(3)),
              (Points{{4, 5}, {4, 5}, {4, 5}}));

    Vector<int> errors;
    // resamplingError refuses int itself.
    expectError<TypeError>([&] { strip.resamplingError(strip, errors, 0, 1); },
                           "void Curve<int>::resamplingError(...) const", what);
}
