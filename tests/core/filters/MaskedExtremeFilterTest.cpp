/*
 * Tests the masked MaxFilter and MinFilter, on pixel and voxel matrices, against hand-worked
 * results and a brute-force reference. The helpers take the input by value, build a filter, set
 * its radius and, for the masked variants, its mask, then apply it to that copy and return it, so
 * the caller's matrices stay untouched. referenceMasked gives the expected masked result with
 * plain loops: first within each plane, then across planes over those plane results. The tests
 * cover empty and full masks, small hand cases, mask values that are negative, NaN or negative
 * zero, integer signedness, progress events on empty volumes, random data, and identical output at
 * every thread count.
 */
#include "core/filters/MaxFilter.h"
#include "core/filters/MinFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "tests/core/filters/FilterTestSupport.h"

using namespace voxira;
using namespace voxira::filtertest;

namespace {

// Typed fixture with no state, instantiated for every type in FilterTypes.
template <class T> class MaskedExtremeTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(MaskedExtremeTyped, FilterTypes);

template <template <class> class F, class T>
PixelMatrix<T> masked(PixelMatrix<T> m, const PixelMatrix<T>& mask, int r)
{
    F<T> f;
    f.setRadius(r);
    // The qualified call selects the pixel-matrix mask base's setMask; the filter keeps the
    // pointer, so the mask must outlive apply.
    f.MaskPixelMatrixProcessing<T>::setMask(&mask);
    f.apply(m);
    return m;
}

template <template <class> class F, class T>
VoxelMatrix<T> masked(VoxelMatrix<T> v, const VoxelMatrix<T>& mask, int r,
                      ProgressRecorder* recorder = nullptr)
{
    F<T> f;
    f.setRadius(r);
    f.MaskVoxelMatrixProcessing<T>::setMask(&mask);
    // A recorder is attached only when one is given, so the default calls report progress to
    // nobody.
    if (recorder) f.attach(recorder);
    f.apply(v);
    return v;
}

template <template <class> class F, class T> VoxelMatrix<T> unmasked(VoxelMatrix<T> v, int r)
{
    F<T> f;
    f.setRadius(r);
    f.apply(v);
    return v;
}

// The masked result element by element: an element inside the mask takes the best value
// v(a, b) of its clipped window with (a, j) and (a, b) inside the mask, then the same along
// the planes over the plane results with (i, j) inside the mask of their plane.
template <class T, class Better>
VoxelMatrix<T> referenceMasked(const VoxelMatrix<T>& v, const VoxelMatrix<T>& mask, int r,
                               Better better)
{
    // Any nonzero mask value counts as inside: -1 and NaN are inside, while -0.0 compares equal to
    // zero and is outside.
    auto in = [&](int i, int j, int k) { return mask(i, j, k) != T(0); };
    // Starts as a copy of v, so elements outside the mask keep their input values through both
    // passes.
    VoxelMatrix<T> planes(v);
    for (int k = 0; k < v.getPlanes(); ++k)
        for (int i = 0; i < v.getRows(); ++i)
            for (int j = 0; j < v.getCols(); ++j) {
                if (!in(i, j, k)) continue;
                T e = v(i, j, k);
                // A candidate (a, b) counts only if it lies in the plane and both it and (a, j),
                // in the target's own column, are inside the mask. For target (1, 1) and candidate
                // (0, 0), (0, 1) must be inside, which is the diagonal against bridge case below.
                for (int a = i - r; a <= i + r; ++a)
                    for (int b = j - r; b <= j + r; ++b)
                        if (v.isInside(a, b, k) && in(a, j, k) && in(a, b, k) &&
                            better(v(a, b, k), e))
                            e = v(a, b, k);
                planes(i, j, k) = e;
            }
    // Starts from the plane results, so outside elements carry them through the plane pass
    // unchanged.
    VoxelMatrix<T> out(planes);
    for (int k = 0; k < v.getPlanes(); ++k)
        for (int i = 0; i < v.getRows(); ++i)
            for (int j = 0; j < v.getCols(); ++j) {
                if (!in(i, j, k)) continue;
                T e = planes(i, j, k);
                // The plane range is clamped to 0..planes-1, and only the same (i, j) is read on
                // the other planes, each gated by its own plane's mask.
                for (int p = std::max(0, k - r); p <= std::min(v.getPlanes() - 1, k + r); ++p)
                    if (in(i, j, p) && better(planes(i, j, p), e)) e = planes(i, j, p);
                out(i, j, k) = e;
            }
    return out;
}

template <class T> PixelMatrix<T> ones(int rows, int cols)
{
    // An all-ones mask, so every element is inside.
    return matrixFrom<T>(rows, cols, [](int, int) { return 1; });
}

} // namespace

