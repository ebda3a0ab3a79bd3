/*
 * Checks Shape::leastSquaresRigidTransform, which fits a translation vector and a proper rotation
 * matrix that map a shape's vertices onto a target. The pairing is by index or by a list of target
 * positions. Each FitCase builds its target by mirroring, rotating and translating a known point
 * set. expectFit compares the result with that transform, or, where collinear points leave the
 * rotation free, checks that every point lands on its image. Further tests cover unpaired extra
 * target vertices, refused inputs that must leave the outputs untouched, and int coordinates,
 * which pass the checks but fail at the SVD.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/geometry/Shape.h"
#include "core/geometry/Vertices.h"
#include "core/linalg/SquareMatrix.h"
#include "tests/core/geometry/GeometryTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class RigidFitTest : public ::testing::Test {
};
TYPED_TEST_SUITE(RigidFitTest, FloatGeometryTypes);

template <class T> class RigidFitIntTest : public ::testing::Test {
};
// int gets a suite of its own, because its fits are refused rather than checked.
TYPED_TEST_SUITE(RigidFitIntTest, ::testing::Types<int>);

using Rows = std::vector<std::vector<double>>;

const double pi = std::acos(-1.0);

Rows rotation2(double degrees)
{
    const double a = degrees * pi / 180;
    // This is a counter-clockwise turn, indexed [row][column] as transformed reads it.
    return {{std::cos(a), -std::sin(a)}, {std::sin(a), std::cos(a)}};
}

// The rotation by the angle about the axis (Rodrigues' formula).
Rows rotation3(std::vector<double> axis, double degrees)
{
    // Normalising first lets cases pass axes such as {1, 2, 3}, because the formula below holds
    // only for a unit axis.
    const double n = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    for (double& x : axis)
        x /= n;
    const double a = degrees * pi / 180;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double x = axis[0], y = axis[1], z = axis[2];
    return {{c + x * x * (1 - c), x * y * (1 - c) - z * s, x * z * (1 - c) + y * s},
            {y * x * (1 - c) + z * s, c + y * y * (1 - c), y * z * (1 - c) - x * s},
            {z * x * (1 - c) - y * s, z * y * (1 - c) + x * s, c + z * z * (1 - c)}};
}

Rows identity(int d)
{
    Rows r(d, std::vector<double>(d, 0));
    for (int i = 0; i < d; ++i)
        r[i][i] = 1;
    return r;
}

// A point set, the transform that makes the target from it (x -> rotation (mirror x) +
// translation, mirror a sign per axis), and whether the best rotation is unique: points on one
// line leave the turn about that line free.
struct FitCase {
    const char* name;
    Points source;
    Rows rotation;
    // These signs are applied to the source coordinates before the rotation. Any -1 makes the
    // whole map improper.
    std::vector<double> mirror;
    std::vector<double> translation;
    // When this is false, expectFit checks only where each point is mapped, not the matrix
    // entries.
    bool unique;
};

// Axis-aligned points of distinct spreads, symmetric under every mirror: mirrored in x, the
// best rotation is the one applied after the mirror, reached by turning the sign of the
// smallest singular pair (the x spread is the smallest).
const Points symmetric3 = {{1, 0, 0}, {-1, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 3}, {0, 0, -3}};
const Points symmetric2 = {{1, 0}, {-1, 0}, {0, 2}, {0, -2}};
const Points spread3 = {{0, 0, 0}, {4, 0, 1}, {1, 3, 0}, {0, 1, 2}, {2, 2, 2}};
const Points triangle2 = {{0, 0}, {3, 0}, {1, 2}};
const Points line3 = {{-1, -2, -2}, {0, 0, 0}, {1, 2, 2}, {3, 6, 6}};
// Both lines pass through the origin, along (1, 2, 2) and (3, 4). Mirroring such points equals
// turning the line, so the mirrored collinear cases can still be met exactly by a proper rotation.
const Points line2 = {{0, 0}, {3, 4}, {6, 8}, {-3, -4}};

const std::vector<FitCase>& fitCases()
{
    // The list is built once, on the first call, and then kept for every test.
    static const std::vector<FitCase> cases = {
        {"identity 2-D", triangle2, identity(2), {1, 1}, {0, 0}, true},
        {"identity 3-D", spread3, identity(3), {1, 1, 1}, {0, 0, 0}, true},
        {"rotation 2-D", triangle2, rotation2(30), {1, 1}, {0, 0}, true},
        {"rotation 3-D", spread3, rotation3({1, 2, 3}, 50), {1, 1, 1}, {0, 0, 0}, true},
        {"rotation and translation 2-D", triangle2, rotation2(-120), {1, 1}, {4, -7}, true},
        {"rotation and translation 3-D",
         spread3,
         rotation3({0, 0, 1}, 170),
         {1, 1, 1},
         {1, -2, 3},
         true},
        {"half turn 3-D", spread3, rotation3({1, 1, 0}, 180), {1, 1, 1}, {0, 5, 0}, true},
        {"mirrored 2-D", symmetric2, identity(2), {-1, 1}, {0, 0}, true},
        {"mirrored 3-D", symmetric3, identity(3), {-1, 1, 1}, {0, 0, 0}, true},
        {"mirrored, turned and moved 3-D",
         symmetric3,
         rotation3({1, 1, 1}, 40),
         {-1, 1, 1},
         {2, 0, -1},
         true},
        {"collinear 2-D", line2, rotation2(75), {1, 1}, {1, 2}, false},
        {"collinear and mirrored 2-D", line2, identity(2), {1, -1}, {-3, 0}, false},
        {"collinear 3-D", line3, rotation3({2, -1, 0}, 65), {1, 1, 1}, {0, 1, 1}, false},
        {"collinear and mirrored 3-D",
         line3,
         rotation3({0, 1, 0}, 20),
         {1, 1, -1},
         {4, 4, 4},
         false},
    };
    return cases;
}

Points transformed(const FitCase& c)
{
    Points result;
    for (const auto& p : c.source) {
        const int d = static_cast<int>(p.size());
        std::vector<double> q(d, 0);
        for (int i = 0; i < d; ++i) {
            // q = translation + rotation * (mirror applied to p). For "mirrored 2-D" this turns
            // (1, 0) into (-1, 0).
            q[i] = c.translation[i];
            for (int j = 0; j < d; ++j)
                q[i] += c.rotation[i][j] * c.mirror[j] * p[j];
        }
        result.push_back(q);
    }
    return result;
}

template <class T> void expectProperRotation(const SquareMatrix<T>& r, int d, double tolerance)
{
    ASSERT_EQ(r.getRows(), d);
    ASSERT_EQ(r.getCols(), d);
    // The column dot products must form the identity, that is R^T R = I.
    for (int i = 0; i < d; ++i)
        for (int j = 0; j < d; ++j) {
            double dot = 0;
            for (int k = 0; k < d; ++k)
                dot += static_cast<double>(r(k, i)) * static_cast<double>(r(k, j));
            EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, tolerance) << "columns " << i << ", " << j;
        }
    // A determinant of 1 rules out reflections, which are also orthonormal.
    EXPECT_NEAR(static_cast<double>(r.determinant()), 1.0, tolerance);
}

// Checks the fit against the known transform, or, where the rotation is not unique, that it
// maps every source point onto its target.
template <class T> void expectFit(const FitCase& c, const Vector<T>& t, const SquareMatrix<T>& r)
{
    // The dimension comes from the first source point, so every case needs at least one point.
    const int d = static_cast<int>(c.source[0].size());
    const double tol = closeTolerance<T>() * 10;
    expectProperRotation(r, d, tol);
    ASSERT_EQ(t.getSize(), d);
    if (c.unique) {
        for (int i = 0; i < d; ++i) {
            EXPECT_NEAR(static_cast<double>(t[i]), c.translation[i], tol) << "translation " << i;
            for (int j = 0; j < d; ++j)
                EXPECT_NEAR(static_cast<double>(r(i, j)), c.rotation[i][j], tol)
                    << "rotation " << i << ", " << j;
        }
        return;
    }
    // The target is rebuilt from the same transform, so each mapped source point can be compared
    // with its image.
    const Points target = transformed(c);
    for (std::size_t k = 0; k < c.source.size(); ++k)
        for (int i = 0; i < d; ++i) {
            double x = static_cast<double>(t[i]);
            for (int j = 0; j < d; ++j)
                x += static_cast<double>(r(i, j)) * c.source[k][j];
            EXPECT_NEAR(x, target[k][i], tol) << "point " << k << ", axis " << i;
        }
}

const char* const kPairedWhere =
    "void Shape<T>::leastSquaresRigidTransform(Vector<T>&,SquareMatrix<T>&,const Shape<T>&) const";
const char* const kCorrespondenceWhere =
    "void Shape<T>::leastSquaresRigidTransform(Vector<T>&,SquareMatrix<T>&,const Shape<T>&,const "
    "vector<Vector<unsigned int> >&) const";

// Each correspondence is a one-element Vector<unsigned int> holding a target vertex position.
template <class T> typename Shape<T>::PositionList positions(std::initializer_list<unsigned> places)
{
    typename Shape<T>::PositionList list;
    for (unsigned p : places) {
        Vector<unsigned int> v(1);
        v[0] = p;
        list.push_back(v);
    }
    return list;
}

} // namespace

TYPED_TEST(RigidFitTest, PairedFitsRecoverTheTransform)
{
    using T = TypeParam;
    for (const FitCase& c : fitCases()) {
        SCOPED_TRACE(c.name);
        const Vertices<T> source = makeVertices<T>(c.source);
        const Vertices<T> target = makeVertices<T>(transformed(c));
        Vector<T> t;
        SquareMatrix<T> r;
        source.leastSquaresRigidTransform(t, r, target);
        expectFit(c, t, r);
    }
}

TYPED_TEST(RigidFitTest, FitsWithCorrespondencesRecoverTheTransform)
{
    using T = TypeParam;
    for (const FitCase& c : fitCases()) {
        SCOPED_TRACE(c.name);
        const Vertices<T> source = makeVertices<T>(c.source);
        // The target lists the images in reverse order; the correspondences pair them again.
        Points reversed = transformed(c);
        std::reverse(reversed.begin(), reversed.end());
        const Vertices<T> target = makeVertices<T>(reversed);
        typename Shape<T>::PositionList pairs;
        const unsigned n = static_cast<unsigned>(c.source.size());
        // Source point i pairs with target position n - 1 - i, which holds its image after the
        // reversal.
        for (unsigned i = 0; i < n; ++i)
            pairs.push_back(positions<T>({n - 1 - i})[0]);
        Vector<T> t;
        SquareMatrix<T> r;
        source.leastSquaresRigidTransform(t, r, target, pairs);
        expectFit(c, t, r);
    }
}

TYPED_TEST(RigidFitTest, ExtraTargetVerticesMoveOnlyTheTargetCentre)
{
    using T = TypeParam;
    // The centres are (1, 1) and, with the unpaired (11, 1), (3, 1): the centred pairs are
    // unchanged, so the fit is the identity turn and the shift between the centres.
    const Vertices<T> source = makeVertices<T>({{0, 0}, {2, 0}, {0, 2}, {2, 2}});
    // Target centre: x = (0 + 2 + 0 + 2 + 11) / 5 = 3 and y = (0 + 0 + 2 + 2 + 1) / 5 = 1, so the
    // expected shift is (2, 0).
    const Vertices<T> target = makeVertices<T>({{0, 0}, {2, 0}, {0, 2}, {2, 2}, {11, 1}});
    Vector<T> t;
    SquareMatrix<T> r;
    source.leastSquaresRigidTransform(t, r, target);
    // The single source point only sets the dimension to 2. Because unique is set, expectFit
    // compares t with (2, 0) and r with the identity, and never uses the points.
    const FitCase expected{"", {{0, 0}}, identity(2), {1, 1}, {2, 0}, true};
    expectFit(expected, t, r);
}

TYPED_TEST(RigidFitTest, RefusedFitsLeaveTheOutputs)
{
    using T = TypeParam;
    const Vertices<T> empty(2, 0, 1, 1);
    const Vertices<T> flat = makeVertices<T>({{0, 0}, {1, 0}, {0, 1}});
    const Vertices<T> shorter = makeVertices<T>({{0, 0}, {1, 0}});
    const Vertices<T> solid = makeVertices<T>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // These outputs start with values that every refused fit below must leave unchanged: a
    // two-element t and a 1 x 1 r.
    Vector<T> t = point<T>({7, 7});
    SquareMatrix<T> r(1);
    r(0, 0) = 5;
    const auto untouched = [&] {
        EXPECT_EQ(t.getSize(), 2);
        EXPECT_EQ(t[0], T(7));
        EXPECT_EQ(r.getRows(), 1);
        EXPECT_EQ(r(0, 0), T(5));
    };
    const char* const cogWhere = "Vector<T> Shape<T>::cog() const";
    const char* const noVertex = "This shape contains no vertex";

    // An empty source or an empty target fails when its centre is computed.
    expectError<SizeError>([&] { empty.leastSquaresRigidTransform(t, r, flat); }, cogWhere,
                           noVertex);
    expectError<SizeError>([&] { flat.leastSquaresRigidTransform(t, r, empty); }, cogWhere,
                           noVertex);
    // A 2-D source against a 3-D target is caught only when matrices of different sizes are added.
    expectError<SizeError>([&] { flat.leastSquaresRigidTransform(t, r, solid); },
                           "void Matrix<T>::operator+=(const Matrix&)",
                           "The dimensions of the two matrices differ");
    // Paired by index, the two-vertex target cannot cover the three source vertices.
    expectError<SizeError>([&] { flat.leastSquaresRigidTransform(t, r, shorter); }, kPairedWhere,
                           "The target shape has fewer vertices than this shape");
    untouched();

    // Two correspondences for three source vertices are too few.
    expectError<SizeError>(
        [&] {
            flat.leastSquaresRigidTransform(t, r, shorter, positions<T>({0, 1}));
        },
        kCorrespondenceWhere, "Fewer correspondences than vertices");
    // Position 2 lies outside the two-vertex target.
    expectError<UsageError>(
        [&] {
            flat.leastSquaresRigidTransform(t, r, shorter, positions<T>({0, 1, 2}));
        },
        kCorrespondenceWhere, "A correspondence is not a vertex position of the target");
    expectError<SizeError>(
        [&] {
            flat.leastSquaresRigidTransform(t, r, solid, positions<T>({0, 1, 2}));
        },
        "void Matrix<T>::operator+=(const Matrix&)", "The dimensions of the two matrices differ");
    untouched();

    // A short target is enough when the correspondences name only its vertices.
    flat.leastSquaresRigidTransform(t, r, shorter, positions<T>({0, 1, 1}));
    expectProperRotation(r, 2, closeTolerance<T>());
}

TYPED_TEST(RigidFitIntTest, IntegerFitsAreRefusedAfterTheChecks)
{
    using T = TypeParam;
    const Vertices<T> flat = makeVertices<T>({{0, 0}, {1, 0}, {0, 1}});
    const Vertices<T> empty(2, 0, 1, 1);
    Vector<T> t = point<T>({7, 7});
    SquareMatrix<T> r;
    // For int, the empty-shape check still runs first.
    expectError<SizeError>([&] { empty.leastSquaresRigidTransform(t, r, flat); },
                           "Vector<T> Shape<T>::cog() const", "This shape contains no vertex");
    const char* const svdWhere = "Matrix<int> Matrix<int>::svd(...) const";
    const char* const refused = "Method not available for type 'int'";
    // Valid inputs reach the SVD, which int refuses, in both the paired form and the
    // correspondence form.
    expectError<TypeError>([&] { flat.leastSquaresRigidTransform(t, r, flat); }, svdWhere, refused);
    expectError<TypeError>(
        [&] {
            flat.leastSquaresRigidTransform(t, r, flat, positions<T>({2, 1, 0}));
        },
        svdWhere, refused);
    // t and r keep their earlier values after the refusal.
    EXPECT_EQ(t[0], 7);
    EXPECT_EQ(r.getRows(), 0);
}
