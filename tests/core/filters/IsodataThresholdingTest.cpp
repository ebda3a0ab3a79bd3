#include "core/filters/IsodataThresholding.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/foundation/Parallel.h"
#include "tests/core/filters/OperatorTestSupport.h"
#include "tests/support/ThreadCounts.h"

using namespace voxira;
using namespace voxira::optest;

namespace {
template <class T> class IsodataTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(IsodataTyped, ThresholdingTypes);

// Values with their counts.
using Counts = std::vector<std::pair<int, int>>;

// One row holding every value as often as its count.
template <class T> PixelMatrix<T> rowOf(const Counts& counts)
{
    int n = 0;
    for (const auto& c : counts)
        n += c.second;
    PixelMatrix<T> m(1, n);
    int j = 0;
    for (const auto& c : counts)
        for (int k = 0; k < c.second; ++k)
            m(0, j++) = T(c.first);
    return m;
}

struct Split {
    const char* name;
    Counts counts;
    int bin; // the isodata bin at the default settings
};

// The integer bins hold one value each; the floating types centre bin k on k, so their
// threshold is half a bin lower.
const std::vector<Split>& splits()
{
    static const std::vector<Split> s = {
        {"two values", {{10, 5}, {200, 5}}, 105},
        {"moves once", {{20, 8}, {30, 2}, {90, 1}}, 56},
        {"moves from 125 to 139", {{0, 50}, {100, 10}, {101, 10}, {250, 2}}, 139},
        {"one bin", {{7, 10}}, 7},
        // An empty lower class is never formed: neighbouring bins split between them.
        {"two neighbouring bins", {{0, 30}, {1, 70}}, 1},
        {"the split would fall to the first bin", {{10, 100}, {11, 1}, {12, 1}}, 11},
        {"clamped into the first and last bins", {{-5, 3}, {1000, 3}}, 127},
    };
    return s;
}

template <class T> T thresholdOfBin(int bin)
{
    return std::is_floating_point_v<T> ? T(bin) - T(0.5) : T(bin);
}
} // namespace

TYPED_TEST(IsodataTyped, SplitTable)
{
    using T = TypeParam;
    for (const Split& s : splits()) {
        SCOPED_TRACE(s.name);
        IsodataThresholding<T> iso;
        const PixelMatrix<T> m = rowOf<T>(s.counts);
        EXPECT_EQ(iso.computeThreshold(m), thresholdOfBin<T>(s.bin));
        EXPECT_EQ(iso.computeThresholdBin(m.histogram(T(isFloating<T> ? -0.5 : 0), T(1), 256)),
                  static_cast<unsigned int>(s.bin));

        // A volume of copies of the matrix has its threshold.
        VoxelMatrix<T> v(1, m.getCols(), 3);
        for (int k = 0; k < 3; ++k)
            v[k] = m;
        EXPECT_EQ(iso.computeThreshold(v), thresholdOfBin<T>(s.bin));
    }
}

TYPED_TEST(IsodataTyped, ApplyFindsTheThresholdAnew)
{
    using T = TypeParam;
    IsodataThresholding<T> iso;
    iso.setThreshold(T(1000)); // replaced by apply
    PixelMatrix<T> m = rowOf<T>({{10, 5}, {200, 5}});
    const T expected = iso.computeThreshold(m);
    iso.apply(m);
    EXPECT_EQ(iso.getThreshold(), expected);
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ(m(0, j), T(j < 5 ? 0 : 255)) << j;

    // All in one bin: everything is at the threshold, so it takes the high value, or the low
    // one when highAbove is false.
    PixelMatrix<T> sevens = rowOf<T>({{7, 4}});
    iso.setHighAbove(false);
    iso.apply(sevens);
    EXPECT_EQ(iso.getThreshold(), thresholdOfBin<T>(7));
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(sevens(0, j), T(0));

    VoxelMatrix<T> v =
        makeVolume<T>(2, 2, 2, [](int i, int, int k) { return i + k == 0 ? 20 : 200; });
    Recorder r;
    iso.attach(&r);
    iso.apply(v);
    EXPECT_EQ(r.events, steps(2));
    EXPECT_EQ(v(0, 0, 0), T(255));
    EXPECT_EQ(v(1, 1, 1), T(0));
}

TYPED_TEST(IsodataTyped, BaseApplyKeepsAPresetThreshold)
{
    using T = TypeParam;
    IsodataThresholding<T> iso;
    iso.setThreshold(T(50));
    PixelMatrix<T> m = rowOf<T>({{10, 1}, {60, 1}, {200, 1}});
    iso.Thresholding<T>::apply(m);
    EXPECT_EQ(iso.getThreshold(), T(50));
    EXPECT_EQ(elements(m), (std::vector<long double>{0, 255, 255}));
}

TYPED_TEST(IsodataTyped, HistogramParameters)
{
    using T = TypeParam;
    IsodataThresholding<T> iso;
    // Bins of width 10 from 0: the values 10 and 200 fall in bins 1 and 20, split at 10.
    EXPECT_EQ(&iso.setHistogramParameters(T(0), T(10), 26), &iso);
    EXPECT_EQ(iso.computeThreshold(rowOf<T>({{10, 5}, {200, 5}})), T(100));
}

TYPED_TEST(IsodataTyped, NoOccupiedBinGivesBinZero)
{
    using T = TypeParam;
    IsodataThresholding<T> iso;
    EXPECT_EQ(iso.computeThresholdBin(Vectorui()), 0u);
    Vectorui zeros(8);
    zeros.setZeros();
    EXPECT_EQ(iso.computeThresholdBin(zeros), 0u);
    EXPECT_EQ(iso.computeThreshold(PixelMatrix<T>()), thresholdOfBin<T>(0));
    EXPECT_EQ(iso.computeThreshold(VoxelMatrix<T>()), thresholdOfBin<T>(0));
}

// The threshold found and the thresholded volume are the same at every thread count.
TYPED_TEST(IsodataTyped, VolumesAtEveryThreadCount)
{
    using T = TypeParam;
    const VoxelMatrix<T> input = makeVolume<T>(
        200, 40, 30, [](int i, int j, int k) { return (i * 37 + j * 11 + k * 5) % 250; });
    const auto results = voxira::testing::atEveryThreadCount([&] {
        IsodataThresholding<T> iso;
        VoxelMatrix<T> v = input;
        iso.apply(v);
        return std::pair{elements(v), static_cast<long double>(iso.getThreshold())};
    });
    for (const auto& got : results)
        EXPECT_TRUE(got == results[0]);
    IsodataThresholding<T> iso;
    const T threshold = iso.computeThreshold(input);
    EXPECT_EQ(results[0].second, static_cast<long double>(threshold));
    std::vector<long double> expected;
    for (long double x : elements(input))
        expected.push_back(x < static_cast<long double>(threshold) ? 0 : 255);
    EXPECT_EQ(results[0].first, expected);
}
