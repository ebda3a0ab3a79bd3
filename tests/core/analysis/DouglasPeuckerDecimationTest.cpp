/*
 * Checks DouglasPeuckerDecimation<T> for each of the GeometryTypes: hand-worked small curves, what
 * happens to the curve's vertex store, refused settings, agreement with a slow reference rule on
 * random curves, and one contour of 10^5 vertices. A test builds a Curve with makeCurve, sets a
 * tolerance, calls apply and reads the result back through coordinates. Where the kept vertices
 * must be identified, numbered writes each point's index into a third coordinate and keptPositions
 * reads it back after decimation. plainDecimation and lineDistance restate the rule in single
 * precision so the random and long tests can compare with it.
 */
#include "core/analysis/DouglasPeuckerDecimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "tests/core/geometry/CurveTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class DouglasPeuckerDecimationTest : public ::testing::Test {
};
TYPED_TEST_SUITE(DouglasPeuckerDecimationTest, GeometryTypes);

// The points with their position as a third coordinate, which the distances ignore.
Points numbered(const Points& points)
{
    // Only x and y of each input point are copied; the index k goes into the third slot, so
    // keptPositions can read it back after decimation.
    Points r;
    for (std::size_t k = 0; k < points.size(); ++k)
        r.push_back({points[k][0], points[k][1], static_cast<double>(k)});
    return r;
}

// The positions of the kept vertices of a numbered curve.
template <class T> std::vector<int> keptPositions(const Curve<T>& curve)
{
    std::vector<int> r;
    // Casts the stored third coordinate back to int, so it gives positions only for curves built
    // by numbered or filled the same way, as the long test does.
    for (int k = 0; k < curve.size(); ++k)
        r.push_back(static_cast<int>(curve.vertex(k)[2]));
    return r;
}

// The distance of P from the line through A and B in single precision, from A when the two
// coincide.
float lineDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float l = std::sqrt(dx * dx + dy * dy);
    // A zero-length chord would make t divide by zero, so the distance falls back to P's distance
    // from A: for A = B = (0, 0) and P = (5, 5) it is about 7.07, which is why the case with a
    // chord without length keeps (5, 5) at tolerance 1.
    if (l == 0) return std::sqrt((px - ax) * (px - ax) + (py - ay) * (py - ay));
    // t is not clamped to 0..1, so the foot Q can lie beyond A or B and the distance is to the
    // infinite line: for P = (-5, 1), A = (0, 0), B = (10, 0), t = -0.5, Q = (-5, 0) and the
    // distance is 1.
    const float t = (dx * (px - ax) + dy * (py - ay)) / l / l;
    const float qx = ax + t * dx, qy = ay + t * dy;
    return std::sqrt((qx - px) * (qx - px) + (qy - py) * (qy - py));
}

