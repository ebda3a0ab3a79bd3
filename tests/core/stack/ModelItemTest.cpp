/*
 * Tests ModelItem, a list of 2-D integer vertices kept in a VertexServer store, with a
 * VertexSelection of one bit per vertex, its own display properties, and pointers to a Model and a
 * StackSlice. The primitive, and so whether the item is a curve or polygon, comes from the model.
 * Setting an owner pointer is kept apart from being listed by that owner, which attach and detach
 * handle. Vertex stores passed in are shared rather than copied. Every vertex edit keeps the
 * selection the same length as the vertex list. Polygon orientation and the margin of the bounding
 * box are checked against hand-computed values. The helpers bits and select turn the selection
 * into and from strings of '0' and '1'.
 */
#include "core/stack/ModelItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tests/core/stack/DocumentTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::elements;
using voxira::testing::throwsWith;

namespace {

// The selection as "0110".
std::string bits(const ModelItem& item)
{
    std::string s;
    // One character per selection bit, in vertex order.
    const VertexSelection& sel = item.getSelection();
    for (int i = 0; i < sel.getSize(); ++i)
        s += sel.isSelected(i) ? '1' : '0';
    return s;
}

void select(ModelItem& item, const std::string& s)
{
    // Sets each bit from the string; the string should be as long as the vertex count.
    for (int i = 0; i < static_cast<int>(s.size()); ++i)
        item.getSelection().select(s[i] == '1', i, false);
}

} // namespace

TEST(ModelItem, NewItemIsUnlinkedAndEmpty)
{
    // A fresh item has no owners, no vertices, an empty selection and a record with nothing
    // defined. Without a model it is not a curve and its orientation reads false.
    const ModelItem item;
    EXPECT_EQ(item.getModel(), nullptr);
    EXPECT_EQ(item.getSlice(), nullptr);
    EXPECT_EQ(item.getNumVertices(), 0);
    EXPECT_EQ(item.getVertices().dimension(), 2);
    EXPECT_EQ(item.getVertices().server()->capacity(), 20);
    EXPECT_EQ(item.getVertices().server()->growth(), 20);
    EXPECT_EQ(item.getSelection().getSize(), 0);
    EXPECT_TRUE(item.getProperties() == ModelItemProperties());
    EXPECT_FALSE(item.isCurve());
    EXPECT_FALSE(item.getOrientation());
}

TEST(ModelItem, OwnerLinks)
{
    Model m1;
    Model m2;
    StackSlice s1;
    StackSlice s2;
    // newItem lists the item on m1 and s1.
    ModelItem* item = newItem(&m1, &s1);

    // setModel removes the item from the old model's list but does not add it to the new one.
    item->setModel(&m2); // leaves m1, does not join m2
    EXPECT_EQ(m1.getNumItems(), 0);
    EXPECT_EQ(m2.getNumItems(), 0);
    EXPECT_EQ(item->getModel(), &m2);

    // setSlice only moves the pointer; the old slice keeps listing the item.
    item->setSlice(&s2); // stays on s1, does not join s2
    EXPECT_EQ(s1.getNumItems(), 1);
    EXPECT_EQ(s2.getNumItems(), 0);

    // attach lists the item with its current model and slice. Calling it twice still gives one
    // entry each.
    item->attach();
    item->attach();
    EXPECT_EQ(m2.getNumItems(), 1);
    EXPECT_EQ(s2.getNumItems(), 1);

    // detachFromSlice and detach drop list entries but keep the pointers.
    item->detachFromSlice();
    EXPECT_EQ(s2.getNumItems(), 0);
    EXPECT_EQ(item->getSlice(), &s2);
    item->detach();
    EXPECT_EQ(m2.getNumItems(), 0);
    EXPECT_EQ(item->getModel(), &m2);
    EXPECT_EQ(s1.getNumItems(), 1); // the old slice still lists it until it dies
    delete item;
    // Deleting the item removes it even from s1, which it no longer points to.
    EXPECT_EQ(s1.getNumItems(), 0);
}

TEST(ModelItem, KindComesFromTheModel)
{
    struct Case {
        int primitive;
        bool curve;
        bool polygon;
    };
    // Polygons and polylines are curves, only a polygon is a polygon, and Unknown is neither.
    const Case cases[] = {{Primitive::Polygon, true, true},
                          {Primitive::Polyline, true, false},
                          {Primitive::Polypoint, false, false},
                          {Primitive::Unknown, false, false}};
    for (const Case& c : cases) {
        Model m;
        m.getProperties().setPrimitive(c.primitive);
        ModelItem item;
        item.setModel(&m);
        EXPECT_EQ(item.isCurve(), c.curve) << c.primitive;
        EXPECT_EQ(item.isPolygon(), c.polygon) << c.primitive;
    }
}

