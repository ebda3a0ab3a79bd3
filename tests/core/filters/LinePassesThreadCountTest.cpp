// The separable, recursive, isotropy, resize and expansion passes give the one-thread result
// bit for bit at every thread count, on inputs cut into many pieces.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/filters/ColormapExpansion.h"
#include "core/filters/DericheGradient.h"
#include "core/filters/GaussianFilter.h"
#include "core/filters/IsotropyFilter.h"
#include "core/filters/MatrixResize.h"
#include "core/filters/SeparableFilter.h"
#include "core/filters/SuppressNonMaxima.h"
#include "core/filters/VolumeHistogramExpansion.h"
#include "core/filters/VolumeResize.h"
#include "core/imaging/Colormap.h"
#include "core/imaging/Image.h"
#include "tests/core/filters/OperatorTestSupport.h"
#include "tests/support/ProgressRecorder.h"
#include "tests/support/ThreadCounts.h"

using namespace voxira;

namespace linepasses {

using voxira::optest::Recorder;
using voxira::optest::CancelFrom;
using voxira::testing::atEveryThreadCount;
using voxira::testing::expectSameAtEveryThreadCount;

// The value bytes of an element: long double without its padding.
template <class T> void appendBytes(std::vector<unsigned char>& out, const T& x)
{
    // A 64-bit-mantissa long double holds its value in 10 bytes, and the remaining sizeof bytes
    // are padding. Other types use all sizeof bytes.
    const std::size_t n =
        std::is_same_v<T, long double> && std::numeric_limits<long double>::digits == 64
            ? 10
            : sizeof(T);
    // Raw bytes make NaN equal to NaN and tell -0 from 0, which == on values would not.
    const auto* b = reinterpret_cast<const unsigned char*>(&x);
    out.insert(out.end(), b, b + n);
}

// The sizes, then the bits of every element, so that == compares bit patterns.
template <class T> std::vector<unsigned char> bitsOf(const PixelMatrix<T>& m)
{
    std::vector<unsigned char> out;
    // The sizes go first, so two shapes holding the same element bytes still compare unequal.
    appendBytes(out, m.getRows());
    appendBytes(out, m.getCols());
    for (int i = 0; i < m.getRows(); ++i)
        for (int j = 0; j < m.getCols(); ++j)
            appendBytes(out, m(i, j));
    return out;
}

template <class T> std::vector<unsigned char> bitsOf(const VoxelMatrix<T>& v)
{
    std::vector<unsigned char> out;
    appendBytes(out, v.getRows());
    appendBytes(out, v.getCols());
    appendBytes(out, v.getPlanes());
    for (int k = 0; k < v.getPlanes(); ++k)
        for (int i = 0; i < v.getRows(); ++i)
            for (int j = 0; j < v.getCols(); ++j)
                appendBytes(out, v(i, j, k));
    return out;
}

// A smooth field with the odd NaN, infinity and -0 for floating types.
template <class T> T sample(int i, int j, int k, bool specials)
{
    // The coordinates are never negative, so h lies in 0..1008. Specials fall at h 17, 33 and 71,
    // and integer types get h % 200.
    const long h = (i * 7919L + j * 104729L + k * 1299709L) % 1009;
    if constexpr (std::is_floating_point_v<T>) {
        if (specials) {
            if (h == 17) return std::numeric_limits<T>::quiet_NaN();
            if (h == 33) return -T(0);
            if (h == 71) return std::numeric_limits<T>::infinity();
        }
        return static_cast<T>(std::sin(i * 0.1 + j * 0.07) * 50 + k + h * 0.01);
    } else {
        return static_cast<T>(h % 200);
    }
}

template <class T> VoxelMatrix<T> fieldVolume(int rows, int cols, int planes, bool specials)
{
    VoxelMatrix<T> v(rows, cols, planes);
    for (int k = 0; k < planes; ++k)
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                v(i, j, k) = sample<T>(i, j, k, specials);
    return v;
}

template <class T> PixelMatrix<T> fieldMatrix(int rows, int cols, bool specials)
{
    PixelMatrix<T> m(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            m(i, j) = sample<T>(i, j, 3, specials);
    return m;
}

struct Size3 {
    int rows, cols, planes;
};

// Many pieces along each pass, sizes that are no multiple of a piece, and tiny ones.
const std::vector<Size3> volumeSizes = {{90, 61, 40}, {37, 300, 11}, {1, 1, 1},
                                        {2, 3, 1},    {0, 0, 0},     {5, 1, 70}};

template <class T> class LinePassesTyped : public ::testing::Test {
};
// Typed fixture over FloatTypes. The sample specials apply to these types.
TYPED_TEST_SUITE(LinePassesTyped, voxira::optest::FloatTypes);

// The conv of every line of a pass, line by line: the arithmetic the filter keeps.
template <class T> VoxelMatrix<T> gaussianByLines(VoxelMatrix<T> v, const Vector<T>& kernel)
{
    // Reference for the Gaussian volume: in each plane the rows then the columns, then every line
    // along planes, each convolved with one kernel. Float sums depend on this order, so the
    // bitwise comparison holds only if the filter keeps it.
    const int rows = v.getRows(), cols = v.getCols(), planes = v.getPlanes();
    for (int k = 0; k < planes; ++k) {
        for (int i = 0; i < rows; ++i) {
            // swap moves the convolved row into place without a copy.
            Vector<T> w = v[k][i].conv(kernel);
            v[k][i].swap(w);
        }
        for (int j = 0; j < cols; ++j) {
            Vector<T> line(rows);
            for (int i = 0; i < rows; ++i)
                line[i] = v(i, j, k);
            const Vector<T> w = line.conv(kernel);
            for (int i = 0; i < rows; ++i)
                v(i, j, k) = w[i];
        }
    }
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            Vector<T> line(planes);
            for (int k = 0; k < planes; ++k)
                line[k] = v(i, j, k);
            const Vector<T> w = line.conv(kernel);
            for (int k = 0; k < planes; ++k)
                v(i, j, k) = w[k];
        }
    return v;
}

TYPED_TEST(LinePassesTyped, GaussianVolumeAtEveryThreadCount)
{
    using T = TypeParam;
    for (const Size3& s : volumeSizes) {
        SCOPED_TRACE(std::to_string(s.rows) + "x" + std::to_string(s.cols) + "x" +
                     std::to_string(s.planes));
        const VoxelMatrix<T> input = fieldVolume<T>(s.rows, s.cols, s.planes, true);
        GaussianFilter<T> f(T(2));
        const auto results = atEveryThreadCount([&] {
            VoxelMatrix<T> v = input;
            f.apply(v);
            return bitsOf(v);
        });
        // Each later thread count must match the first entry of kThreadCounts byte for byte. The
        // streamed count names any mismatch.
        for (std::size_t t = 1; t < results.size(); ++t)
            EXPECT_TRUE(results[t] == results[0]) << voxira::testing::kThreadCounts[t];
        // The reference uses the filter's row kernel for all three axes, and the comparison
        // includes the NaN, infinity and -0 inputs.
        EXPECT_TRUE(results[0] == bitsOf(gaussianByLines(input, f.getRowKernel())));
    }
}

TYPED_TEST(LinePassesTyped, SeparableMaskedAndPlanarAtEveryThreadCount)
{
    using T = TypeParam;
    SeparableFilter<T> f;
    Vector<T> a(3), b(5);
    // Kernels [1, 2, 1] on i and k, and (1..5)/7 on j, with divisor 3. The pixel pass runs first
    // without masks.
    a[0] = T(1), a[1] = T(2), a[2] = T(1);
    for (int t = 0; t < 5; ++t)
        b[t] = T(t + 1) / T(7);
    f.setKernelI(a);
    f.setKernelJ(b);
    f.setKernelK(a);
    f.setDivisor(T(3));

    const PixelMatrix<T> image = fieldMatrix<T>(300, 257, true);
    expectSameAtEveryThreadCount([&] {
        PixelMatrix<T> m = image;
        f.apply(m);
        return bitsOf(m);
    });

    const VoxelMatrix<T> volume = fieldVolume<T>(70, 45, 23, true);
    VoxelMatrix<T> voxelMask(70, 45, 25);
    PixelMatrix<T> pixelMask(300, 257);
    for (int k = 0; k < 25; ++k)
        for (int i = 0; i < 70; ++i)
            for (int j = 0; j < 45; ++j)
                voxelMask(i, j, k) = T((i + j + k) % 4 != 0);
    // Pixel mask elements are 0 where i * j % 5 == 1 and 1 elsewhere.
    for (int i = 0; i < 300; ++i)
        for (int j = 0; j < 257; ++j)
            pixelMask(i, j) = T((i * j) % 5 != 1);
    // Both mask bases provide setMask, so each call names its base to set the pixel and the voxel
    // mask apart.
    f.MaskPixelMatrixProcessing<T>::setMask(&pixelMask);
    f.MaskVoxelMatrixProcessing<T>::setMask(&voxelMask);
    expectSameAtEveryThreadCount([&] {
        PixelMatrix<T> m = image;
        f.apply(m);
        return bitsOf(m);
    });
    expectSameAtEveryThreadCount([&] {
        VoxelMatrix<T> v = volume;
        f.apply(v);
        return bitsOf(v);
    });
}

// One plane a step, then one row a step: at one thread every step is reported in order; at
// any count the reports rise to the total.
TEST(LinePassesProgress, SeparableVolumeProgressAtEveryThreadCount)
{
    const VoxelMatrix<float> input = fieldVolume<float>(90, 61, 40, false);
    GaussianFilter<float> f(2.0f);
    // 151 row-and-column lines per plane over 40 planes (6040), then 61 lines per row over 90 rows
    // (5490), for 11530 in all.
    const unsigned int total = (90 + 61) * 40 + 90 * 61;
    const auto events = atEveryThreadCount([&] {
        Recorder r;
        f.attach(&r);
        VoxelMatrix<float> v = input;
        f.apply(v);
        f.detach(&r);
        return r.events;
    });
    std::vector<std::string> sequential{"started"};
    for (unsigned int p = 1; p <= 40; ++p)
        sequential.push_back(std::to_string(151 * p) + "/" + std::to_string(total));
    for (unsigned int r = 1; r <= 90; ++r)
        sequential.push_back(std::to_string(151 * 40 + 61 * r) + "/" + std::to_string(total));
    sequential.push_back("finished");
    // Only the first thread count is held to the exact sequence. The loop below checks the weaker
    // rules for every count.
    EXPECT_EQ(events[0], sequential);
    for (const auto& e : events) {
        ASSERT_GE(e.size(), 3u);
        EXPECT_EQ(e.front(), "started");
        EXPECT_EQ(e.back(), "finished");
        EXPECT_EQ(e[e.size() - 2], std::to_string(total) + "/" + std::to_string(total));
        unsigned long last = 0;
        // stoul reads the count before the '/'. Reports must rise strictly between "started" and
        // "finished".
        for (std::size_t k = 1; k + 1 < e.size(); ++k) {
            const unsigned long done = std::stoul(e[k]);
            EXPECT_GT(done, last);
            last = done;
        }
    }
}

TYPED_TEST(LinePassesTyped, DericheAndMagnitudeAtEveryThreadCount)
{
    using T = TypeParam;
    for (const Size3& s : {Size3{310, 250, 1}, Size3{1, 1, 1}, Size3{2, 700, 1}}) {
        SCOPED_TRACE(s.rows);
        const PixelMatrix<T> image = fieldMatrix<T>(s.rows, s.cols, true);
        DericheGradient<T> d(T(0.7));
        expectSameAtEveryThreadCount([&] {
            PixelMatrix<T> a = image, b = image, c = image;
            d.gradient1(a);
            d.gradient2(b);
            // gradient1, gradient2 and apply each run on their own copy. Their bytes are joined,
            // so one comparison covers all three.
            d.apply(c);
            std::vector<unsigned char> out = bitsOf(a);
            const auto bb = bitsOf(b), cb = bitsOf(c);
            out.insert(out.end(), bb.begin(), bb.end());
            out.insert(out.end(), cb.begin(), cb.end());
            return out;
        });
    }
}

// Every interior row of the thinning depends on its two neighbours alone: the middle row of
// the three-row window around it gives the reference.
TYPED_TEST(LinePassesTyped, SuppressNonMaximaAtEveryThreadCount)
{
    using T = TypeParam;
    for (const Size3& s : {Size3{500, 200, 1}, Size3{1, 5, 1}, Size3{2, 3, 1}, Size3{333, 7, 1}}) {
        SCOPED_TRACE(s.rows);
        PixelMatrix<T> gx = fieldMatrix<T>(s.rows, s.cols, true);
        PixelMatrix<T> gy(s.rows, s.cols);
        for (int i = 0; i < s.rows; ++i)
            for (int j = 0; j < s.cols; ++j)
                gy(i, j) = (i + j) % 9 == 0 ? T(0) : sample<T>(j, i, 1, true) - gx(i, j);
        const auto results = atEveryThreadCount([&] {
            PixelMatrix<T> m = gx;
            suppressNonMaxima(m, gy);
            return bitsOf(m);
        });
        for (std::size_t t = 1; t < results.size(); ++t)
            EXPECT_TRUE(results[t] == results[0]) << voxira::testing::kThreadCounts[t];

        PixelMatrix<T> reference = gx;
        for (int i = 0; i < s.rows; ++i) {
            // The window start: rows 0..2 for the first row, the last three rows for the last row,
            // otherwise centred. For 500 rows, row 499 uses rows 497..499 and takes window row 2.
            const int r0 = i == 0 ? 0 : i + 1 == s.rows ? i - 2 : i - 1;
            // With fewer than three rows no window fits. The whole matrix is thinned once below as
            // its own reference.
            if (s.rows < 3) break;
            PixelMatrix<T> wx(3, s.cols), wy(3, s.cols);
            for (int w = 0; w < 3; ++w)
                for (int j = 0; j < s.cols; ++j) {
                    wx(w, j) = gx(r0 + w, j);
                    wy(w, j) = gy(r0 + w, j);
                }
            // Thinning only the three-row copy shows a row's result depends on no rows beyond the
            // window.
            suppressNonMaxima(wx, wy);
            for (int j = 0; j < s.cols; ++j)
                reference(i, j) = wx(i - r0, j);
        }
        if (s.rows < 3) suppressNonMaxima(reference, gy);
        EXPECT_TRUE(results[0] == bitsOf(reference));
    }
}

TYPED_TEST(LinePassesTyped, IsotropyAtEveryThreadCount)
{
    using T = TypeParam;
    // Includes volumes with zero rows and with zero columns, alongside 40 x 70 x 9.
    for (const Size3& s : {Size3{40, 70, 9}, Size3{1, 1, 1}, Size3{0, 3, 2}, Size3{3, 0, 2}}) {
        VoxelMatrix<T> input(s.rows, s.cols, s.planes);
        for (int k = 0; k < s.planes; ++k)
            for (int i = 0; i < s.rows; ++i)
                for (int j = 0; j < s.cols; ++j)
                    input(i, j, k) = (i * j + k) % 7 == 0    ? T(0)
                                     : (i + k) % 11 == 0     ? -T(0)
                                     : (i + j + k) % 97 == 0 ? std::numeric_limits<T>::quiet_NaN()
                                                             : T((i * 3 + j * 5 + k) % 13);
        for (const int radius : {1, 2})
            for (const int mode : {0, 1}) {
                SCOPED_TRACE(std::to_string(s.rows) + " r" + std::to_string(radius) + " m" +
                             std::to_string(mode));
                IsotropyFilter<T> f;
                f.setRadius(radius);
                f.setMode(mode);
                expectSameAtEveryThreadCount([&] {
                    VoxelMatrix<T> v = input;
                    f.apply(v);
                    return bitsOf(v);
                });
            }
    }
}


// A cancel request stops the sweeps within a piece: the volume keeps its values and no end is
// reported; at one thread the steps stop where the request was made, as in one sweep.
TEST(LinePassesProgress, IsotropyCancelAtEveryThreadCount)
{
    // 70 columns by 9 planes gives 630 lines. The cancels come after 1, 40 and 300 of them.
    const VoxelMatrix<double> input = fieldVolume<double>(40, 70, 9, false);
    for (const unsigned int at : {1u, 40u, 300u}) {
        SCOPED_TRACE(at);
        const auto events = atEveryThreadCount([&] {
            IsotropyFilter<double> f;
            CancelFrom recorder(at);
            f.attach(&recorder);
            VoxelMatrix<double> v = input;
            f.apply(v);
            // The volume is checked inside the run, so it must keep its bits at every thread
            // count.
            EXPECT_TRUE(bitsOf(v) == bitsOf(input));
            return recorder.events;
        });
        // At the first thread count the events match a single sweep cut at the cancelling step:
        // "started" plus at reports.
        std::vector<std::string> expected = voxira::optest::steps(70 * 9, false);
        expected.resize(at + 1);
        EXPECT_EQ(events[0], expected);
        // At any count the run starts, and no finish is reported after a cancel.
        for (const auto& e : events) {
            EXPECT_EQ(e.front(), "started");
            EXPECT_NE(e.back(), "finished");
        }
    }
}

struct ResizeCase {
    const char* name;
    Size3 from, to;
    int mode;
    bool prefilter;
};

TYPED_TEST(LinePassesTyped, VolumeResizeAtEveryThreadCount)
{
    using T = TypeParam;
    const std::vector<ResizeCase> cases = {
        {"shrink nearest", {37, 50, 29}, {20, 31, 13}, 0, true},
        {"shrink linear", {37, 50, 29}, {20, 31, 13}, 1, false},
        {"enlarge nearest", {37, 50, 29}, {60, 70, 45}, 0, true},
        {"enlarge linear", {37, 50, 29}, {60, 70, 45}, 1, true},
        {"mixed linear", {37, 50, 29}, {60, 20, 45}, 1, true},
        {"one voxel", {1, 1, 1}, {3, 2, 5}, 1, true},
    };
    for (const ResizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const VoxelMatrix<T> input = fieldVolume<T>(c.from.rows, c.from.cols, c.from.planes, true);
        VolumeResize<T> op;
        Vector<int> size(3);
        size[0] = c.to.rows, size[1] = c.to.cols, size[2] = c.to.planes;
        op.setSize(size);
        op.setMode(c.mode);
        op.setPrefilter(c.prefilter);
        const auto results = atEveryThreadCount([&] {
            Recorder r;
            op.attach(&r);
            VoxelMatrix<T> v = input;
            op.apply(v);
            op.detach(&r);
            return std::make_pair(bitsOf(v), r.events);
        });
        for (std::size_t t = 1; t < results.size(); ++t) {
            EXPECT_TRUE(results[t].first == results[0].first) << voxira::testing::kThreadCounts[t];
            // Counts may report different intermediate steps. They must agree on whether any step
            // came, and on the last step before the end.
            EXPECT_EQ(results[t].second.size() > 1, results[0].second.size() > 1);
            if (results[t].second.size() > 1) {
                EXPECT_EQ(results[t].second[results[t].second.size() - 2],
                          results[0].second[results[0].second.size() - 2]);
            }
        }
        // One step per old plane, then one per new row; the mixed form reports through copies
        // without monitors.
        if (std::string(c.name) != "mixed linear") {
            // For example, a shrink from 29 planes to 20 rows gives 49 steps.
            const unsigned int total = static_cast<unsigned int>(c.from.planes + c.to.rows);
            EXPECT_EQ(results[0].second, voxira::optest::steps(total));
        }
    }
}

TYPED_TEST(LinePassesTyped, MatrixResizeAtEveryThreadCount)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        int rows, cols, newRows, newCols, mode;
        bool prefilter;
    };
    for (const Case& c :
         {Case{"shrink nearest", 300, 410, 170, 99, 0, true},
          Case{"shrink linear", 300, 410, 170, 99, 1, false},
          Case{"enlarge linear", 150, 210, 301, 509, 1, false},
          Case{"enlarge nearest", 150, 210, 301, 509, 0, false},
          Case{"mixed", 150, 410, 301, 99, 1, true}, Case{"tiny", 1, 2, 3, 3, 1, false}}) {
        SCOPED_TRACE(c.name);
        const PixelMatrix<T> input = fieldMatrix<T>(c.rows, c.cols, true);
        MatrixResize<T> op;
        Vector<int> size(2);
        size[0] = c.newRows, size[1] = c.newCols;
        op.setSize(size);
        op.setMode(c.mode);
        op.setPrefilter(c.prefilter);
        expectSameAtEveryThreadCount([&] {
            PixelMatrix<T> m = input;
            op.apply(m);
            return bitsOf(m);
        });
    }
}