// The rule in its plain form: every span clears and scans a buffer of all n entries, the left
// half by recursion, the right half by the loop.
template <class T> std::vector<int> plainDecimation(const Points& points, bool open, int tol)
{
    const int n = static_cast<int>(points.size());
    // Each coordinate passes through T before float, so for T = int a random x such as 2.25 is
    // measured as 2, the value the curve actually holds.
    auto x = [&](int i) { return static_cast<float>(static_cast<T>(points[i][0])); };
    auto y = [&](int i) { return static_cast<float>(static_cast<T>(points[i][1])); };
    auto distance = [&](int p, int a, int b) {
        return lineDistance(x(p), y(p), x(a), y(a), x(b), y(b));
    };
    // One buffer serves every span; each span zeroes it fully, so entries outside first+1..last-1
    // are 0 and the scan below can settle on index 0 only when no inner distance is positive.
    std::vector<float> buffer(n, 0);
    std::vector<bool> keep(n, false);
    keep[0] = keep[n - 1] = true;
    std::function<void(int, int)> decimate = [&](int first, int last) {
        for (;;) {
            std::fill(buffer.begin(), buffer.end(), 0.0f);
            for (int i = first + 1; i < last; ++i)
                buffer[i] = distance(i, first, last);
            // Only a strictly greater value replaces m, so among equal maxima the lowest index is
            // split first.
            float m = buffer[0];
            int at = 0;
            for (int i = 1; i < n; ++i)
                if (buffer[i] > m) {
                    m = buffer[i];
                    at = i;
                }
            // The negated test stops when the largest distance is at most tol, so a vertex exactly
            // at the tolerance is dropped and tolerance 0 keeps only positive distances.
            if (!(m > tol)) return;
            keep[at] = true;
            // The left part recurses while the right part reuses this loop with first = at, so
            // recursion depth grows only with left splits.
            decimate(first, at);
            first = at;
        }
    };
    decimate(0, n - 1);
    // For a closed curve the last vertex is measured against the line through vertices 0 and n-2,
    // and only if it stays is vertex 0 measured against vertices 1 and n-1, whether or not those
    // were kept. For the case starting at (5, 0): (0, 0) lies about 4.47 from the line (5, 0) to
    // (0, 10) and stays, then (5, 0) lies on the line (10, 0) to (0, 0) and goes. At tolerance 100
    // the last vertex goes and vertex 0 remains alone.
    if (!open) {
        keep[n - 1] = distance(n - 1, 0, n - 2) > tol;
        if (keep[n - 1]) keep[0] = distance(0, 1, n - 1) > tol;
    }
    std::vector<int> r;
    for (int i = 0; i < n; ++i)
        if (keep[i]) r.push_back(i);
    return r;
}

} // namespace

