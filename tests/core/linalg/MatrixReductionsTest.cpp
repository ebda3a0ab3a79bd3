/*
 * Tests the reductions of Matrix: per-row max, min, sum, product, mean, variance and deviation
 * returned as vectors, whole-matrix moments, range, squared norm, histogram and print. The typed
 * suites split the element types by what each method refuses. Whole-matrix moments throw a
 * TypeError for bool, short, unsigned short, int and unsigned int, while the per-row moments pass
 * on the Vector TypeError for the listed types. Eight-bit types compute moments with wrapping
 * arithmetic, and empty matrices give empty results or a SizeError. Printing is captured by
 * redirecting the process's standard output descriptor to a temporary file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

#include <unistd.h>

#include "core/foundation/PrintSettings.h"
#include "core/linalg/Matrix.h"
#include "tests/core/linalg/MatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {
template <class T> class MatrixReductionsReal : public ::testing::Test {
};
TYPED_TEST_SUITE(MatrixReductionsReal, FloatTypes);

template <class T> class MatrixReductionsAll : public ::testing::Test {
};
TYPED_TEST_SUITE(MatrixReductionsAll, ElementTypes);

using MomentRefusedTypes = ::testing::Types<bool, short, unsigned short, int, unsigned int>;
template <class T> class MatrixMomentsRefused : public ::testing::Test {
};
TYPED_TEST_SUITE(MatrixMomentsRefused, MomentRefusedTypes);

using RowMeanRefusedTypes =
    ::testing::Types<unsigned char, short, unsigned short, int, unsigned int>;
template <class T> class MatrixRowMeanRefused : public ::testing::Test {
};
TYPED_TEST_SUITE(MatrixRowMeanRefused, RowMeanRefusedTypes);

// Checks the size first, then compares each element, converted to double, with the expected list
// within 1e-6. The ASSERT returns before a vector of the wrong size is indexed.
template <class T> void expectVector(const Vector<T>& v, std::initializer_list<double> expected)
{
    ASSERT_EQ(v.getSize(), static_cast<int>(expected.size()));
    int i = 0;
    for (double x : expected) {
        EXPECT_NEAR(static_cast<double>(v[i]), x, 1e-6) << "element " << i;
        ++i;
    }
}

// Builds the where text of a const Matrix member that returns T; for example, where("int",
// "mean2()") gives "int Matrix<int>::mean2() const".
std::string where(const char* type, const char* member)
{
    return std::string(type) + " Matrix<" + type + ">::" + member + " const";
}
} // namespace

TYPED_TEST(MatrixReductionsReal, TwoByTwoExample)
{
    using T = TypeParam;
    const Matrix<T> m = makeMatrix<T>({{1, 2}, {3, 4}});
    // The rows are {1, 2} and {3, 4}. The row variance divides by the row length: (0.25 + 0.25) /
    // 2 = 0.25. Over all four elements the mean is 10 / 4 = 2.5, the variance is (2.25 + 0.25 +
    // 0.25 + 2.25) / 4 = 1.25 and snorm is 1 + 4 + 9 + 16 = 30. range holds the minimum and
    // maximum of the whole matrix.
    expectVector(m.max(), {2, 4});
    expectVector(m.min(), {1, 3});
    expectVector(m.sum(), {3, 7});
    expectVector(m.rowSums(), {3, 7});
    expectVector(m.prod(), {2, 12});
    expectVector(m.mean(), {1.5, 3.5});
    expectVector(m.var(), {0.25, 0.25});
    expectVector(m.std(), {0.5, 0.5});
    EXPECT_EQ(m.mean2(), T(2.5));
    EXPECT_EQ(m.var2(), T(1.25));
    EXPECT_EQ(m.std2(), std::sqrt(T(1.25)));
    EXPECT_EQ(m.snorm(), T(30));
    expectVector(m.range(), {1, 4});
}

TYPED_TEST(MatrixReductionsAll, RangeMergesRows)
{
    using T = TypeParam;
    if constexpr (std::is_same_v<T, bool>) {
        expectVector(makeMatrix<T>({{1, 1}, {0, 1}}).range(), {0, 1});
    } else if constexpr (std::is_unsigned_v<T>) {
        expectVector(makeMatrix<T>({{5, 10}, {2, 20}}).range(), {2, 20});
    } else {
        // The second row lowers the minimum and raises the maximum at once.
        expectVector(makeMatrix<T>({{0, 10}, {-5, 20}}).range(), {-5, 20});
    }
}

TYPED_TEST(MatrixReductionsAll, EmptyMatrices)
{
    using T = TypeParam;
    // With no rows, every row-wise reduction returns an empty vector, snorm is zero and each of
    // the 4 histogram bins counts nothing, but range throws.
    const Matrix<T> none(0, 3);
    EXPECT_EQ(none.max().getSize(), 0);
    EXPECT_EQ(none.min().getSize(), 0);
    EXPECT_EQ(none.sum().getSize(), 0);
    EXPECT_EQ(none.prod().getSize(), 0);
    EXPECT_EQ(none.mean().getSize(), 0);
    EXPECT_EQ(none.var().getSize(), 0);
    EXPECT_EQ(none.std().getSize(), 0);
    EXPECT_EQ(none.snorm(), T(0));
    const Vector<unsigned int> h = none.histogram(0, 1, 4);
    ASSERT_EQ(h.getSize(), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(h[k], 0u);
    EXPECT_TRUE(throwsWith<SizeError>([&] { none.range(); }, "Vector<T> Matrix<T>::range() const",
                                      "This matrix is empty."));

    // With rows but no columns, range throws its own error, while max and sum pass on the
    // SizeError of the first empty row vector.
    const Matrix<T> noColumns(2, 0);
    EXPECT_TRUE(throwsWith<SizeError>(
        [&] { noColumns.range(); }, "Vector<T> Matrix<T>::range() const", "This matrix is empty."));
    EXPECT_TRUE(throwsWith<SizeError>([&] { noColumns.max(); }, "T Vector<T>::max() const",
                                      "This vector is empty."));
    EXPECT_TRUE(throwsWith<SizeError>([&] { noColumns.sum(); }, "T Vector<T>::sum() const",
                                      "This vector is empty."));
    // Empty whole-matrix moments return 0, checked only for the types that do not refuse them.
    if constexpr (isFloating<T> || std::is_same_v<T, char> || std::is_same_v<T, unsigned char>) {
        EXPECT_EQ(none.mean2(), T(0));
        EXPECT_EQ(none.var2(), T(0));
        EXPECT_EQ(none.std2(), T(0));
        EXPECT_EQ(noColumns.mean2(), T(0));
    }
}

TYPED_TEST(MatrixMomentsRefused, WholeMatrixMomentsThrowTypeError)
{
    using T = TypeParam;
    const char* type = typeName<T>();
    const std::string what = std::string("Method not available for type '") + type + "'";
    // The refusal comes before any size check, so the empty default matrix throws the same
    // TypeError as a filled one.
    for (const Matrix<T>& m : {Matrix<T>(), makeMatrix<T>({{1, 0}})}) {
        EXPECT_TRUE(throwsWith<TypeError>([&] { m.mean2(); }, where(type, "mean2()"), what));
        EXPECT_TRUE(throwsWith<TypeError>([&] { m.var2(); }, where(type, "var2()"), what));
        EXPECT_TRUE(throwsWith<TypeError>([&] { m.std2(); }, where(type, "std2()"), what));
    }
}

TYPED_TEST(MatrixRowMeanRefused, RowMomentsThrowTheVectorTypeError)
{
    using T = TypeParam;
    const std::string type = typeName<T>();
    const std::string what = "Method not available for type '" + type + "'";
    const Matrix<T> m = makeMatrix<T>({{1, 2}});
    // mean, var and std work row by row through Vector, so the where text names the Vector method.
    EXPECT_TRUE(
        throwsWith<TypeError>([&] { m.mean(); }, type + " Vector<" + type + ">::mean()", what));
    EXPECT_TRUE(
        throwsWith<TypeError>([&] { m.var(); }, type + " Vector<" + type + ">::var() const", what));
    EXPECT_TRUE(
        throwsWith<TypeError>([&] { m.std(); }, type + " Vector<" + type + ">::std() const", what));
    // max, sum and range still compute.
    expectVector(m.max(), {2});
    expectVector(m.sum(), {3});
    expectVector(m.range(), {1, 2});
    // Refused whatever the number of columns: a row without elements is no exception.
    const Matrix<T> noColumns(1, 0);
    EXPECT_TRUE(throwsWith<TypeError>([&] { noColumns.mean(); },
                                      type + " Vector<" + type + ">::mean()", what));
    EXPECT_TRUE(throwsWith<TypeError>([&] { noColumns.var(); },
                                      type + " Vector<" + type + ">::var() const", what));
    EXPECT_TRUE(throwsWith<TypeError>([&] { noColumns.std(); },
                                      type + " Vector<" + type + ">::std() const", what));
}

TEST(MatrixReductionsChar, RowMomentsReachVectorMean)
{
    const Matrix<char> m = makeMatrix<char>({{1, 2}});
    const std::string what = "Method not available for type 'char'";
    // For char, mean, var and std all report the TypeError of Vector<char>::mean.
    for (auto f : {&Matrix<char>::mean, &Matrix<char>::var, &Matrix<char>::std})
        EXPECT_TRUE(throwsWith<TypeError>([&] { (m.*f)(); }, "char Vector<char>::mean()", what));
    // An empty first row is reported by the variance's own check first.
    const Matrix<char> empty(1, 0);
    EXPECT_TRUE(throwsWith<SizeError>([&] { empty.var(); }, "T Vector<T>::var() const",
                                      "This vector is empty."));
}

TEST(MatrixReductionsEightBit, WholeMatrixMomentsWrap)
{
    const Matrix<char> c = makeMatrix<char>({{100, 100}});
    // Sums wrap in eight bits. In char, 100 + 100 = 200 reads as -56, halved to -28. In unsigned
    // char, 200 + 100 = 300 - 256 = 44, halved to 22.
    EXPECT_EQ(c.sum()[0], -56);
    EXPECT_EQ(c.mean2(), -28);

    const Matrix<unsigned char> u = makeMatrix<unsigned char>({{200, 100}});
    EXPECT_EQ(u.sum()[0], 44);
    EXPECT_EQ(u.mean2(), 22);

    // Squared deviations 100 + 100 = 200 read as -56 in 8 bits.
    const Matrix<char> d = makeMatrix<char>({{0, 20}});
    EXPECT_EQ(d.mean2(), 10);
    EXPECT_EQ(d.var2(), -28);
    EXPECT_EQ(d.std2(), 0);

    // Unsigned: deviations of 0, 4 from mean 2 add to 8; variance 4, deviation 2.
    const Matrix<unsigned char> e = makeMatrix<unsigned char>({{0, 4}});
    EXPECT_EQ(e.var2(), 4);
    EXPECT_EQ(e.std2(), 2);
    // 0 and 30: 225 + 225 = 450 wraps to 194, variance 97, deviation 9 (truncated).
    const Matrix<unsigned char> w = makeMatrix<unsigned char>({{0, 30}});
    EXPECT_EQ(w.var2(), 97);
    EXPECT_EQ(w.std2(), 9);
    // Negative quotients truncate toward zero: (-3 + -2) / 2 = -2.
    EXPECT_EQ(makeMatrix<char>({{-3, -2}}).mean2(), -2);
}

TEST(MatrixReductionsMisc, SnormOfBoolIsOr)
{
    // For bool, the squared norm reduces to whether any element is true.
    EXPECT_FALSE(makeMatrix<bool>({{0, 0}, {0, 0}}).snorm());
    EXPECT_TRUE(makeMatrix<bool>({{0, 0}, {0, 1}}).snorm());
    EXPECT_EQ(makeMatrix<unsigned char>({{16, 0}}).snorm(), 0); // 256 wraps
    EXPECT_EQ(makeMatrix<int>({{1, -2}, {3, 0}}).snorm(), 14);
}

TEST(MatrixReductionsMisc, Histogram)
{
    const Matrix<double> m = makeMatrix<double>({{-5, 0, 9.5}, {10, 25, 1000}});
    // The counts 3, 1 and 2 match bins of width 10 starting at 0. -5, 0 and 9.5 fall in the first
    // bin, with values below the start included. 10 falls in the second, and 25 and 1000 fall in
    // the last, with values past the end included.
    const Vector<unsigned int> h = m.histogram(0, 10, 3);
    ASSERT_EQ(h.getSize(), 3);
    EXPECT_EQ(h[0], 3u);
    EXPECT_EQ(h[1], 1u);
    EXPECT_EQ(h[2], 2u);
    // A single bin takes all 6 elements.
    const Vector<unsigned int> one = m.histogram(0, 10, 1);
    ASSERT_EQ(one.getSize(), 1);
    EXPECT_EQ(one[0], 6u);

    Matrix<double> withNan = makeMatrix<double>({{0, 1}});
    withNan(0, 1) = std::numeric_limits<double>::quiet_NaN();
    // The NaN is counted in the last bin, and the 0 in the first.
    const Vector<unsigned int> hn = withNan.histogram(0, 10, 3);
    EXPECT_EQ(hn[0], 1u);
    EXPECT_EQ(hn[2], 1u);

    const Matrix<int> ints = makeMatrix<int>({{1, 2}, {3, 4}});
    // A negative and a zero bin count raise UsageErrors with different messages.
    EXPECT_TRUE(throwsWith<UsageError>([&] { ints.histogram(0, 1, -1); },
                                       "Vectorui Matrix<T>::histogram(...) const",
                                       "The number of bins is negative"));
    EXPECT_TRUE(throwsWith<UsageError>([&] { ints.histogram(0, 1, 0); },
                                       "Vectorui Matrix<T>::histogram(...) const",
                                       "There is no bin to count the elements in"));
    // With no elements to count, 0 bins are accepted and give an empty vector.
    EXPECT_EQ(Matrix<int>(2, 0).histogram(0, 1, 0).getSize(), 0);
}

namespace {
// Runs f with the C standard output redirected to a temporary file and returns what it wrote
// (the rows are printed through C stdio).
template <class F> std::string capturedStdout(F&& f)
{
    // Flushing first keeps output buffered before the call out of the capture.
    std::fflush(stdout);
    std::FILE* tmp = std::tmpfile();
    // The original descriptor is kept in saved, and dup2 makes the stdout descriptor write to the
    // temporary file until it is restored.
    const int saved = dup(fileno(stdout));
    dup2(fileno(tmp), fileno(stdout));
    f();
    // Both C stdio and std::cout are flushed before restoring, so nothing written by f reaches the
    // real output afterwards.
    std::fflush(stdout);
    std::cout.flush();
    dup2(saved, fileno(stdout));
    close(saved);
    // The file is read back from its start in 256-byte chunks, then closed.
    std::rewind(tmp);
    std::string text;
    char buffer[256];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, tmp)) > 0)
        text.append(buffer, got);
    std::fclose(tmp);
    return text;
}
} // namespace

TEST(MatrixReductionsMisc, PrintOneLinePerRowAndRestoresFlag)
{
    const Matrix<double> m = makeMatrix<double>({{1, 2}, {3, 4.5}});
    // Whatever the print-column flag, the text has one line per row, each element seven characters
    // wide with two decimals, and the flag must keep its value after print.
    for (bool flag : {false, true}) {
        setPrintColumn(flag);
        const std::string text = capturedStdout([&] { m.print("M", std::cout); });
        EXPECT_EQ(text, "M\n   1.00   2.00\n   3.00   4.50\n") << flag;
        EXPECT_EQ(getPrintColumn(), flag);
    }
    // With the flag reset, a matrix with no rows prints only its name line, and an empty name
    // prints no name line.
    setPrintColumn(false);
    EXPECT_EQ(capturedStdout([] { Matrix<int>(0, 2).print("Empty", std::cout); }), "Empty\n");
    EXPECT_EQ(capturedStdout([] { makeMatrix<int>({{7}}).print("", std::cout); }), "   7.00\n");
}

TEST(MatrixReductionsBool, RowMomentsComputeWithTheVectorStatistics)
{
    const Matrix<bool> single = makeMatrix<bool>({{1}, {0}});
    // In single-element rows the mean is the element itself, and the variance and deviation are 0.
    expectVector(single.mean(), {1, 0});
    expectVector(single.var(), {0, 0});
    expectVector(single.std(), {0, 0});
    const Matrix<bool> m = makeMatrix<bool>({{1, 0, 1}, {0, 0, 0}, {1, 1, 1}});
    for (int i = 0; i < 3; ++i) {
        // Each row's result must equal the statistic of that row vector.
        EXPECT_EQ(m.mean()[i], m[i].mean()) << i;
        EXPECT_EQ(m.var()[i], m[i].var()) << i;
        EXPECT_EQ(m.std()[i], m[i].std()) << i;
    }
}