TEST(LinePassesHalve, HalveAtEveryThreadCountAndCancelled)
{
    // A 1 x 9 input halves to zero rows, and 0 x 0 stays empty.
    for (const Size3& s : {Size3{301, 513, 1}, Size3{1, 9, 1}, Size3{3, 3, 1}, Size3{0, 0, 1}}) {
        SCOPED_TRACE(s.rows);
        PixelMatrix<unsigned char> input(s.rows, s.cols);
        for (int i = 0; i < s.rows; ++i)
            for (int j = 0; j < s.cols; ++j)
                input(i, j) = static_cast<unsigned char>((i * 31 + j * 17 + i * j) % 256);
        const auto results = atEveryThreadCount([&] {
            PixelMatrix<unsigned char> m = input;
            MatrixResize<float> op;
            op.halve(m);
            return bitsOf(m);
        });
        for (std::size_t t = 1; t < results.size(); ++t)
            EXPECT_TRUE(results[t] == results[0]) << voxira::testing::kThreadCounts[t];
        // Each output is the floored mean of a 2 x 2 block. An odd last row or column is dropped,
        // so 301 x 513 gives 150 x 256.
        PixelMatrix<unsigned char> expected(s.rows / 2, s.cols / 2);
        for (int t = 0; t < s.rows / 2; ++t)
            for (int k = 0; k < s.cols / 2; ++k)
                expected(t, k) = static_cast<unsigned char>(
                    (input(2 * t, 2 * k) + input(2 * t, 2 * k + 1) + input(2 * t + 1, 2 * k) +
                     input(2 * t + 1, 2 * k + 1)) >>
                    2);
        EXPECT_TRUE(results[0] == bitsOf(expected));

        // Cancelled before the first row: every row keeps the start of its own values.
        expectSameAtEveryThreadCount([&] {
            PixelMatrix<unsigned char> m = input;
            MatrixResize<float> op;
            voxira::testing::ProgressRecorder r;
            // Cancelling at the start must give exactly "started" then "canceled". Each element m
            // keeps equals input at the same position.
            r.cancelOnStart = true;
            op.attach(&r);
            op.halve(m);
            EXPECT_EQ(r.events, (std::vector<std::string>{"started", "canceled"}));
            for (int t = 0; t < m.getRows(); ++t)
                for (int k = 0; k < m.getCols(); ++k)
                    EXPECT_EQ(m(t, k), input(t, k));
            return bitsOf(m);
        });
    }
}

