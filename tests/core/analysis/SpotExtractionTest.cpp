/*
 * Exercises the spot pipeline on small synthetic volumes: optional filter steps, thresholding to 0
 * or 255, labelling of connected voxels, and turning labels into models and per-plane items,
 * either as point sets of pixels or as one equivalent sphere per spot. Most pipeline tests share
 * findBoxSpots, which calls filterSteps, threshold, labelComponents, setModels and makeSpots in
 * that order, and then check the items against the boxes painted by boxVolume. The remaining tests
 * check the static helpers on their own: the initial threshold from a histogram, the threshold
 * range, the pixel preview and the spherical structuring element.
 */
#include "core/analysis/SpotExtraction.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/foundation/ProgressMonitor.h"
#include "core/stack/ModelItemProperties.h"
#include "core/stack/ModelProperties.h"
#include "tests/core/stack/DocumentTestSupport.h"

using namespace voxira;

namespace {

// The status texts a subject sends, in order.
class StatusRecorder : public ProgressMonitor {
public:
    // Appends every status as sent, so a test can compare the whole sequence, including repeated
    // texts such as the two resizing steps.
    void subjectProgressed(const std::string& status) override { statuses.push_back(status); }
    std::vector<std::string> statuses;
};

// One box of voxels, planes, rows and columns inclusive.
struct Box {
    int plane0, plane1, row0, row1, col0, col1;
    // Written into every voxel of the box; 180 to 220 lie above the threshold of 100 used in
    // findBoxSpots, while the background of 10 lies below it.
    double value;
};

constexpr int side = 16;
constexpr int planes = 5;

// Three boxes on a background of 10, in the order the labelling reaches them.
const std::vector<Box>& boxes()
{
    // Built once and returned by reference, so boxVolume and the tests that index it by
    // SpotItem::model see the same boxes; the three boxes lie on disjoint planes, so no voxel
    // belongs to two of them.
    static const std::vector<Box> b = {
        {0, 0, 1, 3, 1, 3, 200.0},     // 9 voxels on plane 0
        {1, 3, 8, 9, 2, 3, 180.0},     // 12 voxels over planes 1 to 3
        {4, 4, 12, 12, 10, 13, 220.0}, // 4 voxels on plane 4
    };
    return b;
}

// Indices are (row, column, plane); each voxel is first set to the background and then overwritten
// by any box that contains it.
VoxelMatrix<double> boxVolume()
{
    VoxelMatrix<double> v(side, side, planes);
    for (int p = 0; p < planes; ++p)
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c) {
                v(r, c, p) = 10.0;
                for (const Box& b : boxes())
                    if (p >= b.plane0 && p <= b.plane1 && r >= b.row0 && r <= b.row1 &&
                        c >= b.col0 && c <= b.col1)
                        v(r, c, p) = b.value;
            }
    return v;
}

// A spacing of 1 on all three axes keeps sphere sizes in pixels; the cube test uses 2 to show the
// scaling.
Vector<float> unitCalibration()
{
    Vector<float> calibration(3);
    calibration[0] = calibration[1] = calibration[2] = 1.0f;
    return calibration;
}

// A volume of one value everywhere.
VoxelMatrix<double> filled(int rows, int cols, int planeCount, double value)
{
    VoxelMatrix<double> v(rows, cols, planeCount);
    for (int p = 0; p < planeCount; ++p)
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                v(r, c, p) = value;
    return v;
}

// The filters off: thresholding, labelling and the spots of the box volume.
SpotExtraction::Spots findBoxSpots(SpotExtraction& extraction, int& n, bool spheres,
                                   bool perSpot = true)
{
    // Every step is run even when its filter is off; a disabled step leaves the volume as it is.
    VoxelMatrix<double> v = boxVolume();
    for (const SpotExtraction::Step step : SpotExtraction::filterSteps())
        extraction.runStep(step, v);
    // Values at or above 100 become 255 and the rest 0, so only box voxels survive.
    extraction.threshold(100, v);
    // Returns the number of face-connected regions; each box is one region.
    n = extraction.labelComponents(v);
    // Base name, one model per spot or a single model, and spheres instead of point sets;
    // makeSpots reads these settings.
    extraction.setModels("spot", perSpot, spheres);
    // Converts labels 1 to n on the first `planes` planes into models and items, using the
    // calibration for sphere sizes.
    return extraction.makeSpots(v, n, planes, unitCalibration());
}

