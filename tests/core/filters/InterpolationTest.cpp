/*
 * Tests the linear and nearest interpolation strategies, alone and through the Interpolation base,
 * on a 2x2 matrix and on small volumes. Positions are clamped into the grid before use, the linear
 * strategy gives the nearest value on the last row, column or plane, and nearest rounds halves up.
 * The position-vector overloads must match the scalar calls and ignore extra coordinates. Empty
 * data and too-short positions throw SizeError, while a NaN coordinate yields NaN.
 */
#include "core/filters/LinearInterpolation.h"
#include "core/filters/NearestInterpolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/core/filters/OperatorTestSupport.h"

using namespace voxira;
using namespace voxira::optest;

namespace {
template <class T> class InterpolationTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(InterpolationTyped, FloatTypes);

// Builds a float coordinate vector in list order, the form the position overloads take.
Vector<float> position(std::initializer_list<float> x)
{
    Vector<float> p(static_cast<int>(x.size()));
    int i = 0;
    for (float v : x)
        p[i++] = v;
    return p;
}

// a(0,0) = 0, a(0,1) = 10, a(1,0) = 20, a(1,1) = 30.
template <class T> PixelMatrix<T> square()
{
    return pixels<T>({{0, 10}, {20, 30}});
}
} // namespace

TYPED_TEST(InterpolationTyped, PlanarTable)
{
    using T = TypeParam;
    const PixelMatrix<T> a = square<T>();
    // Traces: (0.25, 0) blends 0 and 20 as 0.75*0 + 0.25*20 = 5; (0.5, 0.49) blends rows to 10 and
    // 20, then 10 + 0.49*10 = 14.9, while nearest rounds to (1, 0) = 20; (-0.5, -0.5) rounds up to
    // 0 and gives 0.
    const struct {
        float i, j;
        double linear, nearest;
    } cases[] = {
        {0.5f, 0.5f, 15, 30},
        {0.25f, 0.0f, 5, 0},
        {0.0f, 0.25f, 2.5, 0},
        {1.0f, 0.5f, 30, 30}, // the last row falls back to the nearest value
        {0.5f, 1.0f, 30, 30},
        {-3.7f, 0.2f, 0, 0},
        {5.0f, 5.0f, 30, 30},
        {0.5f, 0.49f, 14.9, 20}, // halves go up
        {0.0f, 0.0f, 0, 0},
        {0.0f, 1.0f, 10, 10},
        {-0.5f, -0.5f, 0, 0},
        {-0.6f, 0.0f, 0, 0},
        {0.999f, 0.0f, 19.98, 20},
        // Far outside: clamped before any conversion to int.
        {1e30f, -1e30f, 20, 20},
        {-1e30f, 1e30f, 10, 10},
        {std::numeric_limits<float>::infinity(), 0.0f, 20, 20},
    };
    const LinearInterpolation<T> linear;
    const NearestInterpolation<T> nearest;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.i << ", " << c.j);
        EXPECT_NEAR(static_cast<double>(linear.value(c.i, c.j, a)), c.linear, 1e-4);
        // Nearest results are exact grid values, so they are compared exactly, while linear
        // results get a 1e-4 tolerance.
        EXPECT_EQ(nearest.value(c.i, c.j, a), T(c.nearest));
    }
    // Blends of exact fractions are exact.
    EXPECT_EQ(linear.value(0.5f, 0.5f, a), T(15));
    // Weights 0.5 and 0.25 are exact in binary, so these blends are exact for every floating type.
    EXPECT_EQ(linear.value(0.25f, 0.0f, a), T(5));
}

TYPED_TEST(InterpolationTyped, VolumeValues)
{
    using T = TypeParam;
    // Voxel (i, j, k) = 100 k + 10 i + j: trilinear in the cube, nearest outside.
    const VoxelMatrix<T> v =
        makeVolume<T>(2, 3, 2, [](int i, int j, int k) { return 100 * k + 10 * i + j; });
    const LinearInterpolation<T> linear;
    const NearestInterpolation<T> nearest;
    // Trilinear (0.5, 0.5, 0.5) gives 100*0.5 + 10*0.5 + 0.5 = 55.5; (0.25, 1.5, 0.75) gives 75 +
    // 2.5 + 1.5 = 79.
    EXPECT_EQ(linear.value(0.5f, 0.5f, 0.5f, v), T(55.5));
    EXPECT_EQ(linear.value(0.25f, 1.5f, 0.75f, v), T(75 + 2.5 + 1.5));
    EXPECT_EQ(linear.value(0.5f, 0.5f, 1.0f, v), T(111)) << "last plane: nearest in every axis";
    EXPECT_EQ(nearest.value(0.5f, 0.5f, 0.5f, v), T(111));
    // Clamping gives i = 0 and j = 2, and plane 0.4 rounds to 0, so the value is 2.
    EXPECT_EQ(nearest.value(-2.0f, 9.0f, 0.4f, v), T(2));
    EXPECT_EQ(nearest.value(1.0f, 2.0f, 1.0f, v), T(112));

    // One plane, one row or one column: the linear strategy gives nearest values.
    const VoxelMatrix<T> flat =
        makeVolume<T>(2, 3, 1, [](int i, int j, int) { return 10 * i + j; });
    // With one plane the linear strategy takes the nearest voxel (1, 1, 0) = 11; in the row, 1.4
    // rounds to column 1 = 2, and in the column, 1.6 rounds to row 2 = 3.
    EXPECT_EQ(linear.value(0.5f, 0.5f, 0.0f, flat), T(11));
    const PixelMatrix<T> row = pixels<T>({{1, 2, 3}});
    const PixelMatrix<T> column = pixels<T>({{1}, {2}, {3}});
    EXPECT_EQ(linear.value(0.0f, 1.4f, row), T(2));
    EXPECT_EQ(linear.value(1.6f, 0.0f, column), T(3));
}

