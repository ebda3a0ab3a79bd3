#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/geometry/VertexServer.h"
#include "tests/core/geometry/GeometryTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class VertexServerTest : public ::testing::Test {
};
TYPED_TEST_SUITE(VertexServerTest, GeometryTypes);

const char* const kAppendWhere = "void VertexServer<T>::append(const VertexServer&)";

// A server built from four values, then sized step by step.
struct GrowthCase {
    const char* name;
    int dimension, size, capacity, growth;
    int capacityBuilt, growthBuilt;
    std::vector<std::pair<int, int>> sizeThenCapacity;
};

const std::vector<GrowthCase>& growthCases()
{
    static const std::vector<GrowthCase> cases = {
        {"empty, no growth step", 3, 0, 0, 0, 0, 0, {{1, 1}, {2, 2}, {3, 3}}},
        {"sized, growth from the size", 2, 4, 0, 0, 4, 4, {{5, 8}}},
        {"reserved slots", 2, 0, 20, 20, 20, 20, {{20, 20}, {21, 40}}},
        {"own growth step", 3, 4, 0, 7, 4, 7, {{5, 11}}},
        {"several steps at once", 2, 5, 0, 0, 5, 5, {{6, 10}, {11, 15}, {30, 30}, {31, 35}}},
        {"capacity below the size is raised", 2, 5, 3, 0, 5, 5, {{5, 5}}},
    };
    return cases;
}

template <class T> void setVertex(VertexServer<T>& s, int i, double x, double y)
{
    s.vertex(i)[0] = static_cast<T>(x);
    s.vertex(i)[1] = static_cast<T>(y);
}

} // namespace

TYPED_TEST(VertexServerTest, GrowthRules)
{
    using T = TypeParam;
    for (const GrowthCase& c : growthCases()) {
        SCOPED_TRACE(c.name);
        VertexServer<T> s(c.dimension, c.size, c.capacity, c.growth);
        EXPECT_EQ(s.dimension(), c.dimension);
        EXPECT_EQ(s.size(), c.size);
        EXPECT_EQ(s.capacity(), c.capacityBuilt);
        EXPECT_EQ(s.growth(), c.growthBuilt);
        EXPECT_EQ(s.refs(), 0);
        for (int i = 0; i < s.capacity(); ++i)
            EXPECT_EQ(s.vertex(i).getSize(), c.dimension);
        for (auto [size, capacity] : c.sizeThenCapacity) {
            s.setSize(size);
            EXPECT_EQ(s.size(), size);
            EXPECT_EQ(s.capacity(), capacity);
        }
        for (int i = 0; i < s.capacity(); ++i)
            EXPECT_EQ(s.vertex(i).getSize(), c.dimension);
    }
}

TYPED_TEST(VertexServerTest, GrowingKeepsVerticesInPlace)
{
    using T = TypeParam;
    VertexServer<T> s(2, 2, 0, 0);
    setVertex(s, 0, 1, 2);
    setVertex(s, 1, 3, 4);
    const Vector<T>* first = &s.vertex(0);
    s.setSize(9);
    EXPECT_EQ(&s.vertex(0), first);
    EXPECT_EQ(s.vertex(1)[1], T(4));
}

// Slots are made in blocks: growing slot by slot over many blocks moves none of them, and
// a slot resized by its user is a vector of its own, in the server and in its copies.
TYPED_TEST(VertexServerTest, SlotsStayInPlaceAndResizeOnTheirOwn)
{
    using T = TypeParam;
    VertexServer<T> s(2, 1, 0, 1);
    std::vector<const Vector<T>*> slots;
    for (int i = 0; i < 40; ++i) {
        s.setSize(i + 1);
        ASSERT_EQ(s.capacity(), i + 1);
        setVertex(s, i, i, i + 1);
        slots.push_back(&s.vertex(i));
        for (int k = 0; k <= i; ++k)
            ASSERT_EQ(&s.vertex(k), slots[k]);
    }
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(s.vertex(i).getSize(), 2);
        EXPECT_EQ(s.vertex(i)[1], T(i + 1));
    }

    s.vertex(5).setSize(3);
    s.vertex(5)[2] = T(7);
    EXPECT_EQ(s.vertex(4)[1], T(5));
    EXPECT_EQ(s.vertex(6)[0], T(6));
    const VertexServer<T> copy(s);
    ASSERT_EQ(copy.vertex(5).getSize(), 3);
    EXPECT_EQ(copy.vertex(5)[2], T(7));
    EXPECT_EQ(copy.vertex(39)[1], T(40));

    // Slots made again after a shrink have the dimension, whatever their user did before.
    s.vertex(39).setSize(5);
    s.setCapacity(30);
    s.setCapacity(40);
    EXPECT_EQ(s.vertex(39).getSize(), 2);
    EXPECT_EQ(&s.vertex(29), slots[29]);
    VertexServer<T> assigned(2, 0, 0, 0);
    assigned = copy;
    EXPECT_EQ(assigned.capacity(), 40);
    EXPECT_EQ(assigned.vertex(5).getSize(), 3);
}

