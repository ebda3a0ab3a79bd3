/*
 * Checks VoxelMatrixErosion and VoxelMatrixDilatation, gray-level morphology with a weighted
 * structuring element of odd sizes centred on each voxel. Erosion keeps the least f - s over the
 * window and dilatation the largest f + s, with integer results saturated at the limits of the
 * type. The Operator wrapper runs both through VoxelMatrixProcessing, and bruteForce recomputes
 * the definition voxel by voxel, reading voxels outside the volume as the operator's start value.
 * Further tests cover element checks, the default element, empty volumes, NaN and infinity,
 * saturation, progress per (row, column) pair, and results that must match at every thread count.
 */
#include "core/filters/VoxelMatrixDilatation.h"
#include "core/filters/VoxelMatrixErosion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <type_traits>

#include "core/foundation/Parallel.h"
#include "tests/core/filters/OperatorTestSupport.h"
#include "tests/support/ThreadCounts.h"

using namespace voxira;
using namespace voxira::optest;

namespace {
template <class T> class MorphologyTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(MorphologyTyped, ProcessingTypes);

template <class T> T largest()
{
    return std::numeric_limits<T>::max();
}
// The dilatation's start is 0 for unsigned types and -max otherwise, the negated largest value
// rather than numeric_limits::min; for floating types it is finite, not minus infinity.
template <class T> T dilatationStart()
{
    return std::is_unsigned_v<T> ? T(0) : static_cast<T>(-std::numeric_limits<T>::max());
}

// Both operators behind one interface, for the tests that run each.
template <class T> struct Operator {
    bool erode;
    VoxelMatrixErosion<T> erosion;
    VoxelMatrixDilatation<T> dilatation;
    explicit Operator(bool e) : erode(e) {}
    void set(const VoxelMatrix<T>& s)
    {
        if (erode)
            erosion.setStructElt(s);
        else
            dilatation.setStructElt(s);
    }
    const VoxelMatrix<T>& get() const
    {
        return erode ? erosion.getStructElt() : dilatation.getStructElt();
    }
    VoxelMatrixProcessing<T>& op()
    {
        // The cast gives both branches of the conditional the base type, so either operator can be
        // applied and attached through one reference.
        return erode ? static_cast<VoxelMatrixProcessing<T>&>(erosion) : dilatation;
    }
    // Erosion starts from the largest value and lowers it, while dilatation starts from its lowest
    // value and raises it.
    T start() const { return erode ? largest<T>() : dilatationStart<T>(); }
    const char* where() const
    {
        return erode ? "void VoxelMatrixErosion<T>::setStructElt(...)"
                     : "void VoxelMatrixDilatation<T>::setStructElt(...)";
    }
};

// The difference or sum in the range of T, saturated at its ends.
template <class T> T combine(bool erode, T f, T s)
{
    if constexpr (std::is_floating_point_v<T>) {
        return erode ? f - s : f + s;
    } else {
        // The sum or difference is formed in long long before clamping, so for types narrower than
        // that, dilating top - 10 by 100 gives top instead of a wrapped value.
        const long long x = erode ? static_cast<long long>(f) - s : static_cast<long long>(f) + s;
        return static_cast<T>(
            std::clamp<long long>(x, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    }
}

// Brute force from the definition: f taken as the start value outside the volume.
template <class T>
VoxelMatrix<T> bruteForce(bool erode, const VoxelMatrix<T>& f, const VoxelMatrix<T>& s, T start)
{
    VoxelMatrix<T> out = f;
    // Half widths of the element: a 3 x 7 x 5 element reaches 1 row, 3 columns and 2 planes each
    // way from its centre.
    const int ha = (s.getRows() - 1) / 2, hb = (s.getCols() - 1) / 2, hc = (s.getPlanes() - 1) / 2;
    for (int k = 0; k < f.getPlanes(); ++k)
        for (int i = 0; i < f.getRows(); ++i)
            for (int j = 0; j < f.getCols(); ++j) {
                T m = start;
                for (int kk = 0; kk < s.getPlanes(); ++kk)
                    for (int ii = 0; ii < s.getRows(); ++ii)
                        for (int jj = 0; jj < s.getCols(); ++jj) {
                            const int x = i + ii - ha, y = j + jj - hb, z = k + kk - hc;
                            // Outside voxels read as start and are still combined with their
                            // weight, like the voxels inside.
                            const T value = f.isInside(x, y, z) ? f(x, y, z) : start;
                            const T d = combine(erode, value, s(ii, jj, kk));
                            // Strict comparisons keep m at start when every candidate ties it or
                            // compares false, as NaN does.
                            if (erode ? d < m : d > m) m = d;
                        }
                out(i, j, k) = m;
            }
    return out;
}

template <class T> VoxelMatrix<T> flat(int a, int b, int c)
{
    VoxelMatrix<T> s(a, b, c);
    s.fill(T(0));
    return s;
}
} // namespace

TYPED_TEST(MorphologyTyped, ElementChecks)
{
    using T = TypeParam;
    for (bool erode : {true, false}) {
        SCOPED_TRACE(erode);
        Operator<T> o(erode);
        VoxelMatrix<T> kept = flat<T>(3, 1, 5);
        kept(1, 0, 2) = T(7);
        o.set(kept);
        kept(1, 0, 2) = T(1); // the operator holds its own copy
        EXPECT_EQ(o.get()(1, 0, 2), T(7));
        const struct {
            int a, b, c;
            const char* what;
        } refused[] = {{0, 0, 0, "Empty structuring element"},
                       {3, 0, 3, "Structuring element with even size(s)"},
                       {2, 3, 3, "Structuring element with even size(s)"},
                       {3, 3, 4, "Structuring element with even size(s)"},
                       {3, -1, 3, "Structuring element with even size(s)"}};
        // Empty elements, even sizes and a negative size are refused with SizeError, and the
        // earlier 3 x 1 x 5 element with its 7 stays in place.
        for (const auto& r : refused) {
            VoxelMatrix<T> s(r.a, r.b, r.c);
            if (r.c > 0) s.fill(T(0));
            expectError<SizeError>([&] { o.set(s); }, o.where(), r.what);
            EXPECT_EQ(o.get().getRows(), 3);
            EXPECT_EQ(o.get().getPlanes(), 5);
            EXPECT_EQ(o.get()(1, 0, 2), T(7));
        }
    }
}

TYPED_TEST(MorphologyTyped, SmallElements)
{
    using T = TypeParam;
    const VoxelMatrix<T> f =
        makeVolume<T>(4, 3, 2, [](int i, int j, int k) { return 10 + 7 * i + 3 * j + 20 * k; });
    for (bool erode : {true, false}) {
        SCOPED_TRACE(erode);
        // One weight w: f - w under the erosion, f + w under the dilatation.
        Operator<T> o(erode);
        VoxelMatrix<T> one = flat<T>(1, 1, 1);
        one(0, 0, 0) = T(4);
        o.set(one);
        VoxelMatrix<T> v = f;
        o.op().apply(v);
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 3; ++j)
                    EXPECT_EQ(v(i, j, k), T(f(i, j, k) + (erode ? -4 : 4)));

        // 0, 0, 5 down the rows: the weight goes with the following row.
        VoxelMatrix<T> rows = flat<T>(3, 1, 1);
        rows(2, 0, 0) = T(5);
        o.set(rows);
        v = f;
        o.op().apply(v);
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 3; ++j) {
                    // The element's centre is its middle row, so weight 0 falls on the previous
                    // row and 5 on the next, and rows out of range read as start; since f grows by
                    // 7 per row, f(i + 1) - 5 still exceeds f(i) under erosion.
                    const long double prev = i > 0 ? f(i - 1, j, k) : o.start();
                    const long double next =
                        i < 3 ? f(i + 1, j, k) + (erode ? -5.0L : 5.0L) : o.start();
                    const long double here = f(i, j, k);
                    const long double want =
                        erode ? std::min({prev, here, next}) : std::max({prev, here, next});
                    EXPECT_EQ(v(i, j, k), T(want)) << i << j << k;
                }

        // A flat 3 x 3 x 3 box: the clipped neighbourhood's minimum or maximum.
        o.set(flat<T>(3, 3, 3));
        v = f;
        o.op().apply(v);
        for (int k = 0; k < 2; ++k)
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 3; ++j) {
                    // f grows along rows, columns and planes, so the window's minimum lies one
                    // step back on each axis and its maximum one step forward, clamped at the
                    // edges.
                    const int di = erode ? -1 : 1;
                    const int ii = std::clamp(i + di, 0, 3), jj = std::clamp(j + di, 0, 2),
                              kk = std::clamp(k + di, 0, 1);
                    EXPECT_EQ(v(i, j, k), f(ii, jj, kk)) << i << j << k;
                }
    }
}