TYPED_TEST(MaskedExtremeTyped, EmptyAndFullMasks)
{
    using T = TypeParam;
    const VoxelMatrix<T> v = randomVolume<T>(4, 5, 3, lowSample<T>(20), 20, 7);
    const VoxelMatrix<T> zero = makeVolume<T>(4, 5, 3, [](int, int, int) { return 0; });
    // Rows map to -2, -1, 1 and 2, so no value is zero and every element is inside even though
    // most are negative.
    const VoxelMatrix<T> full =
        makeVolume<T>(4, 5, 3, [](int i, int, int) { return i - 2 + (i >= 2); });

    ProgressRecorder recorder;
    // With nothing inside the mask the volume is unchanged, yet progress is still reported.
    EXPECT_TRUE(sameVolume(masked<MaxFilter>(v, zero, 1, &recorder), v));
    EXPECT_EQ(recorder.events, progressEvents({2, 4, 6, 7, 8, 9, 10}, 10));
    EXPECT_TRUE(sameMatrix(masked<MinFilter>(PixelMatrix<T>(v[1]), PixelMatrix<T>(zero[1]), 2),
                           PixelMatrix<T>(v[1])));
    for (int r : {1, 2}) {
        EXPECT_TRUE(sameVolume(masked<MaxFilter>(v, full, r), unmasked<MaxFilter>(v, r)));
        EXPECT_TRUE(sameVolume(masked<MinFilter>(v, full, r), unmasked<MinFilter>(v, r)));
    }
}

