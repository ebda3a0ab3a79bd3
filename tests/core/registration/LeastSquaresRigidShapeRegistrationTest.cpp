/*
 * Checks the least-squares rigid fit for both float geometry types. fit finds a rotation and a
 * translation that take the moving vertices onto target vertices, paired by order or by an
 * explicit position list; getRotation and getTranslation return the result, and apply or transform
 * use it. Known motions must be recovered, a mirrored target must give the best proper rotation
 * rather than a reflection, and every failing call must leave the last successful result in place.
 * leastSquaresResidual and leastSquaresBestShift recompute the fit objective in double, apart from
 * the class under test, so the mirrored cases can be judged by comparing the residuals of nearby
 * rotations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

#include "core/registration/LeastSquaresRigidShapeRegistration.h"
#include "tests/core/registration/ShapeRegistrationTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class LeastSquaresRigidFit : public ::testing::Test {
};
TYPED_TEST_SUITE(LeastSquaresRigidFit, FloatGeometryTypes);

// Location reported by errors thrown inside fit itself, as opposed to those raised by the shape or
// matrix code it calls.
const char* const leastSquaresWhere = "void RigidShapeRegistration<T>::fit(...)";

// The sum of squared distances between r p + t and the paired target vertex, in double.
template <class T>
double leastSquaresResidual(const Shape<T>& moving, const Shape<T>& target, const Matrix<double>& r,
                            const Vector<double>& t)
{
    double sum = 0;
    // The target iterator advances in step with the moving one, so vertex k pairs with vertex k;
    // the target must hold at least as many vertices as the moving shape.
    ConstVertexIterator<T> q(target);
    for (ConstVertexIterator<T> p(moving); *p; p++, q++) {
        // Row i of r gives coordinate i of r p + t, so the squared error is summed coordinate by
        // coordinate.
        for (int i = 0; i < r.getRows(); ++i) {
            double x = t[i];
            for (int j = 0; j < r.getCols(); ++j)
                x += r(i, j) * static_cast<double>((**p)[j]);
            const double e = x - static_cast<double>((**q)[i]);
            sum += e * e;
        }
    }
    return sum;
}

// The best translation for a given rotation: the target centre minus the rotated moving one.
template <class T>
Vector<double> leastSquaresBestShift(const Shape<T>& moving, const Shape<T>& target,
                                     const Matrix<double>& r)
{
    // For a fixed rotation, the squared error is smallest when the moving centroid maps onto the
    // target centroid; e.g. with r the identity, centroids (1, 0, 0) and (3, 2, 0) give the shift
    // (2, 2, 0).
    const Vector<double> cm = inDouble(moving.cog());
    const Vector<double> ct = inDouble(target.cog());
    return ct - r * cm;
}

template <class T> Vertices<T> leastSquaresTetrahedron()
{
    // Five points that do not all lie in one plane, so no proper rotation can reach a mirrored
    // copy and the mirror test is not degenerate.
    return makeVertices<T>({{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 3}, {1, 1, 1}});
}

} // namespace

TYPED_TEST(LeastSquaresRigidFit, RecoversKnownTransforms)
{
    using T = TypeParam;
    const double tol = registrationTolerance<T>();
    struct Case {
        const char* name;
        int dimension;
        bool random;
        Points rotation;
        std::vector<double> translation;
    };
    const std::vector<Case> cases = {
        {"random 3-D", 3, true, {}, {}},
        {"random 2-D", 2, true, {}, {}},
        {"quarter turn about z", 3, false, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {1, 2, 3}},
        {"identity", 3, false, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}},
    };
    // A fixed seed keeps the random rotations, shifts and vertices the same on every run.
    std::mt19937 rng(2024);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int d = c.dimension;
        Matrix<double> r =
            c.random ? Matrix<double>(randomRotation(d, rng)) : matrixOf<double>(c.rotation);
        Vector<double> t(d);
        std::uniform_real_distribution<double> shift(-3, 3);
        for (int i = 0; i < d; ++i)
            t[i] = c.random ? shift(rng) : c.translation[i];
        Vertices<T> moving = randomVertices<T>(50, d, rng);
        // The target is the exact image of the moving vertices, so the fit can be compared with r
        // and t directly.
        Vertices<T> target = movedVertices(moving, r, t);

        LeastSquaresRigidShapeRegistration<T> fit;
        fit.fit(moving, target);
        EXPECT_LT(maxDifference(fit.getRotation(), r), tol);
        // The translation is allowed ten times the rotation bound because it follows from the
        // rotation applied to the centroid and carries its error.
        EXPECT_LT(maxDifference(fit.getTranslation(), t), 10 * tol);
        // A determinant near 1 rules out a reflection being returned.
        EXPECT_NEAR(static_cast<double>(fit.getRotation().determinant()), 1.0, tol);
        // apply moves the vertices in place, so afterwards each moving vertex must sit on its
        // target partner.
        fit.apply(moving);
        ConstVertexIterator<T> q(target);
        for (ConstVertexIterator<T> p(moving); *p; p++, q++)
            EXPECT_LT(maxDifference(**p, **q), 10 * tol);
    }
}

TYPED_TEST(LeastSquaresRigidFit, PositionListPairsLikeReorderedTarget)
{
    using T = TypeParam;
    std::mt19937 rng(7);
    Vertices<T> moving = randomVertices<T>(50, 3, rng);
    Vertices<T> ordered =
        movedVertices(moving, Matrix<double>(randomRotation(3, rng)), point<double>({0.5, -1, 2}));
    // The target holds the same vertices shuffled; the list finds each partner.
    std::vector<int> order(50);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), rng);
    Vertices<T> shuffled(3, 0, 50, 50);
    // Shuffled vertex k is ordered vertex order[k].
    for (int k : order)
        shuffled.appendVertex(ordered.vertex(makeIndex(k)));
    std::vector<Vector<unsigned int>> positions(50);
    // The list is indexed by moving vertex and gives the position of its partner in the shuffled
    // target; e.g. order {2, 0, 1} gives positions {1, 2, 0}.
    for (int k = 0; k < 50; ++k)
        positions[order[k]] = makeIndex(k);

    LeastSquaresRigidShapeRegistration<T> byOrder;
    byOrder.fit(moving, ordered);
    LeastSquaresRigidShapeRegistration<T> byList;
    byList.fit(moving, shuffled, positions);
    const double tol = registrationTolerance<T>();
    // Pairing through the list must give the same fit as pairing by order against the unshuffled
    // target.
    EXPECT_LT(maxDifference(byList.getRotation(), byOrder.getRotation()), tol);
    EXPECT_LT(maxDifference(byList.getTranslation(), byOrder.getTranslation()), 10 * tol);
}

TYPED_TEST(LeastSquaresRigidFit, MirroredTargetGivesTheBestProperRotation)
{
    using T = TypeParam;
    const double tol = registrationTolerance<T>();
    std::mt19937 rng(11);
    struct Case {
        const char* name;
        Vertices<T> moving;
        Points mirror;
    };
    std::vector<Case> cases;
    cases.push_back({"non-planar 3-D, z mirrored",
                     leastSquaresTetrahedron<T>(),
                     {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}}});
    cases.push_back({"random 3-D, x mirrored",
                     randomVertices<T>(20, 3, rng),
                     {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    cases.push_back(
        {"2-D, y mirrored", makeVertices<T>({{0, 0}, {3, 0}, {0, 1}, {1, 2}}), {{1, 0}, {0, -1}}});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int d = c.moving.dimension();
        Vector<double> shift(d);
        shift.setZeros();
        // A pure mirror with no shift, so no proper rotation maps the shape exactly onto the
        // target.
        Vertices<T> target = movedVertices(c.moving, matrixOf<double>(c.mirror), shift);
        LeastSquaresRigidShapeRegistration<T> fit;
        fit.fit(c.moving, target);
        const Matrix<double> r = Matrix<double>(fit.getRotation());
        // The fit must still return a proper rotation, even though the exact answer is a
        // reflection.
        EXPECT_NEAR(static_cast<double>(fit.getRotation().determinant()), 1.0, tol);
        const double best =
            leastSquaresResidual(c.moving, target, r, inDouble(fit.getTranslation()));
        // No small turn about any axis, with its best shift, does better.
        const int planes = d == 2 ? 1 : 3;
        // Each plane is tried with turns of plus and minus 0.01 radian applied after the fitted
        // rotation, each turn with its own optimal shift.
        for (int plane = 0; plane < planes; ++plane)
            for (double angle : {-1e-2, 1e-2}) {
                Matrix<double> turn = d == 2       ? rotationMatrix(angle)
                                      : plane == 0 ? rotationMatrixX(angle)
                                      : plane == 1 ? rotationMatrixY(angle)
                                                   : rotationMatrixZ(angle);
                const Matrix<double> near = turn * r;
                const double other = leastSquaresResidual(
                    c.moving, target, near, leastSquaresBestShift(c.moving, target, near));
                // The fitted residual must be a local minimum among proper rotations; the relative
                // slack of 1e-6 absorbs rounding in the recomputation.
                EXPECT_GE(other, best - 1e-6 * (1 + best));
            }
    }
}

TYPED_TEST(LeastSquaresRigidFit, ErrorsKeepThePreviousResult)
{
    using T = TypeParam;
    Vertices<T> three = makeVertices<T>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    Vertices<T> four = makeVertices<T>({{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {5, 5, 5}});
    Vertices<T> flat = makeVertices<T>({{0, 0}, {1, 0}, {0, 1}});
    Vertices<T> none(3, 0, 1, 1);
    const std::vector<Vector<unsigned int>> firstThree = {makeIndex(0), makeIndex(1), makeIndex(2)};

    LeastSquaresRigidShapeRegistration<T> fit;
    expectError<SizeError>(
        [&] {
            Vector<T> v = point<T>({1, 2, 3});
            // Before any fit, transforming a 3-D point fails in the matrix-vector product, so the
            // unfitted rotation cannot multiply a 3-D vector.
            fit.transform(v);
        },
        "Vector<T> Matrix<T>::operator*(const Vector<T>&)",
        "Incompatible vector and matrix dimensions");
    // With a list no size comparison is made: the first three of four are the partners.
    fit.fit(three, four, firstThree);
    // This successful fit sets the result that each failing case below must leave untouched.
    const SquareMatrix<T> rotation = fit.getRotation();
    const Vector<T> translation = fit.getTranslation();
    EXPECT_EQ(rotation.getRows(), 3);

    const std::vector<Vector<unsigned int>> tooShort = {makeIndex(0), makeIndex(1)};
    // Position 4 lies past the last of the four target vertices, whose indices run from 0 to 3.
    const std::vector<Vector<unsigned int>> outside = {makeIndex(0), makeIndex(1), makeIndex(4)};
    struct Case {
        const char* name;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"sizes differ without a list",
         [&] {
             expectError<ProgramError>([&] { fit.fit(three, four); }, leastSquaresWhere,
                                       "Moving and target shapes have distinct sizes");
         }},
        {"empty moving shape",
         [&] {
             // An empty moving shape fails when its centre is computed.
             expectError<SizeError>([&] { fit.fit(none, none); }, "Vector<T> Shape<T>::cog() const",
                                    "This shape contains no vertex");
         }},
        {"empty target with a list",
         [&] {
             // With a list, the empty target is caught by the centre computation and not by the
             // list checks.
             expectError<SizeError>([&] { fit.fit(three, none, firstThree); },
                                    "Vector<T> Shape<T>::cog() const",
                                    "This shape contains no vertex");
         }},
        {"target of another dimension",
         [&] {
             // A 2-D target against a 3-D moving shape fails when matrices of different sizes are
             // summed.
             expectError<SizeError>([&] { fit.fit(three, flat); },
                                    "void Matrix<T>::operator+=(const Matrix&)",
                                    "The dimensions of the two matrices differ");
         }},
        {"list shorter than the moving shape",
         [&] {
             // The list has two entries for three moving vertices.
             expectError<SizeError>([&] { fit.fit(three, four, tooShort); }, leastSquaresWhere,
                                    "Fewer target positions than moving vertices");
         }},
        {"position the target does not have",
         [&] {
             expectError<UsageError>([&] { fit.fit(three, four, outside); }, leastSquaresWhere,
                                     "A target position is not a vertex of the target");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check();
        // Exact equality is required, so a failed fit must not change even one entry of the stored
        // rotation or translation.
        EXPECT_EQ(fit.getRotation(), rotation);
        EXPECT_EQ(fit.getTranslation(), translation);
    }
}
