/*
 * Checks the summary members of Vector<T>: sum, prod, mean, sse, var, std, sem, mad, cumsum,
 * cumprod and diff. Floating-point cases fix exact values and that float accumulates in float;
 * integer cases fix wrapping at the type's width, and bool cases fix logical results. Empty
 * vectors raise SizeError naming the member that detects it, which is var for std and median for
 * mad, while cumsum and cumprod return an empty vector. The integer types other than char refuse
 * mean, sse, var, std and sem with a TypeError naming the concrete method, and all but int refuse
 * mad. char refuses only at mean, which its other statistics reach once the vector has elements.
 */
#include "core/foundation/Vector.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::testing;

namespace {

// The message expected with every SizeError raised for an empty vector.
const std::string empty = "This vector is empty.";

template <class T> class FloatMoments : public ::testing::Test {
};
// FloatTypes and NumericTypes come from the test support header.
TYPED_TEST_SUITE(FloatMoments, FloatTypes);

template <class T> class NumericMoments : public ::testing::Test {
};
TYPED_TEST_SUITE(NumericMoments, NumericTypes);

} // namespace

TEST(VectorMoments, DoubleSummaries)
{
    // Mean 2.5; sse = 2.25 + 0.25 + 0.25 + 2.25 = 5; var divides by n, 5/4 = 1.25; sem(false) =
    // std/2 ≈ 0.559 and sem(true) = sqrt(5/3)/2 ≈ 0.6455.
    const Vector<double> a = make<double>({1, 2, 3, 4});
    EXPECT_EQ(a.sum(), 10.0);
    EXPECT_EQ(a.prod(), 24.0);
    EXPECT_EQ(a.mean(), 2.5);
    EXPECT_EQ(a.sse(), 5.0);
    EXPECT_EQ(a.var(), 1.25);
    EXPECT_NEAR(a.std(), 1.1180340, 1e-7);
    EXPECT_NEAR(a.sem(false), 0.5590170, 1e-7);
    EXPECT_NEAR(a.sem(true), 0.6454972, 1e-7);
    // Median 2.5, deviations 1.5, 0.5, 0.5 and 1.5, whose median is 1.
    EXPECT_EQ(a.mad(), 1.0);

    // sse 32 over n = 8 gives var 4 and std 2; sem(true) = sqrt(32/7)/sqrt(8) ≈ 0.7559.
    const Vector<double> b = make<double>({2, 4, 4, 4, 5, 5, 7, 9});
    EXPECT_EQ(b.mean(), 5.0);
    EXPECT_EQ(b.sse(), 32.0);
    EXPECT_EQ(b.var(), 4.0);
    EXPECT_EQ(b.std(), 2.0);
    EXPECT_NEAR(b.sem(false), 0.7071068, 1e-7);
    EXPECT_NEAR(b.sem(true), 0.7559289, 1e-7);
}

TEST(VectorMoments, UnbiasedSemTakesTheTwoRootsSeparately)
{
    // sqrt(sse) / (sqrt(n - 1) * sqrt(n)), the quotient formed in double for float.
    const Vector<float> v = make<float>({1, 2, 4});
    const float a = std::sqrt(v.sse());
    // Exact equality fixes the order: sqrt(sse) is taken in float, then divided in double by
    // sqrt(2) times sqrt(3), then narrowed.
    const float expected = static_cast<float>(a / (std::sqrt(2.0) * std::sqrt(3.0)));
    EXPECT_EQ(v.sem(true), expected);
    // sem(false) takes the same root over n = 3, which equals std divided by sqrt(n).
    EXPECT_EQ(v.sem(false), a / 3);
}

TEST(VectorMoments, FloatAccumulatesInSinglePrecision)
{
    const Vector<float> v = make<float>({16777216.0f, 1.0f, 1.0f});
    // 2^24 + 1 rounds back to 2^24 in float, so neither the sum nor any running sum grows.
    EXPECT_EQ(v.sum(), 16777216.0f);
    EXPECT_EQ(elements(v.cumsum()), (std::vector<float>{16777216.0f, 16777216.0f, 16777216.0f}));
    const Vector<float> big = make<float>({3e38f, 10.0f});
    // 3e38 * 10 exceeds the float range, so the product is expected to be infinite.
    EXPECT_TRUE(std::isinf(big.prod()));
}

