/*
 * Checks the curve as a vertex list with an open or closed flag: construction and type codes,
 * copying, file sections, the edge order an edge cursor walks, relations between cursors, and the
 * closest point on the curve. Curves share a vertex server with the lists they are made from, so
 * several tests count server references. Edges come from ConcreteEdgeIterator, which reuses one
 * Edge object as it moves and names its ends by server index; endsOf and edgesOf turn those into
 * integer lists. ClosestPoint runs only for floating types, and the int test shows that it throws
 * only once a distance is needed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/geometry/Curve.h"
#include "core/geometry/Edge.h"
#include "tests/core/geometry/CurveTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class CurveTest : public ::testing::Test {
};
TYPED_TEST_SUITE(CurveTest, GeometryTypes);

template <class T> class FloatCurveTest : public ::testing::Test {
};
TYPED_TEST_SUITE(FloatCurveTest, FloatGeometryTypes);

// The (first, second) list positions of every edge, through the curve's own edge cursor.
template <class T> std::vector<std::vector<int>> edgesOf(const Curve<T>& c)
{
    // The walk ends when the cursor yields a null edge.
    std::vector<std::vector<int>> result;
    std::unique_ptr<ConcreteEdgeIterator<T>> e(c.edgeIterator());
    // **e is the current Edge pointer and ***e the edge itself, whose ends endsOf reads.
    for (; **e; (*e)++)
        result.push_back(endsOf(***e));
    return result;
}

} // namespace

TYPED_TEST(CurveTest, ConstructionAndFlag)
{
    using T = TypeParam;
    Curve<T> empty;
    EXPECT_FALSE(empty.isOpen());
    EXPECT_TRUE(empty.isClosed());
    // Type codes are 0 for closed and 1 for open, the same values a written section starts with.
    EXPECT_EQ(empty.type(), 0);
    EXPECT_EQ(empty.size(), 0);

    Curve<T> sized(3, 4, 0, 0, true);
    EXPECT_EQ(sized.size(), 4);
    EXPECT_EQ(sized.dimension(), 3);
    EXPECT_EQ(sized.type(), 1);
    // A fresh curve of four vertices uses server entries 0 to 3 in order.
    EXPECT_EQ(indicesOf(sized), (std::vector<int>{0, 1, 2, 3}));
    sized.setOpen(false);
    EXPECT_EQ(sized.type(), 0);

    // Any vertex list becomes a curve, sharing its server.
    const Vertices<T> list = makeVertices<T>({{1, 2}, {3, 4}});
    const Curve<T> fromList(list, true);
    EXPECT_EQ(fromList.server(), list.server());
    EXPECT_TRUE(fromList.isOpen());

    Curve<T> copy(fromList);
    EXPECT_EQ(copy.server(), list.server());
    EXPECT_TRUE(copy.isOpen());
    EXPECT_EQ(coordinates(copy), (Points{{1, 2}, {3, 4}}));

    std::unique_ptr<Curve<T>> clone(fromList.clone());
    EXPECT_EQ(clone->server(), list.server());
    EXPECT_TRUE(clone->isOpen());
    // Four references: list, fromList, copy and clone each hold the one server.
    EXPECT_EQ(list.server()->refs(), 4);
}

TYPED_TEST(CurveTest, CopyTakesOnlyCurves)
{
    using T = TypeParam;
    Curve<T> c = makeCurve<T>({{0, 0}, {1, 0}}, true);
    const Curve<T> other = makeCurve<T>({{5, 5}, {6, 6}, {7, 7}}, false);
    // Assignment takes the server, size and closed flag of other.
    c = other;
    EXPECT_EQ(c.server(), other.server());
    EXPECT_FALSE(c.isOpen());
    EXPECT_EQ(c.size(), 3);
    c = c;
    EXPECT_EQ(c.size(), 3);

    const Vertices<T> plain = makeVertices<T>({{9, 9}});
    VertexServer<T>* before = c.server();
    // Copying from a plain list throws std::bad_cast and leaves the server, size and flag of c
    // untouched.
    EXPECT_THROW(c.copy(plain), std::bad_cast);
    EXPECT_EQ(c.server(), before);
    EXPECT_EQ(c.size(), 3);
    EXPECT_FALSE(c.isOpen());
}

TYPED_TEST(CurveTest, FileSectionRoundTripAndFlag)
{
    using T = TypeParam;
    for (bool open : {true, false}) {
        const Curve<T> c = makeCurve<T>({{1, 2}, {3, 4}, {5, 7}}, open);
        std::stringstream ss;
        c.write(ss);
        // A section is the type code, the dimension 2 and the size 3 as # lines, then one row per
        // vertex.
        EXPECT_EQ(ss.str(), std::string("# ") + (open ? "1" : "0") + "\n# 2\n# 3\n1 2\n3 4\n5 7\n");
        Curve<T> back;
        EXPECT_EQ(back.read(ss), open ? 1 : 0);
        EXPECT_EQ(back.isOpen(), open);
        EXPECT_EQ(coordinates(back), (Points{{1, 2}, {3, 4}, {5, 7}}));
    }
    // Only code 1 is open.
    Curve<T> c(2, 0, 0, 0, true);
    std::istringstream other("# 6\n# 2\n# 1\n1 2\n");
    // Code 6 is returned as read but leaves the curve closed, replacing its open flag.
    EXPECT_EQ(c.read(other), 6);
    EXPECT_FALSE(c.isOpen());
    // A corrupt section leaves the curve and its flag.
    c.setOpen(true);
    std::istringstream bad("# 0\n# 2\n# 2\n1 2\n");
    // The header promises two vertices but one row follows, so read throws and c keeps its earlier
    // vertex and open flag.
    EXPECT_THROW(c.read(bad), FileFormatError);
    EXPECT_TRUE(c.isOpen());
    EXPECT_EQ(coordinates(c), (Points{{1, 2}}));
}

TYPED_TEST(CurveTest, EdgeOrder)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        int n;
        bool open;
        std::vector<std::vector<int>> edges;
    };
    // Below two vertices there is no edge; otherwise an open curve of n vertices has n - 1 edges
    // and a closed one n, the last joining n - 1 back to 0, so two closed vertices give both
    // directions.
    const std::vector<Case> cases = {
        {"empty open", 0, true, {}},
        {"empty closed", 0, false, {}},
        {"one vertex open", 1, true, {}},
        {"one vertex closed", 1, false, {}},
        {"two vertices open", 2, true, {{0, 1}}},
        {"two vertices closed", 2, false, {{0, 1}, {1, 0}}},
        {"four vertices open", 4, true, {{0, 1}, {1, 2}, {2, 3}}},
        {"four vertices closed", 4, false, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Curve<T> curve(2, c.n, 0, 0, c.open);
        EXPECT_EQ(edgesOf(curve), c.edges);
    }

    // The edges name the curve's own server entries, and one edge object serves the walk.
    Curve<T> curve(2, 5, 0, 0, false);
    curve.shift(2); // server indices 2 3 4 0 1
    typename Curve<T>::ConcreteEdgeIterator e(curve);
    // The first edge joins list positions 0 and 1, here server entries 2 and 3.
    Edge<T>* first = *e;
    EXPECT_EQ(first->server(), curve.server());
    // While the cursor stands on an edge the server has a second reference, released once the walk
    // ends.
    EXPECT_EQ(curve.server()->refs(), 2);
    EXPECT_EQ(endsOf(*first), (std::vector<int>{2, 3}));
    for (int k = 0; k < 4; ++k)
        e++;
    EXPECT_EQ(*e, first);
    EXPECT_EQ(e.position(), 4);
    // After four steps the same Edge object holds the closing edge, list positions 4 and 0, which
    // are server entries 1 and 2.
    EXPECT_EQ(endsOf(*first), (std::vector<int>{1, 2}));
    e++;
    EXPECT_EQ(*e, nullptr);
    EXPECT_EQ(curve.server()->refs(), 1);
    // reset starts the walk again at the first edge.
    e.reset();
    ASSERT_NE(*e, nullptr);
    EXPECT_EQ(endsOf(**e), (std::vector<int>{2, 3}));
}

TYPED_TEST(CurveTest, EdgeRelations)
{
    using T = TypeParam;
    const Curve<T> closed(2, 4, 0, 0, false);
    const Curve<T> open(2, 4, 0, 0, true);
    using It = typename Curve<T>::ConcreteEdgeIterator;
    // Returns a cursor moved p edges from the start of c.
    auto at = [](const Curve<T>& c, int p) {
        auto e = std::make_unique<It>(c);
        for (int k = 0; k < p; ++k)
            (*e)++;
        return e;
    };
    auto c0 = at(closed, 0), c1 = at(closed, 1), c2 = at(closed, 2), c3 = at(closed, 3);
    EXPECT_TRUE(*c0 == *at(closed, 0));
    EXPECT_TRUE(*c0 != *c1);
    // precedes and follows compare positions along one curve, so edge 1 does not precede edge 0.
    EXPECT_TRUE(c0->precedes(*c1));
    EXPECT_TRUE(c1->follows(*c0));
    EXPECT_FALSE(c1->precedes(*c0));
    EXPECT_TRUE(c3->precedes(*c0)); // the closing edge comes before edge 0
    EXPECT_TRUE(c0->follows(*c3));
    EXPECT_TRUE(c0->isAdjacent(*c3));
    // On the closed square edge 0 is adjacent to edge 3, but neither to the opposite edge 2 nor to
    // itself.
    EXPECT_FALSE(c0->isAdjacent(*c2));
    EXPECT_FALSE(c0->isAdjacent(*c0));

    auto o0 = at(open, 0), o2 = at(open, 2);
    // An open curve has no closing edge, so edge 2 neither precedes edge 0 nor is adjacent to it.
    EXPECT_FALSE(o2->precedes(*o0));
    EXPECT_FALSE(o0->isAdjacent(*o2));
    // Cursors on different curves are never equal, nor neighbours.
    EXPECT_FALSE(*o0 == *c0);
    EXPECT_TRUE(*o0 != *c0);
    EXPECT_FALSE(o0->precedes(*c1));
    EXPECT_FALSE(c1->follows(*o0));

    ConcreteEdgeIterator<T> none;
    // Comparing with a default cursor throws std::bad_cast.
    EXPECT_THROW((void)(*c0 == none), std::bad_cast);
    EXPECT_THROW((void)(*c0 != none), std::bad_cast);
}

TYPED_TEST(FloatCurveTest, ClosestPoint)
{
    using T = TypeParam;
    const Curve<T> square = makeCurve<T>({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, false);
    Vector<T> r;
    // The point below edge (0, 0)–(2, 0) projects to (1, 0); the one at height 1.5 is nearer the
    // top edge and projects to (1, 2).
    square.closestPoint(point<T>({1, -1}), r);
    EXPECT_EQ(valuesOf(r), (std::vector<double>{1, 0}));
    square.closestPoint(point<T>({1, 1.5}), r);
    EXPECT_EQ(valuesOf(r), (std::vector<double>{1, 2}));
    // From the centre all four edges are equally near: the first one gives the result.
    square.closestPoint(point<T>({1, 1}), r);
    EXPECT_EQ(valuesOf(r), (std::vector<double>{1, 0}));
    // The closing edge counts only for a closed curve.
    square.closestPoint(point<T>({-1, 1}), r);
    // (-1, 1) is 1 from the closing edge (0, 2)–(0, 0), whose nearest point is (0, 1).
    EXPECT_EQ(valuesOf(r), (std::vector<double>{0, 1}));
    const Curve<T> strip = makeCurve<T>({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true);
    strip.closestPoint(point<T>({-1, 1}), r);
    // Without the closing edge, (0, 0) on the first edge and (0, 2) on the last are both √2 away,
    // and the first edge wins the tie as at the centre.
    EXPECT_EQ(valuesOf(r), (std::vector<double>{0, 0}));

    // Without an edge the result is left alone.
    Vector<T> kept = point<T>({7, 7});
    // A one-vertex curve has no edge, so kept stays (7, 7).
    makeCurve<T>({{3, 3}}, false).closestPoint(point<T>({0, 0}), kept);
    EXPECT_EQ(valuesOf(kept), (std::vector<double>{7, 7}));

    // A three-dimensional point against a two-dimensional curve fails in Vector subtraction.
    expectError<SizeError>(
        [&] {
            square.closestPoint(point<T>({1, 1, 1}), r);
        },
        "Vector<T> Vector<T>::operator-(const Vector&) const", "Incompatible vector dimensions");
}

TEST(IntCurveTest, ClosestPointNeedsDistances)
{
    const Curve<int> c = makeCurve<int>({{0, 0}, {2, 0}}, true);
    Vector<int> r = point<int>({5, 5});
    // int has no distance, so closestPoint throws from Vector<int>::distance and r stays (5, 5).
    expectError<TypeError>(
        [&] {
            c.closestPoint(point<int>({1, 1}), r);
        },
        "int Vector<int>::distance(const Vector&) const", "Method not available for type 'int'");
    EXPECT_EQ(valuesOf(r), (std::vector<double>{5, 5}));
    // Without an edge nothing is measured.
    makeCurve<int>({{0, 0}}, true).closestPoint(point<int>({1, 1}), r);
    EXPECT_EQ(valuesOf(r), (std::vector<double>{5, 5}));
}