TEST(SpotExtractionPipeline, FindsEachBoxAsOneSpotWithItsVoxelsAsPointSets)
{
    SpotExtraction extraction;
    int n = 0;
    const SpotExtraction::Spots spots = findBoxSpots(extraction, n, false);
    ASSERT_EQ(n, 3);
    ASSERT_EQ(spots.models.size(), 3u);
    // With one model per spot, each name is the base name followed by a three-digit index starting
    // at 000.
    EXPECT_EQ(spots.models[0]->getName(), "spot000");
    EXPECT_EQ(spots.models[2]->getName(), "spot002");
    EXPECT_EQ(spots.models[0]->getItemProperties().getVertexSymbol(), 0);
    // Packs each colour as red * 65536 + green * 256 + blue so the two colours compare as single
    // numbers.
    EXPECT_NE(spots.models[0]->getItemProperties().getColor()[0] * 65536 +
                  spots.models[0]->getItemProperties().getColor()[1] * 256 +
                  spots.models[0]->getItemProperties().getColor()[2],
              spots.models[1]->getItemProperties().getColor()[0] * 65536 +
                  spots.models[1]->getItemProperties().getColor()[1] * 256 +
                  spots.models[1]->getItemProperties().getColor()[2])
        << "each spot has a colour of its own";

    // One item per box and plane, each holding exactly the box's pixels, row by row.
    ASSERT_EQ(spots.items.size(), 5u);
    // Items are grouped by plane and planeEnds[p] is the index just past plane p's items: plane 0
    // holds box 0, planes 1 to 3 one slice each of box 1, plane 4 box 2, giving the running counts
    // 1 to 5.
    EXPECT_EQ(spots.planeEnds, (std::vector<std::size_t>{1, 2, 3, 4, 5}));
    for (const SpotExtraction::SpotItem& item : spots.items) {
        // item.model is the zero-based label, which matches the box's position in boxes().
        const Box& b = boxes()[static_cast<std::size_t>(item.model)];
        EXPECT_GE(item.plane, b.plane0);
        EXPECT_LE(item.plane, b.plane1);
        std::vector<int> expected;
        for (int r = b.row0; r <= b.row1; ++r)
            for (int c = b.col0; c <= b.col1; ++c) {
                expected.push_back(c);
                expected.push_back(r);
            }
        std::vector<int> got;
        for (int i = 0; i < item.vertices.size(); ++i) {
            got.push_back(item.vertices.vertex(i)[0]);
            got.push_back(item.vertices.vertex(i)[1]);
        }
        EXPECT_EQ(got, expected) << "spot " << item.model << " plane " << item.plane;
    }
}

