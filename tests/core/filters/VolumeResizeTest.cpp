/*
 * Checks VolumeResize against a plain reference built here. Each axis that changes is resampled on
 * its own from the source position j * n / k in single precision: nearest takes the sample at its
 * floor, linear blends the two samples around it, and positions at or past the last sample repeat
 * it. A shrink may first take cube sums of radius floor(largest ratio) and divide by the cube's
 * voxel count afterwards. A mixed resize is the shrink of the shrinking axes followed by the
 * enlargement of the rest. Other tests cover progress reports, calibration kept only by a pure
 * shrink, copies of the settings, and errors raised before the volume changes.
 */
#include "core/filters/VolumeResize.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/filters/SumFilter.h"
#include "tests/core/filters/OperatorTestSupport.h"
#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::optest;
using voxira::testing::make;
using voxira::testing::throwsWith;
using voxira::voxeltest::calibration;
using voxira::voxeltest::sameCalibration;

namespace {

// The function signature that the errors raised by apply must name.
const char* const applyWhere = "void VolumeResize<T>::apply(VoxelMatrix<T>&)";

using Size = std::array<int, 3>; // rows, cols, planes

// Configures a fresh operator for each call, so no setting carries over between resizes; the
// monitor is attached only when one is given.
template <class T>
void resize(VoxelMatrix<T>& v, const Size& to, int mode, bool prefilter = false,
            ProgressMonitor* monitor = nullptr)
{
    VolumeResize<T> op;
    op.setSize(make<int>({to[0], to[1], to[2]}));
    op.setMode(mode);
    op.setPrefilter(prefilter);
    if (monitor) op.attach(monitor);
    op.apply(v);
}

template <class T> Size sizeOf(const VoxelMatrix<T>& v)
{
    return {v.getRows(), v.getCols(), v.getPlanes()};
}

// --- A plain reference: each axis resampled out of place, columns, rows, then planes ---

// Output sample j of the n values in: the factor and the position in single precision, the
// linear blend in long double.
template <class T> T referenceSample(const std::vector<T>& in, int k, int j, bool linear)
{
    const int n = static_cast<int>(in.size());
    // Example, 3 values to 4: f = 0.75, so outputs 0 to 3 read positions 0, 0.75, 1.5 and 2.25,
    // and the last has floor 2 = n - 1 and returns in[2] directly.
    const float f = static_cast<float>(n) / static_cast<float>(k);
    const float p = static_cast<float>(j) * f;
    const int i0 = static_cast<int>(std::floor(p));
    // Returning at n - 1 also keeps in[i0 + 1] inside the line for the blend.
    if (i0 >= n - 1) return in[n - 1];
    if (!linear) return in[i0];
    // The weight comes from the float position, while the blend runs in long double and is cast
    // back to T once.
    const long double w = p - std::floor(p);
    return static_cast<T>((1.0L - w) * in[i0] + w * in[i0 + 1]);
}

// The volume with axis a (0 rows, 1 cols, 2 planes) resampled to k samples.
template <class T> VoxelMatrix<T> referenceAxis(const VoxelMatrix<T>& v, int a, int k, bool linear)
{
    Size to = sizeOf(v);
    const int n = to[a];
    to[a] = k;
    VoxelMatrix<T> out(to[0], to[1], to[2]);
    for (int q = 0; q < to[2]; ++q)
        for (int i = 0; i < to[0]; ++i)
            for (int j = 0; j < to[1]; ++j) {
                int at[3] = {i, j, q};
                // The line along axis a is gathered afresh for every output voxel, with the other
                // two coordinates fixed.
                std::vector<T> line(static_cast<std::size_t>(n));
                for (int t = 0; t < n; ++t) {
                    at[a] = t;
                    line[t] = v(at[0], at[1], at[2]);
                }
                // The output voxel's own coordinate on axis a selects the resampled position it
                // receives.
                const int out_t = a == 0 ? i : a == 1 ? j : q;
                out(i, j, q) = referenceSample(line, k, out_t, linear);
            }
    return out;
}

template <class T> VoxelMatrix<T> referenceResample(VoxelMatrix<T> v, const Size& to, bool linear)
{
    // Axes are taken as columns, rows, then planes, and only those whose size differs; the
    // comparisons are bit for bit, so this order is part of the reference.
    for (int a : {1, 0, 2})
        if (v.getSize()[a] != to[a]) v = referenceAxis(v, a, to[a], linear);
    return v;
}

// The shrink (nothing at the same size): the cube sums of radius floor(largest ratio), the
// resampling, then the division by the cube's voxel count.
template <class T>
VoxelMatrix<T> referenceShrink(VoxelMatrix<T> v, const Size& to, bool linear, bool prefilter)
{
    const Size from = sizeOf(v);
    if (from == to) return v;
    // Without the prefilter, r stays 0 and no division happens.
    int r = 0;
    if (prefilter) {
        float ratio = 0;
        for (int a = 0; a < 3; ++a)
            ratio = std::max(ratio, static_cast<float>(from[a]) / static_cast<float>(to[a]));
        r = static_cast<int>(std::floor(ratio));
        SumFilter<T> sum;
        sum.setRadius(r);
        sum.apply(v);
    }
    v = referenceResample(v, to, linear);
    // The sums are resampled first and divided afterwards, which is the order the bit-for-bit
    // comparison expects.
    if (prefilter) v /= static_cast<T>((2 * r + 1) * (2 * r + 1) * (2 * r + 1));
    return v;
}

// --- One-axis cases ---

struct AxisCase {
    const char* name;
    std::vector<double> input;
    int size, mode;
    std::vector<double> expected;
};

// Each expected line follows referenceSample; for "2 to 5, linear", f = 0.4, so positions 0.4 and
// 0.8 blend 0 and 30 into 12 and 24, while 1.2 and 1.6 reach n - 1 and repeat 30.
const std::vector<AxisCase> axisCases = {
    {"4 to 2, nearest", {0, 10, 20, 30}, 2, 0, {0, 20}},
    {"4 to 2, linear", {0, 10, 20, 30}, 2, 1, {0, 20}},
    // Positions 0, 0.5, 1 and 1.5: the last two repeat the last sample.
    {"2 to 4, nearest", {0, 30}, 4, 0, {0, 0, 30, 30}},
    {"2 to 4, linear", {0, 30}, 4, 1, {0, 15, 30, 30}},
    // Positions 0, 0.4, 0.8, 1.2 and 1.6.
    {"2 to 5, nearest", {0, 30}, 5, 0, {0, 0, 0, 30, 30}},
    {"2 to 5, linear", {0, 30}, 5, 1, {0, 12, 24, 30, 30}},
    // Positions 0, 0.75, 1.5 and 2.25.
    {"3 to 4, nearest", {0, 10, 20}, 4, 0, {0, 0, 10, 20}},
    {"3 to 4, linear", {0, 10, 20}, 4, 1, {0, 7.5, 15, 20}},
};

} // namespace

