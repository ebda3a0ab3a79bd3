#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "core/foundation/ElementTypes.h"
#include "core/fusion/KDTree.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/VertexStack.h"
#include "core/geometry/Vertices.h"
#include "tests/core/geometry/GeometryTestSupport.h"
#include "tests/core/geometry/QuadMeshTestSupport.h"
#include "tests/core/geometry/StackTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ThreadCounts.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::atEveryThreadCount;
using voxira::testing::expectError;
using voxira::testing::sameBits;

namespace {

template <class T> class NearestPositionsThreadCountTest : public ::testing::Test {
};
TYPED_TEST_SUITE(NearestPositionsThreadCountTest, GeometryTypes);

template <class T> class NearestResamplingThreadCountTest : public ::testing::Test {
};
TYPED_TEST_SUITE(NearestResamplingThreadCountTest, FloatGeometryTypes);

// How the coordinates of a case are drawn.
enum class Draw {
    Spread,      // reals over a wide range (integers for int)
    Grid,        // a few small integers: many equal distances and repeated points
    SignedZeros, // -0, 0, 1 and -1
    Repeated,    // the candidates a few points repeated, the points among them
    NanPoints,   // spread, with NaN in some coordinates of the points
    NanFirst,    // spread, with NaN in the first candidate and in a few later ones
    Infinite,    // spread, with infinities among points and candidates
    Huge,        // near the largest value: differences and squares overflow (int wraps)
};

struct NearestCase {
    const char* name;
    Draw draw;
    int points;
    int candidates;
    int dimension;
    // Whether the lists are filled at once (read in place) or through their vertices.
    bool fresh;
};

const NearestCase kNearestCases[] = {
    {"spread", Draw::Spread, 1500, 1000, 3, true},
    {"spread through vertices", Draw::Spread, 1300, 700, 3, false},
    {"one dimension", Draw::Spread, 900, 500, 1, true},
    {"five dimensions", Draw::Spread, 700, 300, 5, false},
    {"few candidates", Draw::Spread, 1100, 31, 2, true},
    {"one candidate", Draw::Spread, 600, 1, 3, true},
    {"one point", Draw::Spread, 1, 800, 3, true},
    {"no coordinates", Draw::Spread, 300, 200, 0, false},
    {"grid", Draw::Grid, 1700, 900, 3, true},
    {"grid through vertices", Draw::Grid, 1000, 333, 2, false},
    {"signed zeros", Draw::SignedZeros, 800, 400, 3, true},
    {"repeated", Draw::Repeated, 1200, 600, 3, false},
    {"NaN points", Draw::NanPoints, 1000, 500, 3, true},
    {"NaN first candidate", Draw::NanFirst, 800, 400, 3, true},
    {"infinities", Draw::Infinite, 900, 450, 2, false},
    {"huge", Draw::Huge, 700, 350, 3, true},
};

bool drawsNonNumbers(Draw draw)
{
    return draw == Draw::NanPoints || draw == Draw::NanFirst || draw == Draw::Infinite;
}

// A fixed sequence of pseudo-random numbers, the same on every platform.
class NearestDraws {
public:
    explicit NearestDraws(std::uint64_t seed) : state_(seed) {}
    std::uint32_t next()
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    // From 0 to n - 1.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }

private:
    std::uint64_t state_;
};

template <class T> T drawnValue(Draw draw, NearestDraws& draws)
{
    switch (draw) {
    case Draw::Grid:
        return static_cast<T>(draws.below(7) - 3);
    case Draw::SignedZeros: {
        const int k = draws.below(4);
        return k == 0 ? static_cast<T>(-0.0) : k == 1 ? T(0) : k == 2 ? T(1) : T(-1);
    }
    case Draw::Huge: {
        const T big = std::numeric_limits<T>::max();
        return draws.below(2) == 0 ? big : static_cast<T>(-big);
    }
    default:
        if constexpr (isFloating<T>)
            return static_cast<T>((static_cast<double>(draws.next()) / 4294967296.0 - 0.5) * 200);
        else
            return static_cast<T>(draws.below(2001) - 1000);
    }
}

// n vertices of the dimension drawn for the case, on a server of their own.
template <class T>
Vertices<T> drawnVertices(const NearestCase& c, int n, bool candidates, NearestDraws& draws)
{
    const int d = c.dimension;
    std::vector<T> values(static_cast<std::size_t>(n) * static_cast<std::size_t>(d));
    for (T& x : values)
        x = drawnValue<T>(c.draw, draws);
    if constexpr (isFloating<T>) {
        const T nan = std::numeric_limits<T>::quiet_NaN();
        const T inf = std::numeric_limits<T>::infinity();
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (c.draw == Draw::NanPoints && !candidates && draws.below(5) == 0) values[i] = nan;
            if (c.draw == Draw::NanFirst && candidates && (i == 0 || draws.below(50) == 0))
                values[i] = nan;
            if (c.draw == Draw::Infinite && draws.below(40) == 0)
                values[i] = draws.below(2) == 0 ? inf : -inf;
        }
    }
    if (c.draw == Draw::Repeated) {
        // Candidates: eight points over and over; points: one of them, or a point nearby.
        std::vector<T> eight(8 * static_cast<std::size_t>(d));
        NearestDraws base(77);
        for (T& x : eight)
            x = drawnValue<T>(Draw::Spread, base);
        for (int p = 0; p < n; ++p) {
            const int k = draws.below(8);
            for (int j = 0; j < d; ++j)
                values[static_cast<std::size_t>(p * d + j)] =
                    eight[static_cast<std::size_t>(k * d + j)] +
                    static_cast<T>(candidates || draws.below(2) == 0 ? 0 : 1);
        }
    }
    Vertices<T> list(d, n, 0, 0);
    if (c.fresh && n > 0 && d > 0) {
        T* out = list.server()->freshCoordinates();
        for (const T x : values)
            *out++ = x;
    } else {
        for (int p = 0; p < n; ++p)
            for (int j = 0; j < d; ++j)
                list.vertex(p)[j] = values[static_cast<std::size_t>(p * d + j)];
    }
    return list;
}