TYPED_TEST(FloatMoments, OneElement)
{
    using T = TypeParam;
    const Vector<T> v = make<T>({T(7)});
    EXPECT_EQ(v.sum(), T(7));
    EXPECT_EQ(v.prod(), T(7));
    EXPECT_EQ(v.mean(), T(7));
    EXPECT_EQ(v.sse(), T(0));
    EXPECT_EQ(v.var(), T(0));
    EXPECT_EQ(v.std(), T(0));
    EXPECT_EQ(v.sem(false), T(0));
    EXPECT_EQ(v.mad(), T(0));
    // n - 1 is zero for one element, so the unbiased sem is refused.
    expectError<SizeError>([&] { v.sem(true); }, "T Vector<T>::sem(const bool) const",
                           "This vector contains a single value.");
    EXPECT_EQ(elements(v.cumsum()), std::vector<T>{T(7)});
    EXPECT_EQ(elements(v.cumprod()), std::vector<T>{T(7)});
    // Lag 0 gives v[i] - v[i] = 0, while lag 1 needs more than one element.
    EXPECT_EQ(elements(v.diff(0)), std::vector<T>{T(0)});
    expectError<SizeError>([&] { v.diff(1); }, "Vector<T> Vector<T>::diff(const int) const",
                           "This vector does not contain enough elements");
}

TYPED_TEST(FloatMoments, EmptyVectorReportsTheCalledMember)
{
    using T = TypeParam;
    const Vector<T> v;
    expectError<SizeError>([&] { v.sum(); }, "T Vector<T>::sum() const", empty);
    expectError<SizeError>([&] { v.prod(); }, "T Vector<T>::prod() const", empty);
    expectError<SizeError>([&] { v.mean(); }, "T Vector<T>::mean() const", empty);
    expectError<SizeError>([&] { v.sse(); }, "T Vector<T>::sse() const", empty);
    expectError<SizeError>([&] { v.var(); }, "T Vector<T>::var() const", empty);
    // std reports var, and mad reports median, as the member that found the vector empty.
    expectError<SizeError>([&] { v.std(); }, "T Vector<T>::var() const", empty);
    expectError<SizeError>([&] { v.sem(false); }, "T Vector<T>::sem(const bool) const", empty);
    expectError<SizeError>([&] { v.sem(true); }, "T Vector<T>::sem(const bool) const", empty);
    expectError<SizeError>([&] { v.mad(); }, "T Vector<T>::median() const", empty);
    expectError<SizeError>([&] { v.diff(0); }, "Vector<T> Vector<T>::diff(const int) const",
                           "This vector does not contain enough elements");
    // Running sums and products of nothing are empty vectors with a null data pointer, not errors.
    EXPECT_EQ(v.cumsum().getSize(), 0);
    EXPECT_EQ(v.cumsum().getData(), nullptr);
    EXPECT_EQ(v.cumprod().getSize(), 0);
}

TYPED_TEST(NumericMoments, DifferencesAndRunningValues)
{
    using T = TypeParam;
    const Vector<T> v = make<T>({T(1), T(4), T(9), T(16)});
    // Element i is v[i + lag] - v[i], and the last lag positions are 0: 4 - 1 = 3, and with lag 2,
    // 9 - 1 = 8.
    EXPECT_EQ(elements(v.diff(1)), (std::vector<T>{T(3), T(5), T(7), T(0)}));
    EXPECT_EQ(elements(v.diff(2)), (std::vector<T>{T(8), T(12), T(0), T(0)}));
    EXPECT_EQ(elements(v.diff(0)), (std::vector<T>{T(0), T(0), T(0), T(0)}));
    // A lag equal to the size is refused.
    expectError<SizeError>([&] { v.diff(4); }, "Vector<T> Vector<T>::diff(const int) const",
                           "This vector does not contain enough elements");
    const Vector<T> w = make<T>({T(1), T(2), T(3)});
    EXPECT_EQ(elements(w.cumsum()), (std::vector<T>{T(1), T(3), T(6)}));
    EXPECT_EQ(elements(w.cumprod()), (std::vector<T>{T(1), T(2), T(6)}));
    EXPECT_EQ(w.sum(), T(6));
    EXPECT_EQ(w.prod(), T(6));
    EXPECT_EQ(w.getSize(), 3);
    EXPECT_EQ(w[0], T(1));
}

TYPED_TEST(NumericMoments, EmptyVectorForSumAndProd)
{
    using T = TypeParam;
    const Vector<T> v;
    expectError<SizeError>([&] { v.sum(); }, "T Vector<T>::sum() const", empty);
    expectError<SizeError>([&] { v.prod(); }, "T Vector<T>::prod() const", empty);
    EXPECT_EQ(v.cumsum().getSize(), 0);
    EXPECT_EQ(v.cumprod().getSize(), 0);
}

