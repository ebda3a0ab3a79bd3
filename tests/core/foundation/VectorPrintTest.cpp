/*
 * Checks how Vector::print formats elements under the process-wide print settings: field width,
 * precision, zero threshold, and row or column layout. Every setter changes global state that
 * later prints read, so the VectorPrint fixture restores the defaults in TearDown. Most tests
 * capture standard output around a print to std::cout and compare the exact text. One test also
 * captures standard error to show how output to any other stream is split. A typed fixture repeats
 * the basic layout for each element type.
 */
#include "core/foundation/PrintSettings.h"
#include "core/foundation/Vector.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>

#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::testing;
using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

namespace {

// Restores the process-wide settings that a test changes.
class VectorPrint : public ::testing::Test {
protected:
    // These restored values are the defaults that InitialSettings reads, so that check holds after
    // any other test of this fixture.
    void TearDown() override
    {
        setPrintWidth(7);
        setPrintPrecision(2);
        setPrintZeroThreshold(0);
        setPrintColumn(false);
    }
};

template <class T> std::string printedToStdout(const Vector<T>& v, const std::string& title)
{
    CaptureStdout();
    v.print(title, std::cout);
    return GetCapturedStdout();
}

template <class T> class VectorPrintTyped : public VectorPrint {
};
TYPED_TEST_SUITE(VectorPrintTyped, ElementTypes);

} // namespace

TEST_F(VectorPrint, InitialSettings)
{
    EXPECT_EQ(getPrintWidth(), 7);
    EXPECT_EQ(getPrintPrecision(), 2);
    EXPECT_EQ(getPrintZeroThreshold(), 0.0f);
    EXPECT_FALSE(getPrintColumn());

    // The setters keep values as given, negative width and threshold included.
    setPrintWidth(-3);
    setPrintPrecision(5);
    setPrintZeroThreshold(-1.5f);
    setPrintColumn(true);
    EXPECT_EQ(getPrintWidth(), -3);
    EXPECT_EQ(getPrintPrecision(), 5);
    EXPECT_EQ(getPrintZeroThreshold(), -1.5f);
    EXPECT_TRUE(getPrintColumn());
}

TEST_F(VectorPrint, RowLayout)
{
    const Vector<double> v = make<double>({1, -2.5, 100});
    // Each value is printed fixed with 2 decimals and right-aligned in 7 characters after the
    // title, with one newline at the end.
    EXPECT_EQ(printedToStdout(v, "v = "), "v =    1.00  -2.50 100.00\n");
    EXPECT_EQ(printedToStdout(v, ""), "   1.00  -2.50 100.00\n");
}

TEST_F(VectorPrint, ColumnLayout)
{
    setPrintColumn(true);
    const Vector<double> v = make<double>({1, -2.5, 100});
    EXPECT_EQ(printedToStdout(v, "v = "), "v = \n   1.00\n  -2.50\n 100.00\n");
    EXPECT_TRUE(getPrintColumn());
}

TEST_F(VectorPrint, EmptyVector)
{
    const Vector<double> v;
    EXPECT_EQ(printedToStdout(v, ""), "\n");
    EXPECT_EQ(printedToStdout(v, "t"), "t\n");
    setPrintColumn(true);
    // In column layout, an empty vector with an empty title prints nothing, not even a newline.
    EXPECT_EQ(printedToStdout(v, ""), "");
    EXPECT_EQ(printedToStdout(v, "t"), "t\n");
}

TEST_F(VectorPrint, WideValuesAreNotCut)
{
    // Values wider than 7 characters print in full, so neighbours run together with no separator.
    EXPECT_EQ(printedToStdout(make<double>({-2.5, 1000, 100000}), ""), "  -2.501000.00100000.00\n");
}

TEST_F(VectorPrint, ZeroThreshold)
{
    setPrintZeroThreshold(0.01f);
    // Magnitudes below the threshold print as an unsigned 0.00, so -0.004 does not become -0.00.
    EXPECT_EQ(printedToStdout(make<double>({0.004, -0.004, 0.01}), ""), "   0.00   0.00   0.01\n");
    // A magnitude equal to the threshold prints unchanged.
    setPrintPrecision(4);
    EXPECT_EQ(printedToStdout(make<float>({0.01, -0.01, 0.0099}), ""), " 0.0100-0.0100 0.0000\n");
}

