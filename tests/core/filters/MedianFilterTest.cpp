#include "core/filters/MedianFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "core/filters/MedianNetworks.h"
#include "tests/core/filters/FilterTestSupport.h"
#include "tests/core/linalg/MatrixTestSupport.h"
#include "tests/support/ThreadCounts.h"

using namespace voxira;
using namespace voxira::filtertest;

namespace {

template <class T> class MedianFilterTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(MedianFilterTyped, FilterTypes);
using FloatTypes = ::testing::Types<float, double, long double>;
template <class T> class MedianFilterFloating : public ::testing::Test {
};
TYPED_TEST_SUITE(MedianFilterFloating, FloatTypes);

// A median filter of the given half-width and iteration count.
template <class T> struct Median : MedianFilter<T> {
    explicit Median(int r, int iterations = 1)
    {
        this->setRadius(r);
        this->setIterations(iterations);
    }
};

template <class T> PixelMatrix<T> filtered(PixelMatrix<T> m, int r, int iterations = 1)
{
    Median<T>(r, iterations).apply(m);
    return m;
}

template <class T> VoxelMatrix<T> filtered(VoxelMatrix<T> v, int r, int iterations = 1)
{
    Median<T>(r, iterations).apply(v);
    return v;
}

// The median of every full cube, found by sorting its values; border voxels copied.
template <class T> VoxelMatrix<T> referenceSorted(const VoxelMatrix<T>& v, int r)
{
    VoxelMatrix<T> out(v);
    for (int k = r; k < v.getPlanes() - r; ++k)
        for (int i = r; i < v.getRows() - r; ++i)
            for (int j = r; j < v.getCols() - r; ++j) {
                std::vector<T> w;
                for (int p = k - r; p <= k + r; ++p)
                    for (int a = i - r; a <= i + r; ++a)
                        for (int b = j - r; b <= j + r; ++b)
                            w.push_back(v(a, b, p));
                std::sort(w.begin(), w.end());
                out(i, j, k) = w[(w.size() - 1) / 2];
            }
    return out;
}

template <class T> PixelMatrix<T> referenceSorted(const PixelMatrix<T>& m, int r)
{
    VoxelMatrix<T> v(m.getRows(), m.getCols(), 1);
    v[0] = m;
    // A single plane has no full cube; take the squares one plane deep instead.
    PixelMatrix<T> out(m);
    for (int i = r; i < m.getRows() - r; ++i)
        for (int j = r; j < m.getCols() - r; ++j) {
            std::vector<T> w;
            for (int a = i - r; a <= i + r; ++a)
                for (int b = j - r; b <= j + r; ++b)
                    w.push_back(m(a, b));
            std::sort(w.begin(), w.end());
            out(i, j) = w[(w.size() - 1) / 2];
        }
    return out;
}

// The window of numbered cells written out plainly: values enter column by column (plane by
// plane, row by row within a column), each moved by strict comparisons from the place its
// cell held, between bounds at the infinities.
template <class T> class CellWindow {
public:
    explicit CellWindow(int size) : size_(size) {}
    void reset()
    {
        value_.assign(size_ + 2, std::numeric_limits<T>::infinity());
        cell_.assign(size_ + 2, 0);
        value_[0] = -std::numeric_limits<T>::infinity();
        where_.resize(size_ + 2);
        for (int j = 0; j < size_ + 2; ++j)
            where_[j] = j;
    }
    void put(int c, T x)
    {
        int i = where_[c];
        while (x > value_[i + 1]) {
            value_[i] = value_[i + 1];
            cell_[i] = cell_[i + 1];
            --where_[cell_[i]];
            ++i;
        }
        while (x < value_[i - 1]) {
            value_[i] = value_[i - 1];
            cell_[i] = cell_[i - 1];
            ++where_[cell_[i]];
            --i;
        }
        value_[i] = x;
        cell_[i] = c;
        where_[c] = i;
    }
    T median() const { return value_[(size_ + 1) / 2]; }

private:
    int size_;
    std::vector<T> value_;
    std::vector<int> cell_;
    std::vector<int> where_;
};

template <class T> VoxelMatrix<T> referenceCells(const VoxelMatrix<T>& v, int r)
{
    const int side = 2 * r + 1;
    const int size = side * side * side;
    VoxelMatrix<T> out(v);
    CellWindow<T> window(size);
    for (int z = r; z < v.getPlanes() - r; ++z)
        for (int y = r; y < v.getRows() - r; ++y) {
            window.reset();
            int l = 0;
            for (int c = 0; c < v.getCols(); ++c) {
                if (l == size) l = 0;
                for (int p = z - r; p <= z + r; ++p)
                    for (int i = y - r; i <= y + r; ++i)
                        window.put(++l, v(i, c, p));
                if (c >= 2 * r) out(y, c - r, z) = window.median();
            }
        }
    return out;
}

template <class T> PixelMatrix<T> referenceCells(const PixelMatrix<T>& m, int r)
{
    const int side = 2 * r + 1;
    const int size = side * side;
    PixelMatrix<T> out(m);
    CellWindow<T> window(size);
    for (int y = r; y < m.getRows() - r; ++y) {
        window.reset();
        int l = 0;
        for (int c = 0; c < m.getCols(); ++c) {
            if (l == size) l = 0;
            for (int i = y - r; i <= y + r; ++i)
                window.put(++l, m(i, c));
            if (c >= 2 * r) out(y, c - r) = window.median();
        }
    }
    return out;
}

template <class T> std::vector<std::string> eventsOf(MedianFilter<T>& f, PixelMatrix<T>& m)
{
    ProgressRecorder recorder;
    f.attach(&recorder);
    f.apply(m);
    f.detach(&recorder);
    return recorder.events;
}

template <class T> std::vector<std::string> eventsOf(MedianFilter<T>& f, VoxelMatrix<T>& v)
{
    ProgressRecorder recorder;
    f.attach(&recorder);
    f.apply(v);
    f.detach(&recorder);
    return recorder.events;
}

} // namespace