template <class T> class LinePassesExpansion : public ::testing::Test {
};
// Typed over ProcessingTypes, which includes more than the float types above.
TYPED_TEST_SUITE(LinePassesExpansion, voxira::optest::ProcessingTypes);

TYPED_TEST(LinePassesExpansion, HistogramExpansionAtEveryThreadCount)
{
    using T = TypeParam;
    for (const Size3& s : {Size3{60, 50, 40}, Size3{1, 1, 1}, Size3{2, 1, 1}, Size3{3, 1, 2}}) {
        SCOPED_TRACE(s.rows);
        const VoxelMatrix<T> input = fieldVolume<T>(s.rows, s.cols, s.planes, false);
        VolumeHistogramExpansion<T> op;
        // The same range is used for every size, including single-voxel and two-row volumes.
        op.setRange(T(3), T(250));
        expectSameAtEveryThreadCount([&] {
            VoxelMatrix<T> v = input;
            op.apply(v);
            return bitsOf(v);
        });
    }
}

TEST(LinePassesExpansion, ColormapExpansionAtEveryThreadCount)
{
    // i ^ 0x5a gives 256 distinct grey entries. The 200-entry colour map leaves source bytes
    // 200..255 outside it.
    Colormap grey(256), colours(200);
    for (int i = 0; i < 256; ++i)
        grey.getRed()[i] = grey.getGreen()[i] = grey.getBlue()[i] =
            static_cast<unsigned char>(i ^ 0x5a);
    for (int i = 0; i < 200; ++i) {
        colours.getRed()[i] = static_cast<unsigned char>(i * 3);
        colours.getGreen()[i] = static_cast<unsigned char>(255 - i);
        colours.getBlue()[i] = static_cast<unsigned char>(i * 7);
    }
    for (const int depth : {8, 24, 32})
        for (const Size3& s : {Size3{300, 701, 1}, Size3{1, 1, 1}, Size3{2, 3, 1}}) {
            SCOPED_TRACE(std::to_string(depth) + " " + std::to_string(s.rows));
            // The Image constructor takes columns before rows. The source is 8 bits per pixel.
            Image source(s.cols, s.rows, 8);
            for (int k = 0; k < source.getSize(); ++k)
                source.getData()[k] = static_cast<unsigned char>((k * 37 + k / 5) % 256);
            source.setColormap(depth == 8 ? grey : colours);
            ColormapExpansion op;
            op.setTargetDepth(depth);
            const auto results = atEveryThreadCount([&] {
                Image result;
                op.apply(result, source);
                const unsigned char* d = result.getData();
                return std::vector<unsigned char>(d, d + result.getSize());
            });
            for (std::size_t t = 1; t < results.size(); ++t)
                EXPECT_TRUE(results[t] == results[0]) << voxira::testing::kThreadCounts[t];
            // One, three or four bytes per output pixel for depths 8, 24 and 32.
            const int bpp = depth / 8;
            ASSERT_EQ(results[0].size(), static_cast<std::size_t>(s.rows * s.cols * bpp));
            const Colormap& map = depth == 8 ? grey : colours;
            for (int k = 0; k < s.rows * s.cols; ++k) {
                int v = source.getData()[k];
                // A byte past the map size is expected to use entry 0. For example, 230 with the
                // 200-entry map reads entry 0.
                if (v >= map.getSize()) v = 0;
                // Byte 0 of each pixel is checked against red. With more than one byte, byte 2 is
                // checked against blue.
                ASSERT_EQ(results[0][k * bpp], map.getRed()[v]) << k;
                if (bpp > 1) {
                    ASSERT_EQ(results[0][k * bpp + 2], map.getBlue()[v]) << k;
                }
            }
        }
}

} // namespace linepasses