TYPED_TEST(MorphologyTyped, NoElementAndEmptyVolumes)
{
    using T = TypeParam;
    for (bool erode : {true, false}) {
        SCOPED_TRACE(erode);
        Operator<T> o(erode);
        Recorder r;
        o.op().attach(&r);
        VoxelMatrix<T> v = makeVolume<T>(2, 3, 2, [](int i, int j, int k) { return i + j + k; });
        // With the default element every voxel becomes the start value, and progress counts one
        // step per (row, column) pair: 2 * 3 = 6.
        o.op().apply(v);
        for (long double x : elements(v))
            EXPECT_EQ(x, static_cast<long double>(o.start()));
        EXPECT_EQ(r.events, steps(6));

        o.set(flat<T>(3, 3, 3));
        // Volumes with no rows or no columns give only the framing events of steps(0).
        for (const auto& size : {std::vector<int>{0, 3, 2}, std::vector<int>{2, 0, 2}}) {
            r.events.clear();
            VoxelMatrix<T> empty(size[0], size[1], size[2]);
            o.op().apply(empty);
            EXPECT_EQ(r.events, steps(0));
        }
        // Volumes of zeros stay zero, unsigned ones included.
        VoxelMatrix<T> zeros(3, 3, 3);
        zeros.fill(T(0));
        o.op().apply(zeros);
        for (long double x : elements(zeros))
            EXPECT_EQ(x, 0);
    }
}

