/*
 * Checks that fitting a thin plate spline and warping with it or with a polynomial warp give the
 * same bits at every thread count. A reference fit fills the whole symmetric system of kernel
 * values, coordinates and a constant column, and solves it with LAPACK's dsysv on one OpenBLAS
 * thread. Each fit's coefficients must equal that solution bit for bit. The apply tests first move
 * a cloud vertex by vertex with transform, then run apply under atEveryThreadCount. Each run must
 * give the same coordinates and the same SizeError outcome, including a singular fit that must
 * leave the earlier fit in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/foundation/Exception.h"
#include "core/geometry/ShapeSet.h"
#include "core/geometry/Vertices.h"
#include "core/registration/PolynomialWarp.h"
#include "core/registration/RadialBasisSystem.h"
#include "core/registration/ThinPlateSplineWarp2D.h"
#include "core/registration/ThinPlateSplineWarp3D.h"
#include "tests/core/registration/WarpTestSupport.h"
#include "tests/support/ThreadCounts.h"

extern "C" {
// The Fortran LAPACK symmetric indefinite solver. The trailing size_t is the hidden length of the
// character argument uplo, which is passed as 1.
void dsysv_(const char* uplo, const int* n, const int* nrhs, double* a, const int* lda, int* ipiv,
            double* b, const int* ldb, double* work, const int* lwork, int* info, std::size_t);
}

using namespace voxira;
using namespace voxira::test;
using voxira::testing::atEveryThreadCount;
using voxira::testing::sameBits;

namespace {

// The coefficients of a fit as their bytes, for exact comparisons.
template <class T> std::vector<T> rbfCoefficientData(const Matrix<T>& c)
{
    // Copies the coefficients row by row, so a 2 x 3 matrix gives c(0,0), c(0,1), c(0,2), c(1,0)
    // and so on.
    std::vector<T> data;
    for (int i = 0; i < c.getRows(); ++i)
        for (int j = 0; j < c.getCols(); ++j)
            data.push_back(c(i, j));
    return data;
}

template <class T> bool rbfSame(const std::vector<T>& a, const std::vector<T>& b)
{
    // The sizes are compared first, so sameBits reads only a.size() elements of each vector.
    return a.size() == b.size() && sameBits(a.data(), b.data(), a.size());
}

// The fit as it was written before its pieces: the system filled in one loop and solved by
// LAPACK's dsysv on one thread. Empty when dsysv finds an exact zero pivot.
template <class T>
std::vector<T> rbfReferenceFit(const RadialBasisFunctionWarp<T>& warp, const Points& source,
                               const Points& target)
{
    const int n = static_cast<int>(source.size());
    const int d = static_cast<int>(source[0].size());
    // There are n kernel unknowns, d linear terms and one constant. For example, 59 points in 3-D
    // give m = 63 and 61 points in 2-D give m = 64.
    const int m = n + d + 1;
    std::vector<Vector<T>> x;
    for (const auto& p : source) {
        Vector<T> v(d);
        for (int i = 0; i < d; ++i)
            v[i] = static_cast<T>(p[i]);
        x.push_back(v);
    }
    // The m x m buffer starts at zero. The kernel diagonal and the lower right (d+1) x (d+1) block
    // are never written. Because both triangles are filled, the row-major indexing here matches
    // LAPACK's column-major reading.
    std::vector<double> a(static_cast<std::size_t>(m) * m, 0.0);
    auto at = [&](int i, int j) -> double& { return a[static_cast<std::size_t>(i) * m + j]; };
    for (int i = 0; i < n; ++i) {
        // j starts at i + 1, so each kernel value is computed once and mirrored, and the diagonal
        // stays zero.
        for (int j = i + 1; j < n; ++j)
            at(i, j) = at(j, i) = warp.kernel(x[i], x[j]);
        for (int k = 0; k < d; ++k)
            at(i, n + k) = at(n + k, i) = x[i][k];
        // Column and row n + d hold the constant term's ones.
        at(i, n + d) = at(n + d, i) = 1;
    }
    // Holds d right-hand sides of length m, one after another, with leading dimension m. Entry k
    // of side i is the displacement in dimension i, taken in T so a float warp's rounding is kept.
    // Entries n to m - 1 stay zero.
    std::vector<double> b(static_cast<std::size_t>(d) * m, 0.0);
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < d; ++i)
            b[static_cast<std::size_t>(i) * m + k] =
                static_cast<double>(static_cast<T>(target[k][i]) - x[k][i]);
    // With 'U', dsysv reads only the upper triangle, although both triangles are filled.
    const char uplo = 'U';
    std::vector<int> pivots(m);
    int info = 0;
    // An lwork of -1 makes this first call a workspace query: the optimal size comes back in
    // optimal and nothing is solved.
    int lwork = -1;
    double optimal = 0;
    dsysv_(&uplo, &m, &d, a.data(), &m, pivots.data(), b.data(), &m, &optimal, &lwork, &info, 1);
    // The buffer is never smaller than m, even if the query reports less.
    lwork = std::max(static_cast<int>(optimal), m);
    std::vector<double> work(lwork);
    {
        ThreadCountScope oneThread(1); // OpenBLAS on one thread as well
        dsysv_(&uplo, &m, &d, a.data(), &m, pivots.data(), b.data(), &m, work.data(), &lwork,
               &info, 1);
    }
    // Any nonzero info gives an empty result, and the caller's ASSERT_FALSE then stops that warp's
    // check.
    if (info != 0) return {};
    // dsysv overwrote b with the solution. For float warps the reference is that double solution
    // rounded to float.
    return std::vector<T>(b.begin(), b.end());
}

// Source points in [-10, 10)^d; the zero diagonal of their kernel part needs 2 x 2 pivots and
// interchanges.
Points rbfSource(int n, int d, unsigned seed)
{
    return warpRandomPoints(n, d, seed, -10, 10);
}

} // namespace

// The fits of sizes around the block size of the factorisation (one panel, several, a block
// column shorter than the rest) give dsysv's bits at every thread count.
TEST(RadialBasisParallelTest, FitsMatchTheOneLoopSolveAtEveryThreadCount)
{
    struct Case {
        int n;
        int d;
    };
    // The system size is m = n + d + 1, so these cases give m of 9, 63, 64, 64, 135, 193 and 521.
    for (const Case c : {Case{5, 3}, Case{59, 3}, Case{60, 3}, Case{61, 2}, Case{131, 3},
                         Case{190, 2}, Case{517, 3}}) {
        SCOPED_TRACE(::testing::Message() << c.n << " points in " << c.d << "-D");
        // The seed depends on n, so each size gets its own points.
        const Points source = rbfSource(c.n, c.d, 11 + c.n);
        // Only the first two coordinates are bent, so in 3-D the third is unchanged.
        const Points target = warpMapped(source, [](std::vector<double> y) {
            y[0] += 0.3 * std::sin(y[1]);
            y[1] += 0.01 * y[0] * y[0];
            return y;
        });
        // A generic lambda, made once for each warp type. T comes from the coefficients' element
        // type, so the reference is built with the warp's own precision.
        auto fitWith = [&](auto& warp) {
            using T = std::decay_t<decltype(warp.getCoefficients()(0, 0))>;
            const std::vector<T> reference = rbfReferenceFit(warp, source, target);
            // ASSERT inside the lambda returns only from the lambda, so the loop goes on with the
            // next warp.
            ASSERT_FALSE(reference.empty());
            const auto results = atEveryThreadCount([&] {
                warp.fit(makeVertices<T>(source), makeVertices<T>(target));
                return rbfCoefficientData(warp.getCoefficients());
            });
            // results[i] belongs to kThreadCounts[i], which the failure message names.
            for (std::size_t i = 0; i < results.size(); ++i)
                EXPECT_TRUE(rbfSame(results[i], reference))
                    << "differs at " << voxira::testing::kThreadCounts[i] << " threads";
        };
        if (c.d == 2) {
            ThinPlateSplineWarp2D<double> plate;
            fitWith(plate);
            ThinPlateSplineWarp2D<float> plateFloat;
            fitWith(plateFloat);
        } else {
            ThinPlateSplineWarp3D<double> space;
            fitWith(space);
            ThinPlateSplineWarp3D<float> spaceFloat;
            fitWith(spaceFloat);
        }
    }
}

// Two equal source points make the system singular, found at every thread count, and the
// previous fit stays.
TEST(RadialBasisParallelTest, SingularFitsFailAtEveryThreadCount)
{
    Points source = rbfSource(150, 3, 5);
    // Point 140 becomes a copy of point 3, so two rows of the system are equal.
    source[140] = source[3];
    // A good 20-point fit comes first, so a refused fit shows up as 20 control points remaining.
    const Points good = rbfSource(20, 3, 6);
    const auto results = atEveryThreadCount([&] {
        // The warp is built inside the lambda, so every thread count starts from an unfitted warp.
        ThinPlateSplineWarp3D<double> warp;
        warp.fit(makeVertices<double>(good), makeVertices<double>(good));
        bool refused = false;
        try {
            warp.fit(makeVertices<double>(source), makeVertices<double>(source));
        } catch (const MathError& e) {
            // Only this exact message counts as the refusal. Any other MathError leaves refused
            // false.
            refused = e.getWhat() == "This matrix is singular";
        }
        return refused && warp.getControlPoints()->size() == 20;
    });
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_TRUE(results[i]) << "at " << voxira::testing::kThreadCounts[i] << " threads";
}

// Warping a cloud moves every vertex as transform does one by one, at every thread count:
// clouds of many pieces and of less than one, NaN and -0 coordinates, a repeated vertex (moved
// twice, as the one loop does) and vertices of another size (refused, none moved).
TEST(RadialBasisParallelTest, ApplyMatchesTransformAtEveryThreadCount)
{
    const Points source = rbfSource(300, 3, 21);
    const Points target = warpMapped(source, [](std::vector<double> y) {
        y[2] += 0.2 * std::cos(y[0]);
        return y;
    });
    // One fit serves every case. Both transform and apply read this shared warp.
    ThinPlateSplineWarp3D<double> warp;
    warp.fit(makeVertices<double>(source), makeVertices<double>(target));

    struct Case {
        const char* name;
        int points;
        int dimension;
        bool repeat;
    };
    // There are 5003 and 3001 vertices of 3-D, 7 vertices (fewer than one piece) and 2-D vertices
    // that the 3-D warp refuses.
    for (const Case c : {Case{"many pieces", 5003, 3, false}, Case{"one piece", 7, 3, false},
                         Case{"repeated vertex", 3001, 3, true},
                         Case{"vertices of another size", 3001, 2, false}}) {
        SCOPED_TRACE(c.name);
        // The fixed seed makes the reference and every thread-count run start from the same cloud.
        Points cloud = warpRandomPoints(c.points, c.dimension, 99, -12, 12);
        cloud[1][0] = std::numeric_limits<double>::quiet_NaN();
        cloud[2][1] = -0.0;
        auto makeCloud = [&] {
            Vertices<double> v = makeVertices<double>(cloud);
            // Entry c.points - 2 now names the same server vertex as entry 5, so that vertex is
            // moved twice and the second move starts from the first move's result.
            if (c.repeat) v.setIndex(c.points - 2, v.index(5));
            return v;
        };
        // Reads the server's storage, not the index list, so a vertex named twice appears once,
        // with both moves applied.
        auto coordinatesOf = [](Vertices<double>& v) {
            std::vector<double> data;
            for (int i = 0; i < v.server()->size(); ++i)
                for (int j = 0; j < v.server()->vertex(i).getSize(); ++j)
                    data.push_back(v.server()->vertex(i)[j]);
            return data;
        };
        Vertices<double> expected = makeCloud();
        bool expectedError = false;
        // The reference loop stops at the first vertex that throws. Whatever coordinates exist
        // then are what apply must also leave.
        try {
            for (int i = 0; i < expected.size(); ++i)
                warp.transform(expected.vertex(i));
        } catch (const SizeError&) {
            expectedError = true;
        }
        const std::vector<double> reference = coordinatesOf(expected);
        const auto results = atEveryThreadCount([&] {
            Vertices<double> v = makeCloud();
            bool error = false;
            try {
                warp.apply(v);
            } catch (const SizeError&) {
                error = true;
            }
            return std::make_pair(error, coordinatesOf(v));
        });
        for (std::size_t i = 0; i < results.size(); ++i) {
            // The error outcome and the coordinates must both match the one-loop result.
            EXPECT_EQ(results[i].first, expectedError) << voxira::testing::kThreadCounts[i];
            EXPECT_TRUE(rbfSame(results[i].second, reference))
                << "differs at " << voxira::testing::kThreadCounts[i] << " threads";
        }
    }
}

// A set's entries go through the pieces as well, with one notification per entry.
TEST(RadialBasisParallelTest, ApplyToASetAtEveryThreadCount)
{
    const Points source = rbfSource(80, 2, 31);
    const Points target = warpMapped(source, [](std::vector<double> y) {
        y[1] += 0.1 * y[0];
        y[0] += 0.2 * std::sin(y[1]);
        return y;
    });
    // A float warp in 2-D, so the set path is exercised with the other element type.
    ThinPlateSplineWarp2D<float> warp;
    warp.fit(makeVertices<float>(source), makeVertices<float>(target));
    const Points cloud = warpRandomPoints(4000, 2, 7, -11, 11);
    Vertices<float> expected = makeVertices<float>(cloud);
    for (int i = 0; i < expected.size(); ++i)
        warp.transform(expected.vertex(i));
    const Points reference = coordinates(expected);
    const auto results = atEveryThreadCount([&] {
        Vertices<float> v = makeVertices<float>(cloud);
        // The set holds v itself, so apply on the set changes v's coordinates.
        ShapeSet<float> set;
        set.add(&v, true);
        warp.apply(set);
        return coordinates(v);
    });
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_TRUE(results[i] == reference) << "differs at " << voxira::testing::kThreadCounts[i];
}

// The polynomial warp's pieces move a cloud as transform does one vertex at a time, for every
// degree, with NaN and -0 coordinates and a repeated vertex (moved twice).
TEST(PolynomialWarpParallelTest, ApplyMatchesTransformAtEveryThreadCount)
{
    const Points source = warpRandomPoints(200, 3, 41);
    const Points target = warpMapped(source, [](std::vector<double> y) {
        y[0] += 0.05 * y[1] * y[2];
        y[1] += 0.2 * std::sin(y[0]);
        return y;
    });
    Points cloud = warpRandomPoints(6001, 3, 43);
    cloud[4][1] = std::numeric_limits<double>::quiet_NaN();
    cloud[5][0] = -0.0;
    // The warp is refitted for each degree, and each fit is tried both with and without a repeated
    // vertex.
    for (int degree = 1; degree <= 3; ++degree) {
        for (bool repeat : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "degree " << degree << (repeat ? ", repeat" : ""));
            PolynomialWarp<double> warp;
            warp.setDegree(degree);
            warp.fit(makeVertices<double>(source), makeVertices<double>(target));
            auto makeCloud = [&] {
                Vertices<double> v = makeVertices<double>(cloud);
                // Entry 3000 names the same server vertex as entry 7, so that vertex is moved
                // twice.
                if (repeat) v.setIndex(3000, v.index(7));
                return v;
            };
            // Reads three coordinates from each server vertex, as the cloud is 3-D.
            auto data = [](const Vertices<double>& v) {
                std::vector<double> d;
                for (int i = 0; i < v.server()->size(); ++i)
                    for (int j = 0; j < 3; ++j)
                        d.push_back(v.server()->vertex(i)[j]);
                return d;
            };
            Vertices<double> expected = makeCloud();
            for (int i = 0; i < expected.size(); ++i)
                warp.transform(expected.vertex(i));
            const std::vector<double> reference = data(expected);
            const auto results = atEveryThreadCount([&] {
                Vertices<double> v = makeCloud();
                warp.apply(v);
                return data(v);
            });
            for (std::size_t i = 0; i < results.size(); ++i)
                EXPECT_TRUE(rbfSame(results[i], reference))
                    << "differs at " << voxira::testing::kThreadCounts[i] << " threads";
        }
    }
}
