#include "core/foundation/Vector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

using namespace voxira;

// The median finds its middle elements by selection; these tests pin it to the definition:
// the middle of a copy sorted by qsort, NaNs last, bit for bit.

namespace {

using ElementTypes = ::testing::Types<bool, char, unsigned char, short, unsigned short, int,
                                      unsigned int, float, double, long double>;
template <class T> class VectorMedianSelection : public ::testing::Test {
};
TYPED_TEST_SUITE(VectorMedianSelection, ElementTypes);

using FloatTypes = ::testing::Types<float, double, long double>;
template <class T> class VectorMedianSelectionFloat : public ::testing::Test {
};
TYPED_TEST_SUITE(VectorMedianSelectionFloat, FloatTypes);

// Bytes that make up a value (long double has padding).
template <class T> constexpr std::size_t valueBytes()
{
    return std::is_same_v<T, long double> ? 10 : sizeof(T);
}

template <class T> bool sameBits(T a, T b)
{
    return std::memcmp(&a, &b, valueBytes<T>()) == 0;
}

template <class T> std::string bitsOf(T x)
{
    std::string s;
    const auto* p = reinterpret_cast<const unsigned char*>(&x);
    for (std::size_t i = valueBytes<T>(); i-- > 0;) {
        static const char digits[] = "0123456789abcdef";
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// The middle element of the sorted copy, or for an even count the two-element median of the
// two middle elements.
template <class T> T sortedMedian(const Vector<T>& v)
{
    Vector<T> s(v);
    s.qsort();
    const int h = v.getSize() / 2;
    if (v.getSize() % 2 == 1) return s[h];
    Vector<T> middle(2);
    middle[0] = s[h - 1];
    middle[1] = s[h];
    return middle.median();
}

template <class T> T quietNaN(std::uint64_t payload, bool negative)
{
    T x = std::numeric_limits<T>::quiet_NaN();
    auto* bytes = reinterpret_cast<unsigned char*>(&x);
    // The low payload bits are the first bytes of every format on this machine.
    bytes[0] = static_cast<unsigned char>(payload);
    bytes[1] = static_cast<unsigned char>(payload >> 8);
    return negative ? -x : x;
}

// Draws elements of T; `special` of 100 draws come from values that test the order: zeros
// of both signs, NaNs of several payloads and signs, infinities, the extremes, and a few
// repeated small values.
template <class T> class Elements {
public:
    explicit Elements(std::uint32_t seed) : engine_(seed) {}

    T next(int special)
    {
        std::uniform_int_distribution<int> percent(0, 99);
        if constexpr (std::is_same_v<T, bool>) {
            return percent(engine_) < 50;
        } else if constexpr (std::is_integral_v<T>) {
            if (percent(engine_) < special) return static_cast<T>(percent(engine_) % 5);
            std::uniform_int_distribution<long long> any(std::numeric_limits<T>::lowest(),
                                                         std::numeric_limits<T>::max());
            return static_cast<T>(any(engine_));
        } else {
            if (percent(engine_) < special) {
                using L = std::numeric_limits<T>;
                const T nan = L::quiet_NaN(), inf = L::infinity(), tiny = L::denorm_min();
                const T nan1 = quietNaN<T>(1, false), nan2 = quietNaN<T>(2, true);
                const T values[] = {0,   -T(0), 0,    -T(0), 1,    -2.5,  inf,      -inf,
                                    nan, -nan,  nan1, nan2,  tiny, -tiny, L::max(), L::lowest()};
                return values[percent(engine_) % (sizeof values / sizeof values[0])];
            }
            std::uniform_real_distribution<double> any(-100.0, 100.0);
            return static_cast<T>(any(engine_));
        }
    }

private:
    std::mt19937 engine_;
};

} // namespace

TYPED_TEST(VectorMedianSelection, EqualsTheMiddleOfTheSortedCopyBitForBit)
{
    using T = TypeParam;
    for (int n : {3, 4, 5, 6, 7, 8, 9, 16, 31, 32, 100, 101, 1000, 1001})
        for (int special : {0, 30, 90})
            for (std::uint32_t seed = 1; seed <= 8; ++seed) {
                Elements<T> elements(seed * 1000 + static_cast<std::uint32_t>(n + special));
                Vector<T> v(n);
                for (int i = 0; i < n; ++i)
                    v[i] = elements.next(special);
                const Vector<T> before(v);

                const T m = v.median();
                const T expected = sortedMedian(v);
                ASSERT_TRUE(sameBits(m, expected))
                    << "n " << n << ", special " << special << ", seed " << seed << ": "
                    << bitsOf(m) << " vs " << bitsOf(expected);
                for (int i = 0; i < n; ++i)
                    ASSERT_TRUE(sameBits(v[i], before[i])) << "element " << i << " changed";
            }
}

TYPED_TEST(VectorMedianSelectionFloat, SignedZerosInTheMiddleKeepTheSortedOrder)
{
    using T = TypeParam;
    const T z = 0, m = -T(0);
    // The middle elements are zeros of mixed signs; which of them the sorted copy holds there
    // depends on their positions.
    const std::vector<std::vector<T>> cases = {
        {m, z, z},           {z, m, m},           {z, m, z, m},       {m, z, m, z},
        {T(-1), z, m, T(1)}, {T(1), m, z, T(-1)}, {m, m, z, z, z, m}, {z, T(5), m, T(-5), z, m},
    };
    for (const auto& values : cases) {
        Vector<T> v(static_cast<int>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i)
            v[static_cast<int>(i)] = values[i];
        EXPECT_TRUE(sameBits(v.median(), sortedMedian(v)))
            << bitsOf(v.median()) << " vs " << bitsOf(sortedMedian(v));
    }
    // Odd count: the sorted copy holds -0, +0, -0 in the middle, so the median is +0.
    Vector<T> v(5);
    v[0] = m;
    v[1] = z;
    v[2] = T(-3);
    v[3] = m;
    v[4] = T(3);
    EXPECT_TRUE(sameBits(v.median(), z));
}

TYPED_TEST(VectorMedianSelectionFloat, NaNsInTheMiddle)
{
    using T = TypeParam;
    const T a = quietNaN<T>(3, false), b = quietNaN<T>(4, true);
    const std::vector<std::vector<T>> cases = {
        {a, b, a},       {a, T(1), b},       {T(1), a, b, T(2)}, {a, T(1), b, T(2)},
        {a, b, T(7), b}, {b, a, b, a, T(1)}, {a, a, a, a},       {T(2), b, T(1), a, T(3), b},
    };
    for (const auto& values : cases) {
        Vector<T> v(static_cast<int>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i)
            v[static_cast<int>(i)] = values[i];
        EXPECT_TRUE(sameBits(v.median(), sortedMedian(v)))
            << bitsOf(v.median()) << " vs " << bitsOf(sortedMedian(v));
    }
}

TEST(VectorMedianSelection, LongDoublePseudoDenormalsEqualTheSmallestNormals)
{
    // The x87 format also encodes 2^-16382 with a zero exponent and the integer bit set; it
    // compares equal to the normal encoding, so the sorted order of the two decides.
    const long double normal = std::numeric_limits<long double>::min();
    long double pseudo = 0;
    unsigned char bytes[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0};
    std::memcpy(&pseudo, bytes, 10);
    ASSERT_FALSE(sameBits(pseudo, normal));
    if (!(pseudo == normal)) GTEST_SKIP() << "pseudo-denormals do not compare equal here";

    // Random arrangements of the two encodings among a few other values.
    std::mt19937 engine(5);
    std::uniform_int_distribution<int> pick(0, 9);
    for (int n = 3; n <= 40; ++n)
        for (int round = 0; round < 10; ++round) {
            Vector<long double> v(n);
            for (int i = 0; i < n; ++i) {
                const int p = pick(engine);
                const long double x = p < 4 ? pseudo : p < 8 ? normal : p == 8 ? 1.0L : -1.0L;
                std::memcpy(&v[i], &x, 10);
            }
            ASSERT_TRUE(sameBits(v.median(), sortedMedian(v)))
                << "n " << n << ": " << bitsOf(v.median()) << " vs " << bitsOf(sortedMedian(v));
        }
}
