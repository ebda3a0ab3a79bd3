/*
 * Checks FourierCurveSmoothing<T>, which treats x and y of each vertex as the real and imaginary
 * parts of a sequence, holds its descriptors in float vectors and writes curves back from them.
 * computeDescriptors fills re and im, computeFidelity and computeNumDescriptors measure how much
 * amplitude a count of frequencies on each side keeps, truncateDescriptors zeroes the rest and
 * computeCurve transforms back into a curve; smoothByFidelity and smoothByNumDescriptors smooth a
 * curve in place and return the count or the fidelity. The tests use a unit circle, a small
 * integer contour and chosen amplitude lists, and require every refused argument to leave data and
 * curve unchanged.
 */
#include "core/analysis/FourierCurveSmoothing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/core/geometry/CurveTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::elements;
using voxira::testing::expectError;

namespace {

template <class T> class FourierCurveSmoothingTest : public ::testing::Test {
};
TYPED_TEST_SUITE(FourierCurveSmoothingTest, GeometryTypes);

template <class T> class FourierCurveSmoothingFloatTest : public ::testing::Test {
};
TYPED_TEST_SUITE(FourierCurveSmoothingFloatTest, FloatGeometryTypes);

// Where and how an empty sum fails; curves of one or no vertex reach this error.
const char* const kSumWhere = "T Vector<T>::sum() const";
const char* const kEmpty = "This vector is empty.";
const char* const kFidelityWhere = "float FourierCurveSmoothing<T>::computeFidelity(...)";
const char* const kTruncateWhere = "void FourierCurveSmoothing<T>::truncateDescriptors(...)";

using Smoothing = FourierCurveSmoothing<double>;

// n points on the circle of this radius about (cx, cy), counter-clockwise from angle 0.
Points circle(int n, double radius, double cx, double cy)
{
    Points p;
    for (int j = 0; j < n; ++j) {
        const double angle = 2 * std::numbers::pi * j / n;
        p.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return p;
}

// An integer contour with negative coordinates, corners and straight runs.
const Points contour = {{-3, -2}, {0, -2}, {4, -3}, {7, 0},   {6, 5},  {2, 6},
                        {-1, 4},  {-4, 5}, {-6, 1}, {-5, -1}, {-4, -2}};

// Descriptors of chosen amplitudes (imaginary parts 0).
struct Descriptors {
    // Real parts hold the given amplitudes; im gets the same size, all zero, so each amplitude
    // equals its real part.
    Vector<float> re;
    Vector<float> im;
};
Descriptors descriptors(std::initializer_list<float> amplitudes)
{
    Descriptors d{voxira::testing::make<float>(amplitudes), Vector<float>()};
    d.im.setZeros(d.re.getSize());
    return d;
}

} // namespace

TYPED_TEST(FourierCurveSmoothingFloatTest, TheUnitCircleHasOneDescriptor)
{
    using T = TypeParam;
    // 16 points counter-clockwise on the unit circle give a single descriptor of 1 at index 1, so
    // descriptors are scaled so that radius 1 gives amplitude 1, and one frequency already reaches
    // fidelity 1.
    const int n = 16;
    const Curve<T> unit = makeCurve<T>(circle(n, 1, 0, 0), false);
    Vector<float> re, im;
    FourierCurveSmoothing<T>::computeDescriptors(unit, re, im);
    ASSERT_EQ(re.getSize(), n);
    for (int k = 0; k < n; ++k) {
        EXPECT_NEAR(re[k], k == 1 ? 1 : 0, 1e-6) << k;
        EXPECT_NEAR(im[k], 0, 1e-6) << k;
    }
    EXPECT_NEAR(FourierCurveSmoothing<T>::computeFidelity(re, im, 1), 1, 1e-5);

    Curve<T> smoothed = makeCurve<T>(circle(n, 1, 0, 0), false);
    // Fidelity 0.5 is reached with one descriptor, and keeping it must give the circle back.
    EXPECT_EQ(FourierCurveSmoothing<T>::smoothByFidelity(smoothed, 0.5f), 1);
    expectNear(coordinates(smoothed), coordinates(unit), 1e-5);
}

TYPED_TEST(FourierCurveSmoothingTest, CuttingMovesTowardsTheCentroid)
{
    using T = TypeParam;
    // The int instance is compared exactly, since the centroid below is exactly (0, 0).
    const double tol = std::is_same_v<T, int> ? 0 : 1e-4;
    // The contour moved to centroid (0, 0): its 11 vertices sum to x = -4 and y = 11.
    Points scaled;
    // Scaling by 11 and shifting by (4, -11) makes the sums 11 * -4 + 11 * 4 = 0 and 11 * 11 - 11
    // * 11 = 0.
    for (const auto& p : contour)
        scaled.push_back({11 * p[0] + 4, 11 * p[1] - 11});
    // 0 descriptors: every vertex goes to the centroid (0, 0) and the fidelity is 0.
    Curve<T> curve = makeCurve<T>(scaled, false);
    EXPECT_EQ(FourierCurveSmoothing<T>::smoothByNumDescriptors(curve, 0), 0.0f);
    expectNear(coordinates(curve), Points(scaled.size(), {0, 0}), tol);

    // All vertices on one point: the fidelity is 1, none is kept, and the point stays.
    const Points same(5, {3, -7});
    curve = makeCurve<T>(same, true);
    Vector<float> re, im;
    FourierCurveSmoothing<T>::computeDescriptors(curve, re, im);
    // With no amplitude outside frequency 0, every count reports fidelity 1 and the smallest count
    // reaching 0.9 is 0.
    for (int a : {0, 2, 4})
        EXPECT_EQ(FourierCurveSmoothing<T>::computeFidelity(re, im, a), 1.0f) << a;
    EXPECT_EQ(FourierCurveSmoothing<T>::computeNumDescriptors(re, im, 0.9f), 0);
    EXPECT_EQ(FourierCurveSmoothing<T>::smoothByFidelity(curve, 0.9f), 0);
    expectNear(coordinates(curve), same, tol);
}

TYPED_TEST(FourierCurveSmoothingTest, NothingCutGivesTheCurveBack)
{
    using T = TypeParam;
    // n = 11, so count 5 keeps indices 0 to 5 and 6 to 10, already every descriptor, and count 10
    // keeps them all too.
    const int n = static_cast<int>(contour.size());
    // Half the vertex count (the most the tool asks for) keeps every frequency. The int
    // instance rounds back to the same integers; truncation would pull vertices inwards.
    for (int a : {n / 2, n - 1}) {
        Curve<T> curve = makeCurve<T>(contour, false);
        const float fidelity = FourierCurveSmoothing<T>::smoothByNumDescriptors(curve, a);
        EXPECT_GE(fidelity, 1.0f - 1e-6f);
        // The int instance must round back to exactly the contour's integers.
        if constexpr (std::is_same_v<T, int>)
            EXPECT_EQ(coordinates(curve), contour);
        else
            expectNear(coordinates(curve), contour, 1e-5);
        EXPECT_EQ(curve.size(), n);
    }

    // An open curve is filtered as the closed one; coordinates past the second stay.
    Points thick;
    for (const auto& p : contour)
        thick.push_back({p[0], p[1], 9});
    // The open curve carries a third coordinate of 9 that smoothing must not touch, while its x
    // and y must match the closed contour's exactly at count 2.
    Curve<T> open = makeCurve<T>(thick, true);
    Curve<T> closed = makeCurve<T>(contour, false);
    FourierCurveSmoothing<T>::smoothByNumDescriptors(open, 2);
    FourierCurveSmoothing<T>::smoothByNumDescriptors(closed, 2);
    EXPECT_TRUE(open.isOpen());
    for (int j = 0; j < n; ++j) {
        EXPECT_EQ(open.vertex(j)[0], closed.vertex(j)[0]) << j;
        EXPECT_EQ(open.vertex(j)[1], closed.vertex(j)[1]) << j;
        EXPECT_EQ(open.vertex(j)[2], T(9)) << j;
    }
}

TEST(FourierCurveSmoothingDescriptors, FidelityCountsBothSidesOfEachFrequency)
{
    // Amplitudes 8, 4, 2, 1 at the frequencies 1 to 4 and 1 at -1: A = 16.
    const Descriptors d = descriptors({7, 8, 4, 2, 1, 0, 0, 1});
    // count is a number of frequencies on each side; S(1) = (8 + 1) / 16 = 0.5625 from indices 1
    // and 7, S(3) = (8 + 4 + 2 + 0 + 0 + 1) / 16 = 0.9375 from indices 1 to 3 and 5 to 7.
    struct Case {
        int count;
        float fidelity;
    };
    // S(4) counts the amplitude of frequency 4 = -4 twice; S(7) counts every one twice.
    for (const Case& c : {Case{0, 0}, Case{1, 0.5625f}, Case{2, 0.8125f}, Case{3, 0.9375f},
                          Case{4, 1.0625f}, Case{7, 2}})
        EXPECT_EQ(Smoothing::computeFidelity(d.re, d.im, c.count), c.fidelity) << c.count;

    // The smallest count that reaches the fidelity; one never reached stops at n - 1.
    struct Search {
        // Reaching means at least equal: 0.5625 needs 1 and a hair more needs 2; 1.25 needs 6,
        // since S(5) = 19 / 16 and S(6) = 23 / 16; any target at or below 0 needs 0.
        float fidelity;
        int count;
    };
    for (const Search& s :
         {Search{-0.5f, 0}, Search{0, 0}, Search{0.0625f, 1}, Search{0.5625f, 1},
          Search{0.5626f, 2}, Search{0.9375f, 3}, Search{1, 4}, Search{1.25f, 6}, Search{3, 7}})
        EXPECT_EQ(Smoothing::computeNumDescriptors(d.re, d.im, s.fidelity), s.count) << s.fidelity;
}

TEST(FourierCurveSmoothingDescriptors, TruncationZeroesTheHighFrequencies)
{
    struct Case {
        int count;
        std::vector<float> kept;
    };
    // With 7 entries, count a keeps index 0, indices 1 to a and 7 - a to 6: count 1 keeps 0, 1 and
    // 6, count 2 adds 2 and 5, and count 3 already keeps all.
    for (const Case& c : {Case{0, {1, 0, 0, 0, 0, 0, 0}}, Case{1, {1, 2, 0, 0, 0, 0, 7}},
                          Case{2, {1, 2, 3, 0, 0, 6, 7}}, Case{3, {1, 2, 3, 4, 5, 6, 7}},
                          Case{6, {1, 2, 3, 4, 5, 6, 7}}}) {
        Descriptors d = descriptors({1, 2, 3, 4, 5, 6, 7});
        // Imaginary parts equal to the real ones show that both arrays are cut the same way.
        d.im = d.re;
        Smoothing::truncateDescriptors(d.re, d.im, c.count);
        EXPECT_EQ(elements(d.re), c.kept) << c.count;
        EXPECT_EQ(elements(d.im), c.kept) << c.count;
    }
}

TEST(FourierCurveSmoothingDescriptors, RefusedArgumentsChangeNothing)
{
    Descriptors d = descriptors({1, 2, 3, 4});
    const std::vector<float> original = elements(d.re);
    // For 4 descriptors the valid counts are 0 to 3, so -1 and 4 are refused by both functions
    // with the same RangeError text.
    for (int count : {-1, 4}) {
        const std::string message =
            "The number of descriptors " + std::to_string(count) + " lies outside 0 to 3";
        expectError<RangeError>([&] { Smoothing::computeFidelity(d.re, d.im, count); },
                                kFidelityWhere, message);
        expectError<RangeError>([&] { Smoothing::truncateDescriptors(d.re, d.im, count); },
                                kTruncateWhere, message);
        EXPECT_EQ(elements(d.re), original);
    }
    Vector<float> shorter = voxira::testing::make<float>({1, 2, 3});
    // shorter has 3 entries against the 4 of d.re.
    expectError<SizeError>([&] { Smoothing::truncateDescriptors(d.re, shorter, 0); },
                           kTruncateWhere, "Real and imaginary parts have different sizes");
    Curve<double> curve = makeCurve<double>({{1, 2}, {3, 4}, {5, 6}, {7, 8}}, false);
    // The mismatch is refused inside FourierTransform's computeBackward, which the error names; re
    // and the curve stay as they were.
    expectError<SizeError>([&] { Smoothing::computeCurve(d.re, shorter, curve); },
                           "void FourierTransform<T>::computeBackward(...) const",
                           "Real and imaginary parts have different sizes");
    EXPECT_EQ(elements(d.re), original);
    EXPECT_EQ(coordinates(curve), (Points{{1, 2}, {3, 4}, {5, 6}, {7, 8}}));
}

TYPED_TEST(FourierCurveSmoothingTest, CurvesTooSmallStayUnchanged)
{
    using T = TypeParam;
    for (const Points& points : {Points{{2, 3}}, Points{}}) {
        SCOPED_TRACE(points.size());
        // A curve of one or no vertex is refused by an empty Vector sum, and its coordinates must
        // not change.
        Curve<T> curve = points.empty() ? Curve<T>(2, 0, 0, 0, false) : makeCurve<T>(points, false);
        expectError<SizeError>([&] { FourierCurveSmoothing<T>::smoothByFidelity(curve, 0.5f); },
                               kSumWhere, kEmpty);
        expectError<SizeError>([&] { FourierCurveSmoothing<T>::smoothByNumDescriptors(curve, 0); },
                               kSumWhere, kEmpty);
        EXPECT_EQ(coordinates(curve), points);
    }

    // Counts outside 0 ... n - 1 are refused before the curve is written.
    Curve<T> curve = makeCurve<T>(contour, false);
    // With 11 vertices the valid counts run 0 to 10; the refusal comes from computeFidelity before
    // any vertex is written.
    for (int count : {-1, 11})
        expectError<RangeError>(
            [&] { FourierCurveSmoothing<T>::smoothByNumDescriptors(curve, count); }, kFidelityWhere,
            "The number of descriptors " + std::to_string(count) + " lies outside 0 to 10");
    EXPECT_EQ(coordinates(curve), contour);

    // A curve needs x and y.
    Curve<T> line = makeCurve<T>({{1}, {2}, {4}}, false);
    // One coordinate per vertex is refused by both computeDescriptors and computeCurve, leaving re
    // and the curve untouched.
    expectError<SizeError>([&] { FourierCurveSmoothing<T>::smoothByNumDescriptors(line, 1); },
                           "void FourierCurveSmoothing<T>::computeDescriptors(...)",
                           "The curve has fewer than two coordinates");
    Vector<float> re = voxira::testing::make<float>({1, 2, 3});
    Vector<float> im = re;
    expectError<SizeError>([&] { FourierCurveSmoothing<T>::computeCurve(re, im, line); },
                           "void FourierCurveSmoothing<T>::computeCurve(...)",
                           "The curve has fewer than two coordinates");
    EXPECT_EQ(elements(re), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(coordinates(line), (Points{{1}, {2}, {4}}));
}

TYPED_TEST(FourierCurveSmoothingTest, WritingTheCurveBack)
{
    using T = TypeParam;
    // One descriptor transforms to itself: the conversion into T shows alone.
    struct Case {
        float x;
        float y;
        Points exact;
        Points rounded;
    };
    // The largest float below 5 must round to 5 for int, where plain truncation would give 4.
    const float below5 = std::nextafter(5.0f, 0.0f);
    // The int instance rounds halves upward: 2.5 to 3 and -2.5 to -2, and -0.25 to 0 and 0.75 to
    // 1.
    for (const Case& c : {Case{below5, -below5, {{below5, -below5}}, {{5, -5}}},
                          Case{2.5f, -2.5f, {{2.5, -2.5}}, {{3, -2}}},
                          Case{-0.25f, 0.75f, {{-0.25, 0.75}}, {{0, 1}}}}) {
        Vector<float> re = voxira::testing::make<float>({c.x});
        Vector<float> im = voxira::testing::make<float>({c.y});
        // The curve's one vertex matches the one descriptor, so it is written in place and stays
        // open.
        Curve<T> curve = makeCurve<T>({{8, 8}}, true);
        FourierCurveSmoothing<T>::computeCurve(re, im, curve);
        EXPECT_EQ(coordinates(curve), (std::is_same_v<T, int> ? c.rounded : c.exact)) << c.x;
        EXPECT_TRUE(curve.isOpen());
    }

    // Another vertex count: replaced by a closed 2-D curve of the descriptors' count.
    Curve<T> other = makeCurve<T>({{1, 1, 1}}, true);
    const Curve<T> sharer(other);
    Vector<float> re = voxira::testing::make<float>({3, 0});
    Vector<float> im = voxira::testing::make<float>({1, 1});
    // Back-transforming (3 + i, 0 + i) gives 3 + 2i at index 0 and 3 + 0i at index 1, with no
    // division by the count.
    FourierCurveSmoothing<T>::computeCurve(re, im, other);
    EXPECT_FALSE(other.isOpen());
    EXPECT_EQ(other.dimension(), 2);
    EXPECT_EQ(coordinates(other), (Points{{3, 2}, {3, 0}}));
    // The copy made before keeps the old three-coordinate vertex.
    EXPECT_EQ(coordinates(sharer), (Points{{1, 1, 1}}));
    // re and im now hold the coordinates.
    EXPECT_EQ(elements(re), (std::vector<float>{3, 3}));
    EXPECT_EQ(elements(im), (std::vector<float>{2, 0}));
}
