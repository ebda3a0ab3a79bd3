/*
 * Checks Vector<T>::corr and conv, plain and masked, against references computed exactly in long
 * long and then narrowed to T, across the ElementTypes suite and in fixed double, int and char
 * cases. The plain reference drops samples beyond the ends. The masked one copies unselected
 * elements, and for selected ones it mirrors a missing neighbour onto the other side. Each conv
 * expectation is the matching corr reference with the kernel reversed. Further tests pin the
 * refusal of a mask of another length, empty inputs, the order in which double sums are formed,
 * integer wrapping, NaN and negative-zero mask elements, and empty, wide and even kernels.
 */
#include "core/foundation/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::testing;

namespace {

// A vector of the reference values converted to T.
template <class T> Vector<T> makeFrom(const std::vector<long long>& values)
{
    // Each value goes through static_cast, so for bool any nonzero value becomes true.
    Vector<T> v(static_cast<int>(values.size()));
    for (int i = 0; i < v.getSize(); ++i) v[i] = static_cast<T>(values[i]);
    return v;
}

// Exact integer references, narrowed to T at the end (the integer types wrap,
// bool is true when any product is).
std::vector<long long> plainReference(const std::vector<long long>& x, const std::vector<long long>& k)
{
    const int n = static_cast<int>(x.size());
    // h is the centre index of the kernel; every caller passes an odd length, so s from -h to h
    // reads k[0] through k[2h] and k[h + s] stays in range.
    const int h = static_cast<int>(k.size()) / 2;
    // Starts at zero and adds only samples inside the vector: x = {1, 10, 100, 1000} with k = {2,
    // 3, 5} gives r[0] = 3*1 + 5*10 = 53, the missing left sample simply dropped.
    std::vector<long long> r(n, 0);
    for (int i = 0; i < n; ++i)
        for (int s = -h; s <= h; ++s)
            if (i + s >= 0 && i + s < n) r[i] += k[h + s] * x[i + s];
    return r;
}

std::vector<long long> maskedReference(const std::vector<long long>& x, const std::vector<long long>& k,
                                       const std::vector<long long>& m)
{
    const int n = static_cast<int>(x.size());
    const int h = static_cast<int>(k.size()) / 2;
    // A neighbour counts only inside the vector and with a nonzero mask element; the bounds test
    // comes first, so m is never read outside its range.
    auto available = [&](int j) { return j >= 0 && j < n && m[j] != 0; };
    // Starting from a copy of x leaves every element whose mask is zero unchanged in the result.
    std::vector<long long> r(x);
    for (int i = 0; i < n; ++i) {
        if (m[i] == 0) continue;
        // A selected element always gets its centre term; if no neighbour is available at any
        // offset it stays x[i] * k[h].
        r[i] = x[i] * k[h];
        for (int s = 1; s <= h; ++s) {
            const int l = i - s;
            const int u = i + s;
            // Both positions at offset s lie inside the vector: each side's weight uses its own
            // neighbour when available, else the opposite one, and is dropped when neither is;
            // with mask {1, 0, 1, 1, 1}, x = {1, 10, 100, 1000, 10000} and k = {2, 3, 5}, element
            // 2 gets 3*100 + 2*1000 + 5*1000.
            if (l >= 0 && u < n) {
                if (available(l))
                    r[i] += k[h - s] * x[l];
                else if (available(u))
                    r[i] += k[h - s] * x[u];
                if (available(u))
                    r[i] += k[h + s] * x[u];
                else if (available(l))
                    r[i] += k[h + s] * x[l];
            } else if (u < n && available(u)) {
                r[i] += (k[h - s] + k[h + s]) * x[u];
            } else if (l >= 0 && available(l)) {
                r[i] += (k[h - s] + k[h + s]) * x[l];
            }
        }
    }
    return r;
}

// Converts every reference value with static_cast, so results are compared after the same
// narrowing the element type applies.
template <class T> std::vector<T> narrowed(const std::vector<long long>& values)
{
    std::vector<T> r;
    for (long long v : values) r.push_back(static_cast<T>(v));
    return r;
}

// Returns the kernel back to front; conv results are expected to equal corr with this reversed
// kernel.
std::vector<long long> reversed(std::vector<long long> k) { return {k.rbegin(), k.rend()}; }

template <class T> class VectorCorrelation : public ::testing::Test {
};
// ElementTypes comes from the test support header, so each typed test here runs once per type
// listed there.
TYPED_TEST_SUITE(VectorCorrelation, ElementTypes);

// The conv refusals are expected to name this corr signature as well.
const char* const maskWhere = "Vector<T> Vector<T>::corr(const Vector&, const Vector&) const";
const char* const maskWhat = "The mask is not the same length as this vector";

} // namespace