TEST(SpotExtractionPipeline, GivesEachSpotAnEquivalentSphereAtItsCentre)
{
    SpotExtraction extraction;
    int n = 0;
    const SpotExtraction::Spots spots = findBoxSpots(extraction, n, true);
    // Sphere mode gives one item per spot, placed on the plane of its centre, and no per-plane
    // grouping.
    ASSERT_EQ(spots.items.size(), 3u);
    EXPECT_TRUE(spots.planeEnds.empty());
    EXPECT_EQ(spots.models[0]->getItemProperties().getVertexSymbol(), 3);
    // (plane, column, row) of the centres rounded; the sphere of the voxel count's volume.
    const struct {
        int plane, x, y;
        float pointSize;
    } expected[] = {{0, 2, 2, 1.0f}, {2, 3, 9, 1.0f}, {4, 12, 12, 1.0f}};
    // Box 1 spans planes 1 to 3, rows 8 to 9 and columns 2 to 3, so its centre (2, 8.5, 2.5)
    // rounds to y 9 and x 3; box 2's columns 10 to 13 give 11.5, rounded to 12. The radii for 9,
    // 12 and 4 voxels, about 1.29, 1.42 and 0.98, all round to the point size 1.
    for (std::size_t i = 0; i < 3; ++i) {
        const SpotExtraction::SpotItem& item = spots.items[i];
        EXPECT_EQ(item.model, static_cast<int>(i));
        EXPECT_EQ(item.plane, expected[i].plane) << i;
        ASSERT_EQ(item.vertices.size(), 1);
        EXPECT_EQ(item.vertices.vertex(0)[0], expected[i].x) << i;
        EXPECT_EQ(item.vertices.vertex(0)[1], expected[i].y) << i;
        EXPECT_EQ(item.pointSize, expected[i].pointSize) << i;
    }

    // 27 voxels of 2 x 2 x 2: radius (3 * 216 / 4 pi)^(1/3) = 3.72, over a pixel width of 2.
    VoxelMatrix<double> cube(6, 6, 3);
    // A 3 x 3 x 3 block of label 1 at rows 1 to 3, columns 2 to 4 and planes 0 to 2, centred on
    // plane 1, column 3, row 2.
    for (int p = 0; p < 3; ++p)
        for (int r = 1; r < 4; ++r)
            for (int c = 2; c < 5; ++c)
                cube(r, c, p) = 1.0;
    // A pixel width of 2 turns the radius 3.72 into 1.86 pixels, which rounds to the point size 2.
    Vector<float> calibration(3);
    calibration[0] = calibration[1] = calibration[2] = 2.0f;
    // Reuses the extraction configured by findBoxSpots, so sphere mode and one model per spot
    // still apply.
    const SpotExtraction::Spots big = extraction.makeSpots(cube, 1, 3, calibration);
    ASSERT_EQ(big.items.size(), 1u);
    EXPECT_EQ(big.items[0].plane, 1);
    EXPECT_EQ(big.items[0].vertices.vertex(0)[0], 3);
    EXPECT_EQ(big.items[0].vertices.vertex(0)[1], 2);
    EXPECT_EQ(big.items[0].pointSize, 2.0f);
}

TEST(SpotExtractionPipeline, PutsEverySpotInOneModelWhenAskedTo)
{
    SpotExtraction extraction;
    int n = 0;
    const SpotExtraction::Spots spots = findBoxSpots(extraction, n, false, false);
    // With a single model every spot shares it, and the model takes the base name without an
    // index.
    ASSERT_EQ(spots.models.size(), 1u);
    EXPECT_EQ(spots.models[0]->getName(), "spot");
    EXPECT_EQ(spots.items.size(), 5u);
    for (const SpotExtraction::SpotItem& item : spots.items)
        EXPECT_EQ(item.model, 0);
}

TEST(SpotExtractionPipeline, IgnoresValuesThatAreNoLabelOfTheRunAndPlanesBeyondTheStack)
{
    SpotExtraction extraction;
    extraction.setModels("s", true, false);
    VoxelMatrix<double> v(2, 3, 3);
    v(0, 0, 0) = 1.0;
    v(0, 1, 0) = 1.5;                                      // not an integer
    v(0, 2, 0) = 3.0;                                      // beyond n
    v(1, 0, 0) = std::numeric_limits<double>::quiet_NaN(); // background
    v(1, 1, 0) = -1.0;
    v(1, 2, 2) = 2.0; // on a plane the stack does not have
    // Only whole-number labels from 1 to n on planes below the count passed in are taken: 1.5, 3,
    // NaN and -1 are skipped, and the 2 on plane 2 lies beyond the two planes, leaving the voxel
    // at (0, 0, 0).
    const SpotExtraction::Spots spots = extraction.makeSpots(v, 2, 2, unitCalibration());
    // A model is made for every label from 1 to n, including label 2, which ends up with no item.
    EXPECT_EQ(spots.models.size(), 2u);
    ASSERT_EQ(spots.items.size(), 1u);
    EXPECT_EQ(spots.items[0].vertices.size(), 1);
    // One entry per plane passed in: the single item on plane 0 ends at 1 and plane 1 adds none.
    EXPECT_EQ(spots.planeEnds, (std::vector<std::size_t>{1, 1}));

    // With n of 0 there are no models and no items, whatever the volume holds.
    const SpotExtraction::Spots none = extraction.makeSpots(v, 0, 2, unitCalibration());
    EXPECT_TRUE(none.models.empty());
    EXPECT_TRUE(none.items.empty());
}

