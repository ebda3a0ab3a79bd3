/*
 * Typed tests of PrincipalAxesImageRegistration, which needs both a source and a target image set
 * before run and then reports a 2 × 2 rotation and a translation that carry the source's principal
 * axes onto the target's. setUseImageCenter chooses whether the turn is taken about the image
 * centre or about the source's centre of intensity, which changes only the translation. Exact
 * cases use a few lit pixels, the same image tests the identity, and failing runs must keep the
 * previous result. The non-typed blob tests read the turn angle from the rotation and check that
 * it stays below a quarter turn and that turns and shifts are recovered across many pairs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/linalg/RotationMatrices.h"
#include "core/registration/PrincipalAxesImageRegistration.h"
#include "tests/core/registration/ImageRegistrationTestSupport.h"
#include "tests/core/registration/ShapeRegistrationTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class PrincipalAxesImageFit : public ::testing::Test {
};
TYPED_TEST_SUITE(PrincipalAxesImageFit, FloatGeometryTypes);

template <class T> double imageFitTolerance()
{
    // The exact cases produce square roots and products in T, so float needs a much looser bound
    // than double.
    return std::is_same_v<T, float> ? 1e-5 : 1e-12;
}

// What a run should give: the rotation by phi and, about the image centre c (or about cs),
// the translation that carries cs onto ct.
Vector<double> imageFitExpectedShift(bool useImageCenter, const Matrix<double>& r,
                                     const Vector<double>& cs, const Vector<double>& ct,
                                     const Vector<double>& c)
{
    // Reading the result as x -> R(x - c) + c + t and asking that cs land on ct gives t = ct - c -
    // R(cs - c) = R(c - cs) + ct - c; about cs the same demand gives t = ct - cs, with no R.
    return useImageCenter ? r * (c - cs) + ct - c : ct - cs;
}

} // namespace

TYPED_TEST(PrincipalAxesImageFit, StartsEmptyAndNeedsBothImages)
{
    using T = TypeParam;
    PrincipalAxesImageRegistration<T> fit;
    // Before the first run both results are empty: a 0 × 0 rotation and a translation of size 0.
    EXPECT_EQ(fit.getRotation().getRows(), 0);
    EXPECT_EQ(fit.getRotation().getCols(), 0);
    EXPECT_EQ(fit.getTranslation().getSize(), 0);
    const char* const where = "void PrincipalAxesImageRegistration<T>::run()";
    const char* const what = "The source and the target images must both be set";
    // run refuses each incomplete setup the same way: nothing set, only the source set, and only
    // the target set.
    expectError<UsageError>([&] { fit.run(); }, where, what);
    PixelMatrix<T> image = pixelImage<T>(3, 3, {{1, 1}});
    fit.setSourceImage(image);
    expectError<UsageError>([&] { fit.run(); }, where, what);
    PrincipalAxesImageRegistration<T> other;
    other.setTargetImage(image);
    expectError<UsageError>([&] { other.run(); }, where, what);
}

TYPED_TEST(PrincipalAxesImageFit, ExactCases)
{
    using T = TypeParam;
    const double s = std::sqrt(0.5);
    struct Case {
        const char* name;
        PixelMatrix<T> source;
        PixelMatrix<T> target;
        bool useImageCenter;
        Points rotation;
        std::vector<double> translation;
    };
    // Every lit pixel of shifted is the matching pixel of pattern moved by (2, -1), for example
    // (1, 2) -> (3, 1).
    const PixelMatrix<T> pattern = pixelImage<T>(9, 9, {{1, 2}, {2, 2}, {2, 3}, {4, 1}});
    const PixelMatrix<T> shifted = pixelImage<T>(9, 9, {{3, 1}, {4, 1}, {4, 2}, {6, 0}});
    // With the identity rotation, R(c - cs) + ct - c reduces to ct - cs, so both centre settings
    // expect the same shift, such as (3, -2) for the single pixels. In the odd-size case c = (2.5,
    // 2.5) and cs = ct = (2, 2), so R(0.5, 0.5) = (s, 0), and adding (-0.5, -0.5) gives (s - 0.5,
    // -0.5).
    const std::vector<Case> cases = {
        {"single pixels, about the image centre",
         pixelImage<T>(6, 6, {{1, 2}}),
         pixelImage<T>(6, 6, {{4, 0}}),
         true,
         {{1, 0}, {0, 1}},
         {3, -2}},
        {"single pixels, about the inertia centre",
         pixelImage<T>(6, 6, {{1, 2}}),
         pixelImage<T>(6, 6, {{4, 0}}),
         false,
         {{1, 0}, {0, 1}},
         {3, -2}},
        {"pure shift, about the image centre", pattern, shifted, true, {{1, 0}, {0, 1}}, {2, -1}},
        {"pure shift, about the inertia centre",
         pattern,
         shifted,
         false,
         {{1, 0}, {0, 1}},
         {2, -1}},
        // Diagonal onto a vertical bar, both centred at (2, 2): a turn by -pi/4 about
        // (2.5, 2.5), so the translation is not zero.
        {"odd size turns about the half counts",
         pixelImage<T>(5, 5, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}),
         pixelImage<T>(5, 5, {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}),
         true,
         {{s, s}, {-s, s}},
         {s - 0.5, -0.5}},
    };
    const double tol = imageFitTolerance<T>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelMatrix<T> source = c.source;
        PixelMatrix<T> target = c.target;
        PrincipalAxesImageRegistration<T> fit;
        fit.setUseImageCenter(c.useImageCenter);
        fit.setSourceImage(source);
        fit.setTargetImage(target);
        fit.run();
        EXPECT_LT(maxDifference(fit.getRotation(), matrixOf<double>(c.rotation)), tol);
        EXPECT_LT(maxDifference(fit.getTranslation(),
                                point<double>({c.translation[0], c.translation[1]})),
                  tol);
    }
}

TYPED_TEST(PrincipalAxesImageFit, SameImageIsTheIdentity)
{
    using T = TypeParam;
    PixelMatrix<T> image = gaussianBlob<T>(20, 31, 9.2, 14.7, radians(25), 4, 2);
    PrincipalAxesImageRegistration<T> fit;
    fit.setSourceImage(image);
    fit.setTargetImage(image);
    fit.setUseImageCenter(false);
    fit.run();
    // About the inertia centre identical images give exactly the identity and a zero shift, while
    // about the image centre R(c - cs) + ct - c cancels only within rounding.
    EXPECT_EQ(fit.getRotation(), matrixOf<double>({{1, 0}, {0, 1}}));
    EXPECT_EQ(fit.getTranslation(), point<double>({0, 0}));
    fit.setUseImageCenter(true);
    fit.run();
    EXPECT_LT(maxDifference(fit.getRotation(), matrixOf<double>({{1, 0}, {0, 1}})), 1e-15);
    EXPECT_LT(maxDifference(fit.getTranslation(), point<double>({0, 0})), 1e-12);
}

TYPED_TEST(PrincipalAxesImageFit, FailedRunKeepsThePreviousResult)
{
    using T = TypeParam;
    PixelMatrix<T> source = pixelImage<T>(6, 6, {{1, 2}});
    PixelMatrix<T> target = pixelImage<T>(6, 6, {{4, 0}});
    PixelMatrix<T> black = pixelImage<T>(6, 6, {});
    PixelMatrix<T> noRows;
    PrincipalAxesImageRegistration<T> fit;
    fit.setSourceImage(source);
    fit.setTargetImage(target);
    fit.run();
    const Matrix<double> rotation = fit.getRotation();
    const Vector<double> translation = fit.getTranslation();
    // First a black source is tried, then the source is restored and a black target is tried, so
    // each side is tested on its own.
    for (bool blackTarget : {false, true}) {
        SCOPED_TRACE(blackTarget);
        if (blackTarget) {
            fit.setSourceImage(source);
            fit.setTargetImage(black);
        } else {
            fit.setSourceImage(black);
        }
        // An all-zero image fails in the principal axes analysis with a MathError, and rotation
        // and translation stay as the first run left them.
        expectError<MathError>(
            [&] { fit.run(); },
            "void MatrixPrincipalAxesAnalysis<T>::analyze(const PixelMatrix<T>&)",
            "The image has no mass");
        EXPECT_EQ(fit.getRotation(), rotation);
        EXPECT_EQ(fit.getTranslation(), translation);
    }
    // A default-built PixelMatrix has no rows and fails earlier, with a SizeError from an empty
    // Vector sum, before any mass check is reached.
    fit.setTargetImage(noRows);
    fit.setSourceImage(source);
    expectError<SizeError>([&] { fit.run(); }, "T Vector<T>::sum() const", "This vector is empty.");
    EXPECT_EQ(fit.getTranslation(), translation);
}

// Axes 120 degrees apart are 60 degrees apart the other way round.
TEST(PrincipalAxesImageBlobs, TurnsByLessThanAQuarter)
{
    // For tilt 60 the target is turned -120 degrees from the source, and for undirected axes that
    // is the same as +60, the turn below a quarter; so the expected turn equals the tilt.
    for (double tilt : {60.0, -60.0}) {
        SCOPED_TRACE(tilt);
        PixelMatrix<double> source = gaussianBlob<double>(64, 64, 31, 32, radians(tilt), 8, 3);
        PixelMatrix<double> target = gaussianBlob<double>(64, 64, 31, 32, radians(-tilt), 8, 3);
        PrincipalAxesImageRegistration<double> fit;
        fit.setSourceImage(source);
        fit.setTargetImage(target);
        fit.run();
        const Matrix<double>& r = fit.getRotation();
        // atan2(r(1, 0), r(0, 0)) reads the angle of a rotation of the form [[cos, -sin], [sin,
        // cos]].
        EXPECT_NEAR(degrees(std::atan2(r(1, 0), r(0, 0))), tilt, 0.1);
    }
}

// Elongated blobs turned by -30, -10, +10 and +30 degrees and shifted: every pair, in both
// settings, gives the turn within half a degree and the shift within half a pixel.
TEST(PrincipalAxesImageBlobs, RecoversTurnsAndShiftsOfEveryPair)
{
    const int n = 256;
    const std::vector<double> tilts = {-30, -10, 10, 30};
    const Vector<double> cs = point<double>({120.3, 131.7});
    const Vector<double> ct = point<double>({133.6, 118.2});
    std::vector<PixelMatrix<double>> sources;
    std::vector<PixelMatrix<double>> targets;
    for (double tilt : tilts) {
        sources.push_back(gaussianBlob<double>(n, n, cs[0], cs[1], radians(tilt), 22, 7));
        targets.push_back(gaussianBlob<double>(n, n, ct[0], ct[1], radians(tilt), 22, 7));
    }
    // The image centre is n / 2 in each coordinate, the same half-count centre as in the odd-size
    // exact case.
    const Vector<double> center = point<double>({n * 0.5, n * 0.5});
    for (std::size_t i = 0; i < tilts.size(); ++i)
        for (std::size_t j = 0; j < tilts.size(); ++j)
            for (bool useImageCenter : {true, false}) {
                SCOPED_TRACE(::testing::Message()
                             << "source " << tilts[i] << ", target " << tilts[j]
                             << ", image centre " << useImageCenter);
                PrincipalAxesImageRegistration<double> fit;
                fit.setUseImageCenter(useImageCenter);
                fit.setSourceImage(sources[i]);
                fit.setTargetImage(targets[j]);
                fit.run();
                const Matrix<double>& r = fit.getRotation();
                const double turn = degrees(std::atan2(r(1, 0), r(0, 0)));
                // Every difference of two tilts lies between -60 and 60 degrees, inside a quarter
                // turn, so no pair is open to the axis ambiguity of the previous test.
                EXPECT_NEAR(turn, tilts[j] - tilts[i], 0.5);
                // The expected shift uses the exact turn and not the measured one, so errors in
                // the angle also show up in the translation check.
                const Matrix<double> expected = rotationMatrix(radians(tilts[j] - tilts[i]));
                EXPECT_LT(
                    maxDifference(fit.getTranslation(),
                                  imageFitExpectedShift(useImageCenter, expected, cs, ct, center)),
                    0.5);
            }
}
