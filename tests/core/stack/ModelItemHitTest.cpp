/*
 * Tests the hit queries of ModelItem: findVertex, findEdge, findInsertionIndex and
 * enclosesVertexOf. Each query has a table of cases giving a primitive, vertices, a query point
 * and a tolerance, with -1 for no hit. Every case builds a fresh Item that owns its Model, so the
 * item reads its primitive from a model that lives exactly as long as it does. Some cases use
 * coordinates large enough that squared distances or cross products would overflow 32-bit
 * integers.
 */
#include "core/stack/ModelItem.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/core/stack/DocumentTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {

// Closed as a polygon, its edges are numbered by their end vertex. Edge 1 runs from (0, 0) to (10,
// 0), edge 3 ends at (0, 10), and edge 0 is the closing edge from (0, 10) back to (0, 0).
const Pixels square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
// The vertices are collinear, so the point (10, 0) is a vertex shared by the two edges.
const Pixels line = {{0, 0}, {10, 0}, {20, 0}};

// An item of a model of the primitive; the model lives as long as the object.
struct Item {
    Model model;
    ModelItem item;
    Item(int primitive, const Pixels& points)
    {
        model.getProperties().setPrimitive(primitive);
        item.setModel(&model);
        item.setVertices(verticesOf(points));
    }
};

// expected is the returned index, or -1 when nothing is within the tolerance.
struct HitCase {
    const char* name;
    int primitive;
    Pixels vertices;
    int x;
    int y;
    int tolerance;
    int expected;
};

} // namespace

TEST(ModelItemHits, FindVertex)
{
    // A distance equal to the tolerance still hits. For example, (100003, 100004) is exactly 5
    // from (100000, 100000), and with tolerance 5 it finds index 0. In the third row, (7, 0) is
    // about 9.2 from (9, 9), 7 from (0, 0) and 3 from (10, 0), so index 2 is returned.
    const HitCase cases[] = {
        {"nearest within the tolerance", Primitive::Polypoint, {{0, 0}, {10, 0}}, 4, 0, 5, 0},
        {"equal distances give the lower index",
         Primitive::Polypoint,
         {{0, 0}, {10, 0}},
         5,
         0,
         5,
         0},
        {"the nearer of two later vertices",
         Primitive::Polygon,
         {{9, 9}, {0, 0}, {10, 0}},
         7,
         0,
         8,
         2},
        {"tolerance 0 hits the exact position", Primitive::Polyline, line, 10, 0, 0, 1},
        {"tolerance 0 misses one pixel off", Primitive::Polyline, line, 10, 1, 0, -1},
        {"nothing within", Primitive::Polypoint, {{0, 0}}, 4, 4, 5, -1},
        {"no vertex", Primitive::Polypoint, {}, 0, 0, 5, -1},
        {"far coordinates", Primitive::Polypoint, {{100000, 100000}}, 100003, 100004, 5, 0},
        // 65536 squared wraps to 0 in 32 bits.
        {"a vertex 65536 away", Primitive::Polypoint, {{65536, 0}}, 0, 0, 1, -1},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh item per case keeps cases from sharing vertices or primitives.
        const Item i(c.primitive, c.vertices);
        EXPECT_EQ(i.item.findVertex(xy(c.x, c.y), c.tolerance), c.expected);
    }
}