TEST(SpotExtractionPipeline, AttachesEachItemToItsModelAndSliceInBothRepresentations)
{
    for (const bool spheres : {false, true}) {
        SpotExtraction extraction;
        int n = 0;
        SpotExtraction::Spots spots = findBoxSpots(extraction, n, spheres);
        Stack stack;
        for (int p = 0; p < planes; ++p)
            test::addSlice(stack, side, side);
        std::vector<Model*> models;
        for (std::unique_ptr<Model>& model : spots.models) {
            models.push_back(model.get());
            // The unique_ptr hands the model to the stack; the raw pointer kept in models is what
            // attachItem and the checks use.
            stack.addModel(model.release());
        }
        for (const SpotExtraction::SpotItem& spot : spots.items) {
            ModelItem* item = extraction.attachItem(spot, models[static_cast<std::size_t>(spot.model)],
                                                    stack.getSlice(spot.plane));
            EXPECT_EQ(item->getModel(), models[static_cast<std::size_t>(spot.model)]);
            EXPECT_EQ(item->getSlice(), stack.getSlice(spot.plane));
            // A sphere is attached as one vertex whose point size carries the radius; a point set
            // keeps all its pixels.
            EXPECT_EQ(item->getNumVertices(), spheres ? 1 : spot.vertices.size());
            if (spheres) {
                EXPECT_EQ(item->getProperties().getPointSize(), spot.pointSize);
            }
        }
        // Box 1 spans three planes: one item per plane, or one sphere.
        EXPECT_EQ(models[1]->getNumItems(), spheres ? 1 : 3) << spheres;
    }
}

TEST(SpotExtractionSteps, RunInOrderAndSendTheStatusOfEachFilter)
{
    const struct {
        const char* name;
        int method;
        int shape;
        bool resize;
        std::vector<std::string> statuses;
    } cases[] = {
        {"median, spherical",
         1,
         1,
         false,
         {"Running: median filter...", "Running: erosion...", "Running: dilatation...",
          "Running: isotropy filter..."}},
        {"average, flat, resized",
         0,
         0,
         true,
         {"Running: resizing volume...", "Running: average filter...", "Running: erosion...",
          "Running: dilatation...", "Running: isotropy filter...",
          "Running: resizing volume..."}},
        {"Gaussian, spherical",
         2,
         1,
         false,
         {"Running: Gaussian filter...", "Running: erosion...", "Running: dilatation...",
          "Running: isotropy filter..."}},
    };
    for (const auto& c : cases) {
        SpotExtraction extraction;
        // Working size 6 x 6 x 3 and the 16 x 16 x 5 original to restore.
        Vector<int> small(3), original(3);
        small[0] = small[1] = 6;
        small[2] = 3;
        original[0] = original[1] = side;
        original[2] = planes;
        // With resize on, the volume is shrunk before the filters and enlarged after them, which
        // gives the two resizing statuses and the original size checked below.
        extraction.setResize(c.resize, small, original);
        // Method codes as the statuses show: 0 average, 1 median, 2 Gaussian; shape 0 is flat and
        // 1 spherical.
        extraction.setSmoothing(true, c.method, 1);
        extraction.setTopHat(true, c.shape, 1);
        extraction.setIsotropy(true, 1);
        StatusRecorder recorder;
        extraction.attach(&recorder);
        VoxelMatrix<double> v = boxVolume();
        for (const SpotExtraction::Step step : SpotExtraction::filterSteps())
            extraction.runStep(step, v);
        EXPECT_EQ(recorder.statuses, c.statuses) << c.name;
        EXPECT_EQ(v.getRows(), side) << c.name;
        EXPECT_EQ(v.getPlanes(), planes) << c.name;
        // The chain of filters for the progress bar: resizers, one smoothing filter, two
        // for the opening, the isotropy.
        EXPECT_EQ(extraction.progressSubjects().size(), c.resize ? 6u : 4u) << c.name;
    }
}