// A new store is filled through one array; its slots are handed out later, over what was
// written, and a copy takes the coordinates of the slots not handed out as they lie.
TYPED_TEST(VertexServerTest, FillsANewStoreInPlace)
{
    using T = TypeParam;
    VertexServer<T> s(2, 5, 8, 0);
    T* const xy = s.freshCoordinates();
    ASSERT_NE(xy, nullptr);
    for (int i = 0; i < 5; ++i) {
        xy[2 * i] = T(i);
        xy[2 * i + 1] = T(10 * i);
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s.coordinatesOf(i)[0], T(i));
        EXPECT_EQ(s.coordinatesOf(i)[1], T(10 * i));
    }
    EXPECT_EQ(s.freshCoordinates(), xy); // reading the coordinates hands out no slot

    const VertexServer<T> copy(s);
    ASSERT_EQ(copy.capacity(), 8);
    EXPECT_EQ(copy.vertex(4).getSize(), 2);
    EXPECT_EQ(copy.vertex(4)[1], T(40));

    EXPECT_EQ(s.vertex(3)[1], T(30));
    EXPECT_EQ(s.freshCoordinates(), nullptr);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.coordinatesOf(i), s.vertex(i).getData());
    s.vertex(1).setSize(3);
    s.vertex(1)[2] = T(7);
    EXPECT_EQ(s.coordinatesOf(1), s.vertex(1).getData());
    EXPECT_EQ(s.coordinatesOf(1)[2], T(7));

    // A store whose vertices lie in more than one block is filled slot by slot.
    VertexServer<T> grown(2, 2, 0, 0);
    grown.setSize(5);
    EXPECT_EQ(grown.freshCoordinates(), nullptr);
    EXPECT_EQ(grown.coordinatesOf(4), grown.vertex(4).getData());
}

// Slots are handed out on first use, by const access too, in place: those handed out after
// the table grew, or again after a shrink, are vectors of the dimension like the others.
TYPED_TEST(VertexServerTest, SlotsHandedOutLateStayInPlace)
{
    using T = TypeParam;
    VertexServer<T> s(2, 6, 0, 1);
    const VertexServer<T>& view = s;
    const Vector<T>* const fifth = &view.vertex(4);
    const Vector<T>* const first = &s.vertex(0);
    EXPECT_EQ(&s.vertex(4), fifth);
    s.setSize(20);
    EXPECT_EQ(&s.vertex(0), first);
    EXPECT_EQ(&s.vertex(4), fifth);
    EXPECT_EQ(s.vertex(5).getSize(), 2);
    EXPECT_EQ(s.vertex(19).getSize(), 2);

    s.vertex(5).setSize(4);
    s.setCapacity(3);
    s.setCapacity(10);
    EXPECT_EQ(s.capacity(), 10);
    EXPECT_EQ(&s.vertex(0), first);
    EXPECT_EQ(s.vertex(5).getSize(), 2);
    EXPECT_EQ(s.vertex(9).getSize(), 2);

    // Shrinking over slots never handed out, then growing again.
    VertexServer<T> idle(3, 4, 0, 0);
    idle.setCapacity(1);
    idle.setCapacity(6);
    EXPECT_EQ(idle.vertex(5).getSize(), 3);
    EXPECT_EQ(idle.coordinatesOf(5), idle.vertex(5).getData());
}

TYPED_TEST(VertexServerTest, LoweringTheSizeKeepsTheSlots)
{
    using T = TypeParam;
    VertexServer<T> s(2, 4, 0, 0);
    for (int i = 0; i < 4; ++i)
        setVertex(s, i, i, 10 * i);
    s.setSize(2);
    EXPECT_EQ(s.capacity(), 4);
    s.setSize(4);
    EXPECT_EQ(s.vertex(2)[1], T(20));
    EXPECT_EQ(s.vertex(3)[0], T(3));
}

TYPED_TEST(VertexServerTest, SetCapacity)
{
    using T = TypeParam;
    VertexServer<T> s(2, 4, 8, 0);
    setVertex(s, 1, 5, 6);
    const Vector<T>* kept = &s.vertex(1);
    s.setCapacity(8);
    EXPECT_EQ(s.capacity(), 8);
    EXPECT_EQ(&s.vertex(1), kept);

    s.setCapacity(2);
    EXPECT_EQ(s.capacity(), 2);
    EXPECT_EQ(s.size(), 2);
    EXPECT_EQ(&s.vertex(1), kept);

    s.setCapacity(5);
    EXPECT_EQ(s.capacity(), 5);
    EXPECT_EQ(s.size(), 2);
    EXPECT_EQ(s.vertex(4).getSize(), 2);

    s.clear();
    EXPECT_EQ(s.capacity(), 0);
    EXPECT_EQ(s.size(), 0);
}

