/*
 * These tests cover the density map records and VxDensityMap::compute, which turns the point sets
 * in a VxDensityMappingConfig into a VoxelMatrix over its grid. The fixture gives two small point
 * sets in a 3 by 3 by 3 grid; the histogram tests count vertices per cell, and the Poisson test
 * checks every node against a formula built from the k-th neighbour distances. Copy semantics,
 * view bookkeeping, the lifetime of the shapes held by a computed map and each UsageError that
 * compute raises are checked as well.
 */
#include <gtest/gtest.h>

#include <QVariant>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry/QuadMesh.h"
#include "gui/windows/density/VxDensityMap.h"
#include "gui/windows/density/VxDensityMapViewConfig.h"
#include "gui/windows/density/VxDensityMappingConfig.h"
#include "tests/gui/windows/DensityMapTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ProgressRecorder.h"

using namespace voxira;
using voxira::testing::densityGrid;
using voxira::testing::DensityPointSets;

namespace {

// The full signature text that a UsageError from compute must carry as its location; throwsWith
// compares it together with the message.
const char* const densityMapComputeWhere =
    "static std::unique_ptr<VxDensityMap> VxDensityMap::compute(const VxDensityMappingConfig&, "
    "ProgressMonitor*)";

// Two point sets in the box [0, 3]^3 split into 3 x 3 x 3 cells: "a" with two vertices in
// cell (0, 0, 0), one in (1, 2, 0) and one on the upper corner (last cell); "b" with one in
// (2, 1, 1) and one outside the box.
struct DensityMapFixture {
    // The vertex on the upper corner (3, 3, 3) is counted in the last cell, and (4, 1, 1) falls
    // outside the box, so five of the six vertices are counted.
    DensityMapFixture()
    {
        sets.add("a", {{0.5, 0.5, 0.5}, {0.2, 0.9, 0.1}, {1.5, 2.5, 0.5}, {3, 3, 3}});
        sets.add("b", {{2.5, 1.5, 1.5}, {4, 1, 1}});
        config.setName("cells");
        config.setShapes(sets.shapes());
        config.setGrid(densityGrid({0, 0, 0}, {3, 3, 3}, {3, 3, 3}));
    }
    DensityPointSets sets;
    VxDensityMappingConfig config;
};

// The k-th smallest distance from p to the points.
double densityMapKthDistance(const test::Points& points, const std::vector<double>& p, int k)
{
    std::vector<double> d;
    for (const auto& q : points)
        d.push_back(std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) +
                              (q[2] - p[2]) * (q[2] - p[2])));
    std::sort(d.begin(), d.end());
    // k is a rank starting at 1, so it must lie between 1 and the number of points.
    return d[static_cast<std::size_t>(k - 1)];
}

} // namespace

TEST(VxDensityMapRecords, StartWithTheirDefaults)
{
    const VxDensityMappingConfig config;
    EXPECT_EQ(config.getName(), "Density map");
    EXPECT_EQ(config.getMethod(), 0);
    EXPECT_FALSE(config.getGrid().isValid());
    EXPECT_TRUE(config.getShapes().empty());
    EXPECT_TRUE(config.getMasks().empty());
    EXPECT_EQ(config.getK(), 10);

    const VxDensityMapViewConfig view;
    EXPECT_EQ(view.getName(), "Density map view");
    EXPECT_EQ(view.getType(), "Counts");
    EXPECT_EQ(view.getThreshold(), 0);
    EXPECT_EQ(view.getPercentile(), 50);
    EXPECT_EQ(VxDensityMapViewConfig::viewNames(),
              QStringList({"Counts", "Isosurfaces", "Percentile"}));

    const VxDensityMap map;
    EXPECT_EQ(map.getDensity().getRows(), 0);
    EXPECT_EQ(map.getConfig().getName(), "Density map");
    EXPECT_TRUE(map.getViews().empty());
    // Both types must be registered by name with the Qt meta-type system so that they can be held
    // in a QVariant.
    EXPECT_EQ(QMetaType::fromName("VxDensityMap*"), QMetaType::fromType<VxDensityMap*>());
    EXPECT_EQ(QMetaType::fromName("VxDensityMappingConfig"),
              QMetaType::fromType<VxDensityMappingConfig>());
}