TEST(SpotExtractionSteps, LeaveTheVolumeAsItIsWhenDisabled)
{
    SpotExtraction extraction;
    // The sizes are non-zero, but the disabled flags win: no step reports a status or changes a
    // voxel.
    extraction.setSmoothing(false, 1, 2);
    extraction.setTopHat(false, 1, 2);
    extraction.setIsotropy(false, 2);
    StatusRecorder recorder;
    extraction.attach(&recorder);
    const VoxelMatrix<double> input = boxVolume();
    VoxelMatrix<double> v = input;
    for (const SpotExtraction::Step step : SpotExtraction::filterSteps())
        extraction.runStep(step, v);
    EXPECT_TRUE(recorder.statuses.empty());
    for (int p = 0; p < planes; ++p)
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c)
                ASSERT_EQ(v(r, c, p), input(r, c, p));
}

TEST(SpotExtractionSteps, AverageDividesTheSumByTheCubesVoxelCount)
{
    SpotExtraction extraction;
    extraction.setSmoothing(true, 0, 1);
    VoxelMatrix<double> v = filled(5, 5, 5, 3.0);
    extraction.runStep(SpotExtraction::Step::Smoothing, v);
    // At the centre of the 5 x 5 x 5 volume the whole neighbourhood lies inside, so only dividing
    // the sum by the number of summed voxels gives the constant 3 back.
    EXPECT_DOUBLE_EQ(v(2, 2, 2), 3.0);
}

TEST(SpotExtractionSteps, TopHatOfAnEvenBackgroundIsZeroAndKeepsANarrowPeak)
{
    for (const int shape : {0, 1}) {
        SpotExtraction extraction;
        extraction.setTopHat(true, shape, 1);
        VoxelMatrix<double> v = filled(9, 9, 9, 40.0);
        v(4, 4, 4) = 240.0;
        extraction.runStep(SpotExtraction::Step::TopHat, v);
        for (int p = 2; p < 7; ++p)
            for (int r = 2; r < 7; ++r)
                for (int c = 2; c < 7; ++c)
                    if (p != 4 || r != 4 || c != 4) {
                        ASSERT_EQ(v(r, c, p), 0.0) << shape;
                    }
        // A single-voxel peak is removed by the opening, so the top-hat keeps a positive remainder
        // there, while the flat background goes to 0.
        EXPECT_GT(v(4, 4, 4), 0.0) << shape;
    }
}

TEST(SpotExtractionThreshold, StartsAtTheFirstRisingBin)
{
    const struct {
        std::vector<unsigned int> histogram;
        int threshold;
    } cases[] = {
        {{}, 0}, {{5}, 0}, {{9, 7, 7, 3}, 0}, {{9, 4, 6, 1}, 2}, {{1, 2}, 1}, {{3, 3, 4}, 2},
    };
    // A bin rises when it is strictly above the one before: {9, 4, 6, 1} rises at bin 2, {3, 3, 4}
    // at bin 2 because the equal bin 1 does not count, and {9, 7, 7, 3} never rises, which gives
    // 0, as empty and one-bin histograms do.
    for (const auto& c : cases) {
        Vector<unsigned int> h(static_cast<int>(c.histogram.size()));
        for (std::size_t i = 0; i < c.histogram.size(); ++i)
            h[static_cast<int>(i)] = c.histogram[i];
        EXPECT_EQ(SpotExtraction::initialThreshold(h), c.threshold);
    }
}

TEST(SpotExtractionThreshold, BoundsAreTheRoundedRangeAndStartAtZeroWithoutPositiveValues)
{
    // Values 0 to 4: counts 1, 3, 1, 2, 1 rise first at bin 1; then at bin 3.
    VoxelMatrix<double> v(8, 1, 1);
    const double values[] = {0.2, 1.0, 1.0, 1.0, 2.0, 3.0, 3.0, 3.6};
    for (int r = 0; r < 8; ++r)
        v(r, 0, 0) = values[r];
    // The bounds are the rounded extremes: 0.2 gives 0 and 3.6 gives 4.
    SpotExtraction::ThresholdRange range = SpotExtraction::thresholdRange(v);
    EXPECT_EQ(range.minimum, 0);
    EXPECT_EQ(range.maximum, 4);
    EXPECT_EQ(range.initial, 1);

    // All values -3.4: both bounds round to -3, and with no positive value the initial threshold
    // stays 0.
    const SpotExtraction::ThresholdRange negative =
        SpotExtraction::thresholdRange(filled(2, 2, 1, -3.4));
    EXPECT_EQ(negative.minimum, -3);
    EXPECT_EQ(negative.maximum, -3);
    EXPECT_EQ(negative.initial, 0);

    VoxelMatrix<double> huge = filled(2, 2, 1, 0.0);
    // A single huge value makes the initial threshold fall back to 0.
    huge(0, 0, 0) = 1e12;
    EXPECT_EQ(SpotExtraction::thresholdRange(huge).initial, 0) << "no histogram of 1e12 bins";
}