TYPED_TEST(MorphologyTyped, NansAndInfinities)
{
    using T = TypeParam;
    if constexpr (std::is_floating_point_v<T>) {
        const T nan = std::numeric_limits<T>::quiet_NaN();
        const T inf = std::numeric_limits<T>::infinity();
        for (bool erode : {true, false}) {
            SCOPED_TRACE(erode);
            Operator<T> o(erode);
            o.set(flat<T>(3, 3, 3));
            // Inside windows of NaNs give the start value; a NaN among numbers is ignored.
            VoxelMatrix<T> v(5, 5, 5);
            v.fill(nan);
            v(4, 4, 4) = T(2);
            o.op().apply(v);
            EXPECT_EQ(v(1, 1, 1), o.start());
            EXPECT_EQ(v(3, 3, 3), T(2));

            // Windows of +infinity (erosion) or -infinity (dilatation) give the start value.
            VoxelMatrix<T> w(3, 3, 3);
            w.fill(erode ? inf : -inf);
            o.op().apply(w);
            EXPECT_EQ(w(1, 1, 1), o.start());
        }
    }
}

TYPED_TEST(MorphologyTyped, IntegerSumsSaturate)
{
    using T = TypeParam;
    // Dilating 5 by 100 gives 105, and top - 10 saturates at top; eroding 205 by 100 gives 105,
    // and bottom + 10 saturates at bottom.
    if constexpr (std::is_integral_v<T>) {
        const T top = std::numeric_limits<T>::max();
        const T bottom = std::numeric_limits<T>::min();
        VoxelMatrixDilatation<T> d;
        VoxelMatrix<T> w(1, 1, 1);
        w(0, 0, 0) = T(100);
        d.setStructElt(w);
        VoxelMatrix<T> v(1, 2, 1);
        v(0, 0, 0) = T(top - 10);
        v(0, 1, 0) = T(5);
        d.apply(v);
        EXPECT_EQ(v(0, 0, 0), top);
        EXPECT_EQ(v(0, 1, 0), T(105));

        VoxelMatrixErosion<T> e;
        e.setStructElt(w);
        v(0, 0, 0) = T(bottom + 10);
        v(0, 1, 0) = T(205);
        e.apply(v);
        EXPECT_EQ(v(0, 0, 0), bottom);
        EXPECT_EQ(v(0, 1, 0), T(105));
    }
}

// Random volumes and weighted elements against the definition, voxel by voxel.
TYPED_TEST(MorphologyTyped, MatchesBruteForce)
{
    using T = TypeParam;
    // The seed depends on sizeof(T), so types of different sizes draw different volumes.
    std::mt19937 e(11u + sizeof(T));
    const bool isSigned = std::is_signed_v<T>;
    // Unsigned types draw no negative values or weights.
    std::uniform_int_distribution<int> value(isSigned ? -50 : 0, 200);
    std::uniform_int_distribution<int> weight(isSigned ? -6 : 0, 9);
    // The volumes include single-row, single-column and single-plane cases, and elements such as 3
    // x 7 x 5 exceed some volumes along an axis.
    const int volumes[][3] = {{6, 7, 5}, {1, 9, 4}, {5, 1, 1}, {2, 3, 8}};
    const int elementsSizes[][3] = {{3, 3, 3}, {1, 5, 3}, {5, 3, 1}, {3, 7, 5}};
    for (const auto& vs : volumes)
        for (const auto& es : elementsSizes) {
            const VoxelMatrix<T> f =
                makeVolume<T>(vs[0], vs[1], vs[2], [&](int, int, int) { return value(e); });
            const VoxelMatrix<T> s =
                makeVolume<T>(es[0], es[1], es[2], [&](int, int, int) { return weight(e); });
            for (bool erode : {true, false}) {
                SCOPED_TRACE(::testing::Message() << vs[0] << vs[1] << vs[2] << " " << es[0]
                                                  << es[1] << es[2] << " " << erode);
                Operator<T> o(erode);
                o.set(s);
                VoxelMatrix<T> v = f;
                o.op().apply(v);
                EXPECT_TRUE(sameValues(v, bruteForce(erode, f, s, o.start())));
            }
        }
}

