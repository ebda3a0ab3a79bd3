/*
 * Tests the cursor from vertexIterator() and the ConstVertexIterator and VertexIterator handles
 * built on a stack. The walk goes layer by layer and, inside each layer, in index order, passing
 * over empty layers. The position is a two-element vector (layer, index in layer), and serverIndex
 * gives the current vertex's slot in that layer's server. A finished cursor stays finished until
 * reset, and clones move on their own. The last test checks that cog, translate and boundingBox
 * take in every layer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/VertexIterator.h"
#include "core/geometry/VertexStack.h"
#include "tests/core/geometry/GeometryTestSupport.h"
#include "tests/core/geometry/StackTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {

template <class T> class VertexStackIteratorTest : public ::testing::Test {
};
TYPED_TEST_SUITE(VertexStackIteratorTest, GeometryTypes);

// A stack whose layers hold these numbers of vertices, the vertices numbered in walk order.
template <class T> VertexStack<T> stackOfSizes(const std::vector<int>& sizes)
{
    // Each layer is a one-dimensional list of n vertices on a server of its own until fillStack
    // writes the walk numbers.
    VertexStack<T> s;
    for (int n : sizes)
        s.appendLayer(Vertices<T>(1, n, 0, 0));
    fillStack(s);
    return s;
}

using Walk = std::vector<std::pair<std::vector<unsigned int>, int>>;

// (position, first coordinate) of each vertex a cursor visits from where it stands.
template <class T> Walk walkOf(ConcreteVertexIterator<T>& cursor, bool prefix)
{
    Walk walk;
    while (*cursor) {
        // position() is a reference into the cursor, read here before the cursor advances.
        const Vector<unsigned int>& p = cursor.position();
        // The first coordinate is cast to int so float types compare with the integer walk
        // numbers.
        walk.push_back({{p[0], p[1]}, static_cast<int>((**cursor)[0])});
        if (prefix)
            ++cursor;
        else
            cursor++;
    }
    return walk;
}

} // namespace

TYPED_TEST(VertexStackIteratorTest, WalkOrder)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        std::vector<int> sizes;
        Walk walk;
    };
    // With sizes {2, 0, 1}, layer 1 is passed over, so the third vertex is at position (2, 0) with
    // number 2.
    const std::vector<Case> cases = {
        {"no layer", {}, {}},
        {"empty layers only", {0, 0}, {}},
        {"an empty layer in the middle", {2, 0, 1}, {{{0, 0}, 0}, {{0, 1}, 1}, {{2, 0}, 2}}},
        {"an empty first layer", {0, 2}, {{{1, 0}, 0}, {{1, 1}, 1}}},
        {"an empty last layer", {1, 0}, {{{0, 0}, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VertexStack<T> s = stackOfSizes<T>(c.sizes);
        // Prefix and postfix advance must give the same walk.
        for (bool prefix : {false, true}) {
            // vertexIterator hands out a heap cursor, held here by unique_ptr.
            std::unique_ptr<ConcreteVertexIterator<T>> cursor(s.vertexIterator());
            EXPECT_EQ(walkOf(*cursor, prefix), c.walk);
            // Finished: advancing changes nothing, reset starts again.
            EXPECT_EQ(**cursor, nullptr);
            // A finished cursor has a null current vertex and server index -1, like the list
            // handles.
            EXPECT_EQ(cursor->serverIndex(), -1);
            (*cursor)++;
            EXPECT_EQ(**cursor, nullptr);
            cursor->reset();
            EXPECT_EQ(walkOf(*cursor, prefix), c.walk);
        }
    }
}

TYPED_TEST(VertexStackIteratorTest, CurrentVertexIsTheServersOwn)
{
    using T = TypeParam;
    VertexStack<T> s = stackOfSizes<T>({2, 1});
    s.layer(0).shift(1); // layer 0 names server vertices 1, 0
    std::unique_ptr<ConcreteVertexIterator<T>> cursor(s.vertexIterator());
    EXPECT_EQ(**cursor, &s.server()->vertex(1));
    EXPECT_EQ(cursor->serverIndex(), 1);
    // The reference kept here is the cursor's own position vector. The next advance updates it in
    // place rather than giving a new one.
    Vector<unsigned int>& first = cursor->position();
    (*cursor)++;
    EXPECT_EQ(cursor->serverIndex(), 0);
    EXPECT_EQ(&cursor->position(), &first);
    EXPECT_EQ(first[1], 1u);
    // Layer 1 keeps the server of the list it was copied from.
    (*cursor)++;
    EXPECT_EQ(cursor->serverIndex(), 0);
    // Layer 1 names index 0 of its own server, so the vertex comes from that server, not the
    // stack's. s.vertex(position) finds the same vertex.
    EXPECT_EQ(**cursor, &s.layer(1).server()->vertex(0));
    EXPECT_EQ(&s.vertex(cursor->position()), **cursor);
}

TYPED_TEST(VertexStackIteratorTest, ClonesMoveIndependently)
{
    using T = TypeParam;
    const VertexStack<T> s = stackOfSizes<T>({3, 0, 2});
    std::unique_ptr<ConcreteVertexIterator<T>> cursor(s.vertexIterator());
    (*cursor)++;
    // The clone starts at (0, 1). Two advances take it past the rest of layer 0 and the empty
    // layer 1 to (2, 0), whose number is 3, while the cursor stays at 1.
    std::unique_ptr<ConcreteVertexIterator<T>> clone(cursor->clone());
    (*clone)++;
    (*clone)++;
    EXPECT_EQ(static_cast<int>((***cursor)[0]), 1);
    EXPECT_EQ(static_cast<int>((***clone)[0]), 3);
    const Walk rest = {{{0, 1}, 1}, {{0, 2}, 2}, {{2, 0}, 3}, {{2, 1}, 4}};
    EXPECT_EQ(walkOf(*cursor, false), rest);
    // The cursor is now finished after walkOf, and its clone starts finished too.
    clone.reset(cursor->clone());
    EXPECT_EQ(**clone, nullptr); // a clone of a finished cursor is finished

    // The read-only handle copies by cloning too.
    ConstVertexIterator<T> a(s);
    // b is copied from a at value 1 and advanced to 2, while a stays at 1.
    a++;
    ConstVertexIterator<T> b(a);
    b++;
    EXPECT_EQ(static_cast<int>((**a)[0]), 1);
    EXPECT_EQ(static_cast<int>((**b)[0]), 2);
}

TYPED_TEST(VertexStackIteratorTest, ShapeOperationsSeeEveryLayer)
{
    using T = TypeParam;
    VertexStack<T> s = stackOf<T>({{{0, 0}, {2, 0}}, {}, {{2, 4}, {0, 4}}});
    // The centre of gravity (1, 2) is the mean of the four vertices; the empty middle layer adds
    // nothing.
    EXPECT_EQ(valuesOf(s.cog()), (std::vector<double>{1, 2}));
    s.translate(point<T>({1, 1}));
    EXPECT_EQ(coordinates(s), (Points{{1, 1}, {3, 1}, {3, 5}, {1, 5}}));
    const BoundingBox<T> box = s.boundingBox();
    EXPECT_EQ(valuesOf(box.min()), (std::vector<double>{1, 1}));
    EXPECT_EQ(valuesOf(box.max()), (std::vector<double>{3, 5}));
    int n = 0;
    for (VertexIterator<T> v(s); *v; v++)
        ++n;
    // The handle counts the same four vertices that size() reports.
    EXPECT_EQ(n, s.size());
}