TEST_F(VectorPrint, NegativeZeroAndNaN)
{
    EXPECT_EQ(printedToStdout(make<double>({-0.001}), ""), "  -0.00\n");
    Vector<float> f(2);
    f[0] = std::numeric_limits<float>::quiet_NaN();
    f[1] = std::numeric_limits<float>::infinity();
    // NaN prints as 0.00, while infinity keeps its text, padded like a number.
    EXPECT_EQ(printedToStdout(f, ""), "   0.00    inf\n");
    setPrintZeroThreshold(1e30f);
    Vector<double> nan(1);
    nan[0] = -std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(printedToStdout(nan, ""), "   0.00\n");
}

TEST_F(VectorPrint, ElementConversions)
{
    Vector<char> c(2);
    c[0] = 'A';
    c[1] = static_cast<char>(200); // signed: -56
    // Each element is converted to a floating value: 'A' prints as its code 65, and char reads 200
    // as -56.
    EXPECT_EQ(printedToStdout(c, ""), "  65.00 -56.00\n");
    EXPECT_EQ(printedToStdout(make<unsigned char>({200}), ""), " 200.00\n");
    EXPECT_EQ(printedToStdout(make<bool>({1, 0}), ""), "   1.00   0.00\n");
    EXPECT_EQ(printedToStdout(make<unsigned int>({UINT_MAX}), ""), "4294967295.00\n");
    EXPECT_EQ(printedToStdout(make<short>({-32768}), ""), "-32768.00\n");

    setPrintPrecision(20);
    Vector<long double> l(1);
    l[0] = 1.0L / 3.0L;
    char expected[64];
    // The expected text formats the double 1/3, so the long double reaches the output at double
    // precision.
    std::snprintf(expected, sizeof expected, "%7.20lf\n", 1.0 / 3.0);
    EXPECT_EQ(printedToStdout(l, ""), expected);
}

TYPED_TEST(VectorPrintTyped, ZeroAndOne)
{
    using T = TypeParam;
    EXPECT_EQ(printedToStdout(make<T>({0, 1}), "x: "), "x:    0.00   1.00\n");
    setPrintColumn(true);
    EXPECT_EQ(printedToStdout(make<T>({1, 0}), ""), "   1.00\n   0.00\n");
}

TEST_F(VectorPrint, OtherStreamsGetTitleAndLineEndsOnly)
{
    const Vector<int> v = make<int>({1, 2});
    std::ostringstream out;
    CaptureStdout();
    CaptureStderr();
    // With any other stream, print writes the title and line ends to that stream and the values to
    // standard error, with no newline there.
    v.print("v = ", out);
    const std::string err = GetCapturedStderr();
    const std::string stdoutText = GetCapturedStdout();
    EXPECT_EQ(out.str(), "v = \n");
    EXPECT_EQ(err, "   1.00   2.00");
    EXPECT_EQ(stdoutText, "");

    setPrintColumn(true);
    std::ostringstream column;
    CaptureStderr();
    v.print("v = ", column);
    EXPECT_EQ(GetCapturedStderr(), "   1.00   2.00");
    // In column layout the other stream gets the title line plus one newline per element.
    EXPECT_EQ(column.str(), "v = \n\n\n");

    // On the standard error stream both parts interleave in order.
    setPrintColumn(false);
    CaptureStderr();
    v.print("e = ", std::cerr);
    EXPECT_EQ(GetCapturedStderr(), "e =    1.00   2.00\n");
}

TEST_F(VectorPrint, PrefixAndValuesShareOneLine)
{
    CaptureStdout();
    std::cout << "    3: ";
    // An empty title adds nothing before the values, so text already on the line stays in front of
    // them.
    make<double>({1.5, 2}).print("", std::cout);
    std::cout << "next\n";
    EXPECT_EQ(GetCapturedStdout(), "    3:    1.50   2.00\nnext\n");
}

TEST_F(VectorPrint, WidthAndPrecisionSettings)
{
    const Vector<double> v = make<double>({1, -2.25});
    setPrintWidth(-7);
    // A negative width left-aligns values in 7 characters; width 3 with precision 0 rounds -2.25
    // to -2.
    EXPECT_EQ(printedToStdout(v, ""), "1.00   -2.25  \n");
    setPrintWidth(3);
    setPrintPrecision(0);
    EXPECT_EQ(printedToStdout(v, ""), "  1 -2\n");
    // A negative precision counts as omitted: six decimals.
    setPrintPrecision(-1);
    EXPECT_EQ(printedToStdout(v, ""), "1.000000-2.250000\n");
}
