/*
 * Checks that ModelItemGeometry turns one model item's pixel contour into a shape scaled by its
 * slice's pixel calibration and measures its length, signed area and centre of gravity. Each test
 * builds items on the fixture's second slice; a geometry is bound with setModelItem and filled by
 * compute. Binding the same item again keeps the results, while binding another item clears them,
 * and compute fails on a missing item, an empty contour or an item outside any model.
 */
#include "core/analysis/ModelItemGeometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/geometry/Curve.h"
#include "tests/core/stack/DocumentTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

// The function that the UsageError cases report as the place of failure.
const char* const computeWhere = "void ModelItemGeometry::compute()";

// A stack whose second slice, at depth 2.5, has pixels 0.5 wide and 2 high.
class ModelItemGeometryTest : public ::testing::Test {
protected:
    Stack stack;
    StackSlice* slice = nullptr;

    void SetUp() override
    {
        addSlice(stack);
        slice = addSlice(stack);
        // The z of every centre of gravity below is this depth, 2.5.
        slice->setAbsolutePosition(2.5f);
        PixelCalibration c;
        c.setPixelWidth(0.5f);
        c.setPixelHeight(2.0f);
        slice->setPixelCalibration(c);
    }

    // Each call adds a new model to the stack, so every item has a model of its own.
    ModelItem* item(int primitive, const Pixels& pixels)
    {
        Model* model = newModel(primitive);
        stack.addModel(model);
        return newItem(model, slice, pixels);
    }
};

const Pixels square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

} // namespace

TEST_F(ModelItemGeometryTest, MeasuresInCalibratedUnits)
{
    struct Case {
        const char* name;
        int primitive;
        Pixels pixels;
        double length;
        double area;
        double cogX;
        double cogY;
    };
    // With pixels 0.5 wide and 2 high the square spans 5 by 20: perimeter 50, area 100 and centre
    // (2.5, 10); turning it clockwise flips the area's sign, and the open polyline drops the
    // closing 20-long side, 50 - 20 = 30.
    const std::vector<Case> cases = {
        {"counter-clockwise square", Primitive::Polygon, square, 50, 100, 2.5, 10},
        {"clockwise square",
         Primitive::Polygon,
         {{0, 10}, {10, 10}, {10, 0}, {0, 0}},
         50,
         -100,
         2.5,
         10},
        {"open square: three sides", Primitive::Polyline, square, 30, 0, 2.5, 10},
        {"closed pair: there and back", Primitive::Polygon, {{0, 0}, {10, 0}}, 10, 0, 2.5, 0},
        {"three points", Primitive::Polypoint, {{0, 0}, {2, 4}, {4, 2}}, 0, 0, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelItem* it = item(c.primitive, c.pixels);
        ModelItemGeometry g;
        g.setModelItem(it);
        g.compute();
        EXPECT_DOUBLE_EQ(g.getLength(), c.length);
        EXPECT_DOUBLE_EQ(g.getArea(), c.area);
        ASSERT_EQ(g.getCog().getSize(), 3);
        EXPECT_DOUBLE_EQ(g.getCog()[0], c.cogX);
        EXPECT_DOUBLE_EQ(g.getCog()[1], c.cogY);
        EXPECT_DOUBLE_EQ(g.getCog()[2], 2.5);
        ASSERT_NE(g.getShape(), nullptr);
        EXPECT_EQ(g.getNumVertices(), static_cast<int>(c.pixels.size()));
        // The shape stays planar even though its centre of gravity has a third, depth entry.
        EXPECT_EQ(g.getShape()->dimension(), 2);
        const auto* curve = dynamic_cast<const Curve<double>*>(g.getShape());
        EXPECT_EQ(curve != nullptr, c.primitive != Primitive::Polypoint);
        if (curve) {
            EXPECT_EQ(curve->isOpen(), c.primitive == Primitive::Polyline);
        }
        for (int k = 0; k < g.getNumVertices(); ++k) {
            // Vertices are only scaled, not moved to the image centre: pixel (10, 10) becomes (5,
            // 20).
            EXPECT_DOUBLE_EQ(g.getShape()->vertex(k)[0], c.pixels[k].first * 0.5) << k;
            EXPECT_DOUBLE_EQ(g.getShape()->vertex(k)[1], c.pixels[k].second * 2.0) << k;
        }
    }
}

TEST_F(ModelItemGeometryTest, SettingAnotherItemResets)
{
    ModelItemGeometry g;
    EXPECT_EQ(g.getShape(), nullptr);
    EXPECT_EQ(g.getNumVertices(), 0);
    // Before any compute the centre of gravity has two entries, not three.
    ASSERT_EQ(g.getCog().getSize(), 2);
    EXPECT_EQ(g.getCog()[0], 0.0);
    EXPECT_EQ(g.getCog()[1], 0.0);

    ModelItem* first = item(Primitive::Polygon, square);
    g.setModelItem(first);
    g.compute();
    // Binding the item already held keeps the computed area and vertices.
    g.setModelItem(first);
    EXPECT_EQ(g.getModelItem(), first);
    EXPECT_EQ(g.getArea(), 100.0);
    EXPECT_EQ(g.getNumVertices(), 4);

    // A second compute replaces the shape.
    g.compute();
    EXPECT_EQ(g.getNumVertices(), 4);

    ModelItem* second = item(Primitive::Polygon, square);
    g.setModelItem(second);
    EXPECT_EQ(g.getShape(), nullptr);
    EXPECT_EQ(g.getCog().getSize(), 2);
    EXPECT_EQ(g.getLength(), 0.0);
    EXPECT_EQ(g.getArea(), 0.0);
}

TEST_F(ModelItemGeometryTest, Errors)
{
    ModelItemGeometry g;
    expectError<UsageError>([&] { g.compute(); }, computeWhere, "No model item is set");

    // An item with no pixels fails inside the centre-of-gravity step, not in compute's own checks.
    g.setModelItem(item(Primitive::Polygon, {}));
    expectError<SizeError>([&] { g.compute(); }, "Vector<T> Shape<T>::cog() const",
                           "This shape contains no vertex");

    // This item has no model, so the test deletes it itself.
    ModelItem* loose = newItem(nullptr, slice, square);
    g.setModelItem(loose);
    expectError<UsageError>([&] { g.compute(); }, computeWhere,
                            "The model item belongs to no model");
    delete loose;
}
