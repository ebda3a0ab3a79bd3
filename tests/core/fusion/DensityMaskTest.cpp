/*
 * Typed tests for the masks a density estimator applies to its map, with a histogram estimator
 * serving only as the holder of the masks. A cell is cleared when its centre falls outside a
 * keep-inside mask or inside a cut-out one. survivors() reads the result on a 2 x 2 x 2 map over
 * (0..2)^3, and maskNodeByNode gives a per-node reference that applyMasks must match cell for
 * cell. Further tests cover progress with no masks, how records are handed back, and the refusal
 * of shapes that are not quad meshes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fusion/DensityMask.h"
#include "core/fusion/HistogramDensityEstimator.h"
#include "core/geometry/BoundingBox.h"
#include "core/geometry/TriMesh.h"
#include "core/geometry/Vertices.h"
#include "core/imaging/VoxelMatrix.h"
#include "tests/core/fusion/FusionTestSupport.h"
#include "tests/core/geometry/MeshTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ProgressRecorder.h"

namespace voxira {
namespace {

using fusiontest::cappedBox;

template <class T> BoundingBox<T> maskBox(double lo, double hi)
{
    return BoundingBox<T>(test::vectorOf<T>({lo, lo, lo}), test::vectorOf<T>({hi, hi, hi}));
}

// The cells of a 2 x 2 x 2 map that hold a non-zero value, as "ijk" strings.
template <class T> std::vector<std::string> maskSurvivors(const VoxelMatrix<T>& density)
{
    std::vector<std::string> cells;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                if (density(i, j, k) != 0)
                    cells.push_back(std::to_string(i) + std::to_string(j) + std::to_string(k));
    return cells;
}

template <class T> class DensityMaskTest : public ::testing::Test {
protected:
    HistogramDensityEstimator<T> estimator;
    VoxelMatrix<T> density{2, 2, 2};
    // Two cells of width 1 per axis over 0..2 put the cell centres at 0.5 and 1.5.
    const BoundingBox<T> box = maskBox<T>(0, 2);

    // Applies the masks to a map of ones over (0..2)^3 and lists the surviving cells.
    std::vector<std::string> survivors()
    {
        // Refilling with ones lets a cleared cell read 0 and makes each call start fresh, even
        // after earlier masks changed the map.
        density.fill(1);
        estimator.applyMasks(density, box);
        return maskSurvivors(density);
    }
    // A keep-inside mask bounded by the capped box lo..hi.
    DensityMask<T>* addBoxMask(const std::vector<double>& lo, const std::vector<double>& hi)
    {
        QuadMesh<T> mesh = cappedBox<T>(lo, hi);
        estimator.addMasks({&mesh});
        return estimator.getMask(estimator.getMaskCount() - 1);
    }
};

TYPED_TEST_SUITE(DensityMaskTest, test::FloatGeometryTypes);

TYPED_TEST(DensityMaskTest, CellCentresOfATwoByTwoByTwoMap)
{
    Vector<TypeParam> xs, ys, zs;
    // Centres sit half a cell in from each face: width 2 / 2 = 1, so 0 + 0.5 and 1 + 0.5.
    DensityEstimator<TypeParam>::gridCoordinates(xs, ys, zs, this->density, this->box);
    for (const Vector<TypeParam>* axis : {&xs, &ys, &zs})
        EXPECT_EQ(test::valuesOf(*axis), (std::vector<double>{0.5, 1.5}));
}

TYPED_TEST(DensityMaskTest, CappedBoxKeepsItsInsideOrCutsItOut)
{
    // The box holds the centres with x = 0.5; it is flat enough in z that the test segments
    // of the lower centres leave it through its begin cap.
    DensityMask<TypeParam>* mask = this->addBoxMask({-0.2, -0.3, 0.3}, {1.1, 2.3, 2.2});
    // A new mask keeps its inside by default.
    EXPECT_TRUE(mask->isInside());
    EXPECT_EQ(this->survivors(), (std::vector<std::string>{"000", "001", "010", "011"}));
    // Turning it to a cut-out keeps exactly the complement, the cells with i = 1.
    mask->setInside(false);
    EXPECT_EQ(this->survivors(), (std::vector<std::string>{"100", "101", "110", "111"}));
}

TYPED_TEST(DensityMaskTest, TwoMasksKeepTheirIntersection)
{
    this->addBoxMask({-0.2, -0.3, 0.3}, {1.1, 2.3, 2.2});
    // This box holds both x centres and both z centres but only y = 0.5, so together with the
    // first mask only i = 0, j = 0 survives.
    this->addBoxMask({-0.35, -0.25, -0.45}, {2.3, 1.05, 2.15});
    EXPECT_EQ(this->survivors(), (std::vector<std::string>{"000", "001"}));
}

// The per-node sweep the masks step stands for: a value is cleared where the first mask
// that rejects its cell centre does.
template <class T>
void maskNodeByNode(const HistogramDensityEstimator<T>& estimator, VoxelMatrix<T>& density,
                    const BoundingBox<T>& box)
{
    Vector<T> xs, ys, zs, p(3);
    DensityEstimator<T>::gridCoordinates(xs, ys, zs, density, box);
    for (int i = 0; i < density.getRows(); ++i)
        for (int j = 0; j < density.getCols(); ++j)
            for (int k = 0; k < density.getPlanes(); ++k) {
                p[0] = xs[i];
                p[1] = ys[j];
                p[2] = zs[k];
                for (const OwnedDensityMask<T>& mask : estimator.getMasks())
                    if (mask->getMesh() && mask->getMesh()->contains(p) != mask->isInside()) {
                        density(i, j, k) = 0;
                        break;
                    }
            }
}

TYPED_TEST(DensityMaskTest, MasksClearTheCellsThePerNodeSweepClears)
{
    using T = TypeParam;
    // A keep-inside box whose corners lie on cell centres, a cut-out box, and a mask mesh
    // that is not closed.
    this->addBoxMask({0.25, 0.25, 0.25}, {2.75, 2.25, 3.25});
    this->addBoxMask({1.1, 0.4, 1.3}, {2.0, 1.7, 2.2})->setInside(false);
    TriMesh<T> open = test::unitCube<T>();
    open.removeTriangle(0);
    auto* openMask = new DensityMask<T>();
    auto* openMesh = new TriMesh<T>(open);
    this->estimator.addMask(openMask);
    // Last with the open mesh, which the estimator then deletes with its record.
    for (bool withOpen : {false, true}) {
        // The first pass leaves the third mask without a mesh, which both sweeps skip; the second
        // pass gives it the open cube.
        openMask->setMesh(withOpen ? openMesh : nullptr);
        VoxelMatrix<T> fast(7, 8, 6), slow(7, 8, 6);
        fast.fill(1);
        slow.fill(1);
        const BoundingBox<T> box = maskBox<T>(0, 3.5);
        this->estimator.applyMasks(fast, box);
        maskNodeByNode(this->estimator, slow, box);
        int cleared = 0;
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 8; ++j)
                for (int k = 0; k < 6; ++k) {
                    EXPECT_EQ(fast(i, j, k), slow(i, j, k)) << i << ' ' << j << ' ' << k;
                    cleared += slow(i, j, k) == 0;
                }
        // Each pass must clear at least one cell, so the comparison is never between two untouched
        // maps.
        EXPECT_GT(cleared, 0);
    }
}

TYPED_TEST(DensityMaskTest, WithoutMasksTheSweepStillReports)
{
    using T = TypeParam;
    testing::ProgressRecorder recorder;
    this->estimator.attach(&recorder);
    VoxelMatrix<T> density(3, 2, 2);
    density.fill(4);
    this->estimator.applyMasks(density, this->box);
    // The sweep reports one step per row, 0/3 to 2/3, and leaves the values at 4.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"startedApplying masks onto density map",
                                                         "0/3", "1/3", "2/3", "finished"}));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ(density(i, j, k), 4);
}

TYPED_TEST(DensityMaskTest, RecordsAreHandedBack)
{
    using T = TypeParam;
    HistogramDensityEstimator<T>& e = this->estimator;
    auto* a = new DensityMask<T>();
    auto* b = new DensityMask<T>();
    b->setMesh(new TriMesh<T>(test::unitCube<T>()));
    e.addMask(a);
    e.addMask(a);
    e.addMask(b);
    ASSERT_EQ(e.getMaskCount(), 2);

    // removeMask hands the record back as an owner; a second removal finds nothing and returns
    // null.
    OwnedDensityMask<T> back = e.removeMask(a);
    EXPECT_EQ(back.get(), a);
    EXPECT_EQ(e.getMaskCount(), 1);
    EXPECT_EQ(e.removeMask(a), nullptr);

    auto* c = new DensityMask<T>();
    // setMasks lists c once and returns the records it drops; the list held only b, which stays,
    // so nothing is returned.
    std::vector<OwnedDensityMask<T>> old = e.setMasks({c, b, c});
    EXPECT_TRUE(old.empty());
    ASSERT_EQ(e.getMaskCount(), 2);
    EXPECT_EQ(e.getMask(0), c);
    EXPECT_EQ(e.getMask(1), b);

    // release() takes a out of back before it goes into the new list; c and b come back in their
    // former order.
    old = e.setMasks({a = back.release()});
    ASSERT_EQ(old.size(), 2u);
    EXPECT_EQ(old[0].get(), c);
    EXPECT_EQ(old[1].get(), b);
    std::vector<OwnedDensityMask<T>> cleared = e.clearMasks();
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0].get(), a);
    EXPECT_EQ(e.getMaskCount(), 0);
}

TYPED_TEST(DensityMaskTest, OnlyQuadMeshesBecomeMasks)
{
    using T = TypeParam;
    QuadMesh<T> mesh = cappedBox<T>({0, 0, 0}, {1, 1, 1});
    Vertices<T> points = test::makeVertices<T>({{0, 0, 0}});
    EXPECT_TRUE(testing::throwsWith<TypeError>(
        [&] {
            // Surface 1 is the vertex set; the quad mesh before it is not added either, so every
            // shape is checked before any mask is made.
            this->estimator.addMasks({&mesh, &points});
        },
        "void DensityEstimator<T>::addMasks(const std::vector<Shape<T>*>&)",
        "Surface 1 is not a quadrangular mesh"));
    EXPECT_EQ(this->estimator.getMaskCount(), 0);
}

} // namespace
} // namespace voxira
