#include "core/analysis/ModelGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/core/stack/DocumentTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

const double kModelTolerance = 1e-9;

// The image centre of a 100 x 50 slice is pixel (50, 25), which the reconstruction maps to
// the origin, with y upwards: pixel (x, y) goes to (x - 50, 25 - y).
const Pixels rectangle = {{50, 25}, {52, 25}, {52, 26}, {50, 26}};

// Three slices at depths 0, 1 and 3.
class ModelGeometryTest : public ::testing::Test {
protected:
    Stack stack;
    std::vector<StackSlice*> slices;

    void SetUp() override
    {
        for (float depth : {0.0f, 1.0f, 3.0f}) {
            slices.push_back(addSlice(stack));
            slices.back()->setAbsolutePosition(depth);
        }
    }

    Model* model(int primitive)
    {
        Model* m = newModel(primitive);
        stack.addModel(m);
        return m;
    }

    // The rectangle on every slice, measured by g.
    Model* measuredPrism(ModelGeometry& g)
    {
        Model* m = model(Primitive::Polygon);
        for (StackSlice* s : slices)
            newItem(m, s, rectangle);
        g.setModel(m);
        g.compute();
        return m;
    }
};

} // namespace

TEST_F(ModelGeometryTest, PrismOfRectangles)
{
    ModelGeometry g;
    measuredPrism(g);
    EXPECT_EQ(g.getNumVertices(), 12);
    EXPECT_EQ(g.getNumItems(), 3);
    EXPECT_NEAR(g.getCog()[0], 1.0, kModelTolerance);
    EXPECT_NEAR(g.getCog()[1], -0.5, kModelTolerance);
    EXPECT_NEAR(g.getCog()[2], 4.0 / 3, kModelTolerance);
    // Lateral surface: perimeter 6 times height 3; no caps.
    EXPECT_NEAR(g.getArea(), 18.0, kModelTolerance);
    // Slabs 0 + |1 x 2| + |2 x 2|, and the last slice's 2 times its distance 2.
    EXPECT_NEAR(g.getVolume(), 10.0, kModelTolerance);

    // Population variances: z 42/27, x 1, y 1/4, with no covariance.
    const Vector<double>& d = g.getPrincipalDeviations();
    ASSERT_EQ(d.getSize(), 3);
    EXPECT_NEAR(d[0], std::sqrt(42.0 / 27), kModelTolerance);
    EXPECT_NEAR(d[1], 1.0, kModelTolerance);
    EXPECT_NEAR(d[2], 0.5, kModelTolerance);
    const Vector<int>& axes = g.getAxisCoordinates();
    ASSERT_EQ(axes.getSize(), 3);
    EXPECT_EQ(axes[0], 2);
    EXPECT_EQ(axes[1], 0);
    EXPECT_EQ(axes[2], 1);
    EXPECT_NEAR(std::abs(g.getPrincipalAxes()(2, 0)), 1.0, kModelTolerance);
    EXPECT_NEAR(std::abs(g.getPrincipalAxes()(0, 1)), 1.0, kModelTolerance);
}

// A 5 x 5 square prism 2 tall: four sides of 5 x 2, whichever way each contour turns.
TEST_F(ModelGeometryTest, SurfaceAreaDoesNotDependOnTheContoursDirection)
{
    const Pixels square = {{50, 25}, {55, 25}, {55, 30}, {50, 30}};
    const Pixels reversed(square.rbegin(), square.rend());
    const struct {
        const char* name;
        Pixels first, second;
    } cases[] = {
        {"same way", square, square},
        {"opposite ways", square, reversed},
        {"both reversed", reversed, reversed},
        {"opposite, the other first", reversed, square},
    };
    slices[1]->setAbsolutePosition(2.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Model* m = model(Primitive::Polygon);
        newItem(m, slices[0], c.first);
        newItem(m, slices[1], c.second);
        ModelGeometry g;
        g.setModel(m);
        g.compute();
        EXPECT_NEAR(g.getArea(), 40.0, kModelTolerance);
        EXPECT_NEAR(g.getVolume(), 100.0, kModelTolerance);
    }
}

TEST_F(ModelGeometryTest, ContoursOnOneSlice)
{
    // Two contours of one slice follow each other: no band can join them. Opposite
    // orientations subtract: 400 - 4 on the first slice, 400 on the second.
    Model* m = model(Primitive::Polygon);
    newItem(m, slices[0], {{40, 15}, {60, 15}, {60, 35}, {40, 35}});
    newItem(m, slices[0], {{45, 20}, {45, 22}, {47, 22}, {47, 20}});
    newItem(m, slices[1], {{40, 15}, {60, 15}, {60, 35}, {40, 35}});
    ModelGeometry g;
    g.setModel(m);
    g.compute();
    EXPECT_EQ(g.getArea(), -1.0);
    EXPECT_NEAR(g.getVolume(), 396.0 * 1 + 400.0 * 1, kModelTolerance);
}