template <class T> class VolumeResizeTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(VolumeResizeTyped, FloatTypes);

// Each case along each axis of a 2 x 2 x 2 volume otherwise: the other axes add 1000 and 2000
// per step and must come through untouched.
TYPED_TEST(VolumeResizeTyped, ResamplesEachAxisAsTabulated)
{
    using T = TypeParam;
    for (const AxisCase& c : axisCases)
        for (int a = 0; a < 3; ++a) {
            SCOPED_TRACE(std::string(c.name) + ", axis " + std::to_string(a));
            const int n = static_cast<int>(c.input.size());
            Size from = {2, 2, 2};
            from[a] = n;
            // value adds the tabulated line along axis a, plus 1000 and 2000 per step of the next
            // two axes in turn, so one expected line serves whichever axis is resized, and the
            // other axes must come through unchanged.
            const auto value = [&](const std::vector<double>& line, int i, int j, int q) {
                const int at[3] = {i, j, q};
                const int u = at[(a + 1) % 3];
                const int w = at[(a + 2) % 3];
                return line[at[a]] + 1000 * u + 2000 * w;
            };
            VoxelMatrix<T> v = makeVolume<T>(from[0], from[1], from[2], [&](int i, int j, int q) {
                return value(c.input, i, j, q);
            });
            Size to = from;
            to[a] = c.size;
            resize(v, to, c.mode);
            ASSERT_EQ(sizeOf(v), to);
            for (int q = 0; q < to[2]; ++q)
                for (int i = 0; i < to[0]; ++i)
                    for (int j = 0; j < to[1]; ++j)
                        EXPECT_NEAR(static_cast<double>(v(i, j, q)), value(c.expected, i, j, q),
                                    1e-4)
                            << "(" << i << ", " << j << ", " << q << ")";
        }
}