TEST(ModelItem, SetVerticesSharesTheStore)
{
    ModelItem item;
    Vertices<int> v = verticesOf({{1, 2}, {3, 4}, {5, 6}});
    // The item shares v's store instead of copying it, and gets one clear selection bit per
    // vertex.
    item.setVertices(v);
    EXPECT_EQ(item.getVertices().server(), v.server());
    EXPECT_EQ(bits(item), "000");
    // Writes into the shared store, so v sees the new position.
    item.moveVertex(1, xy(30, 40)); // seen through the other list too
    EXPECT_EQ(pixelsOf(v), (Pixels{{1, 2}, {30, 40}, {5, 6}}));
    EXPECT_EQ(bits(item), "000");
    // With three vertices, index 3 is past the end and throws UsageError.
    EXPECT_TRUE(throwsWith<UsageError>([&] { item.moveVertex(3, xy(0, 0)); },
                                       "void ModelItem::moveVertex(int,const Vector<int>&)",
                                       "Position out of range"));
}

// A reader fills a store in place and hands it over; testing the orientation of the
// polygon then reads the coordinates where they lie.
TEST(ModelItem, TakesAFilledStoreWithoutHandingOutItsSlots)
{
    Model m;
    m.getProperties().setPrimitive(Primitive::Polygon);
    ModelItem item;
    item.setModel(&m);
    item.setVertices(verticesOf({{7, 7}, {8, 8}}));
    select(item, "11");

    // A store filled by hand through freshCoordinates, as a reader would fill it.
    auto store = std::make_unique<VertexServer<int>>(2, 3, 3, 0);
    int* const xy = store->freshCoordinates();
    ASSERT_NE(xy, nullptr);
    const int clockwise[] = {10, 10, 10, 0, 0, 0};
    std::copy(std::begin(clockwise), std::end(clockwise), xy);
    // Kept as a raw pointer because the unique_ptr is emptied by the move below.
    VertexServer<int>* const taken = store.get();
    item.setVertices(std::move(store));
    EXPECT_EQ(item.getVertices().server(), taken);
    // After the move the item holds the only reference to the store.
    EXPECT_EQ(taken->refs(), 1);
    // The selection is reset to three clear bits for the new vertex count, dropping the earlier
    // "11".
    EXPECT_EQ(bits(item), "000");
    // (10, 10), (10, 0), (0, 0) runs clockwise, so the orientation reads true.
    EXPECT_TRUE(item.getOrientation());
    // Reading the orientation leaves freshCoordinates returning the same array. Once pixelsOf has
    // read the vertices through the list, it returns null.
    EXPECT_EQ(taken->freshCoordinates(), xy);
    EXPECT_EQ(pixelsOf(item.getVertices()), (Pixels{{10, 10}, {10, 0}, {0, 0}}));
    EXPECT_EQ(taken->freshCoordinates(), nullptr);
}