TYPED_TEST(VertexServerTest, Append)
{
    using T = TypeParam;
    VertexServer<T> s(2, 1, 0, 0);
    setVertex(s, 0, 1, 2);
    VertexServer<T> empty(2, 0, 0, 0);
    s.append(empty);
    EXPECT_EQ(s.size(), 1);
    EXPECT_EQ(s.capacity(), 1);

    VertexServer<T> other(2, 2, 0, 0);
    setVertex(other, 0, 3, 4);
    setVertex(other, 1, 5, 6);
    s.append(other);
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s.vertex(1)[0], T(3));
    EXPECT_EQ(s.vertex(2)[1], T(6));
    other.vertex(0)[0] = T(9);
    EXPECT_EQ(s.vertex(1)[0], T(3));
}

TYPED_TEST(VertexServerTest, AppendRefusals)
{
    using T = TypeParam;
    VertexServer<T> s(3, 2, 0, 0);
    VertexServer<T> flat(2, 2, 0, 0);
    expectError<ValueError>([&] { s.append(s); }, kAppendWhere, "Cannot append server to itself");
    expectError<ValueError>([&] { s.append(flat); }, kAppendWhere,
                            "Incompatible server space dimension");
    EXPECT_EQ(s.size(), 2);
    EXPECT_EQ(s.capacity(), 2);
}

TYPED_TEST(VertexServerTest, CopiesAreIndependent)
{
    using T = TypeParam;
    VertexServer<T>* s = (new VertexServer<T>(2, 2, 5, 3))->retain();
    setVertex(*s, 0, 1, 2);
    setVertex(*s, 4, 7, 8);
    VertexServer<T> copy(*s);
    EXPECT_EQ(copy.size(), 2);
    EXPECT_EQ(copy.capacity(), 5);
    EXPECT_EQ(copy.growth(), 3);
    EXPECT_EQ(copy.refs(), 0);
    EXPECT_EQ(copy.vertex(4)[1], T(8)); // every slot is copied, not only those in use
    s->vertex(0)[0] = T(9);
    EXPECT_EQ(copy.vertex(0)[0], T(1));

    // Assignment copies the contents but keeps the count of the clients holding the target.
    s->retain();
    VertexServer<T> source(3, 1, 0, 0);
    *s = source;
    EXPECT_EQ(s->refs(), 2);
    EXPECT_EQ(s->dimension(), 3);
    EXPECT_EQ(s->capacity(), 1);
    s->release();
    s->release();
}

TYPED_TEST(VertexServerTest, Release)
{
    using T = TypeParam;
    // A count of 0: release does nothing and the server must still be deleted.
    auto* idle = new VertexServer<T>(2, 1, 0, 0);
    idle->release();
    EXPECT_EQ(idle->refs(), 0);
    delete idle;

    // The last release deletes the server (the leak checker watches it).
    VertexServer<T>* held = (new VertexServer<T>(2, 1, 0, 0))->retain()->retain();
    held->release();
    EXPECT_EQ(held->refs(), 1);
    held->release();
}

TYPED_TEST(VertexServerTest, RefusesNegativeSizes)
{
    using T = TypeParam;
    expectError<ValueError>([] { VertexServer<T>(-1, 0, 0, 0); },
                            "VertexServer<T>::VertexServer(int,int,int,int)",
                            "Negative space dimension or size");
    expectError<ValueError>([] { VertexServer<T>(2, -3, 0, 0); },
                            "VertexServer<T>::VertexServer(int,int,int,int)",
                            "Negative space dimension or size");
    VertexServer<T> s(2, 2, 0, 0);
    expectError<ValueError>([&] { s.setSize(-1); }, "void VertexServer<T>::setSize(int)",
                            "Negative server size");
    expectError<ValueError>([&] { s.setCapacity(-1); }, "void VertexServer<T>::setCapacity(int)",
                            "Negative server capacity");
    EXPECT_EQ(s.size(), 2);
    EXPECT_EQ(s.capacity(), 2);
}

TEST(VertexServerPrint, EmptyServerWritesTheLabelledLines)
{
    VertexServer<double> s(3, 0, 4, 2);
    std::ostringstream os;
    s.print("Store", os);
    std::ostringstream address;
    address << static_cast<const void*>(&s);
    EXPECT_EQ(os.str(), "Store\n"
                        "  address  = " +
                            address.str() +
                            "\n"
                            "  refs     = 0\n"
                            "  space    = 3\n"
                            "  capacity = 4\n"
                            "  size     = 0\n"
                            "  growth   = 2\n");

    std::ostringstream untitled;
    s.print("", untitled);
    EXPECT_EQ(untitled.str().rfind("  address  = ", 0), 0u);
}

TEST(VertexServerPrint, OneLinePrefixPerVertexInUse)
{
    VertexServer<int> s(2, 2, 5, 0);
    s.vertex(0).setZeros();
    s.vertex(1).setZeros();
    std::ostringstream os;
    s.print("", os);
    const std::string text = os.str();
    // The coordinates go through C stdio (Vector<T>::print); the prefixes and line ends here.
    EXPECT_NE(text.find("  growth   = 2\n    0: \n    1: \n"), std::string::npos);
    EXPECT_EQ(text.find("    2: "), std::string::npos);
}