TYPED_TEST(DouglasPeuckerDecimationTest, KnownCurves)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        Points input;
        bool open;
        int tolerance;
        Points output;
    };
    // Each case gives input, openness, tolerance and the expected vertices. Where the farthest
    // splits first, (6, -5) is 5 from the chord and is split first; (2, 3) lies about 3.6 from the
    // left chord and stays, while (4, 0) lies about 0.45 from the new chord (2, 3) to (6, -5) and
    // goes at tolerance 1.
    const std::vector<Case> cases = {
        {"on the chord: distance 0 is dropped",
         {{0, 0}, {5, 0}, {10, 0}},
         true,
         0,
         {{0, 0}, {10, 0}}},
        {"the distance is to the whole line",
         {{0, 0}, {-5, 1}, {10, 0}},
         true,
         2,
         {{0, 0}, {10, 0}}},
        {"tolerance 0 keeps every positive distance",
         {{0, 0}, {5, 1}, {10, 0}},
         true,
         0,
         {{0, 0}, {5, 1}, {10, 0}}},
        {"exactly at the tolerance is dropped",
         {{0, 0}, {5, 3}, {10, 0}},
         true,
         3,
         {{0, 0}, {10, 0}}},
        {"closed square",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         false,
         1,
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"closed with a shallow vertex",
         {{0, 0}, {4, 1}, {8, 0}, {8, 8}, {0, 8}},
         false,
         2,
         {{0, 0}, {8, 0}, {8, 8}, {0, 8}}},
        {"closed down to its first vertex",
         {{0, 0}, {4, 1}, {8, 0}, {8, 8}, {0, 8}},
         false,
         100,
         {{0, 0}}},
        {"closed: the first vertex dropped by the end test",
         {{5, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         false,
         1,
         {{10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {"a chord without length measures from its end",
         {{0, 0}, {5, 5}, {0, 0}},
         true,
         1,
         {{0, 0}, {5, 5}, {0, 0}}},
        {"near a chord without length", {{0, 0}, {1, 0}, {0, 0}}, true, 1, {{0, 0}, {0, 0}}},
        {"the farthest splits first; a vertex near the new chord goes",
         {{0, 0}, {2, 3}, {4, 0}, {6, -5}, {8, 0}},
         true,
         1,
         {{0, 0}, {2, 3}, {6, -5}, {8, 0}}},
        {"two vertices", {{0, 0}, {5, 5}}, true, 0, {{0, 0}, {5, 5}}},
        {"one closed vertex", {{3, 4}}, false, 0, {{3, 4}}},
    };
    // Every case gets a fresh decimator, and the curve must keep its openness whatever is dropped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Curve<T> curve = makeCurve<T>(c.input, c.open);
        DouglasPeuckerDecimation<T> decimation;
        decimation.setTolerance(c.tolerance);
        decimation.apply(curve);
        EXPECT_EQ(coordinates(curve), c.output);
        EXPECT_EQ(curve.isOpen(), c.open);
    }
}

TYPED_TEST(DouglasPeuckerDecimationTest, TheResultCurve)
{
    using T = TypeParam;
    // Kept vertices keep all their coordinates, on a store of the curve's own.
    const Points thick = {{0, 0, 7}, {5, 1, 8}, {10, 0, 9}, {10, 5, 10}};
    Curve<T> curve = makeCurve<T>(thick, true);
    // The copy is made before apply; the checks below require apply to give curve a new store and
    // leave the copy with all four vertices. At tolerance 2, (10, 0) lies about 4.47 from the
    // chord (0, 0) to (10, 5) and is kept, after which (5, 1) lies 1 from (0, 0) to (10, 0) and
    // goes.
    const Curve<T> sharer(curve);
    DouglasPeuckerDecimation<T> decimation;
    decimation.setTolerance(2);
    decimation.apply(curve);
    EXPECT_EQ(coordinates(curve), (Points{{0, 0, 7}, {10, 0, 9}, {10, 5, 10}}));
    EXPECT_NE(curve.server(), sharer.server());
    EXPECT_EQ(coordinates(sharer), thick);

    // Fewer than three vertices: untouched, empty or not.
    for (const Points& small : {Points{}, Points{{1, 2}}, Points{{1, 2}, {3, 4}}})
        for (bool open : {true, false}) {
            // An empty point list cannot go through makeCurve, so the empty curve is built
            // directly with two coordinates and no vertices.
            Curve<T> c = small.empty() ? Curve<T>(2, 0, 0, 0, open) : makeCurve<T>(small, open);
            VertexServer<T>* server = c.server();
            decimation.apply(c);
            // The same store afterwards means apply leaves curves of fewer than three vertices
            // without replacing their store.
            EXPECT_EQ(c.server(), server);
            EXPECT_EQ(coordinates(c), small);
            EXPECT_EQ(c.isOpen(), open);
        }

    // A used decimator gives what a fresh one gives, on a curve of another size.
    const Points zigzag = {{0, 0}, {3, 4}, {6, 0}, {9, 4}, {12, 0}, {15, 1}, {18, 0}};
    Curve<T> reused = makeCurve<T>(zigzag, true);
    Curve<T> fresh = makeCurve<T>(zigzag, true);
    decimation.apply(reused);
    DouglasPeuckerDecimation<T> other;
    other.setTolerance(2);
    other.apply(fresh);
    EXPECT_EQ(coordinates(reused), coordinates(fresh));
    EXPECT_EQ(coordinates(reused), (Points{{0, 0}, {3, 4}, {6, 0}, {9, 4}, {12, 0}, {18, 0}}));
}

TYPED_TEST(DouglasPeuckerDecimationTest, RefusedInput)
{
    using T = TypeParam;
    DouglasPeuckerDecimation<T> decimation;
    decimation.setTolerance(3);
    // Both negative values throw ValueError naming setTolerance; tolerance 0 is accepted, as the
    // known cases use it.
    for (int tolerance : {-1, -100})
        expectError<ValueError>([&] { decimation.setTolerance(tolerance); },
                                "void DouglasPeuckerDecimation<T>::setTolerance(int)",
                                "The tolerance " + std::to_string(tolerance) + " is negative");
    // The tolerance in force is still 3.
    Curve<T> curve = makeCurve<T>({{0, 0}, {5, 3}, {10, 0}}, true);
    decimation.apply(curve);
    // (5, 3) lies exactly 3 from the chord, so dropping it shows the tolerance is still 3 after
    // the refused calls.
    EXPECT_EQ(coordinates(curve), (Points{{0, 0}, {10, 0}}));

    // Points of one coordinate give a one-dimensional curve, which apply refuses with SizeError
    // before changing any vertex.
    Curve<T> line = makeCurve<T>({{0}, {5}, {10}}, true);
    expectError<SizeError>([&] { decimation.apply(line); },
                           "void DouglasPeuckerDecimation<T>::apply(Curve<T>&)",
                           "The curve has fewer than two coordinates");
    EXPECT_EQ(coordinates(line), (Points{{0}, {5}, {10}}));
}

TYPED_TEST(DouglasPeuckerDecimationTest, SameVerticesAsThePlainRule)
{
    using T = TypeParam;
    // A fixed seed makes the 300 rounds repeat. Coordinates lie on a 13 by 13 grid with x in steps
    // of 0.75, so collinear runs, repeated points and ties are frequent. Openness and tolerance
    // both follow round, so open curves get tolerances 0 and 2 and closed ones 1 and 3.
    std::mt19937 engine(17);
    std::uniform_int_distribution<int> coordinate(0, 12);
    std::uniform_int_distribution<int> size(3, 40);
    for (int round = 0; round < 300; ++round) {
        Points points;
        const int n = size(engine);
        for (int k = 0; k < n; ++k)
            points.push_back({coordinate(engine) * 0.75, coordinate(engine) * 1.0});
        const bool open = round % 2 == 0;
        const int tolerance = round % 4;
        SCOPED_TRACE("round " + std::to_string(round));
        Curve<T> curve = makeCurve<T>(numbered(points), open);
        DouglasPeuckerDecimation<T> decimation;
        decimation.setTolerance(tolerance);
        decimation.apply(curve);
        EXPECT_EQ(keptPositions(curve), plainDecimation<T>(points, open, tolerance));
    }
}

// The size of a traced contour; the element type does not matter here, the tool's int is used.
TEST(DouglasPeuckerDecimationLong, TracedContourOfTenToTheFiveVertices)
{
    using T = int;
    // 10^5 pixel positions along a circle of radius 16000, about a pixel apart, open, each
    // numbered by its third coordinate. Filled in place: appending them one by one would
    // cost more than the decimation.
    const int n = 100000;
    // Float copies of x and y let dropped vertices still be measured after apply removes them from
    // the curve.
    std::vector<float> x(n), y(n);
    // Dimension 3 and all n vertices are allocated at once, then filled through vertex(k).
    Curve<T> curve(3, n, 0, 0, true);
    for (int k = 0; k < n; ++k) {
        const double angle = 2 * std::numbers::pi * k / n;
        // Neighbouring angles are 2 pi 16000 / 10^5, about 1.005 apart along the circle, so
        // rounding to whole pixels gives steps of about one pixel.
        x[k] = static_cast<float>(std::round(16000 * std::cos(angle)));
        y[k] = static_cast<float>(std::round(16000 * std::sin(angle)));
        Vector<T>& v = curve.vertex(k);
        v[0] = static_cast<T>(x[k]);
        v[1] = static_cast<T>(y[k]);
        v[2] = static_cast<T>(k);
    }
    DouglasPeuckerDecimation<T> decimation;
    decimation.setTolerance(1);
    decimation.apply(curve);

    // Every dropped vertex lies within the tolerance of the line through the kept vertices
    // around it, and the ends stay.
    const std::vector<int> kept = keptPositions(curve);
    ASSERT_GE(kept.size(), 2u);
    EXPECT_EQ(kept.front(), 0);
    EXPECT_EQ(kept.back(), n - 1);
    // A chord of length L on radius R bows L^2 / (8R) from the arc; at tolerance 1, L is about
    // sqrt(8 * 16000), roughly 358, so an arc of about 100531 needs about 281 spans, well within
    // 100 and 5000.
    EXPECT_GT(kept.size(), 100u);
    EXPECT_LT(kept.size(), 5000u);
    int far = 0;
    // Every dropped vertex is checked against the consecutive kept pair around it, with the same
    // float distance the reference uses.
    for (std::size_t s = 0; s + 1 < kept.size(); ++s) {
        const int a = kept[s], b = kept[s + 1];
        for (int i = a + 1; i < b; ++i)
            if (lineDistance(x[i], y[i], x[a], y[a], x[b], y[b]) > 1) ++far;
    }
    EXPECT_EQ(far, 0);
}
