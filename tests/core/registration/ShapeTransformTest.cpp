#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/geometry/ShapeSet.h"
#include "core/geometry/Vertices.h"
#include "core/registration/ShapeTransform.h"
#include "tests/core/geometry/GeometryTestSupport.h"
#include "tests/support/ProgressRecorder.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::ProgressRecorder;

namespace {

template <class T> class ShapeTransformBase : public ::testing::Test {
};
TYPED_TEST_SUITE(ShapeTransformBase, FloatGeometryTypes);

// Adds 10 to coordinate 0 and logs the visited vertices by their coordinate 1; a vertex whose
// coordinate 0 is negative counts as not invertible.
template <class T> class ShapeTransformShift : public ShapeTransform<T> {
public:
    void transform(Vector<T>& v) override
    {
        visited.push_back(static_cast<int>(v[1]));
        v[0] += T(10);
    }
    bool isInvertibleAt(const Vector<T>& p) override { return p[0] >= T(0); }
    std::vector<int> visited;
};

// A transform that keeps the base isInvertibleAt.
template <class T> class ShapeTransformIdentity : public ShapeTransform<T> {
public:
    void transform(Vector<T>&) override {}
};

// Three shapes: a (vertices 1, 2) with children {b (vertex 3), null}, b with child c (vertex
// 4, -1 in coordinate 0), and d (vertex 5), in a set {a, null, d}.
template <class T> struct ShapeTransformNest {
    Vertices<T> a = makeVertices<T>({{0, 1}, {0, 2}});
    Vertices<T> b = makeVertices<T>({{0, 3}});
    Vertices<T> c = makeVertices<T>({{-1, 4}});
    Vertices<T> d = makeVertices<T>({{-5, 5}});
    ShapeSet<T> set;
    ShapeTransformNest()
    {
        a.children().add(&b, false);
        a.children().add(nullptr, false);
        b.children().add(&c, false);
        set.add(&a, true);
        set.add(nullptr, false);
        set.add(&d, false);
    }
};

// A shift transform with a recorder attached.
template <class T> struct ShapeTransformWatched {
    ShapeTransformShift<T> shift;
    ProgressRecorder recorder;
    ShapeTransformWatched() { shift.attach(&recorder); }
};

const std::vector<std::string> shapeTransformNestEvents = {
    "started", // outer set
    "started", // a's children
    "started", // b's children
    "1/1",     "finished", "1/2", "2/2", "finished", "1/3", "2/3", "3/3", "finished"};

} // namespace

TYPED_TEST(ShapeTransformBase, AppliesVerticesThenChildrenDepthFirst)
{
    using T = TypeParam;
    ShapeTransformNest<T> nest;
    ShapeTransformWatched<T> watched;
    auto& [shift, recorder] = watched;
    shift.apply(nest.set);
    EXPECT_EQ(shift.visited, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(recorder.events, shapeTransformNestEvents);
    EXPECT_EQ(coordinates<T>(nest.a), (Points{{10, 1}, {10, 2}}));
    EXPECT_EQ(coordinates<T>(nest.c), (Points{{9, 4}}));
    EXPECT_EQ(coordinates<T>(nest.d), (Points{{5, 5}}));
}

TYPED_TEST(ShapeTransformBase, ShapeApplyNotifiesOnlyForChildSets)
{
    using T = TypeParam;
    ShapeTransformNest<T> nest;
    ShapeTransformWatched<T> watched;
    auto& [shift, recorder] = watched;
    // No child: no notification at all.
    shift.apply(nest.d);
    EXPECT_TRUE(recorder.events.empty());
    // b's child set holds c: one nested pass.
    shift.apply(nest.b);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "1/1", "finished"}));
    EXPECT_EQ(shift.visited, (std::vector<int>{5, 3, 4}));
}

TYPED_TEST(ShapeTransformBase, EmptySetStillAnnouncesItself)
{
    using T = TypeParam;
    ShapeSet<T> empty;
    ShapeTransformWatched<T> watched;
    auto& [shift, recorder] = watched;
    shift.apply(empty);
    EXPECT_EQ(shift.countNonInvertible(empty), 0);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"started", "finished", "started", "finished"}));
}

TYPED_TEST(ShapeTransformBase, CountsNonInvertibleVerticesWithTheSameNotifications)
{
    using T = TypeParam;
    ShapeTransformNest<T> nest;
    ShapeTransformWatched<T> watched;
    auto& [shift, recorder] = watched;
    // c and d are the vertices left of the origin; nothing moves.
    EXPECT_EQ(shift.countNonInvertible(nest.set), 2);
    EXPECT_EQ(recorder.events, shapeTransformNestEvents);
    EXPECT_TRUE(shift.visited.empty());
    EXPECT_EQ(shift.countNonInvertible(nest.a), 1);

    ShapeTransformIdentity<T> identity;
    EXPECT_EQ(identity.countNonInvertible(nest.set), 0);
    EXPECT_TRUE(identity.isInvertibleAt(point<T>({-1, -1})));
}
