/*
 * Tests the vertex stack: a shape of layers, each a plain Vertices list. A stack built by the
 * dimension constructor, or consolidated by detach or read, keeps its layers on one server, and
 * the stack and each layer hold a reference to it. Layers taken from other shapes keep those
 * shapes' servers until detach gathers every layer onto one private server in walk order. Copies
 * and assignment share servers; sorting, reversing and removal move the layers themselves.
 * Flattening, nearest-vertex search and print all follow walk order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <typeinfo>
#include <vector>

#include "core/geometry/Curve.h"
#include "core/geometry/VertexStack.h"
#include "tests/core/geometry/CurveTestSupport.h"
#include "tests/core/geometry/StackTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class VertexStackTest : public ::testing::Test {
};
TYPED_TEST_SUITE(VertexStackTest, GeometryTypes);

} // namespace

TYPED_TEST(VertexStackTest, DefaultStack)
{
    using T = TypeParam;
    VertexStack<T> s;
    EXPECT_EQ(s.height(), 0);
    EXPECT_EQ(s.size(), 0);
    EXPECT_EQ(s.dimension(), 0);
    EXPECT_EQ(s.type(), 7);
    EXPECT_TRUE(s.isLayered());
    // Detaching a stack with no layer leaves it with no server at all.
    s.detach();
    EXPECT_EQ(s.server(), nullptr);
    EXPECT_TRUE(coordinates(s).empty());
}

TYPED_TEST(VertexStackTest, DimensionConstructor)
{
    using T = TypeParam;
    // Dimension 3, 4 layers of 5 vertices: one server of 4 * 5 = 20 vertices.
    const VertexStack<T> s(3, 4, 5, 0, 0);
    EXPECT_EQ(s.height(), 4);
    EXPECT_EQ(s.size(), 20);
    EXPECT_EQ(s.dimension(), 3);
    EXPECT_EQ(s.server()->size(), 20);
    EXPECT_EQ(s.server()->capacity(), 20);
    EXPECT_EQ(s.server()->growth(), 20);
    // Growth follows the size, 20. The 5 references are the stack's plus one per layer.
    EXPECT_EQ(s.server()->refs(), 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.layer(i).server(), s.server());
        EXPECT_EQ(indicesOf(s.layer(i)),
                  (std::vector<int>{5 * i, 5 * i + 1, 5 * i + 2, 5 * i + 3, 5 * i + 4}));
        // The layers are exactly Vertices, not a type derived from it.
        EXPECT_EQ(typeid(s.layer(i)), typeid(Vertices<T>));
    }
    const VertexStack<T> bare(3, 0, 0, 0, 0);
    EXPECT_EQ(bare.height(), 0);
    EXPECT_EQ(bare.dimension(), 3);

    // A negative count is refused, and so is 65536 layers of 65536, whose product 4294967296 lies
    // beyond int.
    for (auto [h, n] :
         {std::pair{-1, 2}, std::pair{2, -1}, std::pair{-2, -2}, std::pair{65536, 65536}})
        expectError<ValueError>([h = h, n = n] { VertexStack<T>(2, h, n, 0, 0); },
                                "VertexStack<T>::VertexStack(int,int,int,int,int)",
                                "Invalid layer count or layer size");
}

TYPED_TEST(VertexStackTest, LayersFromOtherShapes)
{
    using T = TypeParam;
    VertexStack<T> s;
    {
        // a goes out of scope after this block, yet the layer's copy still names and holds a's
        // server.
        const Vertices<T> a = makeVertices<T>({{1, 1}, {2, 2}});
        s.appendLayer(a);
        // The default stack had no server, so the first layer's server becomes the stack's.
        EXPECT_EQ(s.server(), a.server());
        EXPECT_EQ(s.layer(0).server(), a.server());
        EXPECT_NE(&s.layer(0), &a);
    }
    // The layer keeps its server alive.
    EXPECT_EQ(coordinates(s), (Points{{1, 1}, {2, 2}}));

    // A curve goes in as a plain vertex list.
    const Curve<T> curve = makeCurve<T>({{5, 5}, {6, 6}, {7, 7}}, true);
    // The curve becomes a Vertices layer on the curve's own server. The size is now 2 + 3 = 5.
    s.appendLayer(curve);
    EXPECT_EQ(typeid(s.layer(1)), typeid(Vertices<T>));
    EXPECT_NE(s.layer(1).server(), s.server());
    EXPECT_EQ(s.size(), 5);

    // Detach gathers every layer into one private server numbered in walk order.
    VertexServer<T>* before = s.server();
    // Two servers are in use, so detach builds a new one of 5 vertices. Its 3 references are the
    // stack and its two layers.
    s.detach();
    EXPECT_NE(s.server(), before);
    EXPECT_EQ(s.server()->size(), 5);
    EXPECT_EQ(s.server()->refs(), 3);
    EXPECT_EQ(s.layer(0).server(), s.server());
    EXPECT_EQ(s.layer(1).server(), s.server());
    EXPECT_EQ(indicesOf(s.layer(0)), (std::vector<int>{0, 1}));
    EXPECT_EQ(indicesOf(s.layer(1)), (std::vector<int>{2, 3, 4}));
    // The write goes to the new private server, so the curve keeps (5, 5).
    s.layer(1).vertex(0)[0] = T(50);
    EXPECT_EQ(coordinates(curve), (Points{{5, 5}, {6, 6}, {7, 7}}));
    EXPECT_EQ(coordinates(s), (Points{{1, 1}, {2, 2}, {50, 5}, {6, 6}, {7, 7}}));

    // An entry named twice becomes two vertices.
    Vertices<T> twice = makeVertices<T>({{8, 8}});
    // The second entry names the same server vertex as the first.
    twice.resize(2, false);
    s.appendLayer(twice);
    s.detach();
    // Detach gives each entry its own vertex: 5 + 2 = 7, with the new layer at 5 and 6.
    EXPECT_EQ(s.server()->size(), 7);
    EXPECT_EQ(indicesOf(s.layer(2)), (std::vector<int>{5, 6}));

    // A default list resized to one entry has an index but no server.
    Vertices<T> serverless;
    serverless.resize(1, false);
    expectError<UsageError>([&] { s.appendLayer(serverless); },
                            "void VertexStack<T>::insertLayer(int,const Vertices<T>&)",
                            "Layer has no vertex server");
    // With height 3, indices -1 and 4 are refused. The height checked below shows no refused call
    // added a layer.
    for (int index : {-1, 4})
        expectError<UsageError>([&] { s.insertLayer(index, twice); },
                                "void VertexStack<T>::insertLayer(int,const Vertices<T>&)",
                                "Layer index out of range");
    EXPECT_EQ(s.height(), 3);
}

TYPED_TEST(VertexStackTest, DetachOnlyWhenNeeded)
{
    using T = TypeParam;
    // 3 layers of 2 on a 6-vertex server. Removing layer 1 leaves layer 1 naming 4 and 5.
    VertexStack<T> s(2, 3, 2, 0, 0);
    s.removeLayer(1);
    VertexServer<T>* own = s.server();
    s.detach();
    // Consolidated and unshared: the unnamed vertices of the removed layer stay.
    EXPECT_EQ(s.server(), own);
    // The server is neither split nor shared, so detach keeps it, including vertices 2 and 3 that
    // no layer names.
    EXPECT_EQ(own->size(), 6);
    EXPECT_EQ(indicesOf(s.layer(1)), (std::vector<int>{4, 5}));

    fillStack(s);
    // The copy shares the server, so detaching the copy builds a new one holding only the 4 named
    // vertices.
    VertexStack<T> copy(s);
    EXPECT_EQ(copy.server(), own);
    copy.detach();
    EXPECT_NE(copy.server(), own);
    // 3 references: the copy and its two layers.
    EXPECT_EQ(copy.server()->refs(), 3);
    copy.layer(0).vertex(0)[0] = T(-1);
    EXPECT_EQ(coordinates(s)[0][0], 0);
    EXPECT_EQ(coordinates(copy)[0][0], -1);
    EXPECT_EQ(coordinates(copy).size(), 4u);
}

TYPED_TEST(VertexStackTest, CopyAndAssignment)
{
    using T = TypeParam;
    VertexStack<T> s(2, 2, 2, 0, 0);
    s.setName("stack");
    fillStack(s);
    const Curve<T> curve = makeCurve<T>({{9, 9}}, true);
    s.appendLayer(curve); // mixed: one layer on another server

    // The copy gets new layer objects on the same servers, including the curve layer's own server.
    const VertexStack<T> copy(s);
    // The name is not copied.
    EXPECT_EQ(copy.name(), "");
    EXPECT_EQ(copy.server(), s.server());
    ASSERT_EQ(copy.height(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(&copy.layer(i), &s.layer(i));
        EXPECT_EQ(copy.layer(i).server(), s.layer(i).server());
        EXPECT_EQ(indicesOf(copy.layer(i)), indicesOf(s.layer(i)));
    }
    std::unique_ptr<VertexStack<T>> clone(s.clone());
    EXPECT_EQ(coordinates(*clone), coordinates(s));

    VertexStack<T> target(3, 1, 1, 0, 0);
    // Assignment drops target's own server and layer and shares s's.
    target = s;
    EXPECT_EQ(target.server(), s.server());
    EXPECT_EQ(target.height(), 3);
    // Self-assignment must leave all 3 layers in place.
    target = target;
    EXPECT_EQ(target.height(), 3);

    // Through the shape assignment only another vertex stack is taken.
    Shape<T>& asShape = target;
    // Through Shape, assigning a curve throws std::bad_cast and leaves target's server and layers
    // as they were.
    EXPECT_THROW(asShape = curve, std::bad_cast);
    EXPECT_EQ(target.server(), s.server());
    EXPECT_EQ(target.height(), 3);
}

TYPED_TEST(VertexStackTest, AppendAndPrependStacks)
{
    using T = TypeParam;
    const VertexStack<T> ab = stackOf<T>({{{1, 0}}, {{2, 0}}});
    const VertexStack<T> c = stackOf<T>({{{3, 0}}});

    VertexStack<T> prepended(c);
    // ab's layers go before c's as new objects, not the ones in ab.
    prepended.prepend(ab);
    EXPECT_EQ(coordinates(prepended), (Points{{1, 0}, {2, 0}, {3, 0}}));
    EXPECT_NE(&prepended.layer(0), &ab.layer(0));
    VertexStack<T> appended(c);
    appended.append(ab);
    EXPECT_EQ(coordinates(appended), (Points{{3, 0}, {1, 0}, {2, 0}}));

    // A stack onto itself.
    appended.append(appended);
    // Appending a stack to itself repeats its three layers after them, so the walk is doubled.
    EXPECT_EQ(coordinates(appended), (Points{{3, 0}, {1, 0}, {2, 0}, {3, 0}, {1, 0}, {2, 0}}));
    // Prepending to itself puts a copy of all three layers in front.
    prepended.prepend(prepended);
    EXPECT_EQ(coordinates(prepended), (Points{{1, 0}, {2, 0}, {3, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

TYPED_TEST(VertexStackTest, LayerOrder)
{
    using T = TypeParam;
    VertexStack<T> s = stackOf<T>({{{2, 0}, {9, 9}}, {{2, 1}}, {{1, 2}}});
    const Vertices<T>* first = &s.layer(0);
    const Vertices<T>* second = &s.layer(1);
    const Vertices<T>* third = &s.layer(2);
    // Layers are ordered by the first coordinate of their first vertex: the layer starting at x 1
    // comes first, and the layer objects themselves move, so their addresses follow.
    s.sortLayers(0);
    EXPECT_EQ(&s.layer(0), third);
    EXPECT_EQ(&s.layer(1), second);
    EXPECT_EQ(&s.layer(2), first);
    // By the y of the first vertices, 0, 1 and 2, the layers come out in their original order
    // again.
    s.sortLayers(1);
    EXPECT_EQ(coordinates(s), (Points{{2, 0}, {9, 9}, {2, 1}, {1, 2}}));

    s.reverseLayers();
    EXPECT_EQ(coordinates(s), (Points{{1, 2}, {2, 1}, {2, 0}, {9, 9}}));
    s.reverseLayers();
    EXPECT_EQ(coordinates(s), (Points{{2, 0}, {9, 9}, {2, 1}, {1, 2}}));

    // An empty layer has no first vertex, so every axis is refused. Axes 2 and -1 also lie outside
    // dimension 2.
    s.appendLayer(Vertices<T>(2, 0, 0, 0));
    const Points before = coordinates(s);
    // A refused sort leaves the coordinates in their old order.
    for (int axis : {0, 2, -1})
        expectError<UsageError>([&] { s.sortLayers(axis); }, "void VertexStack<T>::sortLayers(int)",
                                "A layer has no first vertex with that coordinate");
    EXPECT_EQ(coordinates(s), before);

    // One layer of 3 vertices. With fewer than two layers the axis is never checked.
    VertexStack<T> one(2, 1, 3, 0, 0);
    one.sortLayers(5); // fewer than two layers: nothing to compare
    // Removing the only layer leaves the server's 3 vertices in place.
    one.removeLayer(0);
    EXPECT_EQ(one.height(), 0);
    EXPECT_EQ(one.server()->size(), 3);
    for (int index : {-1, 0})
        expectError<UsageError>([&] { one.removeLayer(index); },
                                "void VertexStack<T>::removeLayer(int)",
                                "Layer index out of range");
}

TYPED_TEST(VertexStackTest, ToVertices)
{
    using T = TypeParam;
    const VertexStack<T> s = stackOf<T>({{{1, 1}, {2, 2}}, {}, {{3, 3}, {4, 4}, {5, 5}}});
    // The stack is flattened in walk order, skipping the empty layer.
    const Vertices<T> flat = s.toVertices();
    EXPECT_EQ(flat.size(), 5);
    // The flat list's server has one reference, the list's own, so it shares nothing with s.
    EXPECT_EQ(flat.server()->refs(), 1);
    EXPECT_EQ(coordinates(flat), (Points{{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}));
    EXPECT_EQ(VertexStack<T>().toVertices().size(), 0);
}

TYPED_TEST(VertexStackTest, NearestVertexPositions)
{
    using T = TypeParam;
    const VertexStack<T> s = stackOf<T>({{{0, 0}}, {}, {{5, 4}, {0, 2}}});
    const VertexStack<T> other = stackOf<T>({{{5, 5}}, {{1, 0}, {0, 1}}});

    // The result has s's layer shape. Each vertex is replaced by the (layer, index) position in
    // other of its nearest vertex: (5, 4) is nearest (5, 5) at {0, 0}, and (0, 2) is nearest (0,
    // 1) at {1, 1}.
    const VertexStack<int> r = s.nearestVertexPositions(other);
    EXPECT_EQ(r.dimension(), 2);
    EXPECT_EQ(r.height(), 3);
    EXPECT_EQ(r.server()->size(), 3);
    // (1, 0) and (0, 1) are equally near the origin: the first in walk order wins.
    EXPECT_EQ(coordinates(r), (Points{{1, 0}, {0, 0}, {1, 1}}));
    // s's empty middle layer stays empty in the result.
    EXPECT_EQ(r.layer(1).size(), 0);

    // An empty first layer in other is passed over.
    const VertexStack<T> late = stackOf<T>({{}, {{7, 7}, {1, 1}}});
    // Against (7, 7) and (1, 1) in layer 1: for (5, 4), 2² + 3² = 13 beats 4² + 3² = 25, so it
    // maps to {1, 0}; the others map to {1, 1}.
    EXPECT_EQ(coordinates(s.nearestVertexPositions(late)), (Points{{1, 1}, {1, 0}, {1, 1}}));

    // A vertex of s with nothing in other to compare against is refused.
    expectError<SizeError>(
        [&] { s.nearestVertexPositions(VertexStack<T>()); },
        "VertexStack<int> VertexStack<T>::nearestVertexPositions(const VertexStack&) const",
        "The other stack has no vertex");
    // With no vertex in s there is nothing to search for, so two empty stacks give an empty
    // result.
    EXPECT_EQ(VertexStack<T>().nearestVertexPositions(VertexStack<T>()).size(), 0);
}

TYPED_TEST(VertexStackTest, Print)
{
    using T = TypeParam;
    // Dimension 2, 2 layers of 1 vertex, named "two".
    VertexStack<T> s(2, 2, 1, 0, 0);
    s.setName("two");
    std::ostringstream got;
    s.print("Title", got);
    std::ostringstream want;
    s.Shape<T>::print("Title", want);
    // print adds the height line after the shape's own text, then each layer's print with an empty
    // title.
    want << " Height: 2" << std::endl;
    s.layer(0).print("", want);
    s.layer(1).print("", want);
    EXPECT_EQ(got.str(), want.str());
}
