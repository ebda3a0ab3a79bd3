#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/Exception.h"
#include "core/fusion/DensityMask.h"
#include "core/fusion/HistogramDensityEstimator.h"
#include "core/fusion/PoissonDensityEstimator.h"
#include "core/geometry/BoundingBox.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/TriMesh.h"
#include "core/geometry/Vertices.h"
#include "core/imaging/VoxelMatrix.h"
#include "tests/core/fusion/DensityTestSupport.h"
#include "tests/core/fusion/FusionTestSupport.h"
#include "tests/core/fusion/KDTreeTestSupport.h"
#include "tests/core/geometry/MeshTestSupport.h"
#include "tests/core/geometry/QuadMeshTestSupport.h"
#include "tests/support/ProgressRecorder.h"
#include "tests/support/ThreadCounts.h"

namespace voxira {
namespace {

using densitytest::EstimatorConsole;
using densitytest::estimatorBox;
using densitytest::OwnedShapes;
using test::Points;

// Whether the values hold the same bits: the ten bytes of an x87 long double, whose padding
// holds whatever was there.
template <class T> bool sameValueBits(const std::vector<T>& a, const std::vector<T>& b)
{
    constexpr std::size_t bytes = std::numeric_limits<T>::digits == 64 ? 10 : sizeof(T);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], bytes) != 0) return false;
    return true;
}

// A map's values plane by plane, what the estimate printed and the progress it reported.
template <class T> struct DensityRun {
    std::vector<T> values;
    std::string console;
    std::vector<std::string> events;

    bool operator==(const DensityRun& other) const
    {
        return sameValueBits(values, other.values) && console == other.console &&
               events == other.events;
    }
};

template <class T> std::vector<T> mapValues(const VoxelMatrix<T>& density)
{
    std::vector<T> values;
    for (int u = 0; u < density.getPlanes(); ++u)
        for (int i = 0; i < density.getRows(); ++i)
            for (int j = 0; j < density.getCols(); ++j)
                values.push_back(density(i, j, u));
    return values;
}

Points parallelBlob(int n, unsigned seed, double spread, double shift = 0)
{
    Points points = kdtest::randomPoints(n, 3, seed, spread);
    for (auto& p : points)
        p[1] += shift;
    return points;
}

struct PoissonParallelCase {
    const char* name;
    std::vector<Points> shapes;
    int rows, cols, planes;
    std::vector<double> lo, hi;
    std::vector<int> ks;
};

template <class T> class DensityParallel : public ::testing::Test {};
TYPED_TEST_SUITE(DensityParallel, test::FloatGeometryTypes);

// Slabs of planes and batches of slabs: more planes than one batch holds, an odd count, ties,
// nodes on points and a shape with a coordinate that is not a number.
TYPED_TEST(DensityParallel, PoissonEstimateAtEveryThreadCount)
{
    using T = TypeParam;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Points withNan = parallelBlob(200, 23, 2);
    withNan[7][2] = nan;
    const std::vector<PoissonParallelCase> cases = {
        {"clouds over many batches",
         {parallelBlob(600, 1, 2), parallelBlob(400, 2, 2, 1), parallelBlob(300, 3, 1)},
         5,
         9,
         131,
         {-3, -3, -3},
         {3, 3, 3},
         {1, 4}},
        {"ties on grid nodes",
         {kdtest::gridPoints(150, 3, 31), kdtest::gridPoints(60, 3, 32)},
         7,
         7,
         21,
         {0, 0, 0},
         {3, 3, 3},
         {1, 5, 17}},
        {"one plane", {parallelBlob(300, 4, 2)}, 9, 11, 1, {-3, -3, -3}, {3, 3, 3}, {3}},
        {"a coordinate not a number",
         {withNan, parallelBlob(100, 5, 1)},
         4,
         6,
         13,
         {-3, -3, -3},
         {3, 3, 3},
         {1, 3}},
    };
    for (const PoissonParallelCase& c : cases)
        for (int k : c.ks) {
            SCOPED_TRACE(::testing::Message() << c.name << ", k " << k);
            OwnedShapes<T> owned;
            PoissonDensityEstimator<T> estimator;
            for (const Points& points : c.shapes)
                estimator.addShape(owned.shape(points));
            estimator.setK(k);
            const BoundingBox<T> box = estimatorBox<T>(c.lo, c.hi);
            testing::expectSameAtEveryThreadCount([&] {
                testing::ProgressRecorder recorder;
                estimator.attach(&recorder);
                VoxelMatrix<T> density(c.rows, c.cols, c.planes);
                DensityRun<T> run;
                {
                    EstimatorConsole console;
                    estimator.estimate(density, box);
                    run.console = console.text();
                }
                estimator.detach(&recorder);
                run.values = mapValues(density);
                run.events = recorder.events;
                return run;
            });
        }
}