// Shrinks, enlargements and mixed resizes of random volumes against the plain reference, bit
// for bit.
TYPED_TEST(VolumeResizeTyped, MatchesThePlainReference)
{
    using T = TypeParam;
    struct Case {
        Size from, to;
    };
    const std::vector<Case> cases = {
        {{7, 6, 5}, {3, 4, 2}}, {{9, 5, 4}, {9, 2, 3}}, {{3, 4, 2}, {7, 9, 5}},
        {{2, 3, 4}, {2, 8, 6}}, {{6, 2, 5}, {3, 7, 5}}, {{5, 6, 3}, {8, 2, 6}},
    };
    std::mt19937 engine(11u);
    std::uniform_real_distribution<double> d(-50.0, 50.0);
    for (const Case& c : cases)
        for (int mode : {0, 1})
            for (bool prefilter : {false, true}) {
                SCOPED_TRACE("mode " + std::to_string(mode) +
                             (prefilter ? ", prefilter" : ", no prefilter") + ", to " +
                             std::to_string(c.to[0]) + " x " + std::to_string(c.to[1]) + " x " +
                             std::to_string(c.to[2]));
                const VoxelMatrix<T> source = makeVolume<T>(
                    c.from[0], c.from[1], c.from[2], [&](int, int, int) { return d(engine); });
                Size between;
                for (int a = 0; a < 3; ++a)
                    between[a] = std::min(c.from[a], c.to[a]);
                // between holds the smaller size of each axis, so the reference shrinks every
                // shrinking axis with the optional prefilter first and then enlarges the rest from
                // there; equal axes are left alone at both stages.
                const VoxelMatrix<T> expected = referenceResample(
                    referenceShrink(source, between, mode == 1, prefilter), c.to, mode == 1);

                VoxelMatrix<T> v = source;
                resize(v, c.to, mode, prefilter);
                EXPECT_TRUE(sameValues(v, expected));
            }
}

TYPED_TEST(VolumeResizeTyped, PrefilterTakesTheMeanOfTheLargestRatio)
{
    using T = TypeParam;
    // 8^3 to 4^3: radius 2, a 5^3 window, divisor 125. A spike of 250 at (4, 4, 4) lies in the
    // windows of the sampled voxels 2 and 4 of every axis, that is the results 1 and 2.
    VoxelMatrix<T> spike = makeVolume<T>(
        8, 8, 8, [](int i, int j, int q) { return i == 4 && j == 4 && q == 4 ? 250 : 0; });
    Recorder recorder;
    // Nearest mode with 8 / 4 = 2 reads positions 0, 2, 4 and 6 on each axis.
    resize(spike, {4, 4, 4}, 0, true, &recorder);
    EXPECT_EQ(recorder.events, steps(12));
    for (int q = 0; q < 4; ++q)
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                // The spike's sum of 250 divided by 125 leaves 2 in the eight outputs whose
                // windows contain (4, 4, 4).
                const bool inside = i >= 1 && i <= 2 && j >= 1 && j <= 2 && q >= 1 && q <= 2;
                EXPECT_EQ(spike(i, j, q), T(inside ? 2 : 0)) << i << ", " << j << ", " << q;
            }
}

// Axes shorter than the window take the window's width times each value, so a constant volume
// stays constant, and an axis of 2r values or fewer everywhere leaves the data unfiltered.
TYPED_TEST(VolumeResizeTyped, PrefilterOnShortAxes)
{
    using T = TypeParam;
    struct Case {
        Size from, to;
    };
    // Radii 3, 10 and 4 against axes of 1 to 12 values.
    const std::vector<Case> cases = {
        {{12, 5, 1}, {4, 5, 1}}, {{20, 3, 2}, {2, 3, 2}}, {{2, 9, 6}, {1, 2, 6}}};
    // Ratios per case: 12 / 4 = 3, then 20 / 2 = 10, then the largest of 2 / 1, 9 / 2 and 6 / 6 is
    // 4.5, whose floor is 4.
    for (const Case& c : cases)
        for (int mode : {0, 1}) {
            SCOPED_TRACE("from " + std::to_string(c.from[0]) + " rows, mode " +
                         std::to_string(mode));
            VoxelMatrix<T> constant =
                makeVolume<T>(c.from[0], c.from[1], c.from[2], [](int, int, int) { return 3; });
            resize(constant, c.to, mode, true);
            ASSERT_EQ(sizeOf(constant), c.to);
            for (long double x : elements(constant))
                EXPECT_EQ(x, 3.0L);
        }

    // 20 x 3 x 2 to 2 x 3 x 2: radius 10, and no axis is longer than 20.
    const auto ramp = [](int i, int j, int q) { return 100 * q + 10 * i + j; };
    VoxelMatrix<T> filtered = makeVolume<T>(20, 3, 2, ramp);
    resize(filtered, {2, 3, 2}, 1, true);
    VoxelMatrix<T> plain = makeVolume<T>(20, 3, 2, ramp);
    resize(plain, {2, 3, 2}, 1, false);
    EXPECT_TRUE(sameValues(filtered, plain));
}