TYPED_TEST(InterpolationTyped, PositionVectorsDispatch)
{
    using T = TypeParam;
    const PixelMatrix<T> a = square<T>();
    const VoxelMatrix<T> v =
        makeVolume<T>(2, 2, 2, [](int i, int j, int k) { return 100 * k + 10 * i + j; });
    const LinearInterpolation<T> linear;
    const NearestInterpolation<T> nearest;
    const Interpolation<T>* strategies[] = {&linear, &nearest};
    for (const Interpolation<T>* s : strategies) {
        EXPECT_EQ(s->value(position({0.5f, 0.25f}), a), s->value(0.5f, 0.25f, a));
        // Coordinates beyond the second, or the third for a volume, are ignored.
        EXPECT_EQ(s->value(position({0.5f, 0.25f, 9.0f, 9.0f}), a), s->value(0.5f, 0.25f, a));
        EXPECT_EQ(s->value(position({0.5f, 0.25f, 0.75f}), v), s->value(0.5f, 0.25f, 0.75f, v));
        EXPECT_EQ(s->value(position({0.5f, 0.25f, 0.75f, -4.0f}), v),
                  s->value(0.5f, 0.25f, 0.75f, v));
    }
    EXPECT_EQ(linear.value(position({0.5f, 0.5f}), a), T(15));
    EXPECT_EQ(nearest.value(position({0.5f, 0.5f}), a), T(30));
}

TYPED_TEST(InterpolationTyped, RefusedAndUndefinedPositions)
{
    using T = TypeParam;
    const LinearInterpolation<T> linear;
    const NearestInterpolation<T> nearest;
    // A default matrix and a volume with zero planes are both empty and must be refused.
    const PixelMatrix<T> empty;
    const VoxelMatrix<T> emptyVolume(2, 2, 0);
    const char* const what = "This matrix is empty.";
    expectError<SizeError>(
        [&] { linear.value(0.0f, 0.0f, empty); },
        "T LinearInterpolation<T>::value(float, float, const PixelMatrix<T>&) const", what);
    expectError<SizeError>(
        [&] { nearest.value(0.0f, 0.0f, empty); },
        "T NearestInterpolation<T>::value(float, float, const PixelMatrix<T>&) const", what);
    expectError<SizeError>(
        [&] { linear.value(0.0f, 0.0f, 0.0f, emptyVolume); },
        "T LinearInterpolation<T>::value(float, float, float, const VoxelMatrix<T>&) const", what);
    expectError<SizeError>(
        [&] { nearest.value(0.0f, 0.0f, 0.0f, emptyVolume); },
        "T NearestInterpolation<T>::value(float, float, float, const VoxelMatrix<T>&) const", what);

    const PixelMatrix<T> a = square<T>();
    const VoxelMatrix<T> v = makeVolume<T>(2, 2, 2, [](int, int, int) { return 1; });
    // The position checks run in the base class, so its signature appears whichever strategy is
    // called.
    expectError<SizeError>(
        [&] { linear.value(position({0.5f}), a); },
        "T Interpolation<T>::value(const Vector<float>&, const PixelMatrix<T>&) const",
        "The position has fewer than 2 coordinates");
    expectError<SizeError>(
        [&] {
            nearest.value(position({0.5f, 0.5f}), v);
        },
        "T Interpolation<T>::value(const Vector<float>&, const VoxelMatrix<T>&) const",
        "The position has fewer than 3 coordinates");

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN coordinate in any axis must give NaN rather than being clamped into the grid.
    EXPECT_TRUE(std::isnan(linear.value(nan, 0.5f, a)));
    EXPECT_TRUE(std::isnan(nearest.value(0.5f, nan, a)));
    EXPECT_TRUE(std::isnan(linear.value(0.5f, 0.5f, nan, v)));
    EXPECT_TRUE(std::isnan(nearest.value(nan, 0.5f, 0.5f, v)));
}