TYPED_TEST(VectorCorrelation, MatchesTheReferenceForEveryType)
{
    using T = TypeParam;
    // Small non-negative values so that bool, the unsigned types and the floats are exact.
    const std::vector<long long> x = {1, 0, 1, 1, 0, 1, 1, 1, 0, 1};
    // The zeros at 2, 4 and 7 make element 3 a selected element with both neighbours masked out,
    // alongside elements with one unavailable neighbour.
    const std::vector<long long> m = {1, 1, 0, 1, 0, 1, 1, 0, 1, 1};
    // Kernels of length 1, 3 and 5, all but {1} asymmetric, so conv and corr differ.
    const std::vector<std::vector<long long>> kernels = {{1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1, 1, 1}};
    const Vector<T> vx = makeFrom<T>(x);
    const Vector<T> vm = makeFrom<T>(m);
    for (const auto& k : kernels) {
        const Vector<T> vk = makeFrom<T>(k);
        EXPECT_EQ(elements(vx.corr(vk)), narrowed<T>(plainReference(x, k)));
        EXPECT_EQ(elements(vx.conv(vk)), narrowed<T>(plainReference(x, reversed(k))));
        EXPECT_EQ(elements(vx.corr(vk, vm)), narrowed<T>(maskedReference(x, k, m)));
        EXPECT_EQ(elements(vx.conv(vk, vm)), narrowed<T>(maskedReference(x, reversed(k), m)));
    }
    // After all the calls the inputs still hold their original values.
    EXPECT_EQ(elements(vx), narrowed<T>(x));
    EXPECT_EQ(elements(vm), narrowed<T>(m));
}

// Mask lengths 2 and 4 against a vector of 3 are refused for both calls, even with an empty
// kernel.
TYPED_TEST(VectorCorrelation, MaskOfOtherLengthIsRefused)
{
    using T = TypeParam;
    const Vector<T> x = make<T>({1, 1, 1});
    const Vector<T> k = make<T>({1, 1, 1});
    const Vector<T> emptyKernel;
    for (const Vector<T>& mask : {make<T>({1, 1}), make<T>({1, 1, 1, 1})}) {
        expectError<SizeError>([&] { x.corr(k, mask); }, maskWhere, maskWhat);
        expectError<SizeError>([&] { x.conv(k, mask); }, maskWhere, maskWhat);
        expectError<SizeError>([&] { x.corr(emptyKernel, mask); }, maskWhere, maskWhat);
        expectError<SizeError>([&] { x.conv(emptyKernel, mask); }, maskWhere, maskWhat);
    }
    // An empty vector with a one-element mask is refused too, although there is nothing to
    // compute.
    expectError<SizeError>([&] { Vector<T>().corr(k, make<T>({1})); }, maskWhere, maskWhat);
}

// With no elements the results have size 0 and a null data pointer, and an equally empty mask is
// accepted.
TYPED_TEST(VectorCorrelation, EmptyVectorGivesEmptyResult)
{
    using T = TypeParam;
    const Vector<T> none;
    const Vector<T> k = make<T>({1});
    EXPECT_EQ(none.corr(k).getSize(), 0);
    EXPECT_EQ(none.corr(k).getData(), nullptr);
    EXPECT_EQ(none.corr(k, none).getSize(), 0);
    EXPECT_EQ(none.conv(k).getSize(), 0);
    EXPECT_EQ(none.conv(k, none).getSize(), 0);
}

TEST(VectorCorrelation, SingleElementKernel)
{
    const Vector<double> x = make<double>({1, -2, 3, 4});
    const Vector<double> k = make<double>({3});
    EXPECT_EQ(elements(x.corr(k)), (std::vector<double>{3, -6, 9, 12}));
    // Mask {1, 0, 0, 1}: elements 0 and 3 are scaled by 3, and the others are copied unchanged as
    // -2 and 3.
    EXPECT_EQ(elements(x.corr(k, make<double>({1, 0, 0, 1}))), (std::vector<double>{3, -2, 3, 12}));
}

TEST(VectorCorrelation, MaskWithNothingSetCopiesTheVector)
{
    const Vector<double> x = make<double>({5, 6, 7, 8, 9});
    const Vector<double> k = make<double>({1, 2, 3});
    // With nothing selected, both calls return x unchanged whatever the kernel.
    EXPECT_EQ(elements(x.corr(k, make<double>({0, 0, 0, 0, 0}))), elements(x));
    EXPECT_EQ(elements(x.conv(k, make<double>({0, 0, 0, 0, 0}))), elements(x));
}