TEST(ModelItem, EditsKeepOneBitPerVertex)
{
    struct Case {
        const char* name;
        const char* selected;
        std::function<void(ModelItem&)> edit;
        Pixels vertices;
        const char* bitsAfter;
    };
    // Appending clears every bit, while an empty append leaves both vertices and bits alone.
    // Inserting and removing shift the bits with their vertices. removeVertices takes an inclusive
    // range, so (2, 2) removes one vertex and (2, 4) removes three. After removing the selected
    // vertices the rest are all clear; after removing the unselected ones the rest are all set.
    const Case cases[] = {
        {"append clears the selection",
         "11011",
         [](ModelItem& i) { i.appendVertex(xy(6, 6)); },
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}},
         "000000"},
        {"append vertices",
         "11011",
         [](ModelItem& i) {
             i.appendVertices(verticesOf({{6, 6}, {7, 7}}));
         },
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}},
         "0000000"},
        {"append nothing",
         "11011",
         [](ModelItem& i) { i.appendVertices(Vertices<int>(2, 0, 0, 0)); },
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}},
         "11011"},
        {"insert keeps the other bits",
         "11011",
         [](ModelItem& i) { i.insertVertex(2, xy(9, 9)); },
         {{1, 1}, {2, 2}, {9, 9}, {3, 3}, {4, 4}, {5, 5}},
         "110011"},
        {"remove one",
         "11011",
         [](ModelItem& i) { i.removeVertex(1); },
         {{1, 1}, {3, 3}, {4, 4}, {5, 5}},
         "1011"},
        {"remove a run of one",
         "11011",
         [](ModelItem& i) { i.removeVertices(2, 2); },
         {{1, 1}, {2, 2}, {4, 4}, {5, 5}},
         "1111"},
        {"remove a run of three",
         "10001",
         [](ModelItem& i) { i.removeVertices(2, 4); },
         {{1, 1}, {2, 2}},
         "10"},
        {"remove selected",
         "01010",
         [](ModelItem& i) { i.removeSelectedVertices(); },
         {{1, 1}, {3, 3}, {5, 5}},
         "000"},
        {"remove selected, none selected",
         "00000",
         [](ModelItem& i) { i.removeSelectedVertices(); },
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}},
         "00000"},
        {"remove selected, all selected",
         "11111",
         [](ModelItem& i) { i.removeSelectedVertices(); },
         {},
         ""},
        {"remove unselected",
         "01010",
         [](ModelItem& i) { i.removeUnselectedVertices(); },
         {{2, 2}, {4, 4}},
         "11"},
        {"remove unselected, all selected",
         "11111",
         [](ModelItem& i) { i.removeUnselectedVertices(); },
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}},
         "11111"},
        {"remove unselected, none selected",
         "00000",
         [](ModelItem& i) { i.removeUnselectedVertices(); },
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelItem item;
        // Each case starts from the same five vertices on a fresh item.
        item.setVertices(verticesOf({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}));
        select(item, c.selected);
        c.edit(item);
        EXPECT_EQ(pixelsOf(item.getVertices()), c.vertices);
        EXPECT_EQ(bits(item), c.bitsAfter);
    }
}

TEST(ModelItem, AppendingToAnEmptyItemSharesTheStore)
{
    ModelItem item;
    const Vertices<int> w = verticesOf({{1, 2}});
    // Appending to an empty item shares the appended list's store, as setVertices does.
    item.appendVertices(w);
    EXPECT_EQ(item.getVertices().server(), w.server());
}

TEST(ModelItem, UndoOfAnAppendRemovesTheAppendedRun)
{
    ModelItem item;
    item.setVertices(verticesOf({{1, 1}, {2, 2}}));
    const Vertices<int> added = verticesOf({{3, 3}, {4, 4}, {5, 5}});
    item.appendVertices(added);
    const int n = item.getNumVertices();
    // Removes the three appended vertices, indices 2 to 4 of 5.
    item.removeVertices(n - 3, n - 1);
    EXPECT_EQ(pixelsOf(item.getVertices()), (Pixels{{1, 1}, {2, 2}}));
    // The count is 5 again, so the removal left added holding its three vertices.
    item.appendVertices(added);
    EXPECT_EQ(item.getNumVertices(), 5);
}

TEST(ModelItem, SelectedAndUnselectedCopiesHaveStoresOfTheirOwn)
{
    ModelItem item;
    item.setVertices(verticesOf({{1, 1}, {2, 2}, {3, 3}}));
    select(item, "101");
    // Both copies keep vertex order and dimension 2, and each has its own store, so editing them
    // does not touch the item.
    const Vertices<int> on = item.getSelectedVertices();
    const Vertices<int> off = item.getUnselectedVertices();
    EXPECT_EQ(pixelsOf(on), (Pixels{{1, 1}, {3, 3}}));
    EXPECT_EQ(pixelsOf(off), (Pixels{{2, 2}}));
    EXPECT_NE(on.server(), item.getVertices().server());
    EXPECT_EQ(on.dimension(), 2);
}

TEST(ModelItem, SetSelectionNeedsOneBitPerVertex)
{
    ModelItem item;
    item.setVertices(verticesOf({{1, 1}, {2, 2}}));
    VertexSelection two;
    two.resize(2);
    two.select(true, 1, false);
    // A selection of the same size is taken over bit for bit.
    item.setSelection(two);
    EXPECT_EQ(bits(item), "01");

    VertexSelection three;
    three.resize(3);
    three.setAll(true);
    // A size mismatch throws SizeError and leaves the current bits unchanged.
    EXPECT_TRUE(throwsWith<SizeError>([&] { item.setSelection(three); },
                                      "void ModelItem::setSelection(const VertexSelection&)",
                                      "Selection size differs from the number of vertices"));
    EXPECT_EQ(bits(item), "01");
}