TEST(SpotExtractionThreshold, KeepsValuesAtTheThresholdAsWhiteAndTheRestAsBlack)
{
    SpotExtraction extraction;
    StatusRecorder recorder;
    extraction.attach(&recorder);
    VoxelMatrix<double> v(4, 1, 1);
    v(0, 0, 0) = 99.5;
    v(1, 0, 0) = 100.0;
    v(2, 0, 0) = 180.0;
    v(3, 0, 0) = -0.0;
    // 99.5 and -0.0 are below 100 and become 0; 100 itself is kept as 255.
    extraction.threshold(100, v);
    EXPECT_EQ(v(0, 0, 0), 0.0);
    EXPECT_EQ(v(1, 0, 0), 255.0);
    EXPECT_EQ(v(2, 0, 0), 255.0);
    EXPECT_EQ(v(3, 0, 0), 0.0);
    EXPECT_EQ(recorder.statuses, std::vector<std::string>{"Thresholding..."});
}

TEST(SpotExtractionThreshold, PreviewListsThePixelsAtLeastTheThresholdRowByRow)
{
    PixelMatrix<double> plane(3, 3);
    const double values[3][3] = {{5, 1, 5}, {0, 4, 9}, {std::numeric_limits<double>::quiet_NaN(),
                                                        -0.0, 2}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            plane(r, c) = values[r][c];
    // The literal rule: a pixel shows unless it is below the threshold (so NaN shows).
    for (const double t : {5.0, 4.0, 0.0, 10.0}) {
        // At t = 10 every number is below, so only the NaN pixel at row 2, column 0 is expected;
        // at t = 0 the -0.0 pixel shows, since -0.0 < 0.0 is false.
        std::vector<int> expected;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                if (!(values[r][c] < t)) {
                    expected.push_back(c);
                    expected.push_back(r);
                }
        // Kept pixels come back as (column, row) vertices in raster order, or as a null pointer
        // when none is kept.
        const auto kept = SpotExtraction::pixelsAtLeast(plane, t);
        if (expected.empty()) {
            EXPECT_EQ(kept, nullptr) << t;
            continue;
        }
        ASSERT_NE(kept, nullptr) << t;
        std::vector<int> got;
        for (int i = 0; i < kept->size(); ++i) {
            got.push_back(kept->vertex(i)[0]);
            got.push_back(kept->vertex(i)[1]);
        }
        EXPECT_EQ(got, expected) << t;
    }
}

TEST(SpotExtractionElement, IsAGreyLevelBallOfTheRadius)
{
    // Radius 2 gives a cube of side 2 * 2 + 1 = 5.
    const VoxelMatrix<double> e = SpotExtraction::makeSphericalElement(2);
    ASSERT_EQ(e.getRows(), 5);
    ASSERT_EQ(e.getPlanes(), 5);
    // Values follow 200 * sqrt(1 - d² / 9), with d² the squared distance from the centre: 200 at
    // d² = 0, then the samples at d² = 1 and d² = 4 along a column.
    EXPECT_DOUBLE_EQ(e(2, 2, 2), 200.0);
    EXPECT_DOUBLE_EQ(e(2, 3, 2), 200.0 * std::sqrt(1.0 - 1.0 / 9.0));
    EXPECT_DOUBLE_EQ(e(2, 4, 2), 200.0 * std::sqrt(1.0 - 4.0 / 9.0));
    EXPECT_EQ(e(0, 0, 0), 0.0);
    EXPECT_EQ(e(3, 4, 3), 0.0) << "d^2 = 6 lies outside";
}

} // namespace
