/*
 * Checks how KDTree<T> places a shape's vertices in its slot arrays and which shapes it refuses,
 * run once per type in test::GeometryTypes. setShape only checks the shape; build fills getNodes
 * and getAxes with one entry per slot, and the expected layouts put the children of slot i at
 * slots 2i + 1 and 2i + 2. Queries answer from the last build until the next one. The tests
 * compare hand-worked layouts on a line, slot counts, split axes, the support's layout rule check
 * on random clouds, the vertex table, refused shapes and the reference count the tree holds on the
 * shape's server.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/fusion/KDTree.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/VertexStack.h"
#include "core/linalg/Matrix.h"
#include "tests/core/fusion/KDTreeTestSupport.h"
#include "tests/core/geometry/StackTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::kdtest;
using voxira::test::makeVertices;
using voxira::test::point;
using voxira::testing::throwsWith;

namespace {

// The fixture is empty; it exists only so that TYPED_TEST can run each test once per geometry
// type.
template <class T> class KDTreeBuild : public ::testing::Test {
};
TYPED_TEST_SUITE(KDTreeBuild, test::GeometryTypes);

// n three-dimensional points on the x axis at x = 0 to n - 1, stored in a scrambled order so
// that server indices and positions along the axis differ.
Points xAxisPoints(int n)
{
    Points points;
    // Vertex i gets x = (5i + 3) mod n. For n = 4 this gives 3, 0, 1, 2, so server vertex 0 sits
    // at x = 3. The x values are all distinct only when n shares no factor with 5, which holds for
    // every n in layouts().
    for (int i = 0; i < n; ++i)
        points.push_back({static_cast<double>((i * 5 + 3) % n), 0, 0});
    return points;
}

// One hand-worked tree for n points from xAxisPoints. Both vectors are as long as the slot array.
struct Layout {
    int n;
    std::vector<int> xs; // x of the vertex in each slot, -1 for empty
    // Expected split axis per slot. In these tables the root and every vertex with a child below
    // it get 0, and all other slots get 3.
    std::vector<int> axes;
};

const std::vector<Layout>& layouts()
{
    // Each root holds the element at index n / 2 of the sorted x values: for n = 4, sorted 0..3,
    // the root is x = 2. The lower half {0, 1} gives slot 1 the value x = 1, with x = 0 as its
    // lower child in slot 3.
    static const std::vector<Layout> l = {
        {1, {0, -1, -1}, {0, 3, 3}},
        {2, {1, 0, -1}, {0, 3, 3}},
        {3, {1, 0, 2, -1, -1, -1, -1}, {0, 3, 3, 3, 3, 3, 3}},
        {4, {2, 1, 3, 0, -1, -1, -1}, {0, 0, 3, 3, 3, 3, 3}},
        {7,
         {3, 1, 5, 0, 2, 4, 6, -1, -1, -1, -1, -1, -1, -1, -1},
         {0, 0, 0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {8,
         {4, 2, 6, 1, 3, 5, 7, 0, -1, -1, -1, -1, -1, -1, -1},
         {0, 0, 0, 0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
    };
    return l;
}

} // namespace

TYPED_TEST(KDTreeBuild, SmallLayoutsOnALine)
{
    using T = TypeParam;
    for (const Layout& expected : layouts()) {
        SCOPED_TRACE(expected.n);
        Vertices<T> list = makeVertices<T>(xAxisPoints(expected.n));
        KDTree<T> tree;
        tree.setShape(list);
        // setShape records the shape itself, not a copy, so getShape returns the address of the
        // local list.
        EXPECT_EQ(tree.getShape(), &list);
        tree.build();
        EXPECT_EQ(slotXs(tree, list), expected.xs);
        EXPECT_EQ(voxira::testing::elements(tree.getAxes()), expected.axes);
    }
}

TYPED_TEST(KDTreeBuild, SlotCounts)
{
    using T = TypeParam;
    // Each pair is (n, slots). The slot count is the smallest 2^m - 1 strictly greater than n: 3
    // gives 7 and 7 gives 15, so even a full tree gets one more empty level.
    const std::vector<std::pair<int, int>> counts = {{1, 3},  {2, 3},   {3, 7},   {6, 7},
                                                     {7, 15}, {14, 15}, {15, 31}, {30, 31}};
    for (auto [n, slots] : counts) {
        Vertices<T> list = makeVertices<T>(xAxisPoints(n));
        KDTree<T> tree;
        buildOn(tree, list);
        EXPECT_EQ(tree.getNodes().getSize(), slots) << n;
        EXPECT_EQ(tree.getAxes().getSize(), slots) << n;
    }
}

TYPED_TEST(KDTreeBuild, SplitsOnTheFirstWidestAxis)
{
    using T = TypeParam;
    struct Case {
        Points points;
        int axis;
    };
    const std::vector<Case> cases = {
        {{{0, 0, 0}, {5, 5, 1}}, 0}, // extents (5, 5, 1): tie to the lower axis
        {{{0, 0, 0}, {1, 5, 5}}, 1}, // extents (1, 5, 5)
        {{{0, 0, 10}, {9, 9, 0}}, 2},
        {{{2, 2, 2}, {2, 2, 2}, {2, 2, 2}}, 0}, // no extent at all
        // The root splits on y; its lower half is spread along x.
        {{{0, 0}, {9, 1}, {4, 2}, {5, 20}, {6, 30}, {7, 40}, {8, 50}}, 1},
    };
    for (const Case& c : cases) {
        Vertices<T> list = makeVertices<T>(c.points);
        KDTree<T> tree;
        buildOn(tree, list);
        EXPECT_EQ(tree.getAxes()[0], c.axis);
        EXPECT_TRUE(obeysLayout(tree, list));
    }
    // The last case's lower child holds (4, 2), the x median of (0, 0), (9, 1) and (4, 2), and
    // splits on x; the upper child holds (7, 40) and splits on y.
    Vertices<T> list = makeVertices<T>(cases.back().points);
    KDTree<T> tree;
    buildOn(tree, list);
    // The root splits on y (extent 50 against 9) and takes the y median (5, 20), whose x is 5.
    EXPECT_EQ(slotXs(tree, list)[0], 5);
    EXPECT_EQ(slotXs(tree, list)[1], 4);
    EXPECT_EQ(tree.getAxes()[1], 0);
    EXPECT_EQ(slotXs(tree, list)[2], 7);
    EXPECT_EQ(tree.getAxes()[2], 1);
}

TYPED_TEST(KDTreeBuild, RandomPointsKeepTheLayoutRules)
{
    using T = TypeParam;
    for (int n : {1, 2, 3, 5, 7, 8, 9, 31, 32, 1000}) {
        for (unsigned int seed : {1u, 2u}) {
            // Only one seed is used for the 1000-point cloud, which keeps the run short.
            if (n > 100 && seed > 1) continue;
            SCOPED_TRACE(::testing::Message() << n << " points, seed " << seed);
            for (const Points& points :
                 {randomPoints(n, 3, seed), gridPoints(n, 3, seed), randomPoints(n, 2, seed)}) {
                Vertices<T> list = makeVertices<T>(points);
                KDTree<T> tree;
                buildOn(tree, list);
                EXPECT_TRUE(obeysLayout(tree, list));
            }
        }
    }
}

TYPED_TEST(KDTreeBuild, VertexTable)
{
    using T = TypeParam;
    // The list names server vertices 2, 0 and 1 in that order.
    Vertices<T> list = makeVertices<T>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    // The table's rows follow this list order, not the server order.
    list.shift(2);
    KDTree<T> tree;
    tree.setShape(list);
    Matrix<T> table;
    tree.getVertexTable(table);
    // Before build the tree has indexed nothing, so the table has no rows even though a shape is
    // set.
    EXPECT_EQ(table.getRows(), 0); // nothing indexed yet

    tree.build();
    tree.getVertexTable(table);
    ASSERT_EQ(table.getRows(), 3);
    ASSERT_EQ(table.getCols(), 4);
    // Each row is the server index followed by that vertex's coordinates. Row 0 is server vertex 2
    // at (7, 8, 9) because the shifted list names it first.
    const std::vector<std::vector<int>> expected = {{2, 7, 8, 9}, {0, 1, 2, 3}, {1, 4, 5, 6}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(table(i, j), static_cast<T>(expected[i][j])) << i << ", " << j;
}

TYPED_TEST(KDTreeBuild, RefusedShapes)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        std::function<Shape<T>*()> make;
        std::string what;
    };
    Vertices<T> serverless;
    // Two indices with no server behind them, used for the "indices without a server" case.
    serverless.resize(2, true);
    const std::vector<Case> cases = {
        {"empty list", [] { return new Vertices<T>(3, 0, 0, 0); }, emptyShape},
        {"empty stack", [] { return new VertexStack<T>(); }, emptyShape},
        {"stack of two servers",
         [] {
             return new VertexStack<T>(test::stackOf<T>({{{0, 0, 0}}, {{1, 1, 1}}}));
         },
         severalServers},
        {"curve stack of two servers",
         [] {
             return new CurveStack<T>(test::stackOf<T>({{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}}),
                                      false);
         },
         severalServers},
        {"indices without a server", [&] { return new Vertices<T>(serverless); },
         "The shape has no coordinates"},
        {"server without coordinates", [] { return new Vertices<T>(0, 2, 0, 0); },
         "The shape has no coordinates"},
    };
    Vertices<T> good = makeVertices<T>({{0, 0, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Shape<T>> shape(c.make());
        KDTree<T> tree;
        tree.setShape(good);
        // The tree starts on a good shape so that each refusal can be seen to leave the earlier
        // shape in place.
        EXPECT_TRUE(throwsWith<UsageError>([&] { tree.setShape(*shape); }, setShapeWhere, c.what));
        EXPECT_EQ(tree.getShape(), &good);
    }
}

TYPED_TEST(KDTreeBuild, BuildChecksTheShapeAgain)
{
    using T = TypeParam;
    KDTree<T> tree;
    // build with no shape ever set throws before touching any state.
    EXPECT_TRUE(throwsWith<UsageError>([&] { tree.build(); }, buildWhere, "No shape was set"));

    // Emptied after setShape: the tree built before stays.
    Vertices<T> list = makeVertices<T>({{0, 0, 0}, {5, 0, 0}});
    buildOn(tree, list);
    list.resize(0, false);
    EXPECT_TRUE(throwsWith<UsageError>([&] { tree.build(); }, buildWhere, emptyShape));
    // The failed build kept the arrays of the first build, so (4, 0, 0) still finds (5, 0, 0).
    EXPECT_EQ(*tree.nearestVertex(point<T>({4, 0, 0})), point<T>({5, 0, 0}));

    VertexStack<T> stack = test::stackOf<T>({{{0, 0, 0}}});
    tree.setShape(stack);
    // The stack passed setShape with one server. A layer with its own server added afterwards is
    // caught only by build's second check.
    stack.appendLayer(makeVertices<T>({{1, 1, 1}}));
    EXPECT_TRUE(throwsWith<UsageError>([&] { tree.build(); }, buildWhere, severalServers));
}

TYPED_TEST(KDTreeBuild, LayeredShapes)
{
    using T = TypeParam;
    // One server for all layers: every layer is indexed, in walk order.
    VertexStack<T> stack(3, 3, 2, 0, 0);
    test::fillStack(stack);
    KDTree<T> tree;
    buildOn(tree, stack);
    Matrix<T> table;
    tree.getVertexTable(table);
    ASSERT_EQ(table.getRows(), 6);
    // Column 1 is the first coordinate. Row i is expected to hold i, which shows the rows follow
    // the stack's walk across both layers.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(table(i, 1), static_cast<T>(i));
    EXPECT_EQ(*tree.nearestVertex(point<T>({5, 6, 7})), point<T>({5, 6, 7}));

    // Layers that share a server other than the stack's own, and empty layers without one.
    Vertices<T> source = makeVertices<T>({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    VertexStack<T> borrowed(3, 1, 4, 0, 0);
    borrowed.removeLayer(0);
    borrowed.appendLayer(Vertices<T>());
    borrowed.appendLayer(source);
    borrowed.appendLayer(Vertices<T>());
    // The layers borrow source's server and not the stack's own, so the tree must index the
    // layers' server.
    ASSERT_NE(borrowed.server(), source.server());
    buildOn(tree, borrowed);
    const Vector<T>* nearest = tree.nearestVertex(point<T>({12, 0, 0}));
    // The pointer equals the source vertex's address, so the tree answers with the server's own
    // vectors and not copies.
    EXPECT_EQ(nearest, &source.vertex(1));
}

TYPED_TEST(KDTreeBuild, HoldsTheServerUntilRebuiltElsewhere)
{
    using T = TypeParam;
    Vertices<T> a = makeVertices<T>({{0, 0}, {1, 1}});
    Vertices<T> b = makeVertices<T>({{5, 5}});
    {
        KDTree<T> tree;
        tree.setShape(a);
        EXPECT_EQ(a.server()->refs(), 1); // setShape builds nothing
        tree.build();
        // Only build takes a reference on the server, and a second build of the same shape does
        // not add another.
        EXPECT_EQ(a.server()->refs(), 2);
        tree.build();
        EXPECT_EQ(a.server()->refs(), 2);

        // Another shape: the old arrays answer until the next build.
        tree.setShape(b);
        // After setShape(b) the tree still answers from a, so (1, 1) is returned for a query at
        // (5, 5).
        EXPECT_EQ(*tree.nearestVertex(point<T>({5, 5})), point<T>({1, 1}));
        tree.build();
        // Rebuilding on b drops the reference on a's server and takes one on b's.
        EXPECT_EQ(a.server()->refs(), 1);
        EXPECT_EQ(b.server()->refs(), 2);
        EXPECT_EQ(*tree.nearestVertex(point<T>({0, 0})), point<T>({5, 5}));
    }
    // Destroying the tree releases the last reference it held.
    EXPECT_EQ(b.server()->refs(), 1);
}
