/*
 * Checks the Thresholding operator on pixel images and voxel volumes for every type in the typed
 * suite. A value below the threshold takes one output and any other value, NaN included, takes the
 * other, and isHighAbove decides which of the two is the high value. Table cases and random bands
 * are compared with expectations computed by hand. applyEqual is checked as an equality test that
 * ignores the direction flag and reports no progress, while apply reports one step per row. The
 * band and progress tests rerun each input under every thread count in the support list, so
 * results must not depend on how rows are split.
 */
#include "core/filters/Thresholding.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "core/foundation/Parallel.h"
#include "tests/core/filters/OperatorTestSupport.h"
#include "tests/support/ThreadCounts.h"

using namespace voxira;
using namespace voxira::optest;

namespace {
template <class T> class ThresholdingTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(ThresholdingTyped, ThresholdingTypes);
} // namespace

// The defaults are threshold 0, high 255, low 0 and high above, and the setters accept a high
// value below the low one.
TYPED_TEST(ThresholdingTyped, DefaultsAndSetters)
{
    using T = TypeParam;
    Thresholding<T> t;
    EXPECT_EQ(t.getThreshold(), T(0));
    EXPECT_EQ(t.getHighValue(), T(255));
    EXPECT_EQ(t.getLowValue(), T(0));
    EXPECT_TRUE(t.isHighAbove());
    t.setThreshold(T(7));
    t.setHighValue(T(1));
    t.setLowValue(T(9));
    t.setHighAbove(false);
    EXPECT_EQ(t.getThreshold(), T(7));
    EXPECT_EQ(t.getHighValue(), T(1));
    EXPECT_EQ(t.getLowValue(), T(9));
    EXPECT_FALSE(t.isHighAbove());
}