TYPED_TEST(MaskedExtremeTyped, SmallCases)
{
    using T = TypeParam;
    // One row, all inside: clipped windows; the column pass of one row changes nothing.
    const PixelMatrix<T> row = matrixOf<T>({{1, 5, 2, 0, 3}});
    // Radius 2 on {1, 5, 2, 0, 3}: the last element sees columns 2..4, {2, 0, 3}, so its maximum
    // is 3; the first sees {1, 5, 2}, so its minimum is 1.
    EXPECT_TRUE(
        sameMatrix(masked<MaxFilter>(row, ones<T>(1, 5), 2), matrixOf<T>({{5, 5, 5, 5, 3}})));
    EXPECT_TRUE(
        sameMatrix(masked<MinFilter>(row, ones<T>(1, 5), 2), matrixOf<T>({{1, 0, 0, 0, 0}})));

    // Column gating: row 0 reaches (1, 1) only through (0, 1).
    const PixelMatrix<T> image = matrixOf<T>({{9, 5, 5}, {5, 1, 5}, {5, 5, 5}});
    const PixelMatrix<T> diagonal = matrixOf<T>({{1, 0, 0}, {0, 1, 0}, {0, 0, 0}});
    // (0, 1) is outside the diagonal mask, so the 9 at (0, 0) cannot reach (1, 1) and nothing
    // changes.
    EXPECT_TRUE(sameMatrix(masked<MaxFilter>(image, diagonal, 1), image));
    const PixelMatrix<T> bridge = matrixOf<T>({{1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    EXPECT_TRUE(sameMatrix(masked<MaxFilter>(image, bridge, 1),
                           matrixOf<T>({{9, 9, 5}, {5, 9, 5}, {5, 5, 5}})));

    // An element outside the mask keeps its value among larger and smaller neighbours.
    const PixelMatrix<T> hole = matrixOf<T>({{1, 1, 1}, {1, 0, 1}, {1, 1, 1}});
    const PixelMatrix<T> centre = matrixOf<T>({{8, 8, 8}, {8, 4, 8}, {8, 8, 8}});
    // The centre lies outside the hole mask, so it keeps 4 even though every neighbour holds 8.
    EXPECT_EQ(masked<MaxFilter>(centre, hole, 1)(1, 1), T(4));
    const PixelMatrix<T> low = matrixOf<T>({{2, 2, 2}, {2, 4, 2}, {2, 2, 2}});
    EXPECT_EQ(masked<MinFilter>(low, hole, 1)(1, 1), T(4));

    // A mask larger than the image: only its overlap counts.
    const PixelMatrix<T> wide =
        matrixOf<T>({{1, 1, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}, {1, 1, 1, 1}});
    // The overlap of the 4 x 4 mask with the 3 x 3 image matches bridge, so the result is the same
    // as before.
    EXPECT_TRUE(sameMatrix(masked<MaxFilter>(image, wide, 1),
                           matrixOf<T>({{9, 9, 5}, {5, 9, 5}, {5, 5, 5}})));
}

TYPED_TEST(MaskedExtremeTyped, NegativeMaskValuesAreInside)
{
    using T = TypeParam;
    // Negative mask values exist only for signed types; -1 must count as inside.
    if constexpr (std::is_signed_v<T>) {
        const PixelMatrix<T> mask = matrixOf<T>({{-1, -1}});
        EXPECT_TRUE(
            sameMatrix(masked<MaxFilter>(matrixOf<T>({{1, 7}}), mask, 1), matrixOf<T>({{7, 7}})));
    }
}

TEST(MaskedExtremeFilter, FloatingMasksAndValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN in the mask is inside, negative zero outside.
    const PixelMatrix<double> mask = matrixOf<double>({{nan, 1, -0.0}});
    // The third element is outside and keeps 3. The first takes 2 from the second, and the second
    // ignores the outside 3, so it stays 2.
    EXPECT_TRUE(sameMatrix(masked<MaxFilter>(matrixOf<double>({{1, 2, 3}}), mask, 1),
                           matrixOf<double>({{2, 2, 3}})));
    // A NaN value is never taken over, and an element holding one keeps it.
    const PixelMatrix<double> image = matrixOf<double>({{1, nan, 3}});
    const PixelMatrix<double> all = ones<double>(1, 3);
    // Every comparison with NaN is false, so NaN never replaces a value and an element holding NaN
    // is never replaced.
    EXPECT_TRUE(sameMatrix(masked<MaxFilter>(image, all, 1), matrixOf<double>({{1, nan, 3}})));
    EXPECT_TRUE(sameMatrix(masked<MinFilter>(image, all, 1), matrixOf<double>({{1, nan, 3}})));
}

TEST(MaskedExtremeFilter, SignsOfTheIntegerTypes)
{
    // 65535 must rank as the largest unsigned short, so the comparison must not treat it as
    // signed; the short case checks that -1 stays below 1.
    EXPECT_TRUE(sameMatrix(
        masked<MaxFilter>(matrixOf<unsigned short>({{65535, 1}}), ones<unsigned short>(1, 2), 1),
        matrixOf<unsigned short>({{65535, 65535}})));
    EXPECT_TRUE(sameMatrix(masked<MaxFilter>(matrixOf<short>({{-1, 1}}), ones<short>(1, 2), 1),
                           matrixOf<short>({{1, 1}})));
}

TEST(MaskedExtremeFilter, VolumeProgressWithoutPlanesOrRows)
{
    ProgressRecorder noPlanes;
    // A volume with no planes still emits progress events, and its empty mask matches it.
    masked<MaxFilter>(VoxelMatrix<int>(4, 2, 0), VoxelMatrix<int>(4, 2, 0), 1, &noPlanes);
    EXPECT_EQ(noPlanes.events, progressEvents({1, 2, 3, 4}, 4));
    ProgressRecorder noRows;
    masked<MinFilter>(VoxelMatrix<int>(0, 2, 3), VoxelMatrix<int>(0, 2, 3), 1, &noRows);
    EXPECT_EQ(noRows.events, progressEvents({2, 4, 6}, 6));
}

// Random volumes and masks against the masked result written out element by element.
TYPED_TEST(MaskedExtremeTyped, MatchesTheReferenceOnRandomData)
{
    using T = TypeParam;
    const auto larger = [](T a, T b) { return a > b; };
    const auto smaller = [](T a, T b) { return a < b; };
    // The seed is incremented before every volume and mask, so each case gets fresh data that is
    // still reproducible from run to run.
    unsigned seed = 70;
    for (int rows : {1, 5, 8})
        for (int cols : {2, 7})
            for (int planes : {1, 4, 6})
                for (int r : {1, 2, 3}) {
                    const VoxelMatrix<T> v =
                        randomVolume<T>(rows, cols, planes, lowSample<T>(9), 9, ++seed);
                    const VoxelMatrix<T> mask = randomVolume<T>(rows, cols, planes, 0, 2, ++seed);
                    // ASSERT stops at the first mismatch rather than flooding the log with every
                    // later size.
                    ASSERT_TRUE(sameVolume(masked<MaxFilter>(v, mask, r),
                                           referenceMasked(v, mask, r, larger)));
                    ASSERT_TRUE(sameVolume(masked<MinFilter>(v, mask, r),
                                           referenceMasked(v, mask, r, smaller)));
                }
}

// Masked bands of rows, then of column blocks, and planes, then bands of rows: the same bits
// at every thread count and, at one, the reference; sizes not a multiple of a band and a
// half-width beyond the data (compared across thread counts only).
TYPED_TEST(MaskedExtremeTyped, PiecesGiveTheSameExtremesAtEveryThreadCount)
{
    using T = TypeParam;
    const auto larger = [](T a, T b) { return a > b; };
    const auto smaller = [](T a, T b) { return a < b; };
    // A single plane is used for the pixel-matrix runs; its one-plane volume form serves for the
    // reference.
    const VoxelMatrix<T> flat = randomVolume<T>(331, 401, 1, lowSample<T>(9), 9, 81);
    const VoxelMatrix<T> flatMask = randomVolume<T>(331, 401, 1, 0, 2, 82);
    const PixelMatrix<T> m = flat[0];
    const PixelMatrix<T> mask = flatMask[0];
    const VoxelMatrix<T> v = randomVolume<T>(70, 37, 13, lowSample<T>(9), 9, 83);
    const VoxelMatrix<T> volumeMask = randomVolume<T>(70, 37, 13, 0, 2, 84);
    // Radius 500 is larger than every dimension of both inputs, so each window covers a whole
    // line.
    for (int r : {1, 3, 500}) {
        const auto maxima = atEveryThreadCount([&] { return masked<MaxFilter>(m, mask, r); });
        const auto minima = atEveryThreadCount([&] { return masked<MinFilter>(m, mask, r); });
        const auto cubes = atEveryThreadCount([&] { return masked<MaxFilter>(v, volumeMask, r); });
        const auto hollows =
            atEveryThreadCount([&] { return masked<MinFilter>(v, volumeMask, r); });
        ASSERT_TRUE(allSame(maxima)) << "radius " << r;
        ASSERT_TRUE(allSame(minima)) << "radius " << r;
        ASSERT_TRUE(allSame(cubes)) << "radius " << r;
        ASSERT_TRUE(allSame(hollows)) << "radius " << r;
        // Radius 500 is compared across thread counts only.
        if (r > 3) continue;
        ASSERT_TRUE(
            sameMatrix(maxima[0], PixelMatrix<T>(referenceMasked(flat, flatMask, r, larger)[0])));
        ASSERT_TRUE(
            sameMatrix(minima[0], PixelMatrix<T>(referenceMasked(flat, flatMask, r, smaller)[0])));
        ASSERT_TRUE(sameVolume(cubes[0], referenceMasked(v, volumeMask, r, larger)));
        ASSERT_TRUE(sameVolume(hollows[0], referenceMasked(v, volumeMask, r, smaller)));
    }
}