TEST(VectorCorrelation, PlainEndsDropMissingSamples)
{
    const Vector<double> x = make<double>({1, 10, 100, 1000});
    const Vector<double> k = make<double>({2, 3, 5});
    const Vector<double> r = x.corr(k);
    // Element 0 has no left sample, so weight 2 is dropped rather than mirrored; the same holds on
    // the right for element 3.
    EXPECT_EQ(r[0], 3 * 1 + 5 * 10);
    EXPECT_EQ(r[1], 3 * 10 + 2 * 1 + 5 * 100);
    EXPECT_EQ(r[3], 3 * 1000 + 2 * 100);
}

TEST(VectorCorrelation, PlainSumsCentreFirstThenPairs)
{
    // Centre 1, then the pair (1e16 + -1e16): 1. Left to right would give 0.
    const Vector<double> x = make<double>({0, 0, 0, 1, 0});
    Vector<double> y = x;
    y[2] = 1e16;
    y[4] = -1e16;
    const Vector<double> k = make<double>({1, 1, 1});
    EXPECT_EQ(y.corr(k)[3], 1.0);
    // At the start: centre, then the remaining right side.
    Vector<double> z = make<double>({1, 0, 0});
    z[1] = 1e16;
    z[2] = -1e16;
    const Vector<double> k5 = make<double>({1, 1, 1, 1, 1});
    // For z = {1, 1e16, -1e16} at i = 0, 1 + 1e16 rounds to 1e16 in double and subtracting 1e16
    // leaves 0, so the right side is added in order, not paired.
    EXPECT_EQ(z.corr(k5)[0], 0.0);
    // Element 1 has one pair, elements 0 and 2, and then only element 3 at offset 2, since
    // position -1 lies outside.
    Vector<double> w = make<double>({0, 1, 0, 0});
    w[0] = 1e16;
    w[2] = -1e16;
    w[3] = 1;
    // i = 1: centre 1, pair (1e16 + -1e16) = 0, then right side 1: 2.
    EXPECT_EQ(w.corr(k5)[1], 2.0);
}

TEST(VectorCorrelation, MaskedMirrorsMissingNeighbours)
{
    const Vector<double> x = make<double>({1, 10, 100, 1000, 10000});
    const Vector<double> k = make<double>({2, 3, 5});
    const Vector<double> all = x.corr(k, make<double>({1, 1, 1, 1, 1}));
    // At both ends the missing side mirrors onto the existing neighbour: 3*1 + 7*10 = 73 and
    // 3*10000 + 7*1000 = 37000.
    EXPECT_EQ(all[0], 3 * 1 + (2 + 5) * 10);
    EXPECT_EQ(all[2], 3 * 100 + 2 * 10 + 5 * 1000);
    EXPECT_EQ(all[4], 3 * 10000 + (2 + 5) * 1000);
    // Element 1 masked out: element 2 mirrors its right neighbour.
    const Vector<double> gap = x.corr(k, make<double>({1, 0, 1, 1, 1}));
    // Element 1 is not selected, so it keeps its value 10.
    EXPECT_EQ(gap[1], 10);
    EXPECT_EQ(gap[2], 3 * 100 + (2 + 5) * 1000);
    // Element 0's only neighbour, element 1, is masked out, so only the centre 3*1 remains.
    EXPECT_EQ(gap[0], 3 * 1);
    // Both neighbours masked out: only the centre.
    EXPECT_EQ(x.corr(k, make<double>({0, 0, 1, 0, 0}))[2], 300);
}

// Four elements with a reach of two: no index has both positions at offset 2 inside the vector, so
// at that offset only the one-sided branches of the references apply.
TEST(VectorCorrelation, VectorOfTwiceTheReachHasNoInterior)
{
    const std::vector<long long> x = {3, 1, 4, 1};
    const std::vector<long long> k = {1, 2, 3, 4, 5};
    const std::vector<long long> m = {1, 0, 1, 1};
    EXPECT_EQ(elements(makeFrom<int>(x).corr(makeFrom<int>(k))),
              narrowed<int>(plainReference(x, k)));
    EXPECT_EQ(elements(makeFrom<int>(x).corr(makeFrom<int>(k), makeFrom<int>(m))),
              narrowed<int>(maskedReference(x, k, m)));
}

