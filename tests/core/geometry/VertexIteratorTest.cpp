/*
 * Tests, for every type in GeometryTypes, how the read-only and writing handles walk a vertex
 * list. They visit the server vertices named by the list's index list in index-list order, giving
 * each one's position in the list and its server index. At the end the current vertex is null and
 * the server index is -1. Copies of a handle move independently. Writes through the writing handle
 * land in the shared server, so every list on that server sees them until one list detaches.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/VertexIterator.h"
#include "core/geometry/Vertices.h"
#include "tests/core/geometry/GeometryTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {

template <class T> class VertexIteratorTest : public ::testing::Test {
};
TYPED_TEST_SUITE(VertexIteratorTest, GeometryTypes);

// A list whose index list reads 5, 2, 9 on a server of ten one-dimensional vertices at 10 * i.
template <class T> Vertices<T> scattered()
{
    // The values are written into the server slots, so slot i holds 10 * i whatever the list later
    // names. Resizing and re-indexing then make list order (5, 2, 9) differ from server order.
    Vertices<T> list(1, 10, 0, 0);
    for (int i = 0; i < 10; ++i)
        list.server()->vertex(i)[0] = static_cast<T>(10 * i);
    list.resize(3, false);
    list.setIndex(0, 5);
    list.setIndex(1, 2);
    list.setIndex(2, 9);
    return list;
}

} // namespace

TYPED_TEST(VertexIteratorTest, VisitsTheIndexListInOrder)
{
    using T = TypeParam;
    Vertices<T> list = scattered<T>();
    // At list position p the handle returns the server vertex the index list names there. At p =
    // 1, for example, that is server slot 2, whose coordinate is 20.
    ConstVertexIterator<T> it(list);
    const std::vector<int> expected = {5, 2, 9};
    for (unsigned int p = 0; p < 3; ++p) {
        ASSERT_NE(*it, nullptr);
        EXPECT_EQ(*it, &list.server()->vertex(expected[p]));
        EXPECT_EQ(it.serverIndex(), expected[p]);
        ASSERT_EQ(it.position().getSize(), 1);
        EXPECT_EQ(it.position()[0], p);
        it++;
    }
    // Past the last entry the current vertex is null and the server index is -1. Further advances
    // of either form change nothing.
    EXPECT_EQ(*it, nullptr);
    EXPECT_EQ(it.serverIndex(), -1);
    it++;
    ++it;
    EXPECT_EQ(*it, nullptr);
    // reset starts the walk again at list position 0, which names server vertex 5.
    it.reset();
    EXPECT_EQ(*it, &list.server()->vertex(5));
    ++it; // both advance forms move by one vertex
    EXPECT_EQ(it.serverIndex(), 2);
}

TYPED_TEST(VertexIteratorTest, EmptyList)
{
    using T = TypeParam;
    Vertices<T> empty(2, 0, 0, 0);
    ConstVertexIterator<T> it(empty);
    // On an empty list the handle starts finished, yet its position still has one element, 0.
    EXPECT_EQ(*it, nullptr);
    ASSERT_EQ(it.position().getSize(), 1);
    EXPECT_EQ(it.position()[0], 0u);
    EXPECT_EQ(it.serverIndex(), -1);
    int visits = 0;
    for (VertexIterator<T> v(empty); *v; v++)
        ++visits;
    // A default-constructed list also yields no vertex to the writing handle.
    Vertices<T> unserved;
    for (VertexIterator<T> v(unserved); *v; v++)
        ++visits;
    EXPECT_EQ(visits, 0);
}

TYPED_TEST(VertexIteratorTest, CopiedHandlesMoveIndependently)
{
    using T = TypeParam;
    Vertices<T> list = scattered<T>();
    ConstVertexIterator<T> it(list);
    it++;
    // The copy starts where the source stands, list position 1, which names server vertex 2.
    ConstVertexIterator<T> copy(it);
    EXPECT_EQ(copy.serverIndex(), 2);
    copy++;
    EXPECT_EQ(copy.serverIndex(), 9);
    EXPECT_EQ(it.serverIndex(), 2);

    ConstVertexIterator<T> assigned(list);
    // Assignment takes the source's place, here server vertex 9, the last entry.
    assigned = copy;
    EXPECT_EQ(assigned.serverIndex(), 9);
    // Self-assignment through a reference must keep that place, because the next advance from 9 is
    // what finishes the walk.
    const ConstVertexIterator<T>& same = assigned;
    assigned = same;
    assigned++;
    EXPECT_EQ(*assigned, nullptr);
    EXPECT_EQ(copy.serverIndex(), 9);
}

TYPED_TEST(VertexIteratorTest, WritingHandleForwardsPositionAndServerIndex)
{
    using T = TypeParam;
    Vertices<T> list = scattered<T>();
    VertexIterator<T> v(list);
    v++;
    EXPECT_EQ(v.serverIndex(), 2);
    EXPECT_EQ(v.position()[0], 1u);
    (**v)[0] = T(-1);
    EXPECT_EQ(list.server()->vertex(2)[0], T(-1));
    v++;
    v++;
    EXPECT_EQ(v.serverIndex(), -1);
    v.reset();
    EXPECT_EQ(v.serverIndex(), 5);
}

TYPED_TEST(VertexIteratorTest, WritesReachEverySharerUntilDetached)
{
    using T = TypeParam;
    Vertices<T> shape = makeVertices<T>({{1, 2}, {3, 4}});
    // The copy shares shape's server, so the first doubling, (1, 2) to (2, 4), reaches it.
    Vertices<T> copy(shape);
    for (VertexIterator<T> v(shape); *v; v++)
        **v *= T(2);
    EXPECT_EQ(coordinates(copy), (Points{{2, 4}, {6, 8}}));

    // After detach, shape has vertices of its own. The second doubling, to (4, 8) and (12, 16),
    // leaves the copy at (2, 4) and (6, 8).
    shape.detach();
    for (VertexIterator<T> v(shape); *v; v++)
        **v *= T(2);
    EXPECT_EQ(coordinates(shape), (Points{{4, 8}, {12, 16}}));
    EXPECT_EQ(coordinates(copy), (Points{{2, 4}, {6, 8}}));
}

TYPED_TEST(VertexIteratorTest, ListsOnOneServerSeeTheirOwnVertices)
{
    using T = TypeParam;
    Vertices<T> all = scattered<T>();
    // part starts on all's server. After dropping entry 0 (server 5) and reversing, it names 9 and
    // 2.
    Vertices<T> part(all);
    part.removeVertex(0);
    part.reverse();
    EXPECT_EQ(coordinates(part), (Points{{90}, {20}}));
    for (VertexIterator<T> v(part); *v; v++)
        (**v)[0] += T(1);
    // Adding 1 through part changes server slots 9 and 2, seen by all as 91 and 21, while slot 5
    // stays at 50.
    EXPECT_EQ(coordinates(all), (Points{{50}, {21}, {91}}));
}