// A sample that falls exactly on an old one takes it alone: an infinite neighbour does not
// turn it into NaN, also along the axes an enlargement passes over unchanged.
TYPED_TEST(VolumeResizeTyped, ExactHitsIgnoreNonFiniteNeighbours)
{
    using T = TypeParam;
    const T inf = std::numeric_limits<T>::infinity();
    // Each target keeps some axes and enlarges others; 1 x 2 x 4 also shrinks the rows, so exact
    // hits are checked through a mixed resize as well.
    for (const Size& to : {Size{2, 2, 4}, Size{4, 2, 2}, Size{1, 2, 4}}) {
        SCOPED_TRACE(std::to_string(to[0]) + " x " + std::to_string(to[1]) + " x " +
                     std::to_string(to[2]));
        VoxelMatrix<T> v =
            makeVolume<T>(2, 2, 2, [](int i, int j, int q) { return 1 + i + 2 * j + 4 * q; });
        // Only the far corner is infinite. A linear weight of zero against it would give 0 *
        // infinity = NaN unless an exact hit takes the old sample alone.
        v(1, 1, 1) = inf;
        resize(v, to, 1);
        ASSERT_EQ(sizeOf(v), to);
        for (long double x : elements(v))
            EXPECT_FALSE(std::isnan(x));
        // (0, 0, 0) and (0, 1, 0) sit on the old samples 1 and 1 + 2 * 1 = 3 in every target.
        EXPECT_EQ(v(0, 0, 0), T(1));
        EXPECT_EQ(v(0, 1, 0), T(3));
    }
}

TYPED_TEST(VolumeResizeTyped, MixedResizeIsAShrinkThenAnEnlargement)
{
    using T = TypeParam;
    const auto source = [] {
        return makeVolume<T>(4, 4, 4, [](int i, int j, int q) { return 16 * q + 4 * i + j; });
    };
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        VoxelMatrix<T> mixed = source();
        Recorder recorder;
        // A mixed resize reports no progress at all.
        resize(mixed, {2, 8, 4}, mode, true, &recorder);
        EXPECT_TRUE(recorder.events.empty());

        VoxelMatrix<T> stepwise = source();
        // The same values must come from a shrink to 2 x 4 x 4 followed by an enlargement to 2 x 8
        // x 4.
        resize(stepwise, {2, 4, 4}, mode, true);
        resize(stepwise, {2, 8, 4}, mode, true);
        EXPECT_TRUE(sameValues(mixed, stepwise));
    }
}

TEST(VolumeResize, EnlargingReportsOldPlanesThenNewRows)
{
    // 4 x 4 x 2 to 8 x 8 x 4: two old planes and eight new rows.
    for (int mode : {0, 1}) {
        VoxelMatrix<double> v =
            makeVolume<double>(4, 4, 2, [](int i, int j, int q) { return i + j + q; });
        Recorder recorder;
        resize(v, {8, 8, 4}, mode, true, &recorder);
        EXPECT_EQ(recorder.events, steps(10)) << mode;
    }

    // The same size: untouched, no notification.
    VoxelMatrix<double> same =
        makeVolume<double>(2, 3, 2, [](int i, int j, int q) { return i * j + q; });
    // Keeping the address of the first row's data shows the volume is not reallocated at its own
    // size.
    const double* row0 = same[0][0].getData();
    Recorder unchanged;
    resize(same, {2, 3, 2}, 1, true, &unchanged);
    EXPECT_EQ(same[0][0].getData(), row0);
    EXPECT_TRUE(unchanged.events.empty());
}