TEST_F(ModelGeometryTest, SingleContours)
{
    struct Case {
        const char* name;
        int primitive;
        int slice;
        double volume;
    };
    // Only the first slice has no slice before it to take a thickness from.
    const std::vector<Case> cases = {
        {"polygon on the first slice", Primitive::Polygon, 0, 0},
        {"polygon on the last slice", Primitive::Polygon, 2, 2 * 2},
        {"polyline", Primitive::Polyline, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model* m = model(c.primitive);
        newItem(m, slices[c.slice], rectangle);
        ModelGeometry g;
        g.setModel(m);
        g.compute();
        EXPECT_EQ(g.getArea(), 0.0);
        EXPECT_NEAR(g.getVolume(), c.volume, kModelTolerance);
    }
}

TEST(ModelGeometryDepths, FirstSliceOfAStackWithDefaultSpacing)
{
    Stack stack;
    Model* m = newModel(Primitive::Polygon);
    stack.addModel(m);
    StackSlice* first = addSlice(stack);
    addSlice(stack);
    newItem(m, first, rectangle);
    ModelGeometry g;
    g.setModel(m);
    g.compute();
    EXPECT_EQ(g.getVolume(), 0.0);
}

TEST_F(ModelGeometryTest, OpenSurface)
{
    Model* m = model(Primitive::Polyline);
    const Pixels corner = {{50, 25}, {52, 25}, {52, 26}};
    newItem(m, slices[0], corner);
    newItem(m, slices[1], corner);
    ModelGeometry g;
    g.setModel(m);
    g.compute();
    // Two sides, 2 and 1 long, one unit high.
    EXPECT_NEAR(g.getArea(), 3.0, kModelTolerance);
    EXPECT_EQ(g.getVolume(), 0.0);
}

TEST_F(ModelGeometryTest, PointSet)
{
    Model* m = model(Primitive::Polypoint);
    newItem(m, slices[0], {{50, 25}, {54, 25}, {50, 21}});
    newItem(m, slices[2], {{52, 23}});
    ModelGeometry g;
    g.setModel(m);
    g.compute();
    EXPECT_EQ(g.getNumVertices(), 4);
    EXPECT_EQ(g.getNumItems(), 2);
    EXPECT_NEAR(g.getCog()[0], 1.5, kModelTolerance);
    EXPECT_NEAR(g.getCog()[1], 1.5, kModelTolerance);
    EXPECT_NEAR(g.getCog()[2], 0.75, kModelTolerance);
    EXPECT_EQ(g.getPrincipalDeviations().getSize(), 3);
    EXPECT_EQ(g.getPrincipalAxes().getSize(), 3);
    EXPECT_EQ(g.getAxisCoordinates().getSize(), 3);
    EXPECT_EQ(g.getArea(), 0.0);
    EXPECT_EQ(g.getVolume(), 0.0);
}

TEST_F(ModelGeometryTest, EquivalentRadius)
{
    ModelGeometry none;
    EXPECT_EQ(none.getEquivalentRadius(), 0.0);

    // One pixel 4 pi / 3 wide, one unit thick: the volume of the unit sphere.
    PixelCalibration c;
    c.setPixelWidth(static_cast<float>(4 * M_PI / 3));
    slices[1]->setPixelCalibration(c);
    Model* m = model(Primitive::Polygon);
    newItem(m, slices[1], {{50, 25}, {51, 25}, {51, 26}, {50, 26}});
    ModelGeometry g;
    g.setModel(m);
    g.compute();
    EXPECT_NEAR(g.getVolume(), 4 * M_PI / 3, 1e-6);
    EXPECT_NEAR(g.getEquivalentRadius(), 1.0, 1e-6);
}

TEST_F(ModelGeometryTest, SettingAnotherModelResets)
{
    ModelGeometry g;
    Model* m = measuredPrism(g);
    g.setModel(m);
    EXPECT_EQ(g.getModel(), m);
    EXPECT_EQ(g.getNumVertices(), 12);

    // A model without items keeps the reset values; the principal axes stay.
    Model* empty = model(Primitive::Polygon);
    g.setModel(empty);
    EXPECT_EQ(g.getNumVertices(), 0);
    EXPECT_EQ(g.getNumItems(), 0);
    EXPECT_EQ(g.getArea(), 0.0);
    EXPECT_EQ(g.getVolume(), 0.0);
    ASSERT_EQ(g.getCog().getSize(), 3);
    EXPECT_EQ(g.getCog()[2], 0.0);
    g.compute();
    EXPECT_EQ(g.getNumVertices(), 0);
    EXPECT_NEAR(g.getPrincipalDeviations()[1], 1.0, kModelTolerance);
}

TEST_F(ModelGeometryTest, Errors)
{
    ModelGeometry g;
    expectError<UsageError>([&] { g.compute(); }, "void ModelGeometry::compute()",
                            "No model is set");

    // An item on a slice that the stack does not hold is not reconstructed.
    Model* m = model(Primitive::Polygon);
    StackSlice* outside = newSlice(&stack, 100, 50);
    ModelItem* item = newItem(m, outside, rectangle);
    g.setModel(m);
    expectError<SizeError>([&] { g.compute(); }, "Vector<T> Shape<T>::cog() const",
                           "This shape contains no vertex");
    delete item;
    delete outside;
}
