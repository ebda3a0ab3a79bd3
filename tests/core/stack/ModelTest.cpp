/*
 * Tests Model: the defaults of a new model, whole replacement of its two property records, the
 * SnakeConfig setters that store any value unchecked, and how setSnakeConfig keeps one plain
 * SnakeConfig that later calls overwrite in place. A fixture builds a stack with two slices, a
 * polygon model and a point model in order to test encloses(). In these cases encloses() holds
 * only for a polygon model that has items, and only when an item of the other model has a vertex
 * inside one of them on the same slice.
 */
#include "core/stack/Model.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "tests/core/stack/DocumentTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::elements;
using voxira::testing::throwsWith;

TEST(Model, NewModelDefaults)
{
    const Model m;
    // A new model is named "<model>" and starts with no items.
    EXPECT_EQ(m.getName(), "<model>");
    EXPECT_EQ(m.getNumItems(), 0);
    const ModelProperties& p = m.getProperties();
    expectNewModelValues(p);
    // The caps stay undefined on a new model, so reading one throws instead of giving a default.
    EXPECT_FALSE(p.hasBeginCapFlag());
    EXPECT_FALSE(p.hasEndCapFlag());
    EXPECT_TRUE(throwsWith<ProgramError>([&] { (void)p.getBeginCapFlag(); },
                                         "bool ModelProperties::getBeginCapFlag() const",
                                         "Begin cap flag: undefined attribute"));

    const ModelItemProperties& d = m.getItemProperties();
    // The default item colour is the components 255, 0, 0.
    EXPECT_EQ(elements(d.getColor()), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(d.getThickness(), 1.0f);
    EXPECT_EQ(d.getPointSize(), 3.0f);
    EXPECT_EQ(d.getVertexSymbol(), VertexSymbol::Sphere);
    EXPECT_TRUE(d.getFilledIn());
    EXPECT_TRUE(d.getRenderingVisible());
    EXPECT_FALSE(m.hasSnakeConfig());
    // There is no snake configuration until setSnakeConfig is called; before that the getter gives
    // nullptr.
    EXPECT_EQ(m.getSnakeConfig(), nullptr);
}

TEST(Model, SetPropertiesReplacesEveryValue)
{
    Model m;
    // setProperties replaces the record outright, so passing an empty one leaves nothing defined.
    m.setProperties(ModelProperties());
    EXPECT_FALSE(m.getProperties().hasPrimitive());
    EXPECT_FALSE(m.getProperties().hasTransparency());

    ModelItemProperties thin;
    thin.setThickness(0.5f);
    // Item properties are replaced the same way: afterwards only thickness is defined and the
    // colour is gone.
    m.setItemProperties(thin);
    EXPECT_FALSE(m.getItemProperties().hasColor());
    EXPECT_EQ(m.getItemProperties().getThickness(), 0.5f);
}

TEST(SnakeConfig, DefaultsAndUncheckedSetters)
{
    SnakeConfig c;
    EXPECT_EQ(c.getThreshold(), 20.0f);
    EXPECT_EQ(c.getSearchRange(), 100);
    EXPECT_EQ(c.getRegMin(), 0.5f);
    EXPECT_EQ(c.getRegMax(), 1.0f);
    EXPECT_EQ(c.getAlpha(), 1.0f);
    EXPECT_FALSE(c.isAdaptive());
    EXPECT_EQ(c.getScale(), 1);

    // Negative and zero values, and a minimum below a far larger maximum, are all stored exactly
    // as given.
    c.setThreshold(-3.0f);
    c.setSearchRange(0);
    c.setRegMin(-1.0f);
    c.setRegMax(100.0f);
    c.setAlpha(0.0f);
    c.setAdaptive(true);
    c.setScale(-2);
    EXPECT_EQ(c.getThreshold(), -3.0f);
    EXPECT_EQ(c.getSearchRange(), 0);
    EXPECT_EQ(c.getRegMin(), -1.0f);
    EXPECT_EQ(c.getRegMax(), 100.0f);
    EXPECT_EQ(c.getAlpha(), 0.0f);
    EXPECT_TRUE(c.isAdaptive());
    EXPECT_EQ(c.getScale(), -2);
}

namespace {
// A configuration class of the interface, with options of its own.
struct InterfaceSnakeConfig : SnakeConfig {
    // This extra member shows whether setSnakeConfig keeps the derived part of the object it is
    // given.
    int option = 42;
};
} // namespace

TEST(Model, SetSnakeConfigKeepsOnePlainConfiguration)
{
    Model m;
    InterfaceSnakeConfig first;
    first.setThreshold(5.0f);
    first.setScale(3);
    // The stored object has dynamic type SnakeConfig, not the derived type: only the base part is
    // copied and the option is dropped.
    m.setSnakeConfig(first);
    ASSERT_TRUE(m.hasSnakeConfig());
    const SnakeConfig* kept = m.getSnakeConfig();
    EXPECT_EQ(typeid(*kept), typeid(SnakeConfig));
    EXPECT_EQ(kept->getThreshold(), 5.0f);
    EXPECT_EQ(kept->getScale(), 3);

    SnakeConfig second;
    second.setThreshold(7.0f);
    second.setAdaptive(true);
    m.setSnakeConfig(second);
    // A second call reuses the same object, so the pointer is unchanged. Every field is
    // overwritten, which resets scale to the default 1 that second still holds.
    EXPECT_EQ(m.getSnakeConfig(), kept);
    EXPECT_EQ(kept->getThreshold(), 7.0f);
    EXPECT_TRUE(kept->isAdaptive());
    EXPECT_EQ(kept->getScale(), 1);
}

class ModelEncloses : public ::testing::Test {
protected:
    // Members are initialized in declaration order, so the stack exists before the slices are
    // added to it; the models are created here and added to the stack in SetUp.
    Stack stack;
    StackSlice* s1 = addSlice(stack);
    StackSlice* s2 = addSlice(stack);
    Model* polygons = newModel(Primitive::Polygon);
    Model* points = newModel(Primitive::Polypoint);
    // A 10 by 10 square with one corner at the origin.
    const Pixels square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

    void SetUp() override
    {
        stack.addModel(polygons);
        stack.addModel(points);
    }
};

TEST_F(ModelEncloses, PolygonModelWithAnItemEnclosesItself)
{
    newItem(polygons, s1, square);
    EXPECT_TRUE(polygons->encloses(*polygons));
}

TEST_F(ModelEncloses, PointsInsideOnTheSameSliceOnly)
{
    newItem(polygons, s1, square);
    // Neither (20,20) nor (-1,5) lies inside the square, so the point model is not enclosed.
    // Appending (5,5), which is inside, is enough to make it enclosed even though the other two
    // points stay outside.
    ModelItem* outside = newItem(points, s1, {{20, 20}, {-1, 5}});
    EXPECT_FALSE(polygons->encloses(*points));
    outside->appendVertex(xy(5, 5));
    EXPECT_TRUE(polygons->encloses(*points));

    Model* elsewhere = newModel(Primitive::Polypoint);
    stack.addModel(elsewhere);
    newItem(elsewhere, s2, {{5, 5}});
    // (5,5) is inside the square's outline, but it lies on s2 while the square is on s1, so the
    // model is not enclosed.
    EXPECT_FALSE(polygons->encloses(*elsewhere));
}

TEST_F(ModelEncloses, OnlyPolygonModelsEnclose)
{
    Model* lines = newModel(Primitive::Polyline);
    stack.addModel(lines);
    newItem(lines, s1, square);
    newItem(points, s1, {{5, 5}});
    // A polyline model with the same square encloses nothing, not even itself, and a point model
    // does not enclose itself either.
    EXPECT_FALSE(lines->encloses(*lines));
    EXPECT_FALSE(lines->encloses(*points));
    EXPECT_FALSE(points->encloses(*points));
}

TEST_F(ModelEncloses, AnOwnerWithoutItemsIsEnclosedByNoModel)
{
    newItem(polygons, s1, square);
    const Model empty;
    // A model with no items is not enclosed, even though none of its items lie outside.
    EXPECT_FALSE(polygons->encloses(empty));
}