TEST(VectorMoments, MedianAbsoluteDeviation)
{
    // Median 3, deviations 2, 1, 0, 1 and 97, whose median is 1, so the outlier 100 does not move
    // it.
    EXPECT_EQ(make<double>({1, 2, 3, 4, 100}).mad(), 1.0);
    // Median 0.5, deviations 2, 0 and 3.5, whose median is 2.
    EXPECT_EQ(make<float>({-1.5f, 0.5f, 4.0f}).mad(), 2.0f);
    const Vector<double> unsorted = make<double>({4, 1, 3, 2});
    EXPECT_EQ(unsorted.mad(), 1.0);
    // The unsorted input keeps its order after mad.
    EXPECT_EQ(elements(unsorted), (std::vector<double>{4, 1, 3, 2}));

    // int: median 5, deviations 4, 0, 4; even sizes use the truncated mean of two.
    EXPECT_EQ(make<int>({1, 5, 9}).mad(), 4);
    EXPECT_EQ(make<int>({-4, -1, -3, -2}).mad(), 1);
    EXPECT_EQ(make<char>({1, 2, 3}).mad(), 1);
    // char: median 0, deviations 128 (wraps to -128), 0 and 127; their median is 0.
    EXPECT_EQ(make<char>({-128, 0, 127}).mad(), 0);
    // The median is (-100 + 100)/2 = 0, and both deviations are 100.
    EXPECT_EQ(make<char>({-100, 100}).mad(), 100);
    // For bool every expected mad is false.
    EXPECT_FALSE(make<bool>({true, false, true}).mad());
    EXPECT_FALSE(make<bool>({true, false}).mad());
    EXPECT_FALSE(make<bool>({true}).mad());

    const Vector<int> none;
    expectError<SizeError>([&] { none.mad(); }, "T Vector<T>::median() const", empty);
    expectError<SizeError>([&] { Vector<char>().mad(); }, "T Vector<T>::median() const", empty);
}

TEST(VectorMoments, NegativeLagIsRefused)
{
    // A negative lag raises ValueError, not the SizeError used for too large a lag.
    expectError<ValueError>([] { make<int>({1, 2, 3}).diff(-1); },
                            "Vector<T> Vector<T>::diff(const int) const", "The lag is negative");
}

TEST(VectorMoments, IntegerTypesWrapAtTheirWidth)
{
    const Vector<unsigned char> uc = make<unsigned char>({200, 100});
    // 200 + 100 = 300 wraps to 44 mod 256, 16*16 = 256 wraps to 0, and 3 - 5 wraps to 254.
    EXPECT_EQ(uc.sum(), 44);
    EXPECT_EQ(elements(uc.cumsum()), (std::vector<unsigned char>{200, 44}));
    EXPECT_EQ(make<unsigned char>({16, 16}).prod(), 0);
    EXPECT_EQ(elements(make<unsigned char>({5, 3}).diff(1)), (std::vector<unsigned char>{254, 0}));

    // In char, 200 reads back as -56, 1 - (-128) = 129 as -127, and -128 - 1 = -129 as 127.
    EXPECT_EQ(make<char>({100, 100}).sum(), -56);
    EXPECT_EQ(make<char>({-128, 1}).diff(1)[0], -127);
    EXPECT_EQ(make<char>({1, -128}).diff(1)[0], 127);
    // 60000 - 65536 = -5536; 65535 squared is 1 mod 65536, and 65535 + 2 is 1.
    EXPECT_EQ(make<short>({30000, 30000}).sum(), -5536);
    EXPECT_EQ(make<unsigned short>({65535, 65535}).prod(), 1);
    EXPECT_EQ(elements(make<unsigned short>({65535, 2}).cumsum()),
              (std::vector<unsigned short>{65535, 1}));
    // int is expected to wrap too: INT_MAX + 1 is INT_MIN, 2^16 squared is 0, and 1 - INT_MIN is
    // INT_MIN + 1.
    EXPECT_EQ(make<int>({INT_MAX, 1}).sum(), INT_MIN);
    EXPECT_EQ(make<int>({65536, 65536}).prod(), 0);
    EXPECT_EQ(elements(make<int>({INT_MIN, 1}).diff(1)), (std::vector<int>{INT_MIN + 1, 0}));
    EXPECT_EQ(make<unsigned int>({4294967295u, 2}).sum(), 1u);
    EXPECT_EQ(elements(make<unsigned int>({65536, 65536}).cumprod()),
              (std::vector<unsigned int>{65536, 0}));
}