TYPED_TEST(ThresholdingTyped, RuleOnImagesAndVolumes)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        double threshold, high, low;
        bool highAbove;
        std::vector<double> in, out;
    };
    // Trace of the second case: with highAbove false the roles swap, so 99 is below 100 and takes
    // the high 255, while 100 and 250 take the low 0.
    const std::vector<Case> cases = {
        {"defaults: a value equal to the threshold is not below",
         0,
         255,
         0,
         true,
         {0, -1, 3},
         {255, 0, 255}},
        {"highAbove false swaps the outputs", 100, 255, 0, false, {99, 100, 250}, {255, 0, 0}},
        {"a 0/1 mask", 50, 1, 0, true, {49, 50, 51, -7}, {0, 1, 1, 0}},
        {"high below low is accepted", 10, 0, 255, true, {5, 10}, {255, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Thresholding<T> t;
        t.setThreshold(T(c.threshold));
        t.setHighValue(T(c.high));
        t.setLowValue(T(c.low));
        t.setHighAbove(c.highAbove);
        const int n = static_cast<int>(c.in.size());
        // Each input value is written to two image rows and two volume planes, so a result that
        // differs between rows or planes shows up.
        PixelMatrix<T> m(2, n);
        VoxelMatrix<T> v(1, n, 2);
        for (int j = 0; j < n; ++j)
            m(0, j) = m(1, j) = v(0, j, 0) = v(0, j, 1) = T(c.in[j]);
        t.apply(m);
        t.apply(v);
        for (int j = 0; j < n; ++j) {
            EXPECT_EQ(m(0, j), T(c.out[j])) << j;
            EXPECT_EQ(m(1, j), T(c.out[j])) << j;
            EXPECT_EQ(v(0, j, 0), T(c.out[j])) << j;
            EXPECT_EQ(v(0, j, 1), T(c.out[j])) << j;
        }
    }
}

TYPED_TEST(ThresholdingTyped, NanIsNotBelow)
{
    using T = TypeParam;
    // NaN compares false against the threshold, so it is never below and gets the value for not
    // below: 255 with the defaults, and 0 once highAbove is false.
    if constexpr (std::is_floating_point_v<T>) {
        Thresholding<T> t;
        PixelMatrix<T> m(1, 1);
        m(0, 0) = std::numeric_limits<T>::quiet_NaN();
        t.apply(m);
        EXPECT_EQ(m(0, 0), T(255));
        t.setHighAbove(false);
        m(0, 0) = std::numeric_limits<T>::quiet_NaN();
        t.apply(m);
        EXPECT_EQ(m(0, 0), T(0));
    }
}

TYPED_TEST(ThresholdingTyped, ProgressPerRow)
{
    using T = TypeParam;
    Thresholding<T> t;
    Recorder r;
    t.attach(&r);
    PixelMatrix<T> image(3, 4);
    image.fill(T(1));
    t.apply(image);
    EXPECT_EQ(r.events, steps(3));

    // The volume reports its rows, not its planes.
    r.events.clear();
    VoxelMatrix<T> volume(3, 4, 5);
    volume.fill(T(1));
    t.apply(volume);
    EXPECT_EQ(r.events, steps(3));

    // No rows: started and finished only; rows without columns: one step per row.
    r.events.clear();
    PixelMatrix<T> empty;
    t.apply(empty);
    EXPECT_EQ(r.events, steps(0));
    r.events.clear();
    PixelMatrix<T> noColumns(2, 0);
    t.apply(noColumns);
    EXPECT_EQ(r.events, steps(2));
}

TYPED_TEST(ThresholdingTyped, ApplyEqualSelectsOneValue)
{
    using T = TypeParam;
    Thresholding<T> t;
    t.setHighValue(T(9));
    t.setLowValue(T(1));
    t.setHighAbove(false); // not consulted
    Recorder r;
    t.attach(&r);
    // Voxels with i + j + k divisible by 3 hold exactly 7, and the others hold i + 10 * k, which
    // is 0, 1, 10, 11, 20 or 21 and never 7, so only the marked voxels take the high 9.
    VoxelMatrix<T> v = makeVolume<T>(
        2, 2, 3, [](int i, int j, int k) { return (i + j + k) % 3 == 0 ? 7 : i + 10 * k; });
    t.applyEqual(v, T(7));
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                EXPECT_EQ(v(i, j, k), T((i + j + k) % 3 == 0 ? 9 : 1)) << i << j << k;
    // applyEqual reports nothing to the attached recorder, unlike apply.
    EXPECT_TRUE(r.events.empty());

    if constexpr (std::is_floating_point_v<T>) {
        PixelMatrix<T> m(1, 2);
        m(0, 0) = std::numeric_limits<T>::quiet_NaN();
        m(0, 1) = T(3);
        // NaN is unequal to itself, so even the NaN voxel misses the NaN target and takes the low
        // value 1.
        t.applyEqual(m, std::numeric_limits<T>::quiet_NaN());
        EXPECT_EQ(m(0, 0), T(1));
        EXPECT_EQ(m(0, 1), T(1));
    }
}

namespace {
// Values around a threshold of 5 (ties included), with NaNs and zeros of both signs.
template <class T> T thresholdingSample(std::mt19937& e)
{
    // pick ranges over 41 values, and pick % 11 yields 0 to 10, with 5 at picks 5, 16, 27 and 38,
    // so ties with the threshold 5 are common; for floating types picks 0, 1 and 2 become NaN,
    // -0.0 and minus infinity.
    const int pick = std::uniform_int_distribution<int>(0, 40)(e);
    if constexpr (std::is_floating_point_v<T>) {
        if (pick == 0) return std::numeric_limits<T>::quiet_NaN();
        if (pick == 1) return T(-0.0);
        if (pick == 2) return -std::numeric_limits<T>::infinity();
    }
    return static_cast<T>(pick % 11);
}

template <class T> bool sameElements(const VoxelMatrix<T>& a, const VoxelMatrix<T>& b)
{
    return static_cast<bool>(sameValues(a, b));
}

template <class T> VoxelMatrix<T> onePlane(const PixelMatrix<T>& m)
{
    // An image is copied into a volume of one plane so that it can go through the same volume
    // comparison.
    VoxelMatrix<T> v(m.getRows(), m.getCols(), 1);
    v[0] = m;
    return v;
}
} // namespace

// Images and volumes of many bands of rows, at every thread count, against the rule.
TYPED_TEST(ThresholdingTyped, BandsAtEveryThreadCount)
{
    using T = TypeParam;
    std::mt19937 e(71u);
    VoxelMatrix<T> volume(200, 40, 30);
    for (int k = 0; k < 30; ++k)
        for (int i = 0; i < 200; ++i)
            for (int j = 0; j < 40; ++j)
                volume(i, j, k) = thresholdingSample<T>(e);
    // The image is held as a one-plane volume so that one loop builds the expectations for both
    // inputs; its plane 0 is also run as a PixelMatrix of 301 rows by 700 columns.
    VoxelMatrix<T> image(301, 700, 1);
    for (int i = 0; i < 301; ++i)
        for (int j = 0; j < 700; ++j)
            image(i, j, 0) = thresholdingSample<T>(e);

    for (bool highAbove : {true, false}) {
        SCOPED_TRACE(highAbove);
        Thresholding<T> t;
        t.setThreshold(T(5));
        // The low value is -0.0, so floating outputs carry a signed zero; for integer types it
        // converts to 0.
        t.setLowValue(T(-0.0));
        t.setHighValue(T(3));
        t.setHighAbove(highAbove);
        // below and notBelow swap with highAbove: a value under the threshold takes the low value
        // only while highAbove is true.
        const T below = highAbove ? T(-0.0) : T(3);
        const T notBelow = highAbove ? T(3) : T(-0.0);
        for (const VoxelMatrix<T>* input : {&volume, &image}) {
            VoxelMatrix<T> expected = *input;
            VoxelMatrix<T> equal = *input;
            for (int k = 0; k < input->getPlanes(); ++k)
                for (int i = 0; i < input->getRows(); ++i)
                    for (int j = 0; j < input->getCols(); ++j) {
                        const T x = (*input)(i, j, k);
                        expected(i, j, k) = x < T(5) ? below : notBelow;
                        // applyEqual ignores highAbove, so in both passes its expectation maps 5
                        // to the high 3 and every other value to -0.0.
                        equal(i, j, k) = x == T(5) ? T(3) : T(-0.0);
                    }
            for (const int threads : voxira::testing::kThreadCounts) {
                SCOPED_TRACE(threads);
                ThreadCountScope scope(threads);
                // Each thread count starts from a fresh copy of the input, because apply
                // overwrites in place.
                VoxelMatrix<T> v = *input;
                t.apply(v);
                EXPECT_TRUE(sameElements(v, expected));
                PixelMatrix<T> m = (*input)[0];
                t.apply(m);
                EXPECT_TRUE(sameElements(onePlane(m), onePlane(expected[0])));
                v = *input;
                t.applyEqual(v, T(5));
                EXPECT_TRUE(sameElements(v, equal));
            }
        }
    }
}

// Progress per row, rising on the calling thread; every row when one thread runs.
TYPED_TEST(ThresholdingTyped, ProgressAtEveryThreadCount)
{
    using T = TypeParam;
    for (const auto& size : {std::array<int, 3>{200, 40, 30}, std::array<int, 3>{301, 700, 1}}) {
        // atEveryThreadCount runs the lambda once for each thread count and collects the recorded
        // events of each run.
        const auto events = voxira::testing::atEveryThreadCount([&] {
            Thresholding<T> t;
            Recorder r;
            t.attach(&r);
            VoxelMatrix<T> v(size[0], size[1], size[2]);
            v.fill(T(1));
            if (size[2] == 1) {
                PixelMatrix<T> m = v[0];
                t.apply(m);
            } else {
                t.apply(v);
            }
            return r.events;
        });
        // The first run must report every row. Other runs may skip rows but must hold at least one
        // step, rise strictly, end on rows/rows and close with "finished".
        EXPECT_EQ(events[0], steps(static_cast<unsigned int>(size[0])));
        for (const auto& got : events) {
            ASSERT_GE(got.size(), 3u);
            EXPECT_EQ(got.back(), "finished");
            EXPECT_EQ(got[got.size() - 2], std::to_string(size[0]) + "/" + std::to_string(size[0]));
            int last = 0;
            // Index 0 and the last entry are the framing events; std::stoi reads the leading
            // number of each "k/n" entry.
            for (std::size_t i = 1; i + 1 < got.size(); ++i) {
                EXPECT_GT(std::stoi(got[i]), last);
                last = std::stoi(got[i]);
            }
        }
    }
}
