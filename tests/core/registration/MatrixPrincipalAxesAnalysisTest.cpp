/*
 * Checks the principal axes analysis of 2-D pixel images for both float types. analyze reads pixel
 * values as masses and stores the mass-weighted centre in (row, column), the mass-normalised
 * second-moment matrix about that centre and the angle of the axis of largest spread; the getters
 * return these values. Angles are measured from the row axis toward the column axis, so a bar
 * along a row gives pi/2 and a bar along a column gives 0. Getters must refuse before any
 * successful analysis, each analysis must replace the previous one, and images whose mass is zero,
 * infinite or cancelled must be refused without disturbing an earlier result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "core/registration/MatrixPrincipalAxesAnalysis.h"
#include "tests/core/geometry/GeometryTestSupport.h"
#include "tests/core/registration/ImageRegistrationTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;
using voxira::testing::throwsWith;

namespace {

template <class T> class PrincipalAxesAnalysis : public ::testing::Test {
};
TYPED_TEST_SUITE(PrincipalAxesAnalysis, FloatGeometryTypes);

const char* const analysisNotYet = "No image was analyzed yet";
const char* const analysisWhere =
    "void MatrixPrincipalAxesAnalysis<T>::analyze(const PixelMatrix<T>&)";

// Masses 3 at (0, 0) and 1 at (0, 3).
template <class T> PixelMatrix<T> analysisWeightedPair()
{
    // Centre column (3 * 0 + 1 * 3) / 4 = 0.75; column spread (3 * 0.75^2 + 1 * 2.25^2) / 4 =
    // 1.6875, the values the exact case expects.
    PixelMatrix<T> m = pixelImage<T>(1, 4, {{0, 0}}, 3);
    m(0, 3) = T(1);
    return m;
}

// The difference of two axis angles in degrees, taken in (-90, 90].
double analysisAxisDifference(double a, double b)
{
    // An axis has no direction, so angles 180 degrees apart name the same axis; e.g. 89 and -89
    // give a remainder of 178, which folds to -2.
    double d = std::fmod(a - b, 180.0);
    if (d > 90) d -= 180;
    if (d <= -90) d += 180;
    return d;
}

template <class T> double analysisTolerance()
{
    // These bounds apply to the exact images; the blob test uses its own looser ones.
    return std::is_same_v<T, float> ? 1e-5 : 1e-12;
}

} // namespace

TYPED_TEST(PrincipalAxesAnalysis, GettersRefuseBeforeAnyAnalysis)
{
    using T = TypeParam;
    MatrixPrincipalAxesAnalysis<T> a;
    // Each getter names itself in its error, so every getter is checked separately.
    EXPECT_TRUE(throwsWith<UsageError>(
        [&] { a.getInertiaCenter(); },
        "const Vector<T>& MatrixPrincipalAxesAnalysis<T>::getInertiaCenter() const",
        analysisNotYet));
    EXPECT_TRUE(throwsWith<UsageError>(
        [&] { a.getInertiaMatrix(); },
        "const SquareMatrix<T>& MatrixPrincipalAxesAnalysis<T>::getInertiaMatrix() const",
        analysisNotYet));
    EXPECT_TRUE(throwsWith<UsageError>([&] { a.getAngle(); },
                                       "T MatrixPrincipalAxesAnalysis<T>::getAngle() const",
                                       analysisNotYet));
}

TYPED_TEST(PrincipalAxesAnalysis, ExactImages)
{
    using T = TypeParam;
    const double pi = M_PI;
    struct Case {
        const char* name;
        PixelMatrix<T> image;
        std::vector<double> center;
        Points matrix;
        double angle;
    };
    // A single pixel has no spread, so its matrix is zero and its angle is reported as 0; the
    // uniform square spreads equally in every direction and also reports 0.
    const std::vector<Case> cases = {
        {"single pixel", pixelImage<T>(5, 7, {{3, 5}}, 9), {3, 5}, {{0, 0}, {0, 0}}, 0},
        {"one by one", pixelImage<T>(1, 1, {{0, 0}}, 2), {0, 0}, {{0, 0}, {0, 0}}, 0},
        {"horizontal bar",
         pixelImage<T>(4, 5, {{2, 1}, {2, 2}, {2, 3}}),
         {2, 2},
         {{0, 0}, {0, 2.0 / 3}},
         pi / 2},
        {"vertical bar",
         pixelImage<T>(5, 4, {{1, 3}, {2, 3}, {3, 3}}),
         {2, 3},
         {{2.0 / 3, 0}, {0, 0}},
         0},
        {"uniform square",
         pixelImage<T>(2, 2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}),
         {0.5, 0.5},
         {{0.25, 0}, {0, 0.25}},
         0},
        {"diagonal",
         pixelImage<T>(3, 3, {{0, 0}, {1, 1}, {2, 2}}),
         {1, 1},
         {{2.0 / 3, 2.0 / 3}, {2.0 / 3, 2.0 / 3}},
         pi / 4},
        // The axis of largest spread, not the positive-slope axis at pi/4.
        {"anti-diagonal",
         pixelImage<T>(3, 3, {{0, 2}, {1, 1}, {2, 0}}),
         {1, 1},
         {{2.0 / 3, -2.0 / 3}, {-2.0 / 3, 2.0 / 3}},
         -pi / 4},
        {"weighted pair", analysisWeightedPair<T>(), {0, 0.75}, {{0, 0}, {0, 1.6875}}, pi / 2},
    };
    const double tol = analysisTolerance<T>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatrixPrincipalAxesAnalysis<T> a;
        a.analyze(c.image);
        // The centre holds one coordinate per image dimension, row first, then column.
        EXPECT_EQ(a.getInertiaCenter().getSize(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(static_cast<double>(a.getInertiaCenter()[i]), c.center[i], tol);
            for (int j = 0; j < 2; ++j)
                EXPECT_NEAR(static_cast<double>(a.getInertiaMatrix()(i, j)), c.matrix[i][j], tol);
        }
        EXPECT_NEAR(static_cast<double>(a.getAngle()), c.angle, tol);
    }
}

TYPED_TEST(PrincipalAxesAnalysis, AngleIsTheLongAxisOfTiltedBlobs)
{
    using T = TypeParam;
    for (double tilt : {-80.0, -45.0, -30.0, -10.0, 0.0, 10.0, 30.0, 60.0, 90.0}) {
        SCOPED_TRACE(tilt);
        MatrixPrincipalAxesAnalysis<T> a;
        // The centre lies off the pixel grid, and the blob spreads 5 along its axis and 2 across
        // it, well inside the 48 by 48 image, so the centre and angle estimates stay close to the
        // drawn values.
        a.analyze(gaussianBlob<T>(48, 48, 23.5, 24.25, radians(tilt), 5, 2));
        // The angle is compared in degrees so that the 0.05 tolerance reads directly; the tilts of
        // 90 and -80 exercise the fold at the ends of the range.
        const double angle = degrees(static_cast<double>(a.getAngle()));
        EXPECT_GE(angle, -90.0);
        EXPECT_LE(angle, 90.0 + 1e-5); // pi/2 rounds up in float
        EXPECT_NEAR(analysisAxisDifference(angle, tilt), 0.0, 0.05);
        EXPECT_NEAR(static_cast<double>(a.getInertiaCenter()[0]), 23.5, 1e-3);
        EXPECT_NEAR(static_cast<double>(a.getInertiaCenter()[1]), 24.25, 1e-3);
    }
}

TYPED_TEST(PrincipalAxesAnalysis, EachAnalysisReplacesTheLast)
{
    using T = TypeParam;
    MatrixPrincipalAxesAnalysis<T> a;
    a.analyze(pixelImage<T>(3, 3, {{0, 0}, {1, 1}, {2, 2}}));
    // The second image is a single pixel, whose exact results keep nothing from the diagonal
    // analysed before it.
    a.analyze(pixelImage<T>(6, 6, {{4, 1}}));
    EXPECT_EQ(valuesOf(a.getInertiaCenter()), (std::vector<double>{4, 1}));
    EXPECT_EQ(static_cast<double>(a.getInertiaMatrix()(0, 1)), 0.0);
    EXPECT_EQ(a.getAngle(), T(0));
}

TYPED_TEST(PrincipalAxesAnalysis, ImagesWithoutMassAreRefused)
{
    using T = TypeParam;
    const T inf = std::numeric_limits<T>::infinity();
    // Four ways to have no usable mass: all zeros, no columns, a total made infinite by one pixel,
    // and the values 1 and -1, which sum to zero.
    PixelMatrix<T> black = pixelImage<T>(4, 4, {});
    PixelMatrix<T> noColumns(3, 0);
    PixelMatrix<T> infinite = pixelImage<T>(2, 2, {{0, 1}});
    infinite(1, 1) = inf;
    PixelMatrix<T> cancelling = pixelImage<T>(1, 2, {{0, 0}});
    cancelling(0, 1) = T(-1);

    // An unanalysed object stays unanalysed.
    for (PixelMatrix<T>* image : {&black, &noColumns, &infinite, &cancelling}) {
        MatrixPrincipalAxesAnalysis<T> fresh;
        expectError<MathError>([&] { fresh.analyze(*image); }, analysisWhere,
                               "The image has no mass");
        // A refused first analysis leaves the getters refusing, as before.
        EXPECT_THROW(fresh.getAngle(), UsageError);
    }
    // An analysed one keeps its angle and stays analysed.
    MatrixPrincipalAxesAnalysis<T> a;
    a.analyze(pixelImage<T>(3, 3, {{0, 0}, {1, 1}, {2, 2}}));
    expectError<MathError>([&] { a.analyze(black); }, analysisWhere, "The image has no mass");
    EXPECT_NEAR(static_cast<double>(a.getAngle()), M_PI / 4, analysisTolerance<T>());

    PixelMatrix<T> noRows;
    // A default matrix with no rows fails earlier, in the vector sum, with a SizeError instead of
    // the no-mass MathError, and it too leaves the previous angle in place.
    expectError<SizeError>([&] { a.analyze(noRows); }, "T Vector<T>::sum() const",
                           "This vector is empty.");
    EXPECT_NEAR(static_cast<double>(a.getAngle()), M_PI / 4, analysisTolerance<T>());
}