TEST(VolumeResize, ShrinkingKeepsTheCalibrationAndEnlargingResetsIt)
{
    const VoxelCalibration set = calibration(-6, 0.5f, 0.25f, 2.0f);
    const VoxelCalibration none;
    struct Case {
        const char* name;
        std::vector<Size> steps;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"shrink", {{3, 2, 2}}, true},
        {"enlarge", {{6, 5, 9}}, false},
        {"mixed", {{2, 8, 4}}, false},
        {"shrink and back", {{2, 2, 2}, {4, 4, 4}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VoxelMatrix<float> v =
            makeVolume<float>(4, 4, 4, [](int i, int j, int q) { return i - j + q; });
        v.setVoxelCalibration(set);
        for (const Size& to : c.steps)
            resize(v, to, 0, true);
        // Only a pure shrink keeps the calibration; any enlargement, even after a shrink, leaves a
        // default one.
        EXPECT_TRUE(sameCalibration(v.getVoxelCalibration(), c.kept ? set : none));
    }
}

TEST(VolumeResize, SettingsAndTheirCopies)
{
    VolumeResize<double> op;
    EXPECT_EQ(voxira::testing::elements(op.getSize()), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(op.getMode(), 0);
    EXPECT_TRUE(op.getPrefilter());

    op.setSize(make<int>({3, 4, 5}));
    op.setMode(1);
    op.setPrefilter(false);
    Recorder recorder;
    op.attach(&recorder);
    // The canceled flag and the attached recorder are not copied: the copy starts uncanceled,
    // reports nothing to the recorder and still resizes to 5 planes.
    op.cancel();
    VolumeResize<double> copy(op);
    EXPECT_EQ(voxira::testing::elements(copy.getSize()), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(copy.getMode(), 1);
    EXPECT_FALSE(copy.getPrefilter());
    EXPECT_FALSE(copy.isCanceled());
    VoxelMatrix<double> v = makeVolume<double>(2, 2, 2, [](int i, int, int) { return i; });
    copy.apply(v);
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(v.getPlanes(), 5);
}

TEST(VolumeResize, RefusesSettingsAndSizesItCannotApply)
{
    VolumeResize<double> op;
    for (int mode : {-1, 2}) {
        EXPECT_TRUE(throwsWith<ValueError>([&] { op.setMode(mode); },
                                           "void VolumeResize<T>::setMode(int)",
                                           "Invalid interpolation mode"));
        // A refused mode leaves the previous one, 0 here.
        EXPECT_EQ(op.getMode(), 0);
    }
    op.setSize(make<int>({2, 2, 2}));
    for (const Vector<int>& wrong : {make<int>({3, 3}), make<int>({3, 3, 3, 3}), Vector<int>()}) {
        EXPECT_TRUE(throwsWith<SizeError>([&] { op.setSize(wrong); },
                                          "void VolumeResize<T>::setSize(const Vector<int>&)",
                                          "The target size must hold three values"));
        // A refused size leaves the previous 2 x 2 x 2.
        EXPECT_EQ(voxira::testing::elements(op.getSize()), (std::vector<int>{2, 2, 2}));
    }

    // Refused before the volume changes or anything is reported.
    struct Case {
        Size from, to;
        bool sizeError;
    };
    // Non-positive targets raise ValueError, and enlarging a volume that has an empty axis raises
    // SizeError.
    const std::vector<Case> cases = {
        {{4, 4, 4}, {0, 2, 2}, false},  {{4, 4, 4}, {2, 2, 0}, false},
        {{4, 4, 4}, {2, -3, 8}, false}, {{0, 0, 0}, {2, 2, 2}, true},
        {{3, 3, 0}, {3, 3, 2}, true},   {{3, 0, 3}, {1, 2, 1}, true},
    };
    for (const Case& c : cases) {
        VoxelMatrix<double> v(c.from[0], c.from[1], c.from[2]);
        v.fill(7);
        const VoxelMatrix<double> before = v;
        Recorder recorder;
        VolumeResize<double> resizer;
        resizer.attach(&recorder);
        resizer.setSize(make<int>({c.to[0], c.to[1], c.to[2]}));
        if (c.sizeError)
            EXPECT_TRUE(throwsWith<SizeError>([&] { resizer.apply(v); }, applyWhere,
                                              "Cannot enlarge an empty volume"));
        else
            EXPECT_TRUE(throwsWith<ValueError>([&] { resizer.apply(v); }, applyWhere,
                                               "Invalid target size"));
        EXPECT_EQ(sizeOf(v), c.from);
        EXPECT_TRUE(sameValues(v, before));
        EXPECT_TRUE(recorder.events.empty());
    }

    // The equal-size check comes first: an empty volume at its own size is left alone.
    VoxelMatrix<double> empty;
    VolumeResize<double>().apply(empty);
    EXPECT_EQ(sizeOf(empty), (Size{0, 0, 0}));
}
