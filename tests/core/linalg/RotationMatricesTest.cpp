/*
 * Tests the rotation builders for each float type: the plane rotation and its angle, the
 * right-handed rotations about the x, y and z axes with their exact layout, and the Vector forms
 * of round and roundToMultiple. Values are checked either exactly against std::cos and std::sin of
 * the same type, or within a per-type tolerance through the local expectNear helpers.
 */
#include "core/linalg/RotationMatrices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/linalg/VectorRounding.h"
#include "tests/core/linalg/MatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {
// Typed over FloatTypes, so each test runs once per floating type.
template <class T> class RotationMatrices : public ::testing::Test {};
TYPED_TEST_SUITE(RotationMatrices, FloatTypes);

template <class T> T tolerance()
{
    // Float gets 1e-6; any other type gets 1e-14.
    return std::is_same_v<T, float> ? T(1e-6) : T(1e-14);
}

template <class T>
void expectNear(const Matrix<T>& m, std::initializer_list<std::initializer_list<double>> rows)
{
    // Expected values come from a table of doubles converted to T. The shape is asserted first, so
    // the element loop never indexes outside either matrix.
    const Matrix<T> e = makeMatrix<T>(rows);
    ASSERT_EQ(m.getRows(), e.getRows());
    ASSERT_EQ(m.getCols(), e.getCols());
    for (int i = 0; i < e.getRows(); ++i)
        for (int j = 0; j < e.getCols(); ++j)
            EXPECT_NEAR(m(i, j), e(i, j), tolerance<T>()) << i << ", " << j;
}

template <class T> void expectNear(const Vector<T>& v, std::initializer_list<double> values)
{
    ASSERT_EQ(v.getSize(), static_cast<int>(values.size()));
    int i = 0;
    for (double x : values) EXPECT_NEAR(v[i++], T(x), tolerance<T>());
}
} // namespace

TYPED_TEST(RotationMatrices, PlaneRotation)
{
    using T = TypeParam;
    const T halfPi = std::numbers::pi_v<T> / 2;
    const Matrix<T> r = rotationMatrix(halfPi);
    // The plane rotation is counter-clockwise: a quarter turn maps (1, 0) onto (0, 1).
    expectNear(r, {{0, -1}, {1, 0}});
    expectNear(r * makeVector<T>({1, 0}), {0, 1});
    const Matrix<T> exact = rotationMatrix(T(0.5));
    // The entries are exactly cos and -sin over sin and cos of the angle, with no further
    // rounding.
    EXPECT_EQ(exact(0, 0), std::cos(T(0.5)));
    EXPECT_EQ(exact(0, 1), -std::sin(T(0.5)));
    EXPECT_EQ(exact(1, 0), std::sin(T(0.5)));
    EXPECT_EQ(exact(1, 1), std::cos(T(0.5)));
}

TYPED_TEST(RotationMatrices, AngleOfAPlaneRotation)
{
    using T = TypeParam;
    EXPECT_NEAR(rotationAngle(rotationMatrix(T(3))), T(3), tolerance<T>());
    // 4 exceeds pi and comes back as 4 - 2 pi, while 3 and -1 are returned as given. The looser
    // tolerance allows for the subtraction.
    EXPECT_NEAR(rotationAngle(rotationMatrix(T(4))), T(4) - 2 * std::numbers::pi_v<T>,
                tolerance<T>() * 4);
    EXPECT_NEAR(rotationAngle(rotationMatrix(T(-1))), T(-1), tolerance<T>());
    // Only (0, 0) and (1, 0) are read.
    Matrix<T> big(3, 3);
    big.setZeros();
    big(1, 0) = 1;
    // Cosine 0 and sine 1 give a quarter turn; the third row and column play no part.
    EXPECT_NEAR(rotationAngle(big), std::numbers::pi_v<T> / 2, tolerance<T>());
}

TYPED_TEST(RotationMatrices, AngleOfATooSmallMatrixIsRefused)
{
    using T = TypeParam;
    const char* where = "T rotationAngle(const Matrix<T>&)";
    const char* what = "A plane rotation matrix needs at least two rows and one column";
    // With fewer than two rows or no column, (1, 0) or (0, 0) is missing, so both shapes are
    // refused with the same message.
    EXPECT_TRUE(throwsWith<SizeError>([] { (void)rotationAngle(Matrix<T>(1, 2)); }, where, what));
    EXPECT_TRUE(throwsWith<SizeError>([] { (void)rotationAngle(Matrix<T>(2, 0)); }, where, what));
}