TEST(MedianFilter, Defaults)
{
    MedianFilter<double> f;
    EXPECT_EQ(f.getRadius(), 1);
    EXPECT_EQ(f.getIterations(), 1);
    EXPECT_FALSE(f.isBallModeAllowed());
    f.setBallMode(false);
    EXPECT_TRUE(voxira::test::throwsWith<ProgramError>(
        [&] { f.setBallMode(true); }, "void NeighbourhoodFilter::setBallMode(const bool)",
        "This filter does not accept ball mode"));
}

TYPED_TEST(MedianFilterTyped, SmallMatrices)
{
    using T = TypeParam;
    // Half-width 0: every element is its own median.
    PixelMatrix<T> m = randomMatrix<T>(4, 3, lowSample<T>(9), 9, 1);
    const PixelMatrix<T> m0 = m;
    Median<T> zero(0);
    EXPECT_EQ(eventsOf(zero, m), progressRange(1, 4, 1, 4));
    EXPECT_TRUE(sameMatrix(m, m0));

    // Only the centre of a 3 x 3 matrix changes.
    m = matrixOf<T>({{1, 8, 3}, {9, 2, 7}, {4, 6, 5}});
    Median<T> one(1);
    EXPECT_EQ(eventsOf(one, m), progressEvents({1}, 1));
    EXPECT_TRUE(sameMatrix(m, matrixOf<T>({{1, 8, 3}, {9, 5, 7}, {4, 6, 5}})));

    // Five rows and four columns: rows 1 to 3, columns 1 and 2 are filtered.
    const PixelMatrix<T> tall =
        matrixFrom<T>(5, 4, [](int i, int j) { return (7 * i + 3 * j) % 10; });
    m = tall;
    EXPECT_EQ(eventsOf(one, m), progressEvents({1, 2, 3}, 3));
    EXPECT_TRUE(sameMatrix(m, referenceSorted(tall, 1)));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m(i, 0), tall(i, 0));
        EXPECT_EQ(m(i, 3), tall(i, 3));
    }
}