TEST(VectorMoments, BoolActsLogically)
{
    const Vector<bool> a = make<bool>({false, true, false});
    // sum acts as or and prod as and.
    EXPECT_TRUE(a.sum());
    EXPECT_FALSE(a.prod());
    // The expected means match the logical sum divided by the count: true / 1 is true, while true
    // / 2 and true / 3 are false.
    EXPECT_FALSE(a.mean());
    EXPECT_TRUE(make<bool>({true}).mean());
    EXPECT_FALSE(make<bool>({true, true}).mean());
    // true - true is false, false - true is true, and the last lag position is false.
    EXPECT_EQ(elements(make<bool>({true, true, false}).diff(1)),
              (std::vector<bool>{false, true, false}));
    EXPECT_EQ(elements(a.cumsum()), (std::vector<bool>{false, true, true}));
    // cumprod stays true until the first false and stays false after it.
    EXPECT_EQ(elements(make<bool>({true, true, false, true}).cumprod()),
              (std::vector<bool>{true, true, false, false}));

    // Some element differs from the (false) mean: sse and sem are true, var and std false.
    const Vector<bool> mixed = make<bool>({true, false});
    EXPECT_TRUE(mixed.sse());
    EXPECT_FALSE(mixed.var());
    EXPECT_FALSE(mixed.std());
    EXPECT_TRUE(mixed.sem(false));
    EXPECT_TRUE(mixed.sem(true));
    const Vector<bool> allFalse = make<bool>({false, false, false});
    EXPECT_FALSE(allFalse.sse());
    EXPECT_FALSE(allFalse.sem(false));
    EXPECT_FALSE(allFalse.sem(true));
    EXPECT_FALSE(make<bool>({true}).sem(false));

    const Vector<bool> none;
    expectError<SizeError>([&] { none.mean(); }, "T Vector<T>::mean() const", empty);
    expectError<SizeError>([&] { none.std(); }, "T Vector<T>::var() const", empty);
}

namespace {

// Pairs the expected where string of a refused call with the call itself.
struct Refusal {
    std::string where;
    std::function<void()> call;
};

// The lambdas capture v by reference, so the list is valid only while v lives, and expectRefused
// uses it within that lifetime. The where strings name the concrete type, mean without const and
// the others with it.
template <class T>
std::vector<Refusal> refusals(const Vector<T>& v, const std::string& t, bool withMad)
{
    const std::string prefix = t + " Vector<" + t + ">::";
    std::vector<Refusal> list = {
        {prefix + "mean()", [&v] { v.mean(); }},
        {prefix + "sse() const", [&v] { v.sse(); }},
        {prefix + "var() const", [&v] { v.var(); }},
        {prefix + "std() const", [&v] { v.std(); }},
        {prefix + "sem(const bool) const", [&v] { v.sem(true); }},
        {prefix + "sem(const bool) const", [&v] { v.sem(false); }},
    };
    // mad is left out for int, whose mad is computed rather than refused.
    if (withMad) list.push_back({prefix + "mad() const", [&v] { v.mad(); }});
    return list;
}

template <class T> void expectRefused(const std::string& t, bool withMad = true)
{
    const Vector<T> emptyVector;
    const Vector<T> full = make<T>({T(1), T(2)});
    // Both the empty and the two-element vector are expected to raise TypeError, so for these
    // types the type check comes before the empty check.
    for (const Vector<T>* v : {&emptyVector, &full}) {
        for (const Refusal& r : refusals(*v, t, withMad)) {
            SCOPED_TRACE(r.where);
            // The trace makes a failure name the member being checked.
            expectError<TypeError>(r.call, r.where, "Method not available for type '" + t + "'");
        }
    }
}

} // namespace

// char is not listed because it refuses only mean, which is tested below.
TEST(VectorMoments, IntegerTypesRefuseTheStatistics)
{
    expectRefused<unsigned char>("unsigned char");
    expectRefused<short>("short");
    expectRefused<unsigned short>("unsigned short");
    expectRefused<int>("int", false);
    expectRefused<unsigned int>("unsigned int");
}

// On an empty char vector sse, var, std and sem raise the empty-vector SizeError from their own
// member, while with elements they report the TypeError of char mean.
TEST(VectorMoments, CharReachesTheRefusedMean)
{
    const std::string where = "char Vector<char>::mean()";
    const std::string what = "Method not available for type 'char'";
    const Vector<char> none;
    expectError<TypeError>([&] { none.mean(); }, where, what);
    expectError<SizeError>([&] { none.sse(); }, "T Vector<T>::sse() const", empty);
    expectError<SizeError>([&] { none.var(); }, "T Vector<T>::var() const", empty);
    expectError<SizeError>([&] { none.std(); }, "T Vector<T>::var() const", empty);
    expectError<SizeError>([&] { none.sem(false); }, "T Vector<T>::sem(const bool) const", empty);

    const Vector<char> two = make<char>({1, 2});
    expectError<TypeError>([&] { two.sse(); }, where, what);
    expectError<TypeError>([&] { two.var(); }, where, what);
    expectError<TypeError>([&] { two.std(); }, where, what);
    expectError<TypeError>([&] { two.sem(true); }, where, what);

    const Vector<char> one = make<char>({7});
    // With one element sem(true) fails on the single value before reaching mean, while sem(false)
    // reaches it.
    expectError<SizeError>([&] { one.sem(true); }, "T Vector<T>::sem(const bool) const",
                           "This vector contains a single value.");
    expectError<TypeError>([&] { one.sem(false); }, where, what);
}