// A copy gets its own grid, so changing its counts or box leaves the original at 3, while the
// shape list holds the same pointers; a QVariant round trip keeps the name, shapes and grid.
TEST(VxDensityMapRecords, ACopiedConfigurationHasItsOwnGridAndSharesTheShapes)
{
    DensityMapFixture f;
    VxDensityMappingConfig copy = f.config;
    copy.getGrid().counts()[0] = 7;
    copy.getGrid().boundingBox().max()[1] = 9;
    EXPECT_EQ(f.config.getGrid().counts()[0], 3);
    EXPECT_EQ(f.config.getGrid().boundingBox().max()[1], 3);
    EXPECT_EQ(copy.getShapes(), f.config.getShapes());

    const QVariant held = QVariant::fromValue(f.config);
    const auto back = held.value<VxDensityMappingConfig>();
    EXPECT_EQ(back.getName(), "cells");
    EXPECT_EQ(back.getShapes(), f.config.getShapes());
    EXPECT_EQ(back.getGrid().counts()[2], 3);
}

TEST(VxDensityMapRecords, RemovingAViewTakesEveryOccurrence)
{
    VxDensityMap map;
    // These pointers are never dereferenced; they only serve as distinct values in the view list.
    PainterGL<float>* a = reinterpret_cast<PainterGL<float>*>(0x10);
    PainterGL<float>* b = reinterpret_cast<PainterGL<float>*>(0x20);
    PainterGL<float>* c = reinterpret_cast<PainterGL<float>*>(0x30);
    for (PainterGL<float>* p : {a, b, a, c})
        map.addView(p);
    // addView keeps duplicates, removeView drops every copy of a pointer, and removing one that is
    // no longer there changes nothing.
    map.removeView(a);
    EXPECT_EQ(map.getViews(), (std::vector<PainterGL<float>*>{b, c}));
    map.removeView(a);
    EXPECT_EQ(map.getViews().size(), 2u);
}

TEST(VxDensityMapCompute, HistogramCountsTheVerticesPerCell)
{
    DensityMapFixture f;
    QuadMesh<float> mask;
    mask.setName("skin");
    f.config.setMasks({&mask});
    const std::unique_ptr<VxDensityMap> map = VxDensityMap::compute(f.config);
    ASSERT_TRUE(map);
    const VoxelMatrix<float>& d = map->getDensity();
    ASSERT_EQ(d.getRows(), 3);
    ASSERT_EQ(d.getCols(), 3);
    ASSERT_EQ(d.getPlanes(), 3);
    float total = 0;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                total += d(i, j, k);
    // Five of the six fixture vertices fall inside the box, so the cell counts sum to 5.
    EXPECT_EQ(total, 5);
    EXPECT_EQ(d(0, 0, 0), 2);
    EXPECT_EQ(d(1, 2, 0), 1);
    EXPECT_EQ(d(2, 2, 2), 1);
    EXPECT_EQ(d(2, 1, 1), 1);
    // The mask does not restrict a histogram, and the map's configuration still lists it.
    EXPECT_EQ(map->getConfig().getName(), "cells");
    ASSERT_EQ(map->getConfig().getMasks().size(), 1u);
    EXPECT_EQ(map->getConfig().getMasks()[0]->name(), "skin");
}

TEST(VxDensityMapCompute, PoissonFollowsTheNeighbourFormulaAtTheNodes)
{
    const test::Points a = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {2, 2, 2}, {1, 1, 3}};
    const test::Points b = {{3, 3, 3}, {2, 0, 1}, {0, 3, 1}, {1, 2, 2}};
    DensityPointSets sets;
    sets.add("a", a);
    sets.add("b", b);
    VxDensityMappingConfig config;
    config.setMethod(VxDensityMappingConfig::Poisson);
    config.setK(2);
    config.setShapes(sets.shapes());
    config.setGrid(densityGrid({0, 0, 0}, {3, 3, 3}, {3, 3, 3}));
    voxira::testing::ProgressRecorder progress;
    const std::unique_ptr<VxDensityMap> map = VxDensityMap::compute(config, &progress);
    ASSERT_TRUE(map);
    const VoxelMatrix<float>& d = map->getDensity();
    // With k = 2, each node should hold 3 * 0.75 / pi divided by the sum, over both sets, of the
    // cube of the distance to the second-nearest point; the tolerance is relative, 1e-4 of the
    // expected value.
    const double numerator = (2 * 2 - 1) * 0.75 / 3.14159265358979323846;
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                // Nodes at 0, 1.5 and 3 on every axis.
                const std::vector<double> node = {1.5 * i, 1.5 * j, 1.5 * k};
                const double sum = std::pow(densityMapKthDistance(a, node, 2), 3) +
                                   std::pow(densityMapKthDistance(b, node, 2), 3);
                EXPECT_NEAR(d(i, j, k), numerator / sum, 1e-4 * numerator / sum)
                    << i << "," << j << "," << k;
            }
    // The progress monitor must have recorded the start of the Poisson stage.
    EXPECT_NE(std::find(progress.events.begin(), progress.events.end(),
                        "startedPoisson density estimation"),
              progress.events.end());
}