TYPED_TEST(MedianFilterTyped, RepeatedValues)
{
    using T = TypeParam;
    EXPECT_EQ(filtered(matrixOf<T>({{1, 5, 5}, {1, 5, 5}, {1, 5, 5}}), 1)(1, 1), T(5));
    EXPECT_EQ(filtered(matrixOf<T>({{0, 0, 9}, {0, 0, 9}, {0, 9, 9}}), 1)(1, 1), T(0));
    EXPECT_EQ(filtered(matrixOf<T>({{1, 1, 1}, {1, 1, 1}, {1, 1, 100}}), 1)(1, 1), T(1));
}

TEST(MedianFilter, ValuesAtTheBoundsOrderLikeOthers)
{
    const unsigned int top = 4294967295u;
    PixelMatrix<unsigned int> u = matrixOf<unsigned int>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    u(0, 0) = u(0, 1) = u(0, 2) = u(1, 0) = u(1, 1) = top;
    EXPECT_EQ(filtered(u, 1)(1, 1), top);
    PixelMatrix<int> s = matrixOf<int>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    s(0, 0) = s(0, 1) = s(0, 2) = s(1, 0) = s(1, 1) = std::numeric_limits<int>::min();
    EXPECT_EQ(filtered(s, 1)(1, 1), std::numeric_limits<int>::min());
    const double big = std::numeric_limits<double>::max();
    PixelMatrix<double> d = matrixOf<double>({{big, big, big}, {big, big, 1}, {2, 3, 4}});
    EXPECT_EQ(filtered(d, 1)(1, 1), big);
}