// The literal scan of every pair: the first candidate unless a later one is strictly nearer.
template <class T> std::vector<int> scannedNearest(const Vertices<T>& a, const Vertices<T>& b)
{
    std::vector<int> result(static_cast<std::size_t>(a.size()), 0);
    for (int p = 0; p < a.size(); ++p) {
        T best = a.vertex(p).sdistance(b.vertex(0));
        for (int q = 1; q < b.size(); ++q) {
            const T d = a.vertex(p).sdistance(b.vertex(q));
            if (d < best) {
                best = d;
                result[static_cast<std::size_t>(p)] = q;
            }
        }
    }
    return result;
}

std::vector<int> positionsOf(const Vector<int>& v)
{
    return std::vector<int>(v.getData(), v.getData() + v.getSize());
}

// The (layer, entry) positions a stack of nearest positions holds, in walk order.
std::vector<std::pair<int, int>> placesOf(const VertexStack<int>& s)
{
    std::vector<std::pair<int, int>> result;
    for (int i = 0; i < s.height(); ++i)
        for (int j = 0; j < s.layer(i).size(); ++j)
            result.emplace_back(s.layer(i).vertex(j)[0], s.layer(i).vertex(j)[1]);
    return result;
}

// The literal scan of a stack over another, in walk order, by the difference vector.
template <class T>
std::vector<std::pair<int, int>> scannedNearestPlaces(const VertexStack<T>& a,
                                                      const VertexStack<T>& b)
{
    std::vector<std::pair<int, int>> result;
    for (int i = 0; i < a.height(); ++i)
        for (int j = 0; j < a.layer(i).size(); ++j) {
            bool found = false;
            T best = 0;
            std::pair<int, int> place(0, 0);
            for (int k = 0; k < b.height(); ++k)
                for (int l = 0; l < b.layer(k).size(); ++l) {
                    const Vector<T> d = a.layer(i).vertex(j) - b.layer(k).vertex(l);
                    const T t = d.scalarProduct(d);
                    if (!found || best > t) {
                        found = true;
                        best = t;
                        place = {k, l};
                    }
                }
            result.push_back(place);
        }
    return result;
}

// The list cut into layers of the sizes, in turn, each a list on the same server.
template <class T> VertexStack<T> layered(const Vertices<T>& list, const std::vector<int>& sizes)
{
    VertexStack<T> stack;
    int from = 0;
    for (std::size_t k = 0; from < list.size(); ++k) {
        const int size = std::min(sizes[k % sizes.size()], list.size() - from);
        Vertices<T> layer(list);
        if (size > 0)
            layer.keepVertices(from, from + size - 1);
        else
            layer.resize(0, false);
        stack.appendLayer(layer);
        from += size;
    }
    return stack;
}

} // namespace

TYPED_TEST(NearestPositionsThreadCountTest, NearestPositionsAtEveryThreadCount)
{
    using T = TypeParam;
    for (const NearestCase& c : kNearestCases) {
        if (!isFloating<T> && drawsNonNumbers(c.draw)) continue;
        SCOPED_TRACE(c.name);
        NearestDraws draws(17);
        const Vertices<T> points = drawnVertices<T>(c, c.points, false, draws);
        const Vertices<T> candidates = drawnVertices<T>(c, c.candidates, true, draws);
        const auto results =
            atEveryThreadCount([&] { return positionsOf(points.nearestPositions(candidates)); });
        EXPECT_EQ(results[0], scannedNearest(points, candidates));
        for (std::size_t k = 1; k < results.size(); ++k)
            EXPECT_EQ(results[k], results[0]) << "at " << voxira::testing::kThreadCounts[k];
    }
}