namespace {
using voxira::testing::atEveryThreadCount;
using voxira::testing::kThreadCounts;

template <class T> class MorphologyPieces : public ::testing::Test {
};
using PieceMorphologyTypes = ::testing::Types<int, float, double>;
TYPED_TEST_SUITE(MorphologyPieces, PieceMorphologyTypes);

} // namespace

// Volumes whose rows have many pieces of planes, with elements thinner and thicker than a
// piece, against the definition; floating volumes hold NaNs, infinities and zeros of both signs.
TYPED_TEST(MorphologyPieces, VolumesAtEveryThreadCount)
{
    using T = TypeParam;
    std::mt19937 e(61u);
    // The cases have long plane axes of up to 40000 planes, or 260 x 260 rows and columns, with
    // elements both thinner and thicker than one piece of planes.
    const struct {
        int rows, cols, planes;
        int a, b, c;
    } cases[] = {{13, 17, 1200, 3, 3, 3},
                 {13, 17, 1200, 1, 1, 7},
                 {11, 9, 700, 3, 5, 1},
                 {260, 260, 12, 1, 3, 7},
                 {1, 3, 40000, 1, 1, 5}};
    for (const auto& c : cases) {
        std::uniform_int_distribution<int> value(-50, 200);
        std::uniform_int_distribution<int> weight(-6, 9);
        // special draws one of 41 outcomes: 0 to 4 replace the voxel with NaN, plus or minus
        // infinity, -0.0 or 0, and the rest keep the drawn value.
        std::uniform_int_distribution<int> special(0, 40);
        const VoxelMatrix<T> f = makeVolume<T>(
            c.rows, c.cols, c.planes, [&](int, int, int) { return static_cast<double>(value(e)); });
        VoxelMatrix<T> input = f;
        if constexpr (std::is_floating_point_v<T>)
            for (int k = 0; k < c.planes; ++k)
                for (int i = 0; i < c.rows; ++i)
                    for (int j = 0; j < c.cols; ++j)
                        switch (special(e)) {
                        case 0:
                            input(i, j, k) = std::numeric_limits<T>::quiet_NaN();
                            break;
                        case 1:
                            input(i, j, k) = std::numeric_limits<T>::infinity();
                            break;
                        case 2:
                            input(i, j, k) = -std::numeric_limits<T>::infinity();
                            break;
                        case 3:
                            input(i, j, k) = T(-0.0);
                            break;
                        case 4:
                            input(i, j, k) = T(0);
                            break;
                        default:
                            break;
                        }
        const VoxelMatrix<T> s =
            makeVolume<T>(c.a, c.b, c.c, [&](int, int, int) { return weight(e); });
        for (bool erode : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.rows << "x" << c.cols << "x" << c.planes << " "
                                              << c.a << c.b << c.c << " " << erode);
            Operator<T> o(erode);
            o.set(s);
            // The brute-force result is computed once per operator, and each thread count must
            // match it exactly on a fresh copy.
            const VoxelMatrix<T> expected = bruteForce(erode, input, s, o.start());
            for (const int threads : kThreadCounts) {
                ThreadCountScope scope(threads);
                VoxelMatrix<T> v = input;
                o.op().apply(v);
                EXPECT_TRUE(sameValues(v, expected)) << threads << " threads";
            }
        }
    }
}

// Every (row, column) step at every thread count, as from one thread.
TYPED_TEST(MorphologyPieces, ProgressAtEveryThreadCount)
{
    using T = TypeParam;
    const VoxelMatrix<T> input =
        makeVolume<T>(9, 11, 1200, [](int i, int j, int k) { return (i * 7 + j * 3 + k) % 11; });
    for (bool erode : {true, false}) {
        const auto events = atEveryThreadCount([&] {
            Operator<T> o(erode);
            o.set(flat<T>(3, 3, 3));
            Recorder r;
            o.op().attach(&r);
            VoxelMatrix<T> v = input;
            o.op().apply(v);
            return r.events;
        });
        // Every thread count must report exactly the 9 * 11 steps that a single thread reports.
        for (const auto& got : events)
            EXPECT_EQ(got, steps(9 * 11));
    }
}
