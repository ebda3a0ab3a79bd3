/*
 * Checks Vertices<T>, a list of indices into a shared vertex server, once for each type in
 * GeometryTypes. Most tests build a list with listOf, edit, copy or print it, then compare the
 * indices, the coordinates, the server pointer, the server's size and its reference count. Edits
 * that only move indices must leave the server as it was. Adding a vertex takes a new server slot.
 * Copies share the server. Refused edits throw UsageError naming the method, and leave the list
 * unchanged.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/geometry/Vertices.h"
#include "tests/core/geometry/GeometryTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class VerticesTest : public ::testing::Test {
};
TYPED_TEST_SUITE(VerticesTest, GeometryTypes);

using Indices = std::vector<int>;

// A list with the given indices on a one-dimensional server of 20 vertices, vertex i at i.
template <class T> Vertices<T> listOf(const Indices& indices)
{
    Vertices<T> list(1, 20, 0, 0);
    for (int i = 0; i < 20; ++i)
        list.server()->vertex(i)[0] = static_cast<T>(i);
    // The resize passes false, so no new indices are made, and the loop below overwrites each
    // position. The server keeps all 20 vertices, and the tests below expect its size to stay 20.
    list.resize(static_cast<int>(indices.size()), false);
    for (int p = 0; p < list.size(); ++p)
        list.setIndex(p, indices[p]);
    return list;
}

// An edit of an index list and the list it leaves.
template <class T> struct EditCase {
    const char* name;
    Indices before;
    void (*edit)(Vertices<T>&);
    Indices after;
};

// Rules the cases pin down. shift(k) rotates left, so {4,5,6} by 1 gives {5,6,4}. A shift of 4 on
// three entries acts like 1, and -1 changes nothing. resize(n, true) counts up from the last
// entry, so {9,7} grows with 8, 9, 10, and an empty list starts at 0. resize(n, false) fills with
// 0. Ranges are inclusive, so removeVertices(1,2) drops two entries. keepVertices(2,1) keeps the
// whole list, while removeVertices(2,1) is refused in the next test.
template <class T> std::vector<EditCase<T>> editCases()
{
    return {
        {"shift by 1", {4, 5, 6}, [](Vertices<T>& v) { v.shift(1); }, {5, 6, 4}},
        {"shift by 2", {4, 5, 6}, [](Vertices<T>& v) { v.shift(2); }, {6, 4, 5}},
        {"shift by 0", {4, 5, 6}, [](Vertices<T>& v) { v.shift(0); }, {4, 5, 6}},
        {"shift by -1", {4, 5, 6}, [](Vertices<T>& v) { v.shift(-1); }, {4, 5, 6}},
        {"shift by the size", {4, 5, 6}, [](Vertices<T>& v) { v.shift(3); }, {4, 5, 6}},
        {"shift beyond the size", {4, 5, 6}, [](Vertices<T>& v) { v.shift(4); }, {5, 6, 4}},
        {"shift an empty list", {}, [](Vertices<T>& v) { v.shift(2); }, {}},
        {"resize with new indices",
         {7, 9},
         [](Vertices<T>& v) { v.resize(5, true); },
         {7, 9, 10, 11, 12}},
        {"resize an empty list", {}, [](Vertices<T>& v) { v.resize(5, true); }, {0, 1, 2, 3, 4}},
        {"new indices follow the last entry",
         {9, 7},
         [](Vertices<T>& v) { v.resize(5, true); },
         {9, 7, 8, 9, 10}},
        {"resize without new indices",
         {7, 9},
         [](Vertices<T>& v) { v.resize(5, false); },
         {7, 9, 0, 0, 0}},
        {"resize shorter", {7, 9}, [](Vertices<T>& v) { v.resize(1, true); }, {7}},
        {"remove 1 to 2", {4, 5, 6, 7}, [](Vertices<T>& v) { v.removeVertices(1, 2); }, {4, 7}},
        {"remove 2 to 2", {4, 5, 6, 7}, [](Vertices<T>& v) { v.removeVertices(2, 2); }, {4, 5, 7}},
        {"remove one", {4, 5, 6, 7}, [](Vertices<T>& v) { v.removeVertex(0); }, {5, 6, 7}},
        {"keep 1 to 2", {4, 5, 6, 7}, [](Vertices<T>& v) { v.keepVertices(1, 2); }, {5, 6}},
        {"keep 2 to 1", {4, 5, 6, 7}, [](Vertices<T>& v) { v.keepVertices(2, 1); }, {4, 5, 6, 7}},
        {"reverse", {4, 5, 6, 7}, [](Vertices<T>& v) { v.reverse(); }, {7, 6, 5, 4}},
        {"set an index", {4, 5}, [](Vertices<T>& v) { v.setIndex(1, 12); }, {4, 12}},
    };
}

} // namespace

TYPED_TEST(VerticesTest, IndexListEdits)
{
    using T = TypeParam;
    for (const EditCase<T>& c : editCases<T>()) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh list, so one edit cannot leak into the next.
        Vertices<T> list = listOf<T>(c.before);
        VertexServer<T>* server = list.server();
        c.edit(list);
        EXPECT_EQ(indicesOf(list), c.after);
        // Even when resize adds indices 10 to 12, an edit changes only the list's indices: the
        // server object and its 20 vertices stay the same.
        EXPECT_EQ(list.server(), server);
        EXPECT_EQ(server->size(), 20); // the store is untouched
    }
}

TYPED_TEST(VerticesTest, EditsOutsideTheListAreRefused)
{
    using T = TypeParam;
    Vertices<T> list = listOf<T>({4, 5, 6});
    const Vector<T> p = point<T>({1});
    const char* const range = "Position out of range";
    expectError<UsageError>([&] { list.removeVertex(3); }, "void Vertices<T>::removeVertex(int)",
                            range);
    expectError<UsageError>([&] { list.removeVertex(-1); }, "void Vertices<T>::removeVertex(int)",
                            range);
    expectError<UsageError>([&] { list.removeVertices(2, 1); },
                            "void Vertices<T>::removeVertices(int,int)", range);
    expectError<UsageError>([&] { list.removeVertices(1, 3); },
                            "void Vertices<T>::removeVertices(int,int)", range);
    expectError<UsageError>([&] { list.keepVertices(-1, 1); },
                            "void Vertices<T>::keepVertices(int,int)", range);
    expectError<UsageError>([&] { list.keepVertices(0, 3); },
                            "void Vertices<T>::keepVertices(int,int)", range);
    // insertVertex at position size() is accepted (see AddingVertices), so 4 is the first refused
    // position on a list of three.
    expectError<UsageError>([&] { list.insertVertex(4, p); },
                            "void Vertices<T>::insertVertex(int,const Vector<T>&)", range);
    expectError<UsageError>([&] { list.setIndex(3, 0); }, "void Vertices<T>::setIndex(int,int)",
                            range);
    expectError<UsageError>([&] { list.setIndex(0, -2); }, "void Vertices<T>::setIndex(int,int)",
                            "Negative server index");
    expectError<UsageError>([&] { list.resize(-1, true); }, "void Vertices<T>::resize(int,bool)",
                            "Negative size");
    // None of the refused calls above changed the list or its server.
    EXPECT_EQ(indicesOf(list), (Indices{4, 5, 6}));
    EXPECT_EQ(list.server()->size(), 20);

    // A default-constructed list has no server, so any add is refused and the list stays empty.
    Vertices<T> unserved;
    expectError<UsageError>([&] { unserved.appendVertex(p); },
                            "void Vertices<T>::appendVertex(const Vector<T>&)",
                            "Vertex list has no vertex server");
    expectError<UsageError>([&] { unserved.append(list); },
                            "void Vertices<T>::append(const Vertices&)",
                            "Vertex list has no vertex server");
    EXPECT_EQ(unserved.size(), 0);
}

TYPED_TEST(VerticesTest, SizedConstructor)
{
    using T = TypeParam;
    // Dimension 2 and 3 vertices: a new server of its own, referenced once, with the list holding
    // indices 0 to 2.
    Vertices<T> three(2, 3, 0, 0);
    EXPECT_EQ(indicesOf(three), (Indices{0, 1, 2}));
    EXPECT_EQ(three.server()->refs(), 1);
    EXPECT_EQ(three.dimension(), 2);
    EXPECT_EQ(three.type(), 6);
    EXPECT_FALSE(three.isLayered());

    // A size of zero still makes a server.
    Vertices<T> none(2, 0, 0, 0);
    ASSERT_NE(none.server(), nullptr);
    EXPECT_EQ(none.size(), 0);
}

TYPED_TEST(VerticesTest, CopiesShareTheServer)
{
    using T = TypeParam;
    Vertices<T> list = listOf<T>({3, 1});
    list.setName("named");
    Vertices<T> copy(list);
    EXPECT_EQ(copy.server(), list.server());
    // The count rises with each list on the server: list and copy make 2, and the assigned list
    // makes 3.
    EXPECT_EQ(list.server()->refs(), 2);
    EXPECT_EQ(indicesOf(copy), (Indices{3, 1}));
    // The name is not carried over by copy construction.
    EXPECT_EQ(copy.name(), "");

    Vertices<T> assigned = listOf<T>({0});
    assigned = list;
    EXPECT_EQ(assigned.server(), list.server());
    EXPECT_EQ(indicesOf(assigned), (Indices{3, 1}));
    EXPECT_EQ(list.server()->refs(), 3);

    Shape<T>* clone = list.clone();
    EXPECT_EQ(clone->server(), list.server());
    EXPECT_EQ(clone->size(), 2);
    delete clone;

    // Copying a list onto itself leaves the reference count at 3.
    list.copy(list);
    EXPECT_EQ(list.server()->refs(), 3);
}

TYPED_TEST(VerticesTest, CopyFromAnotherKindOfShapeFails)
{
    using T = TypeParam;
    Vertices<T> list = listOf<T>({3, 1});
    BareShape<T> stack;
    // copy() expects another Vertices. With a different shape it throws std::bad_cast before
    // changing indices or references.
    EXPECT_THROW(list.copy(stack), std::bad_cast);
    EXPECT_EQ(indicesOf(list), (Indices{3, 1}));
    EXPECT_EQ(list.server()->refs(), 1);
}

TYPED_TEST(VerticesTest, AddingVertices)
{
    using T = TypeParam;
    Vertices<T> list = listOf<T>({3, 1});
    list.appendVertex(point<T>({42}));
    // appendVertex writes the point into a new server slot. The server grows from 20 to 21
    // vertices, and its capacity then reads 40.
    EXPECT_EQ(indicesOf(list), (Indices{3, 1, 20})); // the server's next slot
    EXPECT_EQ(list.vertex(2)[0], T(42));
    EXPECT_EQ(list.server()->size(), 21);
    EXPECT_EQ(list.server()->capacity(), 40);

    list.prependVertex(point<T>({7}));
    list.insertVertex(1, point<T>({8}));
    list.insertVertex(list.size(), point<T>({9}));
    // Slots are handed out in call order (21, 22, 23), whatever the position in the list.
    EXPECT_EQ(indicesOf(list), (Indices{21, 22, 3, 1, 20, 23}));
    EXPECT_EQ(coordinates(list), (Points{{7}, {8}, {3}, {1}, {42}, {9}}));

    // A point of another size is stored with its own size.
    list.appendVertex(point<T>({1, 2, 3}));
    EXPECT_EQ(list.vertex(6).getSize(), 3);
}

TYPED_TEST(VerticesTest, AddingAVertexOfTheSameServerWhileItGrows)
{
    using T = TypeParam;
    Vertices<T> list = makeVertices<T>({{5, 6}, {7, 8}});
    // A growth of 1 fills the two-vertex table exactly, so the next append must enlarge it. The
    // append reads a vertex stored in that same table.
    list.server()->setGrowth(1);
    ASSERT_EQ(list.server()->capacity(), 2);
    list.appendVertex(list.vertex(0)); // the table is full: it grows before the copy
    EXPECT_EQ(coordinates(list), (Points{{5, 6}, {7, 8}, {5, 6}}));
    EXPECT_EQ(list.server()->capacity(), 3);
}

TYPED_TEST(VerticesTest, AppendingLists)
{
    using T = TypeParam;
    Vertices<T> list = listOf<T>({3, 1});
    Vertices<T> sharer(list);
    sharer.resize(1, false);
    sharer.setIndex(0, 5);
    // sharer uses list's server, so only its index 5 is appended and no coordinates are copied.
    list.append(sharer);
    EXPECT_EQ(indicesOf(list), (Indices{3, 1, 5}));
    EXPECT_EQ(list.server()->size(), 20);

    // Appending a list to itself doubles it: {3,1,5} becomes {3,1,5,3,1,5}.
    list.append(list);
    EXPECT_EQ(indicesOf(list), (Indices{3, 1, 5, 3, 1, 5}));

    Vertices<T> other = makeVertices<T>({{11}, {12}, {13}});
    Vertices<T> small = listOf<T>({2});
    // other has its own server, so its three points are copied into small's server at slots 20 to
    // 22.
    small.append(other);
    EXPECT_EQ(indicesOf(small), (Indices{2, 20, 21, 22}));
    EXPECT_EQ(small.server()->size(), 23);
    EXPECT_EQ(coordinates(small), (Points{{2}, {11}, {12}, {13}}));
    other.vertex(0)[0] = T(0);
    EXPECT_EQ(small.vertex(1)[0], T(11)); // coordinates were copied
}

TYPED_TEST(VerticesTest, Print)
{
    using T = TypeParam;
    Vertices<T> list(1, 5, 0, 0);
    for (int i = 0; i < 5; ++i)
        list.server()->vertex(i).setZeros();
    list.resize(2, false);
    list.setIndex(0, 4);
    list.setIndex(1, 0);
    std::ostringstream os;
    // Only the start and the end of the text are compared; the server dump between them is not
    // checked.
    list.print("", os);
    const std::string text = os.str();
    // rfind from position 0 returning 0 means the text starts with this prefix.
    EXPECT_EQ(text.rfind("Shape: \n Server:\n", 0), 0u);
    const std::string tail = " Size = 2\n Indexes = \n   4\n   0\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}
