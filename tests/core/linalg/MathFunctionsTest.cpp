/*
 * Tests numeric helpers: power-of-two checks, factorials and their logarithms, Poisson
 * probabilities, degree and radian conversion, and extraction of three Euler angles from a
 * rotation matrix. The Euler tests build rotations Rx(a) Ry(b) Rz(c) in double, narrow them to a
 * float Matrix and run eulerAngles. Inside the range where the angles are unique they are compared
 * directly. Outside it, the rotation rebuilt from them is compared instead.
 */
#include "core/linalg/MathFunctions.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>

#include "core/linalg/Matrix.h"

using namespace voxira;

namespace {

using R3 = std::array<std::array<double, 3>, 3>;

// Plain 3x3 product in double, computed without the Matrix class under test.
R3 multiply(const R3& a, const R3& b)
{
    R3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}

// Rx(a) Ry(b) Rz(c), angles in degrees.
R3 rotationXYZ(double a, double b, double c)
{
    a *= M_PI / 180;
    b *= M_PI / 180;
    c *= M_PI / 180;
    const R3 rx = {{{1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)}}};
    const R3 ry = {{{std::cos(b), 0, std::sin(b)}, {0, 1, 0}, {-std::sin(b), 0, std::cos(b)}}};
    const R3 rz = {{{std::cos(c), -std::sin(c), 0}, {std::sin(c), std::cos(c), 0}, {0, 0, 1}}};
    return multiply(multiply(rx, ry), rz);
}

Matrix<float> toMatrix(const R3& r)
{
    Matrix<float> m(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m(i, j) = static_cast<float>(r[i][j]);
    return m;
}

// The three angles of a matrix, in degrees.
std::array<double, 3> anglesOf(const R3& r)
{
    // Each output starts at -9, so an angle that eulerAngles leaves unwritten shows up as a wrong
    // result.
    float alpha = -9, beta = -9, gamma = -9;
    eulerAngles(toMatrix(r), alpha, beta, gamma);
    return {radToDeg(alpha), radToDeg(beta), radToDeg(gamma)};
}

} // namespace

TEST(MathFunctions, PowersOfTwo)
{
    // INT_MIN has a single bit set, yet it is refused, so no negative value counts as a power of
    // two.
    for (int n : {1, 2, 1024, 1 << 30}) EXPECT_TRUE(isPowerOfTwo(n)) << n;
    for (int n : {0, -4, 3, 6, INT_MIN}) EXPECT_FALSE(isPowerOfTwo(n)) << n;

    const struct {
        int n, expected;
    } next[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {5, 8}, {8, 8}, {9, 16}, {(1 << 30) - 1, 1 << 30}};
    // Values at or below 1 give 1, and any value between two powers climbs to the next one, so 5
    // gives 8 and 2^30 - 1 gives 2^30.
    for (const auto& c : next) EXPECT_EQ(nextPowerOfTwo(c.n), c.expected) << c.n;
}

TEST(MathFunctions, Factorials)
{
    EXPECT_EQ(logFactorial(0), 0.0f);
    EXPECT_EQ(logFactorial(1), 0.0f);
    EXPECT_EQ(logFactorial(-3), 0.0f);
    // log 3! must equal the float sum log 2 + log 3 bit for bit, while 20! is only checked against
    // lgamma(21) within 1e-4.
    EXPECT_EQ(logFactorial(3), std::log(2.0f) + std::log(3.0f));
    EXPECT_NEAR(logFactorial(20), std::lgamma(21.0), 1e-4);

    int exact = 1;
    for (int n = 0; n <= 12; ++n) {
        if (n > 1) exact *= n;
        EXPECT_EQ(factorial(n), exact) << n;
    }
    EXPECT_EQ(factorial(10), 3628800);
    // A negative argument gives 1, the same as 0!.
    EXPECT_EQ(factorial(-2), 1);
    // 13! does not fit an int.
    EXPECT_EQ(factorial(13), INT_MIN);
    // INT_MAX gives the same INT_MIN result as any other overflowing argument.
    EXPECT_EQ(factorial(INT_MAX), INT_MIN);
}

