/*
 * Checks suppressNonMaxima, which overwrites gx with the gradient magnitude sqrt(gx² + gy²),
 * leaves gy unchanged and zeroes each interior pixel whose magnitude is not a maximum along the
 * gradient direction. Border pixels keep their plain magnitude, and so does every pixel of a
 * matrix with fewer than three rows or columns. The tests fix the tie rule: a tie with the
 * neighbour the gradient points to suppresses, a tie with the one behind keeps. A gy smaller than
 * gx raises SizeError and leaves gx untouched.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/filters/SuppressNonMaxima.h"
#include "tests/core/filters/OperatorTestSupport.h"

namespace voxira {
namespace {

using optest::elements;
using optest::pixels;
using testing::throwsWith;

template <class T> class SuppressNonMaximaTest : public ::testing::Test {
};
TYPED_TEST_SUITE(SuppressNonMaximaTest, optest::FloatTypes);

TYPED_TEST(SuppressNonMaximaTest, KeepsTheMaximumAlongTheGradient)
{
    using T = TypeParam;
    // gy is 0 throughout; ties ahead suppress, ties behind keep, and a negative gx looks
    // towards the lower column index.
    const struct {
        std::vector<double> middle;
        std::vector<double> expected;
    } cases[] = {
        {{0, 2, 2, 0}, {0, 0, 2, 0}},
        {{0, -2, -2, 0}, {0, 2, 0, 0}},
        {{0, 1, 3, 2}, {0, 0, 3, 2}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    // Worked: in {0, 1, 3, 2} the 1 has 3 ahead and is zeroed, the 3 beats both neighbours, and
    // the 2 sits in the border column and keeps its magnitude.
    for (const auto& c : cases) {
        const auto& r = c.middle;
        PixelMatrix<T> gx = pixels<T>({{0, 0, 0, 0}, {r[0], r[1], r[2], r[3]}, {0, 0, 0, 0}});
        const PixelMatrix<T> gy = pixels<T>({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
        suppressNonMaxima(gx, gy);
        // Rows 0 and 2 are border rows of zero gradient, so only the middle row can be non-zero.
        std::vector<long double> want(12, 0.0L);
        for (int j = 0; j < 4; ++j)
            want[4 + j] = static_cast<long double>(c.expected[j]);
        EXPECT_EQ(elements(gx), want) << r[1] << " " << r[2];
    }
}

TYPED_TEST(SuppressNonMaximaTest, TheSignOfGyChoosesTheRowAhead)
{
    using T = TypeParam;
    // Centre magnitude 1 and the pixel below it 1: a tie below suppresses when gy points
    // down (ahead) and keeps when gy points up (behind).
    for (double sign : {1.0, -1.0}) {
        PixelMatrix<T> gx = pixels<T>({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
        const PixelMatrix<T> gy = pixels<T>({{0, 0, 0}, {0, sign, 0}, {0, 1, 0}});
        suppressNonMaxima(gx, gy);
        // A kept pixel holds its magnitude, 1 for either sign of gy.
        EXPECT_EQ(gx(1, 1), T(sign > 0 ? 0 : 1)) << sign;
    }
}

TYPED_TEST(SuppressNonMaximaTest, BordersHoldThePlainMagnitude)
{
    using T = TypeParam;
    const int rows = 5;
    const int cols = 6;
    PixelMatrix<T> gx(rows, cols);
    PixelMatrix<T> gy(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            gx(i, j) = T((i * 7 + j * 3) % 5) - T(2);
            gy(i, j) = T((i * 2 + j * 5) % 4) - T(1);
        }
    const PixelMatrix<T> inputX = gx;
    const std::vector<long double> inputY = elements(gy);
    suppressNonMaxima(gx, gy);
    EXPECT_EQ(elements(gy), inputY);
    int kept = 0;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            // gy is unchanged by the call, so the magnitude can be recomputed from it afterwards.
            const T m = std::sqrt(inputX(i, j) * inputX(i, j) + gy(i, j) * gy(i, j));
            const bool border = i == 0 || j == 0 || i == rows - 1 || j == cols - 1;
            if (border)
                EXPECT_EQ(gx(i, j), m) << i << "," << j;
            else if (gx(i, j) != T(0)) {
                EXPECT_EQ(gx(i, j), m) << i << "," << j;
                ++kept;
            }
        }
    EXPECT_GT(kept, 0);
}

TYPED_TEST(SuppressNonMaximaTest, SmallMatricesBecomeTheirMagnitude)
{
    using T = TypeParam;
    const struct {
        int rows, cols;
    } sizes[] = {{1, 4}, {2, 5}, {4, 2}, {3, 1}, {0, 0}};
    for (const auto& s : sizes) {
        PixelMatrix<T> gx(s.rows, s.cols);
        PixelMatrix<T> gy(s.rows, s.cols);
        std::vector<long double> want;
        for (int i = 0; i < s.rows; ++i)
            for (int j = 0; j < s.cols; ++j) {
                gx(i, j) = T(3 * (i + j));
                gy(i, j) = T(4 * (i + j));
                // A 3-4-5 triangle: the magnitude is 5 (i + j), exact in every floating type.
                want.push_back(5.0L * (i + j));
            }
        suppressNonMaxima(gx, gy);
        EXPECT_EQ(gx.getRows(), s.rows);
        EXPECT_EQ(elements(gx), want) << s.rows << " x " << s.cols;
    }
}

TYPED_TEST(SuppressNonMaximaTest, RefusesASmallerSecondComponent)
{
    using T = TypeParam;
    // Each shape is smaller than gx's 3 × 4 in one dimension.
    for (auto [rows, cols] : {std::pair{2, 4}, std::pair{3, 3}}) {
        PixelMatrix<T> gx = pixels<T>({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 1, 2, 3}});
        const std::vector<long double> before = elements(gx);
        PixelMatrix<T> gy(rows, cols);
        gy.fill(T(1));
        EXPECT_TRUE(
            throwsWith<SizeError>([&] { suppressNonMaxima(gx, gy); },
                                  "void suppressNonMaxima(PixelMatrix<T>&,const PixelMatrix<T>&)",
                                  "The second gradient component is smaller than the first"));
        // The refused call has not changed gx.
        EXPECT_EQ(elements(gx), before);
    }
}

} // namespace
} // namespace voxira
