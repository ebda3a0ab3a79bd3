/*
 * Typed tests of PrincipalAxesShapeRegistration, which fits a single shape or shape set and gives
 * a rotation that lines the axes of largest to smallest spread up with the coordinate axes and a
 * translation that brings the centre of gravity to the origin. shapeFitScatter recomputes the
 * centre and scatter in double on its own, so applied results can be checked against the class.
 * The tests cover exact known scatters, centred and sorted diagonal scatter after apply, a set fit
 * matching a fit of all its vertices stacked, and failures or two-shape calls leaving the result
 * unchanged.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "core/geometry/ShapeSet.h"
#include "core/geometry/VertexStack.h"
#include "core/registration/PrincipalAxesShapeRegistration.h"
#include "tests/core/registration/ShapeRegistrationTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class PrincipalAxesShapeFit : public ::testing::Test {
};
TYPED_TEST_SUITE(PrincipalAxesShapeFit, FloatGeometryTypes);

// The scatter matrix about the centre, in double, and the centre.
template <class T> SquareMatrix<double> shapeFitScatter(const Shape<T>& shape, Vector<double>& c)
{
    // c is returned through the argument so a caller gets the centre along with the scatter.
    c = inDouble(shape.cog());
    const int d = shape.dimension();
    SquareMatrix<double> s(d);
    s.setZeros();
    // The loop stops once *v is false, and **v is the current vertex.
    for (ConstVertexIterator<T> v(shape); *v; v++)
        for (int i = 0; i < d; ++i)
            for (int j = 0; j < d; ++j)
                s(i, j) +=
                    (static_cast<double>((**v)[i]) - c[i]) * (static_cast<double>((**v)[j]) - c[j]);
    return s;
}

// A random cloud stretched differently along three skew axes.
template <class T> Vertices<T> shapeFitCloud(std::mt19937& rng, int n)
{
    Vertices<T> cloud = randomVertices<T>(n, 3, rng);
    Vector<double> shift = point<double>({4, -2, 7});
    // Spreads of 3, 1.5 and 0.5 along randomly turned axes are all distinct, so the principal axes
    // and their order are well defined.
    const Matrix<double> stretch =
        randomRotation(3, rng) * matrixOf<double>({{3, 0, 0}, {0, 1.5, 0}, {0, 0, 0.5}});
    return movedVertices(cloud, stretch, shift);
}

} // namespace

TYPED_TEST(PrincipalAxesShapeFit, KnownScatters)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        Points vertices;
        Points rotation;
        std::vector<double> translation;
    };
    // A single vertex has zero scatter, so the rotation is the identity and the translation is
    // just minus the vertex. In the diagonal case the spreads 3 > 2 > 1 are already in order about
    // the origin, so nothing moves.
    const std::vector<Case> cases = {
        {"single vertex", {{1.5, -2, 4}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {-1.5, 2, -4}},
        {"already diagonal",
         {{3, 0, 0}, {-3, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 1}, {0, 0, -1}},
         {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
         {0, 0, 0}},
        // The larger spread is along coordinate 1: the sort swaps and negates.
        {"swapped 2-D", {{1, 0}, {-1, 0}, {0, 2}, {0, -2}}, {{0, 1}, {-1, 0}}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vertices<T> shape = makeVertices<T>(c.vertices);
        PrincipalAxesShapeRegistration<T> fit;
        fit.fit(shape);
        // Exact equality with 0.0 requires these simple scatters to be solved without any
        // rounding.
        EXPECT_EQ(maxDifference(fit.getRotation(), matrixOf<double>(c.rotation)), 0.0);
        EXPECT_EQ(maxDifference(fit.getTranslation(), vectorOf<double>(c.translation)), 0.0);
    }
    // (x, y) becomes (y, -x).
    Vertices<T> swapped = makeVertices<T>({{1, 0}, {-1, 0}, {0, 2}, {0, -2}});
    PrincipalAxesShapeRegistration<T> fit;
    fit.fit(swapped);
    // With rotation [[0, 1], [-1, 0]] and no shift, (3, 5) goes to (5, -3).
    Vector<T> v = point<T>({3, 5});
    fit.transform(v);
    EXPECT_EQ(valuesOf(v), (std::vector<double>{5, -3}));
}

TYPED_TEST(PrincipalAxesShapeFit, AppliedShapeIsCentredAndDiagonal)
{
    using T = TypeParam;
    std::mt19937 rng(5);
    Vertices<T> cloud = shapeFitCloud<T>(rng, 60);
    PrincipalAxesShapeRegistration<T> fit;
    fit.fit(cloud);
    // A determinant of +1 shows the fit returns a proper rotation and never a mirror, even when
    // the axes found point the other way.
    EXPECT_NEAR(static_cast<double>(fit.getRotation().determinant()), 1.0,
                registrationTolerance<T>());
    fit.apply(cloud);
    Vector<double> c;
    const SquareMatrix<double> s = shapeFitScatter(cloud, c);
    // Off-diagonal terms are compared with s(0, 0), the largest variance once sorted, so the check
    // does not depend on the cloud's size.
    const double scale = s(0, 0);
    const double tol = std::is_same_v<T, float> ? 1e-4 : 1e-10;
    EXPECT_LT(maxDifference(c, point<double>({0, 0, 0})), tol * 10);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (i != j) {
                EXPECT_LT(std::fabs(s(i, j)) / scale, tol);
            }
    // Applied scatter must decrease along the diagonal, the largest spread on coordinate 0.
    EXPECT_GE(s(0, 0), s(1, 1));
    EXPECT_GE(s(1, 1), s(2, 2));
}

TYPED_TEST(PrincipalAxesShapeFit, SetFitTakesAllVerticesAsOneCloud)
{
    using T = TypeParam;
    // Three vertices at x = 0 and one at x = 8: the union's centre is x = 2.
    Vertices<T> heavy = makeVertices<T>({{0, 1}, {0, 0}, {0, -1}});
    Vertices<T> light = makeVertices<T>({{8, 0}});
    Vertices<T> child = makeVertices<T>({{2, 40}, {2, -40}});
    // The child counts as part of the union: at x = 2 it leaves the centre at (0 + 0 + 0 + 8 + 2 +
    // 2) / 6 = 2, and y stays 0.
    light.children().add(&child, false);
    ShapeSet<T> set;
    set.add(&heavy, true);
    // The null entry of the set must be skipped both by fit and by toVertexStack.
    set.add(nullptr, false);
    set.add(&light, false);

    PrincipalAxesShapeRegistration<T> bySet;
    bySet.fit(set);
    const VertexStack<T> all = set.toVertexStack();
    PrincipalAxesShapeRegistration<T> byStack;
    byStack.fit(all);
    EXPECT_EQ(bySet.getRotation(), byStack.getRotation());
    EXPECT_EQ(bySet.getTranslation(), byStack.getTranslation());
    // The child's long spread along y becomes coordinate 0.
    EXPECT_NEAR(std::fabs(static_cast<double>(bySet.getRotation()(0, 1))), 1.0, 1e-6);
    bySet.apply(set);
    Vector<double> c;
    shapeFitScatter(set.toVertexStack(), c);
    EXPECT_LT(maxDifference(c, point<double>({0, 0})), 1e-5);
    // heavy's centre (0, 0) is moved to (-2, 0) and then turned onto coordinate 1, giving about 2
    // there; this shows apply(set) moved heavy too.
    EXPECT_GT(std::fabs(static_cast<double>(heavy.cog()[1])), 1.0);
}

TYPED_TEST(PrincipalAxesShapeFit, FailedAndTwoShapeFitsKeepTheResult)
{
    using T = TypeParam;
    Vertices<T> shape = makeVertices<T>({{1, 0}, {-1, 0}, {0, 2}, {0, -2}, {5, 5}});
    Vertices<T> empty(2, 0, 1, 1);
    ShapeSet<T> emptySet;
    emptySet.add(&empty, true);
    emptySet.add(nullptr, false);
    PrincipalAxesShapeRegistration<T> fit;
    // Before any fit the rotation is empty, so transform fails in the matrix-vector product.
    expectError<SizeError>(
        [&] {
            Vector<T> v = point<T>({1, 1});
            fit.transform(v);
        },
        "Vector<T> Matrix<T>::operator*(const Vector<T>&)",
        "Incompatible vector and matrix dimensions");
    fit.fit(shape);
    const SquareMatrix<T> rotation = fit.getRotation();
    const Vector<T> translation = fit.getTranslation();

    // Calls with two shapes, even with an empty one, change neither rotation nor translation.
    fit.fit(empty, shape);
    fit.fit(shape, empty);
    EXPECT_EQ(fit.getRotation(), rotation);
    EXPECT_EQ(fit.getTranslation(), translation);
    for (const auto& call :
         std::vector<std::function<void()>>{[&] { fit.fit(empty); }, [&] { fit.fit(emptySet); }}) {
        // An empty shape, and a set holding only an empty shape and a null entry, both fail when
        // the centre of gravity is computed, before any result is replaced.
        expectError<SizeError>(call, "Vector<T> Shape<T>::cog() const",
                               "This shape contains no vertex");
        EXPECT_EQ(fit.getRotation(), rotation);
        EXPECT_EQ(fit.getTranslation(), translation);
    }
    Vector<T> v = point<T>({1, 0});
    fit.transform(v);
    EXPECT_EQ(v.getSize(), 2);
}
