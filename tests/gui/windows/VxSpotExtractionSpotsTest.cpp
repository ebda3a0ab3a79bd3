/*
 * Tests that VxSpotExtractionProcess::addSpots turns a labelled voxel volume into stack models:
 * one model per spot or one shared model, with either one outline item per plane a spot touches or
 * one equivalent-sphere item per spot. Helpers build a calibrated stack of empty slices, fill
 * boxes of a zeroed volume with labels, and write settings into the process-wide default
 * VxSpotExtractionConfig. Each test configures, calls setVolume and then addSpots with a spot
 * count. It then checks the models, the item slices and vertices, the events a RecordingClient
 * logs and the messages a ProgressRecorder receives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/foundation/ProgressMonitor.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/PixelCalibration.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxStack.h"
#include "gui/windows/spots/VxSpotExtractionConfig.h"
#include "gui/windows/spots/VxSpotExtractionProcess.h"
#include "tests/gui/windows/SpotExtractionTestSupport.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/ProgressRecorder.h"

namespace voxira {
namespace {

using testing::SpotConfigGuard;

// A stack of image-less slices one unit apart, with the given calibration.
std::unique_ptr<VxStack> spotModelStack(int slices, float pixelWidth = 1.0f,
                                        float pixelHeight = 1.0f, float spacing = 1.0f)
{
    auto stack = std::make_unique<VxStack>();
    PixelCalibration calibration;
    calibration.setPixelWidth(pixelWidth);
    calibration.setPixelHeight(pixelHeight);
    stack->setPixelCalibration(calibration);
    stack->setSliceSpacing(spacing);
    for (int i = 0; i < slices; ++i) {
        // Each slice is allocated with new, linked back to the stack and appended, so stack slice
        // i pairs with volume plane i in the tests below.
        auto* slice = new StackSlice;
        slice->setName("s" + std::to_string(i));
        slice->setStack(stack.get());
        stack->addSlice(slice);
    }
    return stack;
}

// Fills a box of the volume (planes, rows, columns inclusive) with a label.
void spotFill(VoxelMatrix<double>& v, int p0, int p1, int r0, int r1, int c0, int c1, double label)
{
    // The matrix is indexed (row, column, plane), so the argument order here, planes first,
    // differs from the matrix's own.
    for (int p = p0; p <= p1; ++p)
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                v(r, c, p) = label;
}

// Zero is background, so only the boxes the tests fill count as spots.
VoxelMatrix<double> spotEmptyVolume(int rows, int cols, int planes)
{
    VoxelMatrix<double> v(rows, cols, planes);
    v.setZeros();
    return v;
}

// Writes into the shared default config, not a copy; the fixture holds a SpotConfigGuard for the
// whole test.
void spotConfigure(const std::string& basename, bool perSpot, bool spheres)
{
    VxSpotExtractionConfig& config = VxSpotExtractionConfig::defaultConfig();
    config.setModelBasename(basename);
    config.setOneModelPerSpot(perSpot);
    config.setEquivalentSpheres(spheres);
}

// Flattens vertices into x0, y0, x1, y1 and so on; the tests show that x is the volume column and
// y the row, so a spot at row 0, column 5 yields {5, 0}.
std::vector<int> spotVertexList(const ModelItem& item)
{
    std::vector<int> xy;
    for (int i = 0; i < item.getNumVertices(); ++i) {
        xy.push_back(item.getVertices().vertex(i)[0]);
        xy.push_back(item.getVertices().vertex(i)[1]);
    }
    return xy;
}

Vector<int> spotRgb(int r, int g, int b)
{
    Vector<int> v(3);
    v[0] = r;
    v[1] = g;
    v[2] = b;
    return v;
}

// Linear search by pointer, checking that the slice lists the item as well as the item pointing at
// the slice.
bool spotSliceLists(const StackSlice& slice, const ModelItem* item)
{
    for (int i = 0; i < slice.getNumItems(); ++i)
        if (slice.getItem(i) == item) return true;
    return false;
}

// One process object serves every iteration of a test's loop, so each iteration sets a fresh
// volume before addSpots.
class VxSpotModels : public ::testing::Test {
protected:
    SpotConfigGuard guard;
    VxSpotExtractionProcess process;
};

TEST_F(VxSpotModels, AddsNoSpotsAsNoModelOrOneEmptyModel)
{
    const struct {
        bool perSpot;
        bool spheres;
        int models;
    } cases[] = {{true, false, 0}, {true, true, 0}, {false, false, 1}, {false, true, 1}};
    for (const auto& c : cases) {
        auto stack = spotModelStack(3);
        spotConfigure("spot", c.perSpot, c.spheres);
        process.setVolume(spotEmptyVolume(4, 4, 3));
        std::vector<testing::EventRecord> log;
        testing::RecordingClient client("client", log);
        testing::ProgressRecorder progress;
        process.attach(&progress);
        process.addSpots(0, *stack);
        process.detach(&progress);
        ASSERT_EQ(stack->getNumModels(), c.models) << c.perSpot << c.spheres;
        std::size_t created = 0;
        for (const testing::EventRecord& r : log)
            created += r.handler == "modelCreateEvent";
        EXPECT_EQ(created, static_cast<std::size_t>(c.models));
        ASSERT_FALSE(progress.events.empty());
        // Progress is reported even when there is nothing to add.
        EXPECT_EQ(progress.events.front(), "startedAdding 0 spots");
        EXPECT_EQ(progress.events.back(), "finished");
        if (c.models == 1) {
            EXPECT_EQ(stack->getModel(0)->getName(), "spot");
            EXPECT_EQ(stack->getModel(0)->getNumItems(), 0);
            EXPECT_EQ(stack->getModel(0)->getItemProperties().getColor(), spotRgb(255, 0, 0));
        }
    }
}

TEST_F(VxSpotModels, NamesAndColoursOneModelPerSpot)
{
    auto stack = spotModelStack(1);
    spotConfigure("spot", true, false);
    VoxelMatrix<double> v = spotEmptyVolume(1, 17, 1);
    // Labels 1 to 17 along one row, so spot k sits at column k - 1.
    for (int c = 0; c < 17; ++c)
        v(0, c, 0) = c + 1;
    process.setVolume(v);
    process.addSpots(17, *stack);
    ASSERT_EQ(stack->getNumModels(), 17);
    // Each row is an RGB triple.
    const int distinct[16][3] = {
        {0, 0, 0},     {255, 255, 255}, {255, 0, 0},     {85, 0, 255},
        {0, 170, 0},   {255, 170, 0},   {170, 255, 127}, {170, 170, 0},
        {0, 170, 255}, {255, 170, 255}, {170, 0, 255},   {170, 170, 255},
        {255, 255, 0}, {170, 85, 0},    {0, 255, 255},   {255, 0, 255},
    };
    for (int i = 0; i < 17; ++i) {
        const Model* m = stack->getModel(i);
        char name[16];
        std::snprintf(name, sizeof name, "spot%03d", i);
        EXPECT_EQ(m->getName(), name);
        EXPECT_EQ(m->getProperties().getPrimitive(), 2);
        const ModelItemProperties& p = m->getItemProperties();
        // Colours cycle through entries 2 to 15 of the table: spot 0 takes entry 2, spot 13 takes
        // entry 15, and spot 14 wraps back to entry 2, which the check after the loop confirms.
        const int* rgb = distinct[i % 14 + 2];
        EXPECT_EQ(p.getColor(), spotRgb(rgb[0], rgb[1], rgb[2])) << name;
        EXPECT_EQ(p.getVertexSymbol(), 0);
        EXPECT_FLOAT_EQ(p.getPointSize(), 1.0f);
        ASSERT_EQ(m->getNumItems(), 1);
        EXPECT_EQ(spotVertexList(*m->getItem(0)), (std::vector<int>{i, 0}));
    }
    EXPECT_EQ(stack->getModel(14)->getItemProperties().getColor(),
              stack->getModel(0)->getItemProperties().getColor());
    // Four digits from 1000 on, and a long basename is kept whole.
    auto big = spotModelStack(1);
    spotConfigure(std::string(300, 'b'), true, false);
    process.setVolume(spotEmptyVolume(1, 1, 1));
    // With an all-zero volume, 1001 requested spots still yield 1001 models; index 1000 is written
    // with four digits because the three-digit width is only a minimum.
    process.addSpots(1001, *big);
    ASSERT_EQ(big->getNumModels(), 1001);
    EXPECT_EQ(big->getModel(1000)->getName(), std::string(300, 'b') + "1000");
}

TEST_F(VxSpotModels, GivesOneItemPerPlaneOfEachSpotInRowMajorOrder)
{
    auto stack = spotModelStack(6);
    spotConfigure("spot", true, false);
    VoxelMatrix<double> v = spotEmptyVolume(5, 5, 6);
    // Spot 1 is a 2 x 2 block over planes 3 to 5; spot 2 is one voxel on plane 0 plus row 4 of
    // plane 4, so plane 4 holds both spots.
    spotFill(v, 3, 5, 1, 2, 2, 3, 1.0); // planes 3 to 5
    spotFill(v, 0, 0, 0, 0, 0, 0, 2.0);
    spotFill(v, 4, 4, 4, 4, 0, 4, 2.0);
    // These three voxels must be ignored: a fractional value, a label above the requested count of
    // 2, and a negative value.
    v(0, 4, 3) = 0.5;  // not a label
    v(4, 4, 0) = 3.0;  // beyond the count
    v(3, 0, 1) = -1.0; // background of another kind
    process.setVolume(v);
    testing::ProgressRecorder progress;
    process.attach(&progress);
    process.addSpots(2, *stack);
    process.detach(&progress);

    ASSERT_EQ(stack->getNumModels(), 2);
    const Model* first = stack->getModel(0);
    ASSERT_EQ(first->getNumItems(), 3);
    for (int i = 0; i < 3; ++i) {
        const ModelItem* item = first->getItem(i);
        EXPECT_EQ(item->getSlice(), stack->getSlice(3 + i));
        // Row-major order: row 1, columns 2 and 3, then row 2, giving the (x, y) pairs (2,1),
        // (3,1), (2,2), (3,2).
        EXPECT_EQ(spotVertexList(*item), (std::vector<int>{2, 1, 3, 1, 2, 2, 3, 2}));
        EXPECT_TRUE(spotSliceLists(*stack->getSlice(3 + i), item));
        EXPECT_FALSE(item->getProperties().hasPointSize());
    }
    const Model* second = stack->getModel(1);
    ASSERT_EQ(second->getNumItems(), 2);
    EXPECT_EQ(second->getItem(0)->getSlice(), stack->getSlice(0));
    EXPECT_EQ(spotVertexList(*second->getItem(0)), (std::vector<int>{0, 0}));
    EXPECT_EQ(second->getItem(1)->getSlice(), stack->getSlice(4));
    EXPECT_EQ(spotVertexList(*second->getItem(1)),
              (std::vector<int>{0, 4, 1, 4, 2, 4, 3, 4, 4, 4}));
    // Plane 1 holds only the -1 voxel, so its slice gets no item.
    EXPECT_EQ(stack->getSlice(1)->getNumItems(), 0);
    // One progress step per volume plane, whether or not the plane holds a spot.
    EXPECT_EQ(progress.events, (std::vector<std::string>{"startedAdding 2 spots", "1/6", "2/6",
                                                         "3/6", "4/6", "5/6", "6/6", "finished"}));

    // One model for all: every item in it.
    auto shared = spotModelStack(6);
    spotConfigure("all", false, false);
    // The volume set above is still on the process; its three items for spot 1 and two for spot 2
    // all go into one model.
    process.addSpots(2, *shared);
    ASSERT_EQ(shared->getNumModels(), 1);
    EXPECT_EQ(shared->getModel(0)->getName(), "all");
    EXPECT_EQ(shared->getModel(0)->getNumItems(), 5);
}

TEST_F(VxSpotModels, SizesEquivalentSpheresByVolume)
{
    // Expected sizes match the radius of a sphere with the spot's calibrated volume, in pixels,
    // rounded. For example, 1000 voxels give a radius of 6.20, hence 6. Likewise, 100 voxels of
    // 0.5 x 0.5 x 2 give a volume of 50 and a radius of 2.29, which is 4.57 pixels at width 0.5,
    // hence 5.
    const struct {
        int voxels;
        float pixelWidth, pixelHeight, spacing;
        float pointSize;
    } cases[] = {
        {1, 1.0f, 1.0f, 1.0f, 1.0f},
        {100, 1.0f, 1.0f, 1.0f, 3.0f},
        {1000, 1.0f, 1.0f, 1.0f, 6.0f},
        {100, 0.5f, 0.5f, 2.0f, 5.0f},
    };
    for (const auto& c : cases) {
        auto stack = spotModelStack(10, c.pixelWidth, c.pixelHeight, c.spacing);
        spotConfigure("spot", true, true);
        // The spot fills whole 10 x 10 planes from plane 0, the rest of a plane from column 0.
        VoxelMatrix<double> v = spotEmptyVolume(10, 10, 10);
        // Voxel i goes to plane i / 100, row (i / 10) % 10 and column i % 10, so 100 voxels fill
        // plane 0 exactly.
        for (int i = 0; i < c.voxels; ++i)
            v((i / 10) % 10, i % 10, i / 100) = 1.0;
        process.setVolume(v);
        process.addSpots(1, *stack);
        ASSERT_EQ(stack->getNumModels(), 1);
        const Model* m = stack->getModel(0);
        EXPECT_EQ(m->getItemProperties().getVertexSymbol(), 3);
        ASSERT_EQ(m->getNumItems(), 1);
        const ModelItem* item = m->getItem(0);
        ASSERT_EQ(item->getNumVertices(), 1);
        // The size is set on the item, while the model carries the sphere symbol.
        EXPECT_FLOAT_EQ(item->getProperties().getPointSize(), c.pointSize) << c.voxels;
        EXPECT_FALSE(item->getProperties().hasColor());
        EXPECT_TRUE(spotSliceLists(*item->getSlice(), item));
    }
}

TEST_F(VxSpotModels, PlacesEachSphereAtItsRoundedMean)
{
    auto stack = spotModelStack(5);
    spotConfigure("spot", false, true);
    VoxelMatrix<double> v = spotEmptyVolume(6, 6, 5);
    spotFill(v, 2, 3, 1, 1, 1, 2, 1.0); // mean plane 2.5, row 1, column 1.5
    spotFill(v, 0, 0, 4, 5, 4, 4, 2.0); // mean row 4.5
    process.setVolume(v);
    process.addSpots(2, *stack);
    ASSERT_EQ(stack->getNumModels(), 1);
    const Model* m = stack->getModel(0);
    ASSERT_EQ(m->getNumItems(), 2);
    // Halves round up: plane 2.5 to slice 3, column 1.5 to x 2 and, for the second spot, row 4.5
    // to y 5.
    EXPECT_EQ(m->getItem(0)->getSlice(), stack->getSlice(3)) << "ties round up";
    EXPECT_EQ(spotVertexList(*m->getItem(0)), (std::vector<int>{2, 1}));
    EXPECT_EQ(m->getItem(1)->getSlice(), stack->getSlice(0));
    EXPECT_EQ(spotVertexList(*m->getItem(1)), (std::vector<int>{4, 5}));
}

TEST_F(VxSpotModels, AnnouncesEveryModelBeforeAnyItemAndMarksTheStackModified)
{
    const bool spheres[] = {false, true};
    for (bool sphere : spheres) {
        auto stack = spotModelStack(3);
        spotConfigure("spot", true, sphere);
        VoxelMatrix<double> v = spotEmptyVolume(4, 4, 3);
        spotFill(v, 0, 1, 0, 0, 0, 0, 1.0);
        spotFill(v, 2, 2, 3, 3, 3, 3, 2.0);
        // Spot 1 spans planes 0 and 1, spot 2 plane 2, and spot 3 planes 0 to 2: six outline
        // items, or three spheres.
        spotFill(v, 0, 2, 2, 2, 1, 1, 3.0);
        process.setVolume(v);
        std::vector<testing::EventRecord> log;
        testing::RecordingClient client("client", log);
        ASSERT_FALSE(stack->isModified());
        process.addSpots(3, *stack);
        EXPECT_TRUE(stack->isModified());
        std::vector<std::string> handlers;
        for (const testing::EventRecord& r : log)
            if (r.handler != "stackModifyEvent") handlers.push_back(r.handler);
        const std::size_t items = sphere ? 3 : 6;
        ASSERT_EQ(handlers.size(), 3 + items) << sphere;
        // The first three create events must be models, so every model is announced before any
        // item, even though spots share planes.
        for (std::size_t i = 0; i < handlers.size(); ++i)
            EXPECT_EQ(handlers[i], i < 3 ? "modelCreateEvent" : "modelItemCreateEvent") << i;
    }
}

} // namespace
} // namespace voxira
