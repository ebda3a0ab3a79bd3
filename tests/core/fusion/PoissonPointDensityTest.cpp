/*
 * Checks PoissonDensityEstimator's density at one point and its densities over a vertex set, for
 * each floating geometry type. Shapes come from the OwnedShapes fixture base. The fixture's
 * bruteForce rebuilds the estimate from each shape's sorted distances, and the tests hold both
 * calls to it and to each other. Hand-worked cases pin the numerator, an infinite result and empty
 * input. The refusal cases match the exception type, the signature string and the message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/fusion/PoissonDensityEstimator.h"
#include "core/geometry/Vertices.h"
#include "tests/core/fusion/DensityTestSupport.h"
#include "tests/core/fusion/KDTreeTestSupport.h"
#include "tests/support/ExpectError.h"

namespace voxira {
namespace {

using test::Points;

// throwsWith checks these signature strings as the reported location of each method's UsageError,
// so they must equal the estimator's text character for character.
const char* const pointDensityWhere =
    "T PoissonDensityEstimator<T>::density(const Vector<T>&) const";
const char* const pointDensitiesWhere =
    "Vector<T> PoissonDensityEstimator<T>::densities(const Vertices<T>&) const";

template <class T>
class PoissonPointDensity : public ::testing::Test, protected densitytest::OwnedShapes<T> {
protected:
    // The estimate by brute force: (k N - 1) 0.75 / pi over the sum of the cubed distances
    // to the k-th nearest vertex of each shape.
    double bruteForce(const PoissonDensityEstimator<T>& e, const Vector<T>& p) const
    {
        const int n = static_cast<int>(this->shapes.size());
        double sum = 0;
        for (const auto& shape : this->shapes) {
            // Index k - 1 of the ascending list is the k-th nearest; its power 1.5 is the term
            // this shape adds to the sum.
            const T s = kdtest::sortedDistances(*shape, p)[e.getK() - 1];
            sum += std::pow(static_cast<double>(s), 1.5);
        }
        // With k = 3 and three shapes the numerator is (9 - 1) * 0.75 = 6, divided by pi and then
        // by the summed terms.
        return (e.getK() * n - 1) * 0.75 / M_PI / sum;
    }
};
TYPED_TEST_SUITE(PoissonPointDensity, test::FloatGeometryTypes);

TYPED_TEST(PoissonPointDensity, EdgeCases)
{
    using T = TypeParam;
    const Vector<T> origin = test::vectorOf<T>({0, 0, 0});

    // One shape, k = 1: the numerator is 0.
    PoissonDensityEstimator<T> one;
    // getK starts at 1, so one shape gives k N - 1 = 0 and a density of 0 whatever the distances.
    one.addShape(this->shape({{0, 0, 2}, {3, 3, 3}}));
    EXPECT_EQ(one.getK(), 1);
    EXPECT_EQ(one.density(origin), 0);

    // Two shapes whose nearest vertex lies at distance 1: 1 * 0.75 / pi / 2.
    PoissonDensityEstimator<T> two;
    // Each shape's nearest vertex lies at distance 1, so the sum is 1 + 1 = 2 and the numerator 1
    // * 2 - 1 = 1, giving 0.75 / pi / 2 ≈ 0.1194; it is checked both by formula and as a number.
    two.addShape(this->shape({{1, 0, 0}, {4, 4, 4}}));
    two.addShape(this->shape({{0, -1, 0}, {-4, 4, 4}}));
    EXPECT_NEAR(static_cast<double>(two.density(origin)), 0.75 / M_PI / 2, 1e-7);
    EXPECT_NEAR(static_cast<double>(two.density(origin)), 0.1194, 1e-4);

    // On the k-th nearest vertex of every shape: a zero sum.
    PoissonDensityEstimator<T> on;
    // (1, 1, 1) is the nearest vertex of both shapes, so every term is 0, and the positive
    // numerator over a zero sum gives positive infinity, compared exactly.
    on.addShape(this->shape({{1, 1, 1}}));
    on.addShape(this->shape({{1, 1, 1}, {2, 2, 2}}));
    EXPECT_EQ(on.density(test::vectorOf<T>({1, 1, 1})), std::numeric_limits<T>::infinity());

    // An empty vertex set yields an empty result, not a refusal.
    const Vertices<T> none(3, 0, 0, 0);
    EXPECT_EQ(two.densities(none).getSize(), 0);
}

// densities gives density at every vertex, both the brute-force estimate; a point set that is
// one of the shapes finds each of its vertices there at distance 0.
TYPED_TEST(PoissonPointDensity, MatchesBruteForce)
{
    using T = TypeParam;
    PoissonDensityEstimator<T> e;
    for (unsigned seed : {11u, 12u, 13u})
        e.addShape(this->shape(kdtest::randomPoints(25, 3, seed, 4)));
    const Vertices<T> probes = test::makeVertices<T>(kdtest::randomPoints(30, 3, 14, 5));
    for (int k : {1, 3, 10}) {
        SCOPED_TRACE(k);
        e.setK(k);
        // The vertices of the second shape are also queried, each at distance 0 from itself, so
        // with k = 1 that shape adds nothing to their sums.
        const Vertices<T>* own = this->shapes[1].get();
        for (const Vertices<T>* points : {&probes, own}) {
            const Vector<T> all = e.densities(*points);
            ASSERT_EQ(all.getSize(), points->size());
            for (int i = 0; i < points->size(); ++i) {
                const Vector<T>& p = points->vertex(i);
                // densities must match density exactly at each vertex, while bruteForce, which
                // works in double, only has to agree within a relative 1e-4.
                EXPECT_EQ(all[i], e.density(p)) << "vertex " << i;
                const double expected = this->bruteForce(e, p);
                EXPECT_NEAR(static_cast<double>(all[i]), expected, 1e-4 * expected)
                    << "vertex " << i;
            }
        }
    }
}

TYPED_TEST(PoissonPointDensity, Refusals)
{
    using T = TypeParam;
    const Vector<T> p = test::vectorOf<T>({0, 0, 0});
    const Vertices<T> points = test::makeVertices<T>({{0, 0, 0}, {1, 1, 1}});
    struct Case {
        const char* name;
        bool withShapes;
        int k;
        const char* what;
    };
    // The second shape holds three vertices.
    const Case cases[] = {
        {"no shape", false, 1, "The estimator has no shape"},
        {"rank 0", true, 0, "Invalid neighbour rank"},
        {"rank above a vertex count", true, 4, "Invalid neighbour rank"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PoissonDensityEstimator<T> e;
        if (c.withShapes) {
            // The shapes hold 4 and 3 vertices, so k = 4 exceeds the smaller count and is refused,
            // as is k = 0.
            e.addShape(this->shape({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}));
            e.addShape(this->shape({{0, 1, 0}, {0, 2, 0}, {0, 3, 0}}));
        }
        // setK sits outside throwsWith in every case, so it must accept these ranks; the refusal
        // has to come from density and densities.
        e.setK(c.k);
        EXPECT_TRUE(
            testing::throwsWith<UsageError>([&] { e.density(p); }, pointDensityWhere, c.what));
        EXPECT_TRUE(testing::throwsWith<UsageError>([&] { e.densities(points); },
                                                    pointDensitiesWhere, c.what));
    }

    PoissonDensityEstimator<T> e;
    e.addShape(this->shape({{1, 0, 0}}));
    // A point with two coordinates against three-coordinate vertices is refused as a SizeError
    // from the distance computation, not as a UsageError.
    EXPECT_TRUE(testing::throwsWith<SizeError>(
        [&] {
            e.density(test::vectorOf<T>({0, 0}));
        },
        kdtest::sdistanceWhere, kdtest::differentSizes));
}

} // namespace
} // namespace voxira