TEST(ModelItemHits, FindEdge)
{
    // Edges are tried in index order with the closing edge first, and the first one within the
    // tolerance wins. In the "first edge hit wins" row, (5, 1) is 1 from edge 1 but about 0.5 from
    // edge 2, and the answer is still 1. For a point set the method returns the first vertex
    // within the tolerance. A one-vertex polygon counts only its vertex, so (4, 4) is about 1.4
    // from (3, 3) and hits, while (6, 6) is about 4.2 away and misses.
    const HitCase cases[] = {
        {"near the first vertex: the closing edge first", Primitive::Polygon, square, 1, 1, 2, 0},
        {"first edge", Primitive::Polygon, square, 5, 1, 2, 1},
        {"second edge", Primitive::Polygon, square, 10, 5, 2, 2},
        {"third edge", Primitive::Polygon, square, 5, 11, 2, 3},
        {"closing edge", Primitive::Polygon, square, -1, 5, 2, 0},
        {"inside, away from the edges", Primitive::Polygon, square, 5, 5, 2, -1},
        {"ends count", Primitive::Polyline, line, 21, 1, 2, 2},
        {"a polyline has no closing edge", Primitive::Polyline, square, -1, 5, 2, -1},
        {"the first edge hit wins, not the nearest",
         Primitive::Polyline,
         {{0, 0}, {10, 0}, {0, 1}},
         5,
         1,
         2,
         1},
        {"a one-vertex polyline has no edge", Primitive::Polyline, {{3, 3}}, 3, 3, 2, -1},
        {"a one-vertex polygon at its vertex", Primitive::Polygon, {{3, 3}}, 4, 4, 2, 0},
        {"a one-vertex polygon missed", Primitive::Polygon, {{3, 3}}, 6, 6, 2, -1},
        {"points: the first within, not the nearest",
         Primitive::Polypoint,
         {{0, 0}, {3, 0}},
         2,
         0,
         3,
         0},
        {"points: none within", Primitive::Polypoint, {{0, 0}, {3, 0}}, 9, 9, 3, -1},
        {"unknown primitive", Primitive::Unknown, square, 5, 0, 2, -1},
        {"no vertex", Primitive::Polygon, {}, 0, 0, 2, -1},
        // The products of this edge exceed 32 bits.
        {"an edge 100 000 long", Primitive::Polyline, {{0, 0}, {100000, 0}}, 50000, 3, 5, 1},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Item i(c.primitive, c.vertices);
        EXPECT_EQ(i.item.findEdge(xy(c.x, c.y), c.tolerance), c.expected);
    }
}

TEST(ModelItemHits, FindInsertionIndex)
{
    // A point set always appends, so the answer is the vertex count whatever the position. For a
    // curve the answer is the end index of an edge whose interior lies within the tolerance, so
    // the new vertex goes between that edge's ends. Points at a vertex or beyond an end of a
    // polyline get -1. The middle of a polygon's closing edge gives 4, one past the last vertex.
    const HitCase cases[] = {
        {"points append", Primitive::Polypoint, {{0, 0}, {5, 5}}, 100, 100, 1, 2},
        {"first edge", Primitive::Polyline, line, 5, 1, 2, 1},
        {"second edge", Primitive::Polyline, line, 15, -1, 2, 2},
        {"a point at a vertex is interior to neither edge", Primitive::Polyline, line, 10, 0, 2,
         -1},
        {"ends do not count", Primitive::Polyline, line, 21, 0, 2, -1},
        {"the middle of the closing edge", Primitive::Polygon, square, 0, 5, 1, 4},
        {"no closing edge for a polyline", Primitive::Polyline, square, 0, 5, 1, -1},
        {"away from every edge", Primitive::Polygon, square, 5, 5, 1, -1},
        {"a curve without vertices", Primitive::Polygon, {}, 0, 0, 1, -1},
        {"an edge 100 000 long", Primitive::Polyline, {{0, 0}, {100000, 0}}, 50000, 3, 5, 1},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Item i(c.primitive, c.vertices);
        EXPECT_EQ(i.item.findInsertionIndex(xy(c.x, c.y), c.tolerance), c.expected);
    }
}

TEST(ModelItemHits, EnclosesVertexOf)
{
    // The slices are compared by address only and never list the items, because setSlice alone
    // does not add an item to a slice.
    StackSlice s1;
    StackSlice s2;
    struct Case {
        const char* name;
        int primitive;
        StackSlice* otherSlice;
        Pixels other;
        bool expected;
    };
    // The outer item is always the square on s1. A vertex on the boundary counts as enclosed, as
    // (10, 10) shows, and (-1, 5) lies just outside. The other item must be on the same, non-null
    // slice, and only a polygon can enclose.
    const Case cases[] = {
        {"a vertex inside", Primitive::Polygon, &s1, {{20, 20}, {5, 5}}, true},
        {"a vertex on a polygon vertex", Primitive::Polygon, &s1, {{10, 10}}, true},
        {"all outside", Primitive::Polygon, &s1, {{20, 20}, {-1, 5}}, false},
        {"another slice", Primitive::Polygon, &s2, {{5, 5}}, false},
        {"no slice", Primitive::Polygon, nullptr, {{5, 5}}, false},
        {"a polyline encloses nothing", Primitive::Polyline, &s1, {{5, 5}}, false},
        {"no vertex", Primitive::Polygon, &s1, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Item outer(c.primitive, square);
        outer.item.setSlice(&s1);
        Item inner(Primitive::Polypoint, c.other);
        inner.item.setSlice(c.otherSlice);
        EXPECT_EQ(outer.item.enclosesVertexOf(inner.item), c.expected);
    }
}