TEST(VectorCorrelation, ConvolutionReversesTheKernel)
{
    const Vector<double> x = make<double>({1, 10, 100, 1000});
    const Vector<double> symmetric = make<double>({1, 4, 1});
    // A symmetric kernel makes conv and corr equal.
    EXPECT_EQ(elements(x.conv(symmetric)), elements(x.corr(symmetric)));
    const Vector<double> k = make<double>({1, 2, 3});
    const Vector<double> r = x.conv(k);
    // conv applies {1, 2, 3} back to front, so element 0 gets 2*1 + 1*10 = 12 with the missing
    // sample dropped.
    EXPECT_EQ(r[0], 2 * 1 + 1 * 10);
    EXPECT_EQ(r[1], 3 * 1 + 2 * 10 + 1 * 100);
    EXPECT_EQ(r[3], 3 * 100 + 2 * 1000);
    // The kernel passed to conv is unchanged afterwards.
    EXPECT_EQ(elements(k), (std::vector<double>{1, 2, 3}));
}

TEST(VectorCorrelation, IntegerTypesWrap)
{
    const std::vector<long long> x = {200, 255, 130, 7};
    const std::vector<long long> k = {250, 3, 99};
    const std::vector<long long> m = {1, 1, 0, 1};
    std::vector<unsigned char> expected;
    // Expected values wrap modulo 256: element 0 is 3*200 + 99*255 = 25845, which is 245 mod 256.
    for (long long v : plainReference(x, k)) expected.push_back(static_cast<unsigned char>(v % 256));
    EXPECT_EQ(elements(makeFrom<unsigned char>(x).corr(makeFrom<unsigned char>(k))), expected);
    EXPECT_EQ(elements(makeFrom<unsigned char>(x).corr(makeFrom<unsigned char>(k),
                                                       makeFrom<unsigned char>(m))),
              narrowed<unsigned char>(maskedReference(x, k, m)));
    const std::vector<long long> big = {2000000000, 2000000000, 2000000000};
    // 2e9 + 2e9 = 4e9 at element 0 exceeds int and is expected to match the narrowed reference.
    EXPECT_EQ(elements(makeFrom<int>(big).corr(make<int>({1, 1, 1}))),
              narrowed<int>(plainReference(big, {1, 1, 1})));
    // 100 + 100 = 200 is expected to read back as -56 in char.
    EXPECT_EQ(make<char>({100, 100}).corr(make<char>({1, 1, 1}))[0], -56);
}

TEST(VectorCorrelation, NanMaskElementSelects)
{
    Vector<double> mask = make<double>({0, 0, 0});
    mask[1] = std::nan("");
    // NaN differs from zero, so element 1 is selected, but both neighbours are unselected and it
    // keeps only its centre term 2*1; elements 0 and 2 are copied.
    const Vector<double> r = make<double>({1, 2, 3}).corr(make<double>({1, 1, 1}), mask);
    EXPECT_EQ(elements(r), (std::vector<double>{1, 2, 3}));
    mask[0] = -0.0;
    mask[1] = 1;
    // -0.0 compares equal to zero, so element 0 is not selected and keeps its value 1.
    EXPECT_EQ(make<double>({1, 2, 3}).corr(make<double>({1, 1, 1}), mask)[0], 1.0);
}

TEST(VectorCorrelation, UnusualKernelsStayInsideTheVectors)
{
    const Vector<double> x = make<double>({1, 2, 3});
    // An empty kernel weighs nothing.
    EXPECT_EQ(elements(x.corr(Vector<double>())), (std::vector<double>{0, 0, 0}));
    // With an empty kernel and a mask, selected elements 0 and 2 become 0 and unselected element 1
    // keeps 2.
    EXPECT_EQ(elements(x.corr(Vector<double>(), make<double>({1, 0, 1}))), (std::vector<double>{0, 2, 0}));
    // A kernel longer than the vector: samples beyond the ends are dropped.
    const Vector<double> wide = make<double>({1, 1, 1, 1, 1, 1, 1, 1, 1});
    // All nine weights are 1 and only the three samples inside count, so every element is 1 + 2 +
    // 3 = 6.
    EXPECT_EQ(elements(x.corr(wide)), (std::vector<double>{6, 6, 6}));
    EXPECT_EQ(elements(make<double>({4}).corr(wide, make<double>({1}))), (std::vector<double>{4}));
    // An even kernel reaches one element less to the right: centre index 1.
    const Vector<double> even = make<double>({1, 10});
    // Each element is 1*x[i-1] + 10*x[i]: 10, 1 + 20 and 2 + 30.
    EXPECT_EQ(elements(x.corr(even)), (std::vector<double>{10, 21, 32}));
    // Masked, element 0 mirrors its missing left sample onto x[1]: 1*2 + 10*1 = 12.
    EXPECT_EQ(elements(x.corr(even, make<double>({1, 1, 1}))), (std::vector<double>{12, 21, 32}));
}
