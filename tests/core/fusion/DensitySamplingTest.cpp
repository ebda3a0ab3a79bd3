/*
 * Typed tests for how a density estimator reads back a map. cellCentres turns a map's counts and a
 * grid's box into centre coordinates. percentile and percentiles sample the map at every vertex of
 * every shape, interpolating between cell centres and taking the nearest border cell outside them.
 * The fixture map holds the distinct values 1 to 8, so each sample shows which cells it read.
 * Further tests cover ordering with NaN, refusals raised before any output is written, the option
 * flag and the mask list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/fusion/DensityMask.h"
#include "core/fusion/HistogramDensityEstimator.h"
#include "core/fusion/PoissonDensityEstimator.h"
#include "core/geometry/Grid.h"
#include "core/geometry/TriMesh.h"
#include "core/imaging/VoxelMatrix.h"
#include "tests/core/fusion/DensityTestSupport.h"
#include "tests/support/ExpectError.h"

namespace voxira {
namespace {

using densitytest::estimatorBox;
using test::Points;

// Where-strings that cellCentres and percentiles report when they refuse a grid or shape.
const char* const cellCentresWhere = "void DensityEstimator<T>::cellCentres(Vector<T>&,Vector<T>&,"
                                     "Vector<T>&,const VoxelMatrix<T>&,const Grid<T>&) const";
const char* const percentilesWhere = "Vector<T> DensityEstimator<T>::percentiles(const "
                                     "VoxelMatrix<T>&,const Grid<T>&,const Vector<float>&) const";

// Builds a grid whose box runs from lo to hi and whose per-axis cell counts are counts; the length
// of the vectors sets its dimension.
template <class T>
Grid<T> samplingGrid(std::vector<double> lo, std::vector<double> hi, std::vector<int> counts)
{
    Grid<T> grid;
    grid.setBoundingBox(estimatorBox<T>(lo, hi));
    Vector<int> n(static_cast<int>(counts.size()));
    for (int a = 0; a < n.getSize(); ++a)
        n[a] = counts[a];
    grid.setCounts(n);
    return grid;
}

// A 2 x 2 x 2 map over the box (0, 0, 0) to (2, 2, 2): cell (i, j, k) holds 1 + i + 2j + 4k.
template <class T>
class DensitySampling : public ::testing::Test, protected densitytest::OwnedShapes<T> {
protected:
    VoxelMatrix<T> map{2, 2, 2};
    Grid<T> grid = samplingGrid<T>({0, 0, 0}, {2, 2, 2}, {2, 2, 2});

    DensitySampling()
    {
        // Each cell gets a distinct value: (1, 0, 1) holds 1 + 1 + 0 + 4 = 6 and (1, 1, 1) holds
        // 8.
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                for (int k = 0; k < 2; ++k)
                    map(i, j, k) = static_cast<T>(1 + i + 2 * j + 4 * k);
    }
};
TYPED_TEST_SUITE(DensitySampling, test::FloatGeometryTypes);

TYPED_TEST(DensitySampling, CellCentres)
{
    using T = TypeParam;
    struct Case {
        int rows, cols, planes;
        std::vector<double> lo, hi;
        std::vector<double> xs, ys, zs;
    };
    // In the second case x has 3 cells over -1..2 (width 1), y has 2 cells over 0..4 (width 2) and
    // z has 4 cells over 2..6, giving the centres listed.
    const Case cases[] = {
        {2, 2, 2, {0, 0, 0}, {2, 2, 2}, {0.5, 1.5}, {0.5, 1.5}, {0.5, 1.5}},
        // The counts come from the map, the box from the grid.
        {3, 2, 4, {-1, 0, 2}, {2, 4, 6}, {-0.5, 0.5, 1.5}, {1, 3}, {2.5, 3.5, 4.5, 5.5}},
    };
    HistogramDensityEstimator<T> e;
    for (const Case& c : cases) {
        const VoxelMatrix<T> density(c.rows, c.cols, c.planes);
        Vector<T> xs, ys, zs;
        // The grid's counts of 1 differ from the map's, so the centres show which one is used.
        e.cellCentres(xs, ys, zs, density, samplingGrid<T>(c.lo, c.hi, {1, 1, 1}));
        EXPECT_EQ(test::valuesOf(xs), c.xs);
        EXPECT_EQ(test::valuesOf(ys), c.ys);
        EXPECT_EQ(test::valuesOf(zs), c.zs);
    }
}

TYPED_TEST(DensitySampling, CellCentresRefuseBeforeWriting)
{
    using T = TypeParam;
    HistogramDensityEstimator<T> e;
    Vector<T> xs(1);
    // 99 marks xs as unwritten: it must survive the refusal that the three-value zs raises.
    xs[0] = 99;
    T yStore[2], zStore[3];
    Vector<T> ys(ShallowView{}, yStore, 2); // the right size: accepted
    Vector<T> zs(ShallowView{}, zStore, 3); // the map has two planes
    EXPECT_TRUE(testing::throwsWith<UsageError>(
        [&] { e.cellCentres(xs, ys, zs, this->map, this->grid); },
        "void Vector<T>::setSize(const int)", "This is a shallow vector (cannot be resized)"));
    EXPECT_EQ(test::valuesOf(xs), std::vector<double>{99});

    // A grid with a two-value box is refused by cellCentres itself.
    const Grid<T> flat = samplingGrid<T>({0, 0}, {2, 2}, {2, 2});
    Vector<T> a, b, c;
    EXPECT_TRUE(testing::throwsWith<UsageError>([&] { e.cellCentres(a, b, c, this->map, flat); },
                                                cellCentresWhere,
                                                "The box is not three-dimensional"));
}

// One vertex: the sample is every percentile.
TYPED_TEST(DensitySampling, SampleAtAVertex)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        std::vector<double> vertex;
        double sample;
    };
    // Samples interpolate between cell centres: halfway between the centres holding 1 and 2 gives
    // 1.5, and the middle of the box averages all eight, 36 / 8 = 4.5. Outside the centres the
    // value clamps to the border, so (9, -4, 0.5) reads cell (1, 0, 0), which holds 2.
    const Case cases[] = {
        {"the middle of the box: the mean of the eight cells", {1, 1, 1}, 4.5},
        {"a cell centre", {0.5, 0.5, 0.5}, 1},
        {"halfway between two centres", {1, 0.5, 0.5}, 1.5},
        {"a centre on the last row", {1.5, 0.5, 0.5}, 2},
        {"a centre on the last column and plane", {0.5, 1.5, 1.5}, 7},
        {"beyond the box: the nearest border cell", {9, -4, 0.5}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PoissonDensityEstimator<T> e;
        e.addShape(this->shape({c.vertex}));
        EXPECT_EQ(static_cast<double>(e.percentile(this->map, this->grid, 50)), c.sample);
    }
}

TYPED_TEST(DensitySampling, PercentilesOfFourSamplesInAnyShapeOrder)
{
    using T = TypeParam;
    // Cell centres holding 1, 2, 3 and 4, split over two shapes.
    Vertices<T>* a = this->shape({{1.5, 1.5, 0.5}, {0.5, 0.5, 0.5}});
    Vertices<T>* b = this->shape({{0.5, 1.5, 0.5}, {1.5, 0.5, 0.5}});
    Vector<float> requested(4);
    requested[0] = 100;
    requested[1] = 0;
    requested[2] = 50; // index floor(3 * 0.5 + 0.5) = 2: the third smallest
    // 25 gives floor(3 * 0.25 + 0.5) = 1, the second smallest, 2; 100 and 0 take the ends, 4 and
    // 1.
    requested[3] = 25;
    // The samples are sorted before indexing, so the result does not depend on the order of the
    // shapes.
    for (bool swapped : {false, true}) {
        HistogramDensityEstimator<T> e;
        e.addShapes(swapped ? std::vector<Shape<T>*>{b, a} : std::vector<Shape<T>*>{a, b});
        EXPECT_EQ(test::valuesOf(e.percentiles(this->map, this->grid, requested)),
                  (std::vector<double>{4, 1, 3, 2}));
    }
}

// Samples on the border take the nearest cell, so only the vertex at the NaN cell samples it.
TYPED_TEST(DensitySampling, NotANumberSortsLast)
{
    using T = TypeParam;
    this->map(1, 1, 1) = std::numeric_limits<T>::quiet_NaN();
    HistogramDensityEstimator<T> e;
    // The four vertices read the NaN cell, 5, 2 and 3; sorted with NaN last they are 2, 3, 5, NaN,
    // so percentile 50 picks index floor(1.5 + 0.5) = 2, the value 5.
    e.addShape(this->shape({{1.5, 1.5, 1.5}, {0.5, 0.5, 1.5}, {1.5, 0.5, 0.5}, {0.5, 1.5, 0.5}}));
    EXPECT_EQ(static_cast<double>(e.percentile(this->map, this->grid, 0)), 2);
    EXPECT_EQ(static_cast<double>(e.percentile(this->map, this->grid, 50)), 5);
    EXPECT_TRUE(std::isnan(e.percentile(this->map, this->grid, 100)));
}

TYPED_TEST(DensitySampling, PercentileRefusals)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        Points shape; // no shape when empty
        Grid<T> grid;
        bool size; // SizeError, else UsageError
        std::string where, what;
    };
    const Grid<T> cube = samplingGrid<T>({0, 0, 0}, {2, 2, 2}, {2, 2, 2});
    // With no shape, or with a shape that has no vertices, the sample list is empty and the error
    // comes from Vector::isIncreasing as a SizeError; the others are UsageErrors from percentiles
    // or from Grid::step.
    const Case cases[] = {
        {"no shape",
         {},
         cube,
         true,
         "bool Vector<T>::isIncreasing() const",
         "This vector is empty."},
        {"a flat grid",
         {{1, 1, 1}},
         samplingGrid<T>({0, 0}, {2, 2}, {2, 2}),
         false,
         percentilesWhere,
         "The grid is not three-dimensional"},
        {"an axis without cells",
         {{1, 1, 1}},
         samplingGrid<T>({0, 0, 0}, {2, 2, 2}, {2, 0, 2}),
         false,
         "Vector<T> Grid<T>::step() const",
         "The grid has an axis without cells"},
        {"a flat shape",
         {{1, 1}},
         cube,
         false,
         percentilesWhere,
         "Shape 0 is not three-dimensional"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistogramDensityEstimator<T> e;
        if (!c.shape.empty()) e.addShape(this->shape(c.shape));
        // percentile with 50 goes through the same checks as percentiles, whose where-string the
        // flat cases expect.
        const auto call = [&] { e.percentile(this->map, c.grid, 50); };
        if (c.size) {
            EXPECT_TRUE(testing::throwsWith<SizeError>(call, c.where, c.what));
        } else {
            EXPECT_TRUE(testing::throwsWith<UsageError>(call, c.where, c.what));
        }
    }
    // A shape without vertices gives nothing to sample either.
    HistogramDensityEstimator<T> e;
    Vertices<T> empty(3, 0, 0, 0);
    e.addShape(&empty);
    EXPECT_TRUE(testing::throwsWith<SizeError>([&] { e.percentile(this->map, cube, 50); },
                                               "bool Vector<T>::isIncreasing() const",
                                               "This vector is empty."));
}

TYPED_TEST(DensitySampling, OptionAndMaskList)
{
    using T = TypeParam;
    HistogramDensityEstimator<T> e;
    // The option is off by default, and setOption returns the estimator itself for chaining.
    EXPECT_FALSE(e.getOption());
    EXPECT_EQ(&e.setOption(true), &e);
    EXPECT_TRUE(e.getOption());

    auto* mask = new DensityMask<T>;
    mask->setMesh(new TriMesh<T>(3, 0, 0, 0));
    // addMask takes the record as given, and getMasks hands back that same pointer.
    e.addMask(mask);
    ASSERT_EQ(e.getMasks().size(), 1u);
    EXPECT_EQ(e.getMasks()[0].get(), mask);
}

} // namespace
} // namespace voxira
