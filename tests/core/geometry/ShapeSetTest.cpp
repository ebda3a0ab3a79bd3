/*
 * Typed tests check ShapeSet for every type in GeometryTypes. A ShapeSet is an ordered list of
 * shape pointers, each with a reference flag, plus a name. The two helpers read the pointers and
 * flags back by index, so each test can compare the whole list at once. The tests cover the empty
 * set, filtering by reference flag, removal of one pointer, and clear() deleting the listed
 * shapes, also through a copy. A last test checks the child set that every shape carries.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/geometry/ShapeSet.h"
#include "core/geometry/Vertices.h"
#include "tests/core/geometry/GeometryTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {

template <class T> class ShapeSetTest : public ::testing::Test {
};
TYPED_TEST_SUITE(ShapeSetTest, GeometryTypes);

// A vertex list that counts its destructions.
template <class T> class CountedShape : public Vertices<T> {
public:
    explicit CountedShape(int& deaths) : deaths_(deaths) {}
    // Bumps the caller's counter, so a test can show that clear() deleted each listed shape
    // exactly once.
    ~CountedShape() override { ++deaths_; }

private:
    // Held by reference, so the counter must outlive every CountedShape built on it.
    int& deaths_;
};

// Collects the stored pointers in index order, nullptr entries included, for whole-list
// comparison.
template <class T> std::vector<Shape<T>*> entries(const ShapeSet<T>& set)
{
    std::vector<Shape<T>*> result;
    for (int i = 0; i < set.size(); ++i)
        result.push_back(set.at(i));
    return result;
}

template <class T> std::vector<bool> flags(const ShapeSet<T>& set)
{
    std::vector<bool> result;
    for (int i = 0; i < set.size(); ++i)
        result.push_back(set.isReference(i));
    return result;
}

} // namespace

TYPED_TEST(ShapeSetTest, EmptySet)
{
    using T = TypeParam;
    ShapeSet<T> set;
    EXPECT_EQ(set.name(), "");
    EXPECT_EQ(set.size(), 0);
    // An empty set does not count as all references.
    EXPECT_FALSE(set.allReferences());
    EXPECT_EQ(set.references().size(), 0);
    set.clear();
    EXPECT_EQ(set.size(), 0);
}

TYPED_TEST(ShapeSetTest, EntriesAndReferences)
{
    using T = TypeParam;
    Vertices<T> a, b, c;
    ShapeSet<T> set;
    set.setName("stack 1");
    set.add(&a, true);
    set.add(nullptr, true); // an empty entry counts
    set.add(&b, false);
    set.add(&c, true);
    EXPECT_EQ(set.size(), 4);
    EXPECT_EQ(entries(set), (std::vector<Shape<T>*>{&a, nullptr, &b, &c}));
    EXPECT_EQ(flags(set), (std::vector<bool>{true, true, false, true}));
    EXPECT_FALSE(set.allReferences());

    // references() keeps only the flagged entries, in their order, and drops the name: from the
    // four entries it keeps &a, nullptr and &c.
    const ShapeSet<T> refs = set.references();
    EXPECT_EQ(refs.name(), "");
    EXPECT_EQ(entries(refs), (std::vector<Shape<T>*>{&a, nullptr, &c}));
    EXPECT_TRUE(refs.allReferences());

    ShapeSet<T> none;
    none.setName("none");
    none.add(&a, false);
    // With no flagged entry the result is empty and still unnamed.
    EXPECT_EQ(none.references().size(), 0);
    EXPECT_EQ(none.references().name(), "");
}

TYPED_TEST(ShapeSetTest, Remove)
{
    using T = TypeParam;
    Vertices<T> a, b, other;
    ShapeSet<T> set;
    set.add(&a, false);
    set.add(&b, true);
    set.add(&a, true);
    // Only the first matching entry goes: of (&a, false), (&b, true), (&a, true) the unflagged &a
    // is removed, leaving &b and the flagged &a.
    set.remove(&a);
    EXPECT_EQ(entries(set), (std::vector<Shape<T>*>{&b, &a}));
    EXPECT_EQ(flags(set), (std::vector<bool>{true, true}));
    // A pointer that is not in the set is ignored.
    set.remove(&other);
    EXPECT_EQ(set.size(), 2);
}

TYPED_TEST(ShapeSetTest, ClearDeletesTheListedShapes)
{
    using T = TypeParam;
    int deaths = 0;
    ShapeSet<T> set;
    set.setName("owned");
    set.add(new CountedShape<T>(deaths), true);
    set.add(nullptr, false);
    set.add(new CountedShape<T>(deaths), false);
    // Both non-null shapes are deleted whatever their flag, the nullptr entry is skipped, and the
    // name survives.
    set.clear();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(set.size(), 0);
    EXPECT_EQ(set.name(), "owned");

    // Refilled after a clear; a copy lists the same shapes, so clearing it deletes them.
    set.add(new CountedShape<T>(deaths), true);
    // The copy holds the same pointers, so after copy.clear() the original set still lists a
    // deleted shape.
    ShapeSet<T> copy(set);
    EXPECT_EQ(copy.name(), "owned");
    EXPECT_EQ(entries(copy), entries(set));
    copy.clear();
    EXPECT_EQ(deaths, 3);
}

TYPED_TEST(ShapeSetTest, EveryShapeHasAChildSet)
{
    using T = TypeParam;
    Vertices<T> shape, cap;
    EXPECT_FALSE(shape.hasChildren());
    shape.children().add(&cap, false);
    EXPECT_TRUE(shape.hasChildren());
    Vertices<T> copy(shape);
    EXPECT_FALSE(copy.hasChildren()); // child shapes are not copied
    // Removing the only child makes hasChildren() false again.
    shape.children().remove(&cap);
    EXPECT_FALSE(shape.hasChildren());
}