TEST(ModelItem, Orientation)
{
    struct Case {
        const char* name;
        int primitive;
        Pixels vertices;
        bool negative;
        bool set;
        Pixels after;
    };
    // With y upwards, ccw has a positive signed area, so getOrientation reads false; cw reads
    // true.
    const Pixels ccw = {{0, 0}, {10, 0}, {10, 10}};
    const Pixels cw = {{10, 10}, {10, 0}, {0, 0}};
    // Twice the area is -2.5e9, which 32-bit products would wrap to a positive sum.
    const Pixels far = {{50000, 50000}, {50000, 0}, {0, 0}};
    // setOrientation(true) asks for negative and reverses the vertex order when the polygon is not
    // negative already. Two vertices enclose no area, never read negative, and are reversed when
    // true is asked. Polylines and point sets are never reversed.
    const Case cases[] = {
        {"positive polygon made negative", Primitive::Polygon, ccw, false, true, cw},
        {"negative polygon made positive", Primitive::Polygon, cw, true, false, ccw},
        {"positive polygon kept", Primitive::Polygon, ccw, false, false, ccw},
        {"two vertices are not negative",
         Primitive::Polygon,
         {{0, 0}, {5, 5}},
         false,
         true,
         {{5, 5}, {0, 0}}},
        {"two vertices kept", Primitive::Polygon, {{0, 0}, {5, 5}}, false, false, {{0, 0}, {5, 5}}},
        {"coordinates beyond 32-bit products",
         Primitive::Polygon,
         far,
         true,
         false,
         {{0, 0}, {50000, 0}, {50000, 50000}}},
        {"polyline never changes", Primitive::Polyline, cw, false, false, cw},
        {"point set never changes", Primitive::Polypoint, ccw, false, true, ccw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        m.getProperties().setPrimitive(c.primitive);
        ModelItem item;
        item.setModel(&m);
        item.setVertices(verticesOf(c.vertices));
        // Vertex 0 is selected so the test can check that reversing the vertices does not move the
        // selection bits.
        item.getSelection().select(true, 0, false);
        EXPECT_EQ(item.getOrientation(), c.negative);
        item.setOrientation(c.set);
        EXPECT_EQ(pixelsOf(item.getVertices()), c.after);
        EXPECT_TRUE(item.getSelection().isSelected(0)); // bits keep their positions

        // The same vertices in a store filled at once, as the reader fills it: read from its
        // one array, before and after the turn reverses the index order.
        const int n = static_cast<int>(c.vertices.size());
        // The same vertices again, in a store filled at once through freshCoordinates, to check
        // that orientation reads and reverses that layout the same way.
        auto store = std::make_unique<VertexServer<int>>(2, n, n, 0);
        int* xy = store->freshCoordinates();
        ASSERT_NE(xy, nullptr);
        for (const auto& [x, y] : c.vertices) {
            *xy++ = x;
            *xy++ = y;
        }
        ModelItem filled;
        filled.setModel(&m);
        filled.setVertices(std::move(store));
        EXPECT_EQ(filled.getOrientation(), c.negative);
        filled.setOrientation(c.set);
        // Both paths must end with the same orientation and vertex order.
        EXPECT_EQ(filled.getOrientation(), item.getOrientation());
        EXPECT_EQ(pixelsOf(filled.getVertices()), c.after);
    }
}

TEST(ModelItem, BoundingBoxMargin)
{
    // withModel decides whether the item reads defaults from a model. A value of 0 for an own size
    // means it is not set.
    struct Case {
        const char* name;
        bool withModel;
        float ownPointSize; // 0: not set
        float ownThickness;
        std::vector<int> min;
        std::vector<int> max;
    };
    // Vertices from (2, 3) to (10, 7); the model's defaults are point size 3, thickness 1.
    const Case cases[] = {
        {"model defaults", true, 0, 0, {-1, 0}, {14, 11}},
        {"own thickness wins", true, 0, 5.7f, {-3, -2}, {16, 13}},
        {"own point size", true, 1.5f, 0, {1, 2}, {12, 9}},
        {"no model", false, 0, 0, {2, 3}, {11, 8}},
        {"no model, own size", false, 2.0f, 0, {0, 1}, {13, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        ModelItem item;
        if (c.withModel) item.setModel(&m);
        if (c.ownPointSize > 0) item.getProperties().setPointSize(c.ownPointSize);
        if (c.ownThickness > 0) item.getProperties().setThickness(c.ownThickness);
        item.setVertices(verticesOf({{4, 7}, {2, 5}, {10, 3}}));
        const BoundingBox<int> box = item.getBoundingBox();
        EXPECT_EQ(elements(box.min()), c.min);
        EXPECT_EQ(elements(box.max()), c.max);
    }
    // An item without vertices has an invalid box.
    EXPECT_FALSE(ModelItem().getBoundingBox().isValid());
}