TEST(VxDensityMapCompute, KeepsItsShapesWhenTheOriginalsGo)
{
    // The fixture is held in a unique_ptr so that its shapes can be destroyed while the map lives
    // on.
    auto f = std::make_unique<DensityMapFixture>();
    const std::unique_ptr<VxDensityMap> map = VxDensityMap::compute(f->config);
    ASSERT_TRUE(map);
    const std::vector<Shape<float>*> originals = f->config.getShapes();
    f.reset();
    const std::vector<Shape<float>*>& kept = map->getConfig().getShapes();
    ASSERT_EQ(kept.size(), 2u);
    // The map keeps its own copies of the shapes: the pointers differ from the originals, but the
    // names and sizes (4 and 2) survive the fixture.
    EXPECT_NE(kept, originals);
    EXPECT_EQ(kept[0]->name(), "a");
    EXPECT_EQ(kept[0]->size(), 4);
    EXPECT_EQ(kept[1]->size(), 2);
}

TEST(VxDensityMapCompute, MakesNothingForKernelOrAnUnusableGrid)
{
    DensityMapFixture f;
    f.config.setMethod(VxDensityMappingConfig::Kernel);
    // The Kernel method yields a null map rather than an error.
    EXPECT_FALSE(VxDensityMap::compute(f.config));

    struct Case {
        const char* label;
        int method;
        Grid<float> grid;
    };
    // An unset grid, a zero count, only two counts, or a single node on an axis for Poisson must
    // each make compute throw "Invalid grid".
    const std::vector<Case> cases = {
        {"unset", VxDensityMappingConfig::Histogram, Grid<float>()},
        {"no cells", VxDensityMappingConfig::Histogram,
         densityGrid({0, 0, 0}, {3, 3, 3}, {3, 0, 3})},
        {"two counts", VxDensityMappingConfig::Histogram,
         densityGrid({0, 0, 0}, {3, 3, 3}, {3, 3})},
        {"one node", VxDensityMappingConfig::Poisson, densityGrid({0, 0, 0}, {3, 3, 3}, {3, 1, 3})},
    };
    for (const Case& c : cases) {
        f.config.setMethod(c.method);
        f.config.setGrid(c.grid);
        EXPECT_TRUE(voxira::testing::throwsWith<UsageError>(
            [&] { VxDensityMap::compute(f.config); }, densityMapComputeWhere, "Invalid grid"))
            << c.label;
    }
}

TEST(VxDensityMapCompute, PassesTheEstimatorsRefusalsOn)
{
    DensityMapFixture f;
    f.config.setMethod(VxDensityMappingConfig::Poisson);
    // A rank of 3 exceeds the two points in set "b", so the estimator refuses it and compute
    // passes that refusal on.
    f.config.setK(3);
    try {
        VxDensityMap::compute(f.config);
        ADD_FAILURE() << "a rank above a point set's size was accepted";
    } catch (const UsageError& e) {
        EXPECT_EQ(e.getWhat(), "Invalid neighbour rank");
    }
    f.config.setMethod(VxDensityMappingConfig::Histogram);
    // A box whose y extent is zero is refused with its own message, even though its counts are
    // accepted.
    f.config.setGrid(densityGrid({0, 0, 0}, {3, 0, 3}, {3, 1, 3}));
    try {
        VxDensityMap::compute(f.config);
        ADD_FAILURE() << "a box with a zero extent was accepted";
    } catch (const UsageError& e) {
        EXPECT_EQ(e.getWhat(), "The box has a zero extent");
    }
}
