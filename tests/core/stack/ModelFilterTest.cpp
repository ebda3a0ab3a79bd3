/*
 * Checks fewestVertices and ModelFilter. fewestVertices gives the fewest vertices an item of a
 * primitive may keep. ModelFilter takes one polygon model as the reference and a list of models to
 * process, and cuts away the vertices of an item that lie outside every reference item on the
 * item's slice. The fixture builds a stack with two slices and four models, then puts one square
 * reference item on the first slice. Cuts are compared as mark strings that the fixture's marks
 * helper builds from the cut's outside selection and its whole flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stack/FewestVertices.h"
#include "core/stack/ModelFilter.h"
#include "tests/core/stack/DocumentTestSupport.h"

namespace voxira {
namespace {

using namespace test;

// A polygon needs three vertices and a polyline two whichever way is asked. Any other code,
// including Unknown and -1, needs one as a point set and three as a contour. The one-argument call
// gives the same answers as OtherPrimitives::PointSets.
TEST(FewestVertices, AContourKeepsThreeALineTwoAndAPointSetOne)
{
    struct Case {
        int primitive;
        int asPointSets;
        int asContours;
    };
    // Each row gives the expected minimum under each OtherPrimitives choice for one primitive
    // code.
    const Case cases[] = {
        {Primitive::Polygon, 3, 3},
        {Primitive::Polyline, 2, 2},
        {Primitive::Polypoint, 1, 3},
        {Primitive::Unknown, 1, 3},
        {-1, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.primitive);
        EXPECT_EQ(fewestVertices(c.primitive), c.asPointSets);
        EXPECT_EQ(fewestVertices(c.primitive, OtherPrimitives::PointSets), c.asPointSets);
        EXPECT_EQ(fewestVertices(c.primitive, OtherPrimitives::Contours), c.asContours);
    }
}

// A 10 x 10 square reference on the first slice; the second slice has none.
class ModelFilterTest : public ::testing::Test {
protected:
    // The stack is declared first because members are initialised in declaration order, and the
    // addSlice and newModel initialisers below rely on it already existing.
    Stack stack;
    StackSlice* s1 = addSlice(stack);
    StackSlice* s2 = addSlice(stack);
    // The models are only created here; SetUp adds them to the stack before any item is made on
    // them.
    Model* reference = newModel(Primitive::Polygon, "reference");
    Model* contours = newModel(Primitive::Polygon, "contours");
    Model* lines = newModel(Primitive::Polyline, "lines");
    Model* points = newModel(Primitive::Polypoint, "points");
    ModelItem* square = nullptr;

    void SetUp() override
    {
        for (Model* m : {reference, contours, lines, points})
            stack.addModel(m);
        // The square spans (0, 0) to (10, 10) on s1. The cut tables below call points inside or
        // outside by this square.
        square = newItem(reference, s1, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    }

    // The marks of the cut, '1' for outside, and whether it is whole.
    static std::string marks(const ModelFilter::Cut& cut)
    {
        std::string text;
        // One character per vertex of the cut item, in vertex order.
        for (int i = 0; i < cut.outside.getSize(); ++i)
            text += cut.outside.isSelected(i) ? '1' : '0';
        // A cut of a four-vertex item that is all outside and goes whole reads "1111 whole".
        return text + (cut.whole ? " whole" : "");
    }
};

// Only the polygon model qualifies. A model whose properties are reset to a fresh ModelProperties
// has no primitive defined and is refused as well.
TEST_F(ModelFilterTest, OnlyContourModelsCanBeTheReference)
{
    EXPECT_TRUE(ModelFilter::canBeReference(*reference));
    EXPECT_FALSE(ModelFilter::canBeReference(*lines));
    EXPECT_FALSE(ModelFilter::canBeReference(*points));
    Model undefined;
    undefined.getProperties() = ModelProperties();
    EXPECT_FALSE(ModelFilter::canBeReference(undefined));
}

// setModels drops null pointers, later repeats and the reference itself, and keeps the first-seen
// order. Here {lines, nullptr, reference, points, lines} becomes {lines, points}. processes only
// checks that list, so contours, never passed, is not processed.
TEST_F(ModelFilterTest, TheModelsToProcessLeaveOutNullsRepeatsAndTheReference)
{
    ModelFilter filter;
    filter.setReference(reference);
    filter.setModels({lines, nullptr, reference, points, lines});
    EXPECT_EQ(filter.getModels(), (std::vector<Model*>{lines, points}));
    EXPECT_TRUE(filter.processes(points));
    EXPECT_FALSE(filter.processes(reference));
    EXPECT_FALSE(filter.processes(contours));
}

TEST_F(ModelFilterTest, TheModelsOutsideAreThoseTheReferenceDoesNotEnclose)
{
    // The vertex (5, 5) of this triangle lies in the square, so the contours model counts as
    // enclosed and is not listed as outside.
    newItem(contours, s1, {{5, 5}, {20, 5}, {20, 20}}); // one vertex inside
    newItem(lines, s1, {{20, 20}, {30, 30}});           // outside
    newItem(points, s2, {{5, 5}});                      // no reference on its slice
    ModelFilter filter;
    filter.setReference(reference);
    filter.setModels({contours, lines, points});
    // The result keeps the order of the models given to setModels.
    EXPECT_EQ(filter.modelsOutside(), (std::vector<Model*>{lines, points}));
    // A model without items is outside too; without a reference nothing is.
    Model* empty = newModel(Primitive::Polygon, "empty");
    stack.addModel(empty);
    filter.setModels({empty});
    // A model with no items has nothing enclosed, so it is listed as outside.
    EXPECT_EQ(filter.modelsOutside(), (std::vector<Model*>{empty}));
    ModelFilter unset;
    unset.setModels({lines});
    // With no reference set, modelsOutside returns an empty list whatever models are given.
    EXPECT_TRUE(unset.modelsOutside().empty());
}

// referenceItems returns only the reference model's items on the given slice, in the order they
// were made. The contours item on s1 is skipped, and s2 gives an empty list.
TEST_F(ModelFilterTest, TheReferenceItemsAreItsItemsOnTheSliceInOrder)
{
    newItem(contours, s1, {{1, 1}, {2, 1}, {2, 2}});
    ModelItem* second = newItem(reference, s1, {{20, 20}, {30, 20}, {30, 30}});
    ModelFilter filter;
    filter.setReference(reference);
    EXPECT_EQ(filter.referenceItems(*s1), (std::vector<const ModelItem*>{square, second}));
    EXPECT_TRUE(filter.referenceItems(*s2).empty());
}

// model indexes the models array built in the cut test, and marks is the expected string from the
// fixture's marks helper.
struct CutCase {
    const char* name;
    int model; // 0 contours, 1 lines, 2 points
    Pixels vertices;
    const char* marks;
};

// Inside: (5, 5), (1, 1), (0, 0) (a vertex of the square); outside: (20, y).
const CutCase cutCases[] = {
    {"a contour wholly inside is left", 0, {{5, 5}, {1, 1}, {0, 0}}, "000"},
    {"a contour keeps three vertices", 0, {{5, 5}, {1, 1}, {0, 0}, {20, 1}}, "0001"},
    {"a contour of fewer than three goes whole",
     0,
     {{5, 5}, {1, 1}, {20, 1}, {20, 2}},
     "1111 whole"},
    {"a line keeps two vertices", 1, {{5, 5}, {1, 1}, {20, 1}}, "001"},
    {"a line of one goes whole", 1, {{5, 5}, {20, 1}, {20, 2}}, "111 whole"},
    {"a point set keeps a single point", 2, {{20, 1}, {5, 5}, {20, 2}}, "101"},
    {"a point set wholly outside goes whole", 2, {{20, 1}, {20, 2}}, "11 whole"},
};

// Outside vertices are marked, unless the unmarked ones would be fewer than the primitive needs.
// In that case every vertex is marked and whole is set. For example, a contour with two inside
// vertices cannot keep three, so all four are marked "1111 whole".
TEST_F(ModelFilterTest, TheCutRemovesTheVerticesOutsideUnlessTooFewWouldStay)
{
    Model* models[] = {contours, lines, points};
    for (const CutCase& c : cutCases) {
        SCOPED_TRACE(c.name);
        // Items accumulate on s1 across cases; the cut looks only at the one item and the
        // references passed to it.
        ModelItem* item = newItem(models[c.model], s1, c.vertices);
        EXPECT_EQ(marks(ModelFilter::cut({square}, *item)), c.marks);
        // Without a reference on its slice, everything is outside.
        EXPECT_EQ(marks(ModelFilter::cut({}, *item)),
                  std::string(c.vertices.size(), '1') + " whole");
    }
}

// A vertex inside any one of the references stays.
TEST_F(ModelFilterTest, AVertexInsideAnyReferenceStays)
{
    // The second reference spans (20, 0) to (30, 10), beside the square.
    ModelItem* far = newItem(reference, s1, {{20, 0}, {30, 0}, {30, 10}, {20, 10}});
    ModelItem* item = newItem(points, s1, {{5, 5}, {25, 5}, {50, 5}});
    // (5, 5) lies in the square and (25, 5) in the far one, so only (50, 5) is outside. With only
    // the far reference, (5, 5) is outside too, giving "101".
    EXPECT_EQ(marks(ModelFilter::cut({square, far}, *item)), "001");
    EXPECT_EQ(marks(ModelFilter::cut({far}, *item)), "101");
}

TEST_F(ModelFilterTest, AnItemOfNoKnownPrimitiveIsCutAsAPointSet)
{
    // The properties are reset after newModel, so the model has no primitive defined when its item
    // is cut.
    Model* undefined = newModel(Primitive::Polygon, "undefined");
    undefined->getProperties() = ModelProperties();
    stack.addModel(undefined);
    ModelItem* item = newItem(undefined, s1, {{5, 5}, {20, 1}, {20, 2}});
    // Cut as a point set, the single inside vertex (5, 5) is enough to stay, so the two outside
    // vertices are marked and the item is not whole.
    EXPECT_EQ(marks(ModelFilter::cut({square}, *item)), "011");
}

} // namespace
} // namespace voxira