// A capped tube along z of the given radii about the axis, from z0 to z1.
template <class T> QuadMesh<T> parallelTube(double rx, double ry, double z0, double z1)
{
    std::vector<Points> rings;
    for (int layer = 0; layer < 12; ++layer) {
        Points ring;
        for (int k = 0; k < 24; ++k) {
            const double a = 2 * M_PI * k / 24;
            ring.push_back({rx * std::cos(a), ry * std::sin(a), z0 + (z1 - z0) * layer / 11});
        }
        rings.push_back(ring);
    }
    QuadMesh<T> mesh = test::meshOf<T>(rings, false);
    mesh.buildCaps();
    return mesh;
}

// Bands of rows on several threads: a keep-inside tube, a cut-out box whose faces lie on cell
// centres, and an open mesh that only the per-node test classifies; a band count that does not
// divide the rows.
TYPED_TEST(DensityParallel, ApplyMasksAtEveryThreadCount)
{
    using T = TypeParam;
    HistogramDensityEstimator<T> estimator;
    QuadMesh<T> tube = parallelTube<T>(2.5, 2, -2.5, 2.5);
    QuadMesh<T> cut = fusiontest::cappedBox<T>({-0.5, -1, -1.5}, {0.75, 0.5, 1.25});
    estimator.addMasks({&tube, &cut});
    estimator.getMask(1)->setInside(false);
    TriMesh<T> open = test::unitCube<T>();
    open.removeTriangle(3);
    auto* openMask = new DensityMask<T>();
    openMask->setMesh(new TriMesh<T>(open));
    openMask->setInside(false);
    estimator.addMask(openMask);
    const BoundingBox<T> box = estimatorBox<T>({-3, -3, -3}, {3, 3, 3});
    const auto results = testing::atEveryThreadCount([&] {
        testing::ProgressRecorder recorder;
        estimator.attach(&recorder);
        VoxelMatrix<T> density(53, 40, 40);
        density.fill(1);
        estimator.applyMasks(density, box);
        estimator.detach(&recorder);
        return DensityRun<T>{mapValues(density), "", recorder.events};
    });
    for (std::size_t i = 1; i < results.size(); ++i)
        EXPECT_TRUE(results[i] == results[0]) << testing::kThreadCounts[i] << " threads";
    // Values of both kinds, and every row reported.
    int cleared = 0;
    for (T v : results[0].values)
        cleared += v == 0;
    EXPECT_GT(cleared, 0);
    EXPECT_LT(cleared, static_cast<int>(results[0].values.size()));
    ASSERT_EQ(results[0].events.size(), 55u);
    EXPECT_EQ(results[0].events[1], "0/53");
    EXPECT_EQ(results[0].events[53], "52/53");
}

// A mask whose per-node test throws, met first in a middle row behind a mask that clears the
// rows before: the same error at every thread count.
TYPED_TEST(DensityParallel, ApplyMasksErrorAtEveryThreadCount)
{
    using T = TypeParam;
    HistogramDensityEstimator<T> estimator;
    QuadMesh<T> slab = fusiontest::cappedBox<T>({0.5, -4, -4}, {4, 4, 4});
    estimator.addMasks({&slab});
    auto* flat = new DensityMask<T>();
    flat->setMesh(new TriMesh<T>(2, 3, 3, 3));
    estimator.addMask(flat);
    const BoundingBox<T> box = estimatorBox<T>({-3, -3, -3}, {3, 3, 3});
    const auto messages = testing::atEveryThreadCount([&] {
        VoxelMatrix<T> density(60, 30, 30);
        density.fill(1);
        try {
            estimator.applyMasks(density, box);
        } catch (const SizeError& e) {
            return e.getWhere() + ": " + e.getWhat() + "\n" + e.getTrace();
        }
        return std::string("no error");
    });
    EXPECT_NE(messages[0], "no error");
    for (std::size_t i = 1; i < messages.size(); ++i)
        EXPECT_EQ(messages[i], messages[0]) << testing::kThreadCounts[i] << " threads";
}

} // namespace
} // namespace voxira