TYPED_TEST(RotationMatrices, AxisRotationsOfZeroAreTheIdentity)
{
    using T = TypeParam;
    const Matrix<T> identity = makeMatrix<T>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    EXPECT_TRUE(sameMatrix(rotationMatrixX(T(0)), identity));
    EXPECT_TRUE(sameMatrix(rotationMatrixY(T(0)), identity));
    EXPECT_TRUE(sameMatrix(rotationMatrixZ(T(0)), identity));
}

TYPED_TEST(RotationMatrices, AxisRotationsAreRightHanded)
{
    using T = TypeParam;
    const T halfPi = std::numbers::pi_v<T> / 2;
    // Right-handed: each quarter turn carries one axis onto the next in the cycle x, y, z.
    expectNear(rotationMatrixZ(halfPi) * makeVector<T>({1, 0, 0}), {0, 1, 0});
    expectNear(rotationMatrixX(halfPi) * makeVector<T>({0, 1, 0}), {0, 0, 1});
    expectNear(rotationMatrixY(halfPi) * makeVector<T>({0, 0, 1}), {1, 0, 0});
}

TYPED_TEST(RotationMatrices, AxisRotationLayout)
{
    using T = TypeParam;
    const T a = T(0.3);
    const T c = std::cos(a);
    const T s = std::sin(a);
    const Matrix<T> x = rotationMatrixX(a);
    const Matrix<T> y = rotationMatrixY(a);
    const Matrix<T> z = rotationMatrixZ(a);
    const T ex[3][3] = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
    // The Y rotation puts +s at (0, 2) and -s at (2, 0). X and Z place -s above the diagonal
    // instead.
    const T ey[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
    const T ez[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(x(i, j), ex[i][j]);
            EXPECT_EQ(y(i, j), ey[i][j]);
            EXPECT_EQ(z(i, j), ez[i][j]);
        }
}

TYPED_TEST(RotationMatrices, VectorRounding)
{
    using T = TypeParam;
    // Halves round upward: 2.5 to 3, -2.5 to -2, -0.5 to 0.
    const Vector<int> r = voxira::round(makeVector<T>({2.5, -2.5, -0.5, 0.49, -1.2}));
    ASSERT_EQ(r.getSize(), 5);
    const int expected[] = {3, -2, 0, 0, -1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(r[i], expected[i]);
    EXPECT_EQ(voxira::round(Vector<T>()).getSize(), 0);

    // Values round to the nearest multiple of 0.25, halves upward. 7.3 is 29.2 steps, so 7.25;
    // 7.375 is 29.5 steps, so 7.5; -0.125 is -0.5 steps, so 0.
    const Vector<T> m = roundToMultiple(makeVector<T>({7.3, 7.375, -0.125}), T(0.25));
    ASSERT_EQ(m.getSize(), 3);
    EXPECT_EQ(m[0], T(7.25));
    EXPECT_EQ(m[1], T(7.5));
    EXPECT_EQ(m[2], T(0));
    EXPECT_EQ(roundToMultiple(Vector<T>(), T(0.25)).getSize(), 0);
}

TEST(ScalarFunctionsExtra, RoundOfNegativeHalvesForEveryPrecision)
{
    const struct {
        double x;
        int expected;
    } cases[] = {{-0.5, 0}, {-1.5, -1}, {-2.5, -2}, {-3.5, -3}, {0.5, 1}, {1.5, 2}};
    for (const auto& c : cases) {
        // Each negative half goes to the integer above it, in all three precisions.
        EXPECT_EQ(voxira::round(static_cast<float>(c.x)), c.expected) << c.x;
        EXPECT_EQ(voxira::round(c.x), c.expected) << c.x;
        EXPECT_EQ(voxira::round(static_cast<long double>(c.x)), c.expected) << c.x;
    }
    // The float form adds the half in double: 0.49999997f + 0.5f would round up in float.
    EXPECT_EQ(voxira::round(0.49999997f), 0);
}