TYPED_TEST(NearestPositionsThreadCountTest, NearestPositionsErrorsAtEveryThreadCount)
{
    using T = TypeParam;
    const NearestCase c{"spread", Draw::Spread, 1500, 600, 3, true};
    NearestDraws draws(5);
    const Vertices<T> points = drawnVertices<T>(c, c.points, false, draws);
    const Vertices<T> candidates = drawnVertices<T>(c, c.candidates, true, draws);
    // A candidate of two coordinates among those of three, and a point of four among the
    // points: the scan's sdistance refuses the first pair it meets.
    Vertices<T> mixed = candidates;
    mixed.appendVertex(point<T>({1, 2}));
    Vertices<T> longer = points;
    longer.appendVertex(point<T>({1, 2, 3, 4}));
    for (const int threads : voxira::testing::kThreadCounts) {
        ThreadCountScope scope(threads);
        EXPECT_EQ(Vertices<T>(3, 0, 0, 0).nearestPositions(candidates).getSize(), 0);
        expectError<SizeError>([&] { points.nearestPositions(Vertices<T>(3, 0, 1, 1)); },
                               "Vector<int> Vertices<T>::nearestPositions(const Vertices&) const",
                               "Empty vertex list");
        expectError<SizeError>([&] { points.nearestPositions(mixed); },
                               "T Vector<T>::sdistance(const Vector&) const",
                               "The two vectors have different sizes");
        expectError<SizeError>([&] { longer.nearestPositions(candidates); },
                               "T Vector<T>::sdistance(const Vector&) const",
                               "The two vectors have different sizes");
    }
}

TYPED_TEST(NearestPositionsThreadCountTest, NearestVertexPositionsAtEveryThreadCount)
{
    using T = TypeParam;
    for (const NearestCase& c : kNearestCases) {
        if (!isFloating<T> && drawsNonNumbers(c.draw)) continue;
        SCOPED_TRACE(c.name);
        NearestDraws draws(29);
        // Half the lists, in layers of uneven sizes, some empty, on one server per stack.
        const VertexStack<T> points =
            layered(drawnVertices<T>(c, (c.points + 1) / 2, false, draws), {0, 100, 37, 0, 250});
        const VertexStack<T> candidates = layered(
            drawnVertices<T>(c, (c.candidates + 1) / 2, true, draws), {0, 0, 60, 1, 200});
        const auto results = atEveryThreadCount(
            [&] { return placesOf(points.nearestVertexPositions(candidates)); });
        EXPECT_EQ(results[0], scannedNearestPlaces(points, candidates));
        for (std::size_t k = 1; k < results.size(); ++k)
            EXPECT_EQ(results[k], results[0]) << "at " << voxira::testing::kThreadCounts[k];
        // The result keeps the layer sizes.
        const VertexStack<int> r = points.nearestVertexPositions(candidates);
        ASSERT_EQ(r.height(), points.height());
        for (int i = 0; i < r.height(); ++i)
            EXPECT_EQ(r.layer(i).size(), points.layer(i).size());
    }
}

TYPED_TEST(NearestPositionsThreadCountTest, NearestVertexPositionsErrorsAtEveryThreadCount)
{
    using T = TypeParam;
    const NearestCase c{"spread", Draw::Spread, 1200, 500, 3, true};
    NearestDraws draws(8);
    const VertexStack<T> points = layered(drawnVertices<T>(c, c.points, false, draws), {300});
    VertexStack<T> candidates = layered(drawnVertices<T>(c, c.candidates, true, draws), {200});
    // A layer on a server of two dimensions: the difference refuses the first pair.
    candidates.appendLayer(makeVertices<T>({{1, 2}, {3, 4}}));
    for (const int threads : voxira::testing::kThreadCounts) {
        ThreadCountScope scope(threads);
        expectError<SizeError>(
            [&] { points.nearestVertexPositions(VertexStack<T>()); },
            "VertexStack<int> VertexStack<T>::nearestVertexPositions(const VertexStack&) const",
            "The other stack has no vertex");
        expectError<SizeError>([&] { points.nearestVertexPositions(candidates); },
                               "Vector<T> Vector<T>::operator-(const Vector&) const",
                               "Incompatible vector dimensions");
        EXPECT_EQ(VertexStack<T>().nearestVertexPositions(candidates).size(), 0);
    }
}