TYPED_TEST(MedianFilterFloating, InfinitiesOrderLikeOthers)
{
    using T = TypeParam;
    const T inf = std::numeric_limits<T>::infinity();
    PixelMatrix<T> m = matrixOf<T>({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
    m(0, 0) = m(0, 1) = m(1, 0) = m(1, 1) = m(2, 0) = inf;
    PixelMatrix<T> out = filtered(m, 1);
    EXPECT_EQ(out(1, 1), inf);
    EXPECT_EQ(out(1, 2), T(10));
    m(0, 0) = m(0, 1) = m(1, 0) = m(1, 1) = m(2, 0) = -inf;
    m(2, 1) = std::numeric_limits<T>::quiet_NaN(); // the window order then decides
    EXPECT_TRUE(sameMatrix(filtered(m, 1), referenceCells(m, 1)));
}

TYPED_TEST(MedianFilterTyped, SmallVolumes)
{
    using T = TypeParam;
    VoxelMatrix<T> cube =
        makeVolume<T>(3, 3, 3, [](int i, int j, int k) { return (5 * i + 7 * j + 11 * k) % 27; });
    const VoxelMatrix<T> cube0 = cube;
    Median<T> one(1);
    EXPECT_EQ(eventsOf(one, cube), progressEvents({1}, 9));
    EXPECT_TRUE(sameVolume(cube, referenceSorted(cube0, 1)));

    const VoxelMatrix<T> box =
        makeVolume<T>(4, 5, 6, [](int i, int j, int k) { return (3 * i + 5 * j + 7 * k) % 11; });
    VoxelMatrix<T> v = box;
    EXPECT_EQ(eventsOf(one, v), progressRange(1, 8, 1, 24));
    EXPECT_TRUE(sameVolume(v, referenceSorted(box, 1)));
}

TYPED_TEST(MedianFilterTyped, DataTooSmallOrNegativeRadius)
{
    using T = TypeParam;
    const PixelMatrix<T> narrow = randomMatrix<T>(10, 2, lowSample<T>(9), 9, 2);
    const VoxelMatrix<T> thin = randomVolume<T>(5, 5, 2, lowSample<T>(9), 9, 3);
    const PixelMatrix<T> square = randomMatrix<T>(5, 5, lowSample<T>(9), 9, 4);
    Median<T> one(1);
    Median<T> negative(-1);
    Median<T> huge(std::numeric_limits<int>::max());
    PixelMatrix<T> m = narrow;
    EXPECT_EQ(eventsOf(one, m), progressEvents({}, 0));
    EXPECT_TRUE(sameMatrix(m, narrow));
    VoxelMatrix<T> v = thin;
    EXPECT_EQ(eventsOf(one, v), progressEvents({}, 0));
    EXPECT_TRUE(sameVolume(v, thin));
    m = square;
    EXPECT_EQ(eventsOf(negative, m), progressEvents({}, 0));
    EXPECT_EQ(eventsOf(huge, m), progressEvents({}, 0));
    EXPECT_TRUE(sameMatrix(m, square));
    v = thin;
    EXPECT_EQ(eventsOf(negative, v), progressEvents({}, 0));
    EXPECT_TRUE(sameVolume(v, thin));
}

TYPED_TEST(MedianFilterTyped, Iterations)
{
    using T = TypeParam;
    const PixelMatrix<T> m0 = randomMatrix<T>(9, 8, lowSample<T>(50), 50, 5);
    const VoxelMatrix<T> v0 = randomVolume<T>(6, 7, 5, lowSample<T>(50), 50, 6);

    Median<T> twice(1, 2);
    PixelMatrix<T> m = m0;
    EXPECT_TRUE(eventsOf(twice, m).empty());
    EXPECT_TRUE(sameMatrix(m, filtered(filtered(m0, 1), 1)));
    VoxelMatrix<T> v = v0;
    EXPECT_TRUE(eventsOf(twice, v).empty());
    EXPECT_TRUE(sameVolume(v, filtered(filtered(v0, 1), 1)));
    // The border keeps its values over the passes.
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(m(0, j), m0(0, j));
        EXPECT_EQ(m(8, j), m0(8, j));
    }

    for (int count : {0, -3}) {
        Median<T> none(1, count);
        m = m0;
        v = v0;
        EXPECT_TRUE(eventsOf(none, m).empty());
        EXPECT_TRUE(eventsOf(none, v).empty());
        EXPECT_TRUE(sameMatrix(m, m0));
        EXPECT_TRUE(sameVolume(v, v0));
    }
}

TEST(MedianFilter, VolumeKeepsItsCalibration)
{
    VoxelMatrix<double> v = randomVolume<double>(4, 4, 4, 0, 9, 7);
    VoxelCalibration calibration;
    Vector<float> size(3);
    size[0] = 0.5f;
    size[1] = 2.0f;
    size[2] = 3.0f;
    calibration.setVoxelSize(size);
    v.setVoxelCalibration(calibration);
    Median<double>(1).apply(v);
    EXPECT_EQ(v.getVoxelCalibration().getVoxelSize()[2], 3.0f);
}

// Random data against the sorted neighbourhoods.
TYPED_TEST(MedianFilterTyped, MatchesTheReferenceOnRandomData)
{
    using T = TypeParam;
    unsigned seed = 90;
    for (int r : {1, 2, 3, 5})
        for (int high : {3, 1000}) {
            const PixelMatrix<T> m = randomMatrix<T>(11, 13, lowSample<T>(high), high, ++seed);
            ASSERT_TRUE(sameMatrix(filtered(m, r), referenceSorted(m, r))) << "radius " << r;
            const VoxelMatrix<T> v = randomVolume<T>(8, 9, 7, lowSample<T>(high), high, ++seed);
            ASSERT_TRUE(sameVolume(filtered(v, r), referenceSorted(v, r))) << "radius " << r;
        }
}

// NaN and signed zeros among the values: the medians of the numbered window, whatever
// mixture of rows holds them.
TYPED_TEST(MedianFilterFloating, AmbiguousValuesFollowTheCellWindow)
{
    using T = TypeParam;
    std::mt19937 engine(17);
    std::uniform_int_distribution<int> pick(0, 99);
    auto value = [&](int nanPercent) {
        const int p = pick(engine);
        if (p < nanPercent) return std::numeric_limits<T>::quiet_NaN();
        if (p < 30) return T(-0.0);
        if (p < 45) return T(0.0);
        return static_cast<T>(p % 7 - 3);
    };
    for (int nanPercent : {0, 2, 10})
        for (int r : {1, 2}) {
            // Some rows clean, some not: the rows whose neighbourhoods hold neither take the
            // plain path.
            PixelMatrix<T> m = matrixFrom<T>(12, 10, [&](int i, int) {
                return i % 4 == 0 ? value(nanPercent) : static_cast<T>(pick(engine) % 5 + 1);
            });
            ASSERT_TRUE(sameMatrix(filtered(m, r), referenceCells(m, r)));
            const VoxelMatrix<T> v =
                makeVolume<T>(7, 8, 6, [&](int, int, int) { return value(nanPercent); });
            ASSERT_TRUE(sameVolume(filtered(v, r), referenceCells(v, r)));
        }
}

// Rows with even and odd numbers of medians (the networks take pixels in pairs) and integer
// values spanning 256 (the column histograms) or 257 values (the sorted columns), at either
// bound of the type: every path against the sorted neighbourhoods.
TYPED_TEST(MedianFilterTyped, EveryPathMatchesTheReferenceAtTheTypesBounds)
{
    using T = TypeParam;
    using limits = std::numeric_limits<T>;
    unsigned seed = 300;
    for (const bool top : {false, true})
        for (const long long span : {3LL, 256LL, 257LL}) {
            const long double first =
                top ? static_cast<long double>(limits::max()) - (span - 1) : limits::lowest();
            for (int r : {1, 2, 3, 6})
                for (int cols : {4 * r + 6, 4 * r + 7}) {
                    std::mt19937 engine(++seed);
                    std::uniform_int_distribution<long long> d(0, span - 1);
                    const PixelMatrix<T> m = matrixFrom<T>(2 * r + 4, cols, [&](int, int) {
                        return first + static_cast<long double>(d(engine));
                    });
                    ASSERT_TRUE(sameMatrix(filtered(m, r), referenceSorted(m, r)))
                        << "radius " << r << ", span " << span << ", cols " << cols;
                }
        }
}

// Bit slices: 64 windows of zeros and ones at once, lower and higher as and and or.
struct ZeroOneSlice {
    std::uint64_t bits;
};
ZeroOneSlice lower(ZeroOneSlice a, ZeroOneSlice b)
{
    return {a.bits & b.bits};
}
ZeroOneSlice higher(ZeroOneSlice a, ZeroOneSlice b)
{
    return {a.bits | b.bits};
}

// The 0-1 principle: a comparator network that gives the median of every window of zeros and
// ones gives the median of every window. Each network runs on one pixel pair of every such
// window, its left pixel taking the window, the right pixel's extra column all ones.
template <int K> void checkEveryZeroOneWindow()
{
    namespace net = voxira::detail::median;
    constexpr int n = K * K;
    constexpr int r = K / 2;
    constexpr std::size_t columns = 1 + r + 1; // pairs + r, with one pair
    std::vector<ZeroOneSlice> even(K * columns), odd(K * columns), merged(10 * columns);
    std::vector<ZeroOneSlice*> e(K), o(K), next(K), m(10);
    for (int k = 0; k < K; ++k) {
        e[k] = &even[k * columns];
        o[k] = &odd[k * columns];
        next[k] = e[k] + 1;
    }
    for (int i = 0; i < 10; ++i)
        m[i] = &merged[i * columns];
    const std::uint64_t lanes[6] = {0xaaaaaaaaaaaaaaaaULL, 0xccccccccccccccccULL,
                                    0xf0f0f0f0f0f0f0f0ULL, 0xff00ff00ff00ff00ULL,
                                    0xffff0000ffff0000ULL, 0xffffffff00000000ULL};
    for (std::uint64_t word = 0; word < (std::uint64_t(1) << (n - 6)); ++word) {
        // Input w (column w / K, row w % K) of window 64 word + lane is bit w of that number.
        auto input = [&](int w) -> ZeroOneSlice {
            if (w < 6) return {lanes[w]};
            return {(word >> (w - 6)) & 1 ? ~std::uint64_t(0) : 0};
        };
        for (int c = 0; c < K + 1; ++c)
            for (int k = 0; k < K; ++k) {
                const ZeroOneSlice v = c < K ? input(c * K + k) : ZeroOneSlice{~std::uint64_t(0)};
                (c % 2 ? o : e)[k][c / 2] = v;
            }
        ZeroOneSlice left, right;
        if constexpr (K == 3) {
            net::sortColumns3(e.data(), columns);
            net::sortColumns3(o.data(), columns);
            net::mergeColumns3(o.data(), next.data(), m.data(), columns - 1);
            net::pixelPairs3(m.data(), e.data(), o.data(), &left, &right, 1);
        } else {
            net::sortColumns5(e.data(), columns);
            net::sortColumns5(o.data(), columns);
            net::mergeColumns5(o.data(), next.data(), m.data(), columns - 1);
            net::pixelPairs5(m.data(), e.data(), o.data(), &left, &right, 1);
        }
        std::uint64_t expected = 0;
        for (int lane = 0; lane < 64; ++lane) {
            const std::uint64_t window = word << 6 | static_cast<std::uint64_t>(lane);
            if (std::popcount(window) > n / 2) expected |= std::uint64_t(1) << lane;
        }
        ASSERT_EQ(left.bits, expected) << "windows from " << (word << 6);
    }
}

TEST(MedianFilter, NetworksGiveTheMedianOfEveryZeroOneWindow)
{
    checkEveryZeroOneWindow<3>();
    checkEveryZeroOneWindow<5>();
}

// A window of 81 x 81: histogram counts far above 2^15, below 2^16.
TEST(MedianFilter, WideWindowsCountPastFifteenBits)
{
    std::mt19937 engine(8);
    const PixelMatrix<unsigned short> m =
        matrixFrom<unsigned short>(84, 90, [&](int, int) { return 1000 + engine() % 256; });
    EXPECT_TRUE(sameMatrix(filtered(m, 40), referenceSorted(m, 40)));
}

namespace {

// Values for the thread-count cases: a few distinct values (histograms for wide windows of
// integers), many (sorted columns), or for the floating types rows holding NaN and zeros of
// either sign among plain rows (the numbered window).
enum class MedianData { FewValues, ManyValues, AmbiguousRows };

template <class T> T medianSample(MedianData data, std::mt19937& engine, int row)
{
    std::uniform_int_distribution<int> pick(0, 99);
    const int p = pick(engine);
    if (data == MedianData::FewValues) return static_cast<T>(lowSample<T>(1) + p % 3);
    if (data == MedianData::ManyValues || row % 9 != 0)
        return static_cast<T>(lowSample<T>(500) + p * 11 % 1000);
    if constexpr (std::is_floating_point_v<T>) {
        if (p < 5) return std::numeric_limits<T>::quiet_NaN();
        if (p < 35) return T(-0.0);
        if (p < 50) return T(0.0);
    }
    return static_cast<T>(p % 7);
}

template <class T> std::vector<MedianData> medianDataOf()
{
    if constexpr (std::is_floating_point_v<T>)
        return {MedianData::FewValues, MedianData::ManyValues, MedianData::AmbiguousRows};
    else
        return {MedianData::FewValues, MedianData::ManyValues};
}

} // namespace

// Bands of rows (2-D) and planes (3-D) in pieces: the same bits at every thread count, and the
// one-thread result that of the references; heights not a multiple of a band, and half-widths
// beyond the data.
TYPED_TEST(MedianFilterTyped, PiecesGiveTheSameMediansAtEveryThreadCount)
{
    using T = TypeParam;
    unsigned seed = 700;
    for (const MedianData data : medianDataOf<T>())
        for (int r : {1, 2, 3, 5, 60}) {
            std::mt19937 engine(++seed);
            const PixelMatrix<T> m = matrixFrom<T>(
                101, 23, [&](int i, int) { return medianSample<T>(data, engine, i); });
            const auto planes = atEveryThreadCount([&] { return filtered(m, r); });
            const PixelMatrix<T> reference =
                data == MedianData::AmbiguousRows ? referenceCells(m, r) : referenceSorted(m, r);
            ASSERT_TRUE(sameMatrix(planes[0], reference)) << "radius " << r;
            for (std::size_t t = 1; t < planes.size(); ++t)
                ASSERT_TRUE(sameMatrix(planes[t], planes[0]))
                    << "radius " << r << ", " << kThreadCounts[t] << " threads";
            if (r > 2) continue;
            const VoxelMatrix<T> v = makeVolume<T>(
                9, 8, 11, [&](int i, int, int) { return medianSample<T>(data, engine, i); });
            const auto volumes = atEveryThreadCount([&] { return filtered(v, r); });
            const VoxelMatrix<T> cube =
                data == MedianData::AmbiguousRows ? referenceCells(v, r) : referenceSorted(v, r);
            ASSERT_TRUE(sameVolume(volumes[0], cube)) << "radius " << r;
            for (std::size_t t = 1; t < volumes.size(); ++t)
                ASSERT_TRUE(sameVolume(volumes[t], volumes[0]))
                    << "radius " << r << ", " << kThreadCounts[t] << " threads";
        }
}

// Data large enough for several bands (2-D) and slabs (3-D), each piece taking a window or
// histograms that earlier pieces used: the same bits at every thread count, and the
// references at one; the last band and slab shorter than the others.
TYPED_TEST(MedianFilterTyped, ManyPiecesReusingScratchGiveTheSameMediansAtEveryThreadCount)
{
    using T = TypeParam;
    unsigned seed = 800;
    for (const MedianData data : medianDataOf<T>()) {
        for (int r : {2, 3}) {
            std::mt19937 engine(++seed);
            const PixelMatrix<T> m = matrixFrom<T>(
                203, 331, [&](int i, int) { return medianSample<T>(data, engine, i); });
            const auto planes = atEveryThreadCount([&] { return filtered(m, r); });
            const PixelMatrix<T> reference =
                data == MedianData::AmbiguousRows ? referenceCells(m, r) : referenceSorted(m, r);
            ASSERT_TRUE(sameMatrix(planes[0], reference)) << "radius " << r;
            ASSERT_TRUE(allSame(planes)) << "radius " << r;
        }
        std::mt19937 engine(++seed);
        const VoxelMatrix<T> v = makeVolume<T>(
            45, 43, 41, [&](int i, int, int) { return medianSample<T>(data, engine, i); });
        const auto volumes = atEveryThreadCount([&] { return filtered(v, 1); });
        const VoxelMatrix<T> cube =
            data == MedianData::AmbiguousRows ? referenceCells(v, 1) : referenceSorted(v, 1);
        ASSERT_TRUE(sameVolume(volumes[0], cube));
        ASSERT_TRUE(allSame(volumes));
    }
}

// One step per output row, rising to the last row from the pieces; at one thread every row.
TEST(MedianFilter, ProgressRisesThroughThePiecesAtEveryThreadCount)
{
    for (const int threads : kThreadCounts) {
        ThreadCountScope scope(threads);
        for (int r : {2, 4}) {
            PixelMatrix<int> m = randomMatrix<int>(150, 20, 0, r == 2 ? 1000 : 5, 31);
            Median<int> f(r);
            const auto events = eventsOf(f, m);
            const unsigned int total = 150 - 2 * r;
            EXPECT_TRUE(risesTo(events, total, total)) << threads << " threads";
            if (threads == 1) {
                EXPECT_EQ(events, progressRange(1, total, 1, total));
            }
        }
        VoxelMatrix<float> v = randomVolume<float>(6, 7, 12, 0, 100, 32);
        Median<float> g(1);
        const auto events = eventsOf(g, v);
        EXPECT_TRUE(risesTo(events, 4 * 10, 6 * 12)) << threads << " threads";
        if (threads == 1) {
            EXPECT_EQ(events, progressRange(1, 40, 1, 72));
        }
    }
}