TEST(MathFunctions, PoissonProbability)
{
    // With k = 0 the probability reduces to e^-rate, and for rate 2 it is matched exactly in
    // float.
    EXPECT_EQ(poissonProbability(2.0f, 0), 0.13533528f);
    EXPECT_EQ(poissonProbability(2.0f, 0), std::exp(-2.0f));
    // Rate 2 with 3 events gives 2^3 e^-2 / 3! = 8 e^-2 / 6.
    EXPECT_NEAR(poissonProbability(2.0f, 3), 8.0 * std::exp(-2.0) / 6.0, 1e-6);
    EXPECT_NEAR(poissonProbability(4.5f, 7), std::pow(4.5, 7) * std::exp(-4.5) / 5040.0, 1e-6);
    // A rate of 0 gives certainty of no event.
    EXPECT_EQ(poissonProbability(0.0f, 0), 1.0f);
    EXPECT_EQ(poissonProbability(0.0f, 2), 0.0f);
}

TEST(MathFunctions, AngleConversions)
{
    // The float results are exact: degToRad(180) equals the float nearest pi, and converting back
    // returns exactly 180.
    EXPECT_EQ(degToRad(180.0f), 3.1415927f);
    EXPECT_EQ(radToDeg(degToRad(180.0f)), 180.0f);
    EXPECT_EQ(degToRad(0.0f), 0.0f);
    EXPECT_EQ(degToRad(-90.0f), -1.5707964f);
    EXPECT_FLOAT_EQ(radToDeg(1.0f), 57.29578f);
}

TEST(MathFunctions, EulerAnglesOfSingleAxisRotations)
{
    const struct {
        double alpha, beta, gamma;
    } cases[] = {
        {0, 0, 0},
        {30, 0, 0},  // |r22| > |r12|
        {120, 0, 0}, // |r22| <= |r12|
        {0, 90, 0},  // r12 = 0
        {0, 0, 40},
        {-40, 0, 0},
        {0, -30, 0},
        {0, 0, -170},
    };
    // Each single-axis rotation must give back its own angles within 1e-3 degree after narrowing
    // to float.
    for (const auto& c : cases) {
        const std::array<double, 3> got = anglesOf(rotationXYZ(c.alpha, c.beta, c.gamma));
        EXPECT_NEAR(got[0], c.alpha, 1e-3) << c.alpha << " " << c.beta << " " << c.gamma;
        EXPECT_NEAR(got[1], c.beta, 1e-3) << c.alpha << " " << c.beta << " " << c.gamma;
        EXPECT_NEAR(got[2], c.gamma, 1e-3) << c.alpha << " " << c.beta << " " << c.gamma;
    }
    // Seeds of 1 check that the identity writes exactly zero to all three outputs rather than
    // leaving them as they were.
    float alpha = 1, beta = 1, gamma = 1;
    eulerAngles(toMatrix(rotationXYZ(0, 0, 0)), alpha, beta, gamma);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_EQ(beta, 0.0f);
    EXPECT_EQ(gamma, 0.0f);
}

TEST(MathFunctions, EulerAnglesRoundTrip)
{
    // For alpha in (-45, 135) and beta in (-90, 90) the angles come back themselves.
    for (double a : {-40.0, -20.0, 0.0, 35.0, 89.0, 120.0, 134.0})
        for (double b : {-85.0, -10.0, 0.0, 60.0})
            for (double g : {-175.0, -90.0, 0.0, 15.0, 179.0}) {
                const std::array<double, 3> got = anglesOf(rotationXYZ(a, b, g));
                EXPECT_NEAR(got[0], a, 2e-3) << a << " " << b << " " << g;
                EXPECT_NEAR(got[1], b, 2e-3) << a << " " << b << " " << g;
                EXPECT_NEAR(got[2], g, 2e-3) << a << " " << b << " " << g;
            }
    // Elsewhere other angles may come back, but they give the same rotation;
    // a turn about y beyond a right angle lands in beta with alpha = 0.
    for (double a : {-170.0, -80.0, -45.0, 100.0, 150.0, 180.0})
        for (double b : {-120.0, 0.0, 45.0, 135.0})
            for (double g : {-60.0, 120.0}) {
                // Outside the unique range, the rotation is rebuilt from the returned angles and
                // all nine entries are compared within 1e-5.
                const R3 r = rotationXYZ(a, b, g);
                const std::array<double, 3> got = anglesOf(r);
                const R3 back = rotationXYZ(got[0], got[1], got[2]);
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) EXPECT_NEAR(back[i][j], r[i][j], 1e-5) << a << " " << b << " " << g;
            }
    // A 150 degree turn about y alone comes back as beta = 150 with alpha exactly 0, not as some
    // other triple that gives the same rotation.
    const std::array<double, 3> y = anglesOf(rotationXYZ(0, 150, 0));
    EXPECT_EQ(y[0], 0.0);
    EXPECT_NEAR(y[1], 150, 1e-3);
}