namespace {

// The distances the resampling errors are made of, by the tree's queries one after another.
template <class T> std::vector<T> queriedErrors(const CurveStack<T>& stack, const QuadMesh<T>& mesh)
{
    QuadMesh<T> cut = stack.cutQuadMesh(mesh);
    KDTree<T> tree;
    tree.setShape(cut);
    tree.build();
    std::vector<T> errors;
    for (int i = 0; i < stack.height(); ++i) {
        const Curve<T>& curve = stack.getCurve(i);
        Vector<T> distances(curve.size());
        for (int k = 0; k < curve.size(); ++k)
            distances[k] = curve.vertex(k).sdistance(*tree.nearestVertex(curve.vertex(k)));
        errors.push_back(std::sqrt(distances.max()));
    }
    return errors;
}

// A curve stack of point lists of one size, all on one server filled at once, so that no slot
// is made before the resampling reads it, the curves' vertices interleaved on the server: every
// piece of curves reads all over it.
template <class T> CurveStack<T> freshCurvesOf(const std::vector<Points>& curves)
{
    const auto h = static_cast<int>(curves.size());
    const auto n = static_cast<int>(curves[0].size());
    const auto d = static_cast<int>(curves[0][0].size());
    CurveStack<T> stack(d, h, n, 0, 0, false);
    T* out = stack.server()->freshCoordinates();
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < n; ++j) {
            stack.getCurve(i).setIndex(j, j * h + i);
            for (int c = 0; c < d; ++c)
                out[(j * h + i) * d + c] = static_cast<T>(curves[static_cast<std::size_t>(i)]
                                                                [static_cast<std::size_t>(j)]
                                                                [static_cast<std::size_t>(c)]);
        }
    return stack;
}

template <class T> std::vector<T> valuesIn(const Vector<T>& v)
{
    return std::vector<T>(v.getData(), v.getData() + v.getSize());
}

} // namespace

TYPED_TEST(NearestResamplingThreadCountTest, ResamplingErrorsAtEveryThreadCount)
{
    using T = TypeParam;
    // Twelve circles of 301 uneven corners (more queries than a block, not a multiple of it),
    // one of them twice over, against a coarse mesh.
    std::vector<Points> curves;
    for (int i = 0; i < 12; ++i) {
        Points circle = circleAt(0.1 * i, 0, 5 + 0.25 * i, 2.0 * i, 301);
        for (std::size_t k = 0; k < circle.size(); ++k)
            circle[k][0] += 0.01 * static_cast<double>(k % 7);
        curves.push_back(circle);
    }
    curves.insert(curves.begin() + 5, curves[5]);
    const QuadMesh<T> mesh = curvesOf<T>(curves, false).resampleToQuadMesh(9, 40);
    const std::vector<T> reference = queriedErrors(curvesOf<T>(curves, false), mesh);
    // Through vertices handed out, and fresh (a new stack for every run).
    for (const bool fresh : {false, true}) {
        SCOPED_TRACE(fresh ? "fresh" : "handed out");
        const CurveStack<T> handedOut = curvesOf<T>(curves, false);
        const auto results = atEveryThreadCount([&] {
            return valuesIn(fresh ? freshCurvesOf<T>(curves).resamplingErrors(mesh)
                                  : handedOut.resamplingErrors(mesh));
        });
        ASSERT_EQ(results[0].size(), reference.size());
        EXPECT_TRUE(sameBits(results[0].data(), reference.data(), reference.size()));
        for (std::size_t k = 1; k < results.size(); ++k) {
            ASSERT_EQ(results[k].size(), results[0].size());
            EXPECT_TRUE(sameBits(results[k].data(), results[0].data(), results[0].size()))
                << "at " << voxira::testing::kThreadCounts[k];
        }
    }
}

TYPED_TEST(NearestResamplingThreadCountTest, ResamplingErrorsRefuseAtEveryThreadCount)
{
    using T = TypeParam;
    // Curves of four coordinates cut by a mesh of three: the tree refuses the first query.
    std::vector<Points> curves;
    for (int i = 0; i < 6; ++i) {
        Points circle = circleAt(0, 0, 3, 2.0 * i, 500);
        for (auto& p : circle)
            p.push_back(1);
        curves.push_back(circle);
    }
    const CurveStack<T> stack = curvesOf<T>(curves, false);
    std::vector<Points> flat;
    for (int i = 0; i < 6; ++i)
        flat.push_back(circleAt(0, 0, 3, 2.0 * i, 16));
    const QuadMesh<T> mesh = curvesOf<T>(flat, false).resampleToQuadMesh(6, 16);
    for (const int threads : voxira::testing::kThreadCounts) {
        ThreadCountScope scope(threads);
        expectError<SizeError>([&] { stack.resamplingErrors(mesh); },
                               "T Vector<T>::sdistance(const Vector&) const",
                               "The two vectors have different sizes");
    }
}
