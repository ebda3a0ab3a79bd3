/*
 * Tests MaxFilter and MinFilter, which replace each sample by the largest or smallest value within
 * a radius, with the window clipped at the borders. They cover single lines, pixel matrices and
 * voxel volumes. Small helpers build a filter with a radius, filter copies of the data, and
 * compute a brute-force reference over the clipped square or cube, while lineByLine chains the
 * line member along rows, columns and planes. Cases cover defaults, radii below one or beyond the
 * data, aliasing, integer bounds and signs, NaN and signed zeros, masks of each kind, size
 * refusals, progress events, and identical results at every thread count.
 */
#include "core/filters/MaxFilter.h"
#include "core/filters/MinFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "tests/core/filters/FilterTestSupport.h"
#include "tests/core/linalg/MatrixTestSupport.h"

using namespace voxira;
using namespace voxira::filtertest;

namespace {

template <class T> class ExtremeFilterTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(ExtremeFilterTyped, FilterTypes);

// Builds a filter of type F whose radius is the only setting changed from the defaults.
template <template <class> class F, class T> F<T> filterOf(int r)
{
    F<T> f;
    f.setRadius(r);
    return f;
}

// Takes the matrix by value and returns it filtered, so the caller's data stays as it was.
template <template <class> class F, class T> PixelMatrix<T> filtered(PixelMatrix<T> m, int r)
{
    filterOf<F, T>(r).apply(m);
    return m;
}

template <template <class> class F, class T> VoxelMatrix<T> filtered(VoxelMatrix<T> v, int r)
{
    filterOf<F, T>(r).apply(v);
    return v;
}

// The extreme over the clipped cube around every voxel, looked up directly.
template <class T, class Better>
VoxelMatrix<T> referenceCube(const VoxelMatrix<T>& v, int r, Better better)
{
    // Starts from a copy so every output voxel is written. e begins at the centre value and is
    // replaced only where better() holds strictly, so a tie keeps the value seen first, a NaN
    // never replaces e, and a NaN centre is never replaced.
    VoxelMatrix<T> out(v);
    for (int k = 0; k < v.getPlanes(); ++k)
        for (int i = 0; i < v.getRows(); ++i)
            for (int j = 0; j < v.getCols(); ++j) {
                T e = v(i, j, k);
                for (int p = k - r; p <= k + r; ++p)
                    for (int a = i - r; a <= i + r; ++a)
                        for (int b = j - r; b <= j + r; ++b)
                            if (v.isInside(a, b, p) && better(v(a, b, p), e)) e = v(a, b, p);
                out(i, j, k) = e;
            }
    return out;
}

template <class T> Vector<T> line(std::initializer_list<double> values)
{
    return voxira::test::makeVector<T>(values);
}

template <template <class> class F, class T> Vector<T> lineFiltered(const Vector<T>& x, int r)
{
    // The result is sized like the line, since filterLine refuses a shorter result (see
    // LineMembersRefuseShortVectors).
    Vector<T> y(x.getSize());
    filterOf<F, T>(r).filterLine(x, y);
    return y;
}

template <class T>::testing::AssertionResult sameLine(const Vector<T>& a, const Vector<T>& b)
{
    // Reports the size mismatch or the first differing element with both values shown. sameBits is
    // used instead of ==, so the NaN lines expected below can match.
    if (a.getSize() != b.getSize()) return ::testing::AssertionFailure() << "sizes differ";
    for (int i = 0; i < a.getSize(); ++i)
        if (!filtertest::sameBits(a[i], b[i]))
            return ::testing::AssertionFailure()
                   << "element " << i << ": " << show(a[i]) << " vs " << show(b[i]);
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ExtremeFilter, Defaults)
{
    const MaxFilter<double> max;
    const MinFilter<double> min;
    // By default both filters have radius 1, ball mode is not allowed, and neither filter has a
    // mask set.
    EXPECT_EQ(max.getRadius(), 1);
    EXPECT_EQ(min.getRadius(), 1);
    EXPECT_FALSE(max.isBallModeAllowed());
    EXPECT_FALSE(min.isBallModeAllowed());
    EXPECT_FALSE(max.MaskPixelMatrixProcessing<double>::hasMask());
    EXPECT_FALSE(min.MaskVoxelMatrixProcessing<double>::hasMask());
}

TYPED_TEST(ExtremeFilterTyped, LineCases)
{
    using T = TypeParam;
    // With radius 1 on {3, 1, 4, 1, 5}, index 1 sees {3, 1, 4} and gives 4, index 3 sees {4, 1, 5}
    // and gives 5, and each end sees only two samples.
    EXPECT_TRUE(
        sameLine(lineFiltered<MaxFilter>(line<T>({3, 1, 4, 1, 5}), 1), line<T>({3, 4, 4, 5, 5})));
    EXPECT_TRUE(
        sameLine(lineFiltered<MinFilter>(line<T>({3, 1, 4, 1, 5}), 1), line<T>({1, 1, 1, 1, 1})));
    // When the first 5 leaves the window, the rescan finds the second one.
    EXPECT_TRUE(sameLine(lineFiltered<MaxFilter>(line<T>({5, 1, 5, 1, 1, 1}), 1),
                         line<T>({5, 5, 5, 5, 1, 1})));
    // Clipped ends, and lines shorter than the window.
    EXPECT_TRUE(sameLine(lineFiltered<MaxFilter>(line<T>({1, 2, 3, 4, 5, 6, 7}), 2),
                         line<T>({3, 4, 5, 6, 7, 7, 7})));
    EXPECT_TRUE(sameLine(lineFiltered<MinFilter>(line<T>({1, 2, 3, 4, 5, 6, 7}), 2),
                         line<T>({1, 1, 1, 2, 3, 4, 5})));
    // A radius of 5 exceeds the three samples, so every window is the whole line.
    EXPECT_TRUE(sameLine(lineFiltered<MaxFilter>(line<T>({2, 7, 1}), 5), line<T>({7, 7, 7})));
    EXPECT_TRUE(sameLine(lineFiltered<MinFilter>(line<T>({2, 7, 1}), 5), line<T>({1, 1, 1})));
    EXPECT_TRUE(sameLine(lineFiltered<MaxFilter>(line<T>({4}), 3), line<T>({4})));
    // A radius of INT_MAX must still give the whole-line maximum at both samples.
    EXPECT_TRUE(sameLine(lineFiltered<MaxFilter>(line<T>({4, 9}), std::numeric_limits<int>::max()),
                         line<T>({9, 9})));
    // The line members copy the line for a radius below 1 and accept the line as its own result.
    EXPECT_TRUE(sameLine(lineFiltered<MaxFilter>(line<T>({3, 1, 4}), 0), line<T>({3, 1, 4})));
    Vector<T> x = line<T>({3, 1, 4, 1, 5});
    // The line is passed as both input and result, and the output must equal the separate-result
    // case above.
    filterOf<MaxFilter, T>(1).filterLine(x, x);
    EXPECT_TRUE(sameLine(x, line<T>({3, 4, 4, 5, 5})));
}

TEST(ExtremeFilter, LineMembersRefuseShortVectors)
{
    const MaxFilter<int> max;
    const Vector<int> x = line<int>({1, 2, 3});
    Vector<int> shortResult(2);
    // A result of two samples for a line of three must throw SizeError naming filterLine.
    EXPECT_TRUE(voxira::test::throwsWith<SizeError>(
        [&] { max.filterLine(x, shortResult); },
        "void MaxFilter<T>::filterLine(const Vector<T>&,Vector<T>&) const",
        "Result shorter than the line"));
    const MinFilter<int> min;
    Vector<int> result(3);
    // The result here is full length, so only the short mask can cause the SizeError.
    EXPECT_TRUE(voxira::test::throwsWith<SizeError>(
        [&] { min.filterLineMasked(x, result, shortResult); },
        "void MinFilter<T>::filterLineMasked(const Vector<T>&,Vector<T>&,const Vector<T>&) const",
        "Mask shorter than the line"));
}

TYPED_TEST(ExtremeFilterTyped, MatrixCases)
{
    using T = TypeParam;
    const PixelMatrix<T> corner = matrixOf<T>({{9, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    // The 9 in the corner spreads to the 2 x 2 block whose radius-1 windows reach it, and the
    // minimum is 0 everywhere.
    EXPECT_TRUE(
        sameMatrix(filtered<MaxFilter>(corner, 1), matrixOf<T>({{9, 9, 0}, {9, 9, 0}, {0, 0, 0}})));
    EXPECT_TRUE(
        sameMatrix(filtered<MinFilter>(corner, 1), matrixOf<T>({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}})));
    // A matrix of one row is its line; rows without columns stay as they are.
    EXPECT_TRUE(sameMatrix(filtered<MaxFilter>(matrixOf<T>({{3, 1, 4, 1, 5}}), 1),
                           matrixOf<T>({{3, 4, 4, 5, 5}})));
    // A matrix of three rows and no columns keeps its three rows, and a volume with no planes
    // keeps zero planes.
    PixelMatrix<T> noColumns(3, 0);
    EXPECT_EQ(filtered<MaxFilter>(noColumns, 1).getRows(), 3);
    VoxelMatrix<T> noPlanes(2, 2, 0);
    EXPECT_EQ(filtered<MinFilter>(noPlanes, 1).getPlanes(), 0);
}

TYPED_TEST(ExtremeFilterTyped, RadiusBelowOneChangesNothing)
{
    using T = TypeParam;
    const PixelMatrix<T> m0 = randomMatrix<T>(4, 5, lowSample<T>(50), 50, 1);
    const VoxelMatrix<T> v0 = randomVolume<T>(3, 4, 5, lowSample<T>(50), 50, 2);
    const PixelMatrix<T> pixelMask = matrixFrom<T>(4, 5, [](int, int) { return 1; });
    const VoxelMatrix<T> voxelMask = makeVolume<T>(3, 4, 5, [](int, int, int) { return 1; });
    // For radius 0 and -4, neither the plain nor the masked paths may change the data or report
    // any progress.
    for (int r : {0, -4}) {
        MaxFilter<T> f = filterOf<MaxFilter, T>(r);
        ProgressRecorder recorder;
        f.attach(&recorder);
        PixelMatrix<T> m = m0;
        VoxelMatrix<T> v = v0;
        f.apply(m);
        f.apply(v);
        // Both masks are all ones and as large as the data, so they cannot be what stops filtering
        // here.
        f.MaskPixelMatrixProcessing<T>::setMask(&pixelMask);
        f.MaskVoxelMatrixProcessing<T>::setMask(&voxelMask);
        f.apply(m);
        f.apply(v);
        EXPECT_TRUE(sameMatrix(m, m0));
        EXPECT_TRUE(sameVolume(v, v0));
        EXPECT_TRUE(recorder.events.empty());
    }
}

TYPED_TEST(ExtremeFilterTyped, OnePlaneVolumeIsItsPlane)
{
    using T = TypeParam;
    VoxelMatrix<T> v = randomVolume<T>(5, 6, 1, lowSample<T>(50), 50, 3);
    // The expected result is the 2-D filter of the single plane, computed on a separate copy.
    const PixelMatrix<T> plane = filtered<MinFilter>(PixelMatrix<T>(v[0]), 2);
    MinFilter<T> f = filterOf<MinFilter, T>(2);
    f.apply(v);
    EXPECT_TRUE(sameMatrix(v[0], plane));
}

TEST(ExtremeFilter, VolumeProgress)
{
    ProgressRecorder recorder;
    MaxFilter<double> f;
    f.attach(&recorder);
    VoxelMatrix<double> v = randomVolume<double>(4, 2, 3, 0, 9, 4);
    f.apply(v);
    // There are two steps per plane and then one per row. Here 3 planes give 2, 4, 6 and 4 rows
    // give 7 to 10, out of 2·3 + 4 = 10.
    EXPECT_EQ(recorder.events, progressEvents({2, 4, 6, 7, 8, 9, 10}, 10));
}

TEST(ExtremeFilter, SignsOfTheIntegerTypes)
{
    // 65535 must win for unsigned short, -1 must lose to 0 for short, and 4294967295 must lose the
    // minimum to 7 for unsigned int, so values are ordered within their own type.
    EXPECT_TRUE(sameMatrix(filtered<MaxFilter>(matrixOf<unsigned short>({{65535, 0}}), 1),
                           matrixOf<unsigned short>({{65535, 65535}})));
    EXPECT_TRUE(
        sameMatrix(filtered<MaxFilter>(matrixOf<short>({{-1, 0}}), 1), matrixOf<short>({{0, 0}})));
    EXPECT_TRUE(sameMatrix(filtered<MinFilter>(matrixOf<unsigned int>({{4294967295.0, 7}}), 1),
                           matrixOf<unsigned int>({{7, 7}})));
}

TEST(ExtremeFilter, NaNNeverReplacesAndARunningNaNStays)
{
    // Take {1, NaN, 2, 0, 0} with radius 1: index 1 sees {1, NaN, 2} and gives 2. With {1, NaN, 0,
    // 0, 0}, index 1 still gives 1, but at index 2 the 1 has left the window {NaN, 0, 0} and the
    // result is NaN from there on.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A NaN inside the line is passed over ...
    EXPECT_TRUE(sameLine(lineFiltered<MaxFilter>(line<double>({1, nan, 2, 0, 0}), 1),
                         line<double>({1, 2, 2, 2, 0})));
    // ... until a rescan starts from it: from then on the running value is NaN.
    EXPECT_TRUE(sameLine(lineFiltered<MaxFilter>(line<double>({1, nan, 0, 0, 0}), 1),
                         line<double>({1, 1, nan, nan, nan})));
    // The NaN at index 0 sets the running minimum. At index 2 the window {1, 2, 3} no longer holds
    // it, yet the result stays NaN.
    EXPECT_TRUE(sameLine(lineFiltered<MinFilter>(line<double>({nan, 1, 2, 3}), 1),
                         line<double>({nan, nan, nan, nan})));
}

TEST(ExtremeFilter, EachMaskSteersItsOwnOperation)
{
    const PixelMatrix<int> image = matrixOf<int>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    const PixelMatrix<int> none = matrixFrom<int>(3, 3, [](int, int) { return 0; });
    VoxelMatrix<int> volume =
        makeVolume<int>(3, 3, 1, [&](int i, int j, int) { return image(i, j); });
    const VoxelMatrix<int> noVoxel = makeVolume<int>(3, 3, 1, [](int, int, int) { return 0; });

    // A pixel mask of zeros leaves the image as it was, but the one-plane volume is still
    // filtered: its corner becomes the maximum of {1, 2, 4, 5}, which is 5. A voxel mask of zeros
    // does the reverse.
    MaxFilter<int> f;
    f.MaskPixelMatrixProcessing<int>::setMask(&none);
    PixelMatrix<int> m = image;
    f.apply(m);
    EXPECT_TRUE(sameMatrix(m, image));
    VoxelMatrix<int> v = volume;
    f.apply(v);
    EXPECT_EQ(v(0, 0, 0), 5);

    MaxFilter<int> g;
    g.MaskVoxelMatrixProcessing<int>::setMask(&noVoxel);
    m = image;
    g.apply(m);
    EXPECT_EQ(m(0, 0), 5);
    v = volume;
    g.apply(v);
    EXPECT_TRUE(sameVolume(v, volume));
}

TEST(ExtremeFilter, MasksSmallerThanTheDataAreRefused)
{
    // A 2 x 3 mask for a 3 x 3 image, and a one-plane mask for a two-plane volume, must each throw
    // SizeError before any sample or progress event changes.
    const PixelMatrix<float> small(2, 3);
    const VoxelMatrix<float> flat(3, 3, 1);
    PixelMatrix<float> m = randomMatrix<float>(3, 3, 0, 9, 5);
    const PixelMatrix<float> m0 = m;
    VoxelMatrix<float> v = randomVolume<float>(3, 3, 2, 0, 9, 6);
    const VoxelMatrix<float> v0 = v;
    MinFilter<float> f;
    ProgressRecorder recorder;
    f.attach(&recorder);
    f.MaskPixelMatrixProcessing<float>::setMask(&small);
    f.MaskVoxelMatrixProcessing<float>::setMask(&flat);
    EXPECT_TRUE(voxira::test::throwsWith<SizeError>([&] { f.apply(m); },
                                                    "void MinFilter<T>::apply(PixelMatrix<T>&)",
                                                    "Mask smaller than the image"));
    EXPECT_TRUE(voxira::test::throwsWith<SizeError>([&] { f.apply(v); },
                                                    "void MinFilter<T>::apply(VoxelMatrix<T>&)",
                                                    "Mask smaller than the volume"));
    EXPECT_TRUE(sameMatrix(m, m0));
    EXPECT_TRUE(sameVolume(v, v0));
    EXPECT_TRUE(recorder.events.empty());
}

// Random matrices and volumes against the extreme over the clipped square and cube.
TYPED_TEST(ExtremeFilterTyped, MatchesTheReferenceOnRandomData)
{
    using T = TypeParam;
    // The seed is incremented for each size and radius, so every case gets its own data.
    unsigned seed = 40;
    const auto larger = [](T a, T b) { return a > b; };
    const auto smaller = [](T a, T b) { return a < b; };
    // Each dimension includes 1, and radii go up to 9, which meets or passes most of the extents
    // here.
    for (int rows : {1, 4, 9})
        for (int cols : {1, 5, 12})
            for (int planes : {1, 3, 8})
                for (int r : {1, 2, 4, 9}) {
                    // Few distinct values, so that ties and rescans are frequent.
                    const VoxelMatrix<T> source =
                        randomVolume<T>(rows, cols, planes, lowSample<T>(3), 3, ++seed);
                    ASSERT_TRUE(sameVolume(filtered<MaxFilter>(source, r),
                                           referenceCube(source, r, larger)));
                    ASSERT_TRUE(sameVolume(filtered<MinFilter>(source, r),
                                           referenceCube(source, r, smaller)));
                    // The first plane alone, as a pixel matrix, must match the reference over a
                    // one-plane cube, which is the clipped square.
                    const PixelMatrix<T> plane = source[0];
                    VoxelMatrix<T> one(rows, cols, 1);
                    one[0] = plane;
                    ASSERT_TRUE(sameMatrix(filtered<MaxFilter>(plane, r),
                                           PixelMatrix<T>(referenceCube(one, r, larger)[0])));
                }
}

// Lines along the rows, the columns and the planes, one by one through the line member.
template <template <class> class F, class T> VoxelMatrix<T> lineByLine(VoxelMatrix<T> v, int r)
{
    // Applies the line member along each row and then each column of every plane, and afterwards
    // along the planes at each pixel. The result serves as the expected value where the order of
    // comparisons decides the outcome.
    F<T> f;
    f.setRadius(r);
    // Copies n values out through get, filters them into a separate y, and writes them back
    // through set.
    auto along = [&](int n, auto get, auto set) {
        Vector<T> x(n), y(n);
        for (int a = 0; a < n; ++a)
            x[a] = get(a);
        f.filterLine(x, y);
        for (int a = 0; a < n; ++a)
            set(a, y[a]);
    };
    const int R = v.getRows(), C = v.getCols(), P = v.getPlanes();
    for (int k = 0; k < P; ++k) {
        for (int i = 0; i < R; ++i)
            along(
                C, [&](int j) { return v(i, j, k); }, [&](int j, T x) { v(i, j, k) = x; });
        for (int j = 0; j < C; ++j)
            along(
                R, [&](int i) { return v(i, j, k); }, [&](int i, T x) { v(i, j, k) = x; });
    }
    for (int i = 0; i < R; ++i)
        for (int j = 0; j < C; ++j)
            along(
                P, [&](int k) { return v(i, j, k); }, [&](int k, T x) { v(i, j, k) = x; });
    return v;
}

// NaN and signed zeros in some lines: those lines follow the running extreme step by step.
TEST(ExtremeFilter, AmbiguousValuesFollowTheRunningExtreme)
{
    // Row 3 and column 5 of each plane carry NaN, -0.0, 0.0 or 1, and the rest carry -1, 0 or 1.
    // Because ties between signed zeros and NaN depend on the order of visits, the expectation
    // here is lineByLine, not referenceCube.
    std::mt19937 engine(23);
    std::uniform_int_distribution<int> pick(0, 99);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int r : {1, 2, 10}) {
        const VoxelMatrix<double> v = makeVolume<double>(9, 11, 6, [&](int i, int j, int) {
            const int p = pick(engine);
            if (i == 3 || j == 5) return p < 10 ? nan : p < 50 ? -0.0 : p < 80 ? 0.0 : 1.0;
            return p < 50 ? 0.0 : p < 75 ? -1.0 : 1.0;
        });
        ASSERT_TRUE(sameVolume(filtered<MaxFilter>(v, r), lineByLine<MaxFilter>(v, r)));
        ASSERT_TRUE(sameVolume(filtered<MinFilter>(v, r), lineByLine<MinFilter>(v, r)));
    }
}

// Matrices wider than one strip of the columns pass, with the type's own bounds (and the
// infinities) among the values, so that they tie with the clipped window's start.
TYPED_TEST(ExtremeFilterTyped, WideMatricesWithTheTypesBoundsMatchTheReference)
{
    using T = TypeParam;
    using limits = std::numeric_limits<T>;
    // lowest() and max() are always among the values, and the two infinities are added only for
    // types that have them.
    std::vector<T> values{limits::lowest(), limits::max(), T(0), T(1), T(2)};
    if constexpr (limits::has_infinity) {
        values.push_back(limits::infinity());
        values.push_back(-limits::infinity());
    }
    std::mt19937 engine(61);
    std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
    const auto larger = [](T a, T b) { return a > b; };
    const auto smaller = [](T a, T b) { return a < b; };
    for (int r : {2, 5, 9}) {
        // A one-plane volume of 12 rows by 261 columns is compared, as a plane, with the
        // clipped-square reference at each radius.
        VoxelMatrix<T> one =
            makeVolume<T>(12, 261, 1, [&](int, int, int) { return values[pick(engine)]; });
        const PixelMatrix<T> plane = one[0];
        ASSERT_TRUE(sameMatrix(filtered<MaxFilter>(plane, r),
                               PixelMatrix<T>(referenceCube(one, r, larger)[0])));
        ASSERT_TRUE(sameMatrix(filtered<MinFilter>(plane, r),
                               PixelMatrix<T>(referenceCube(one, r, smaller)[0])));
    }
}

namespace {

// Few distinct values with the type's bounds among them, and for the floating types lines
// of NaN and zeros of either sign crossing the others.
template <class T> T extremeSample(std::mt19937& engine, int i, int j)
{
    // Each call draws p from 0 to 99: p = 0 gives lowest(), p = 1 gives max(), and any other p
    // gives one of seven values starting at lowSample<T>(3). For floating types, the lines i % 7
    // == 3 and j % 11 == 5 instead draw NaN (p < 10), -0.0 (p < 50), 0.0 (p < 80) or 1.
    std::uniform_int_distribution<int> pick(0, 99);
    const int p = pick(engine);
    if constexpr (std::is_floating_point_v<T>)
        if (i % 7 == 3 || j % 11 == 5)
            return p < 10   ? std::numeric_limits<T>::quiet_NaN()
                   : p < 50 ? T(-0.0)
                   : p < 80 ? T(0.0)
                            : T(1);
    if (p == 0) return std::numeric_limits<T>::lowest();
    if (p == 1) return std::numeric_limits<T>::max();
    return static_cast<T>(lowSample<T>(3) + p % 7);
}

} // namespace

// Bands of rows, then of columns (2-D), planes, then bands of rows (3-D): the same bits at
// every thread count and, at one, the lines filtered one by one; sizes not a multiple of a
// band and half-widths beyond the data.
TYPED_TEST(ExtremeFilterTyped, PiecesGiveTheSameExtremesAtEveryThreadCount)
{
    using T = TypeParam;
    // The fixed seed keeps the data the same on every run, so a failure can be repeated.
    std::mt19937 engine(77);
    VoxelMatrix<T> one = makeVolume<T>(
        301, 229, 1, [&](int i, int j, int) { return extremeSample<T>(engine, i, j); });
    const PixelMatrix<T> m = one[0];
    const VoxelMatrix<T> v = makeVolume<T>(
        71, 37, 13, [&](int i, int j, int) { return extremeSample<T>(engine, i, j); });
    // A radius of 400 exceeds every dimension of both the 301 x 229 matrix and the 71 x 37 x 13
    // volume.
    for (int r : {1, 3, 400}) {
        // Each result is computed under every thread count and must be identical across them, and
        // the first must equal the line-by-line result.
        const auto maxima = atEveryThreadCount([&] { return filtered<MaxFilter>(m, r); });
        ASSERT_TRUE(allSame(maxima)) << "radius " << r;
        ASSERT_TRUE(sameMatrix(maxima[0], PixelMatrix<T>(lineByLine<MaxFilter>(one, r)[0])));
        const auto minima = atEveryThreadCount([&] { return filtered<MinFilter>(m, r); });
        ASSERT_TRUE(allSame(minima)) << "radius " << r;
        ASSERT_TRUE(sameMatrix(minima[0], PixelMatrix<T>(lineByLine<MinFilter>(one, r)[0])));
        const auto cubes = atEveryThreadCount([&] { return filtered<MaxFilter>(v, r); });
        ASSERT_TRUE(allSame(cubes)) << "radius " << r;
        ASSERT_TRUE(sameVolume(cubes[0], lineByLine<MaxFilter>(v, r)));
        const auto hollows = atEveryThreadCount([&] { return filtered<MinFilter>(v, r); });
        ASSERT_TRUE(allSame(hollows)) << "radius " << r;
        ASSERT_TRUE(sameVolume(hollows[0], lineByLine<MinFilter>(v, r)));
    }
}

// Two steps per plane, then one per row, rising through the pieces; at one thread every step.
TEST(ExtremeFilter, VolumeProgressRisesThroughThePiecesAtEveryThreadCount)
{
    // A 90 x 400 x 9 volume gives 2·9 + 90 = 108 steps. At every thread count the events must rise
    // to 108, and only at one thread is the exact sequence compared.
    for (const int threads : kThreadCounts) {
        ThreadCountScope scope(threads);
        ProgressRecorder recorder;
        MaxFilter<float> f;
        f.attach(&recorder);
        VoxelMatrix<float> v = randomVolume<float>(90, 400, 9, 0, 9, 4);
        f.apply(v);
        EXPECT_TRUE(risesTo(recorder.events, 108, 108)) << threads << " threads";
        std::vector<std::string> steps = progressRange(2, 18, 2, 108);
        const std::vector<std::string> rows = progressRange(19, 108, 1, 108);
        steps.insert(steps.end() - 1, rows.begin() + 1, rows.end() - 1);
        if (threads == 1) {
            EXPECT_EQ(recorder.events, steps);
        }
    }
}
