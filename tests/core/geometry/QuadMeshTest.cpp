/*
 * Exercises QuadMesh construction, reading and writing of the stack section, caps, copying,
 * detaching and curve editing. Caps are separate QuadMesh objects kept in the mesh's child set,
 * and childrenAre checks that set against the cap pointers after each build, removal, copy or
 * edit. expectSameCurves compares two stacks with zero tolerance. QuadMeshTest runs over all
 * geometry types, and its constexpr branches handle int. QuadMeshCapTest uses only the
 * floating-point types, because int meshes refuse to build caps.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/geometry/QuadMesh.h"
#include "tests/core/geometry/QuadMeshTestSupport.h"
#include "tests/core/geometry/StreamTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class QuadMeshTest : public ::testing::Test {
};
TYPED_TEST_SUITE(QuadMeshTest, GeometryTypes);

template <class T> class QuadMeshCapTest : public ::testing::Test {
};
TYPED_TEST_SUITE(QuadMeshCapTest, FloatGeometryTypes);

// Whether the child set lists exactly these shapes, in order, none of them as a reference.
template <class T>
::testing::AssertionResult childrenAre(const QuadMesh<T>& mesh,
                                       const std::vector<const Shape<T>*>& shapes)
{
    // size() is compared as an int, so the list size is cast. A count mismatch is reported before
    // any entry is looked at.
    if (mesh.children().size() != static_cast<int>(shapes.size()))
        return ::testing::AssertionFailure() << mesh.children().size() << " children";
    for (int i = 0; i < mesh.children().size(); ++i)
        if (mesh.children().at(i) != shapes[i] || mesh.children().isReference(i))
            return ::testing::AssertionFailure() << "child " << i;
    return ::testing::AssertionSuccess();
}

// The same curves, vertex by vertex.
template <class T> void expectSameCurves(const CurveStack<T>& a, const CurveStack<T>& b)
{
    const std::vector<Points> pa = curvePoints(a);
    const std::vector<Points> pb = curvePoints(b);
    ASSERT_EQ(pa.size(), pb.size());
    for (std::size_t i = 0; i < pa.size(); ++i)
        expectNear(pa[i], pb[i], 0);
}

} // namespace

TYPED_TEST(QuadMeshTest, ConstructionAndType)
{
    using T = TypeParam;
    const QuadMesh<T> empty;
    EXPECT_EQ(empty.height(), 0);
    EXPECT_EQ(empty.getCurveSize(), 0);
    // An empty mesh reports type 4, the same as the closed mesh built from a stack below, while
    // the open mesh reports 5.
    EXPECT_EQ(empty.type(), 4);
    EXPECT_FALSE(empty.hasBeginCap() || empty.hasEndCap() || empty.hasVertexColors());

    const QuadMesh<T> open(3, 2, 5, 0, 0, true);
    EXPECT_EQ(open.type(), 5);
    EXPECT_EQ(open.getCurveSize(), 5);
    // Two curves of five vertices put 2 * 5 = 10 vertices on the server.
    EXPECT_EQ(open.server()->size(), 10);
    EXPECT_TRUE(open.getCurve(1).isOpen());

    // From a curve stack: its server and curves.
    const CurveStack<T> stack = curvesOf<T>({squareAt(0, 0, 1, 0), squareAt(0, 0, 2, 1)}, false);
    const QuadMesh<T> mesh(stack);
    // Building from a stack reuses the stack's server object, as the equal pointers show.
    EXPECT_EQ(mesh.server(), stack.server());
    EXPECT_EQ(mesh.height(), 2);
    EXPECT_EQ(mesh.getCurveSize(), 4);
    EXPECT_EQ(mesh.type(), 4);

    const CurveStack<T> uneven = curvesOf<T>({squareAt(0, 0, 1, 0), {{0, 0, 1}}}, false);
    // A stack mixing a four-vertex curve with a one-vertex curve is refused by the constructor.
    expectError<SizeError>([&] { QuadMesh<T> m(uneven); },
                           "QuadMesh<T>::QuadMesh(const Curvestack<T>&)",
                           "Curve size is not constant along the curve stack");
}

TYPED_TEST(QuadMeshTest, ReadsTheStackSection)
{
    using T = TypeParam;
    // read returns the leading number (5 here, 4 below), and the two curves hold one vertex and
    // two vertices.
    const std::string open = "# 5\n# 3\n# 2\n\n\n# 1\n1 2 3\n\n\n# 2\n4 5 6\n7 8 9\n";
    QuadMesh<T> mesh;
    std::istringstream is(open);
    EXPECT_EQ(mesh.read(is), 5);
    EXPECT_TRUE(mesh.isOpen());
    EXPECT_TRUE(mesh.getCurve(0).isOpen() && mesh.getCurve(1).isOpen());
    // Unequal curve sizes are accepted from a file.
    EXPECT_EQ(mesh.getCurve(1).size(), 2);
    // Writing the mesh back yields the input text exactly, so the format round-trips.
    EXPECT_EQ(written(mesh), open);

    std::istringstream closed("# 4\n# 3\n# 1\n\n\n# 1\n1 2 3\n");
    // Reading into the same mesh replaces its content, and the type-4 header gives a closed mesh.
    EXPECT_EQ(mesh.read(closed), 4);
    EXPECT_FALSE(mesh.isOpen() || mesh.getCurve(0).isOpen());
    EXPECT_EQ(mesh.type(), 4);
}

TYPED_TEST(QuadMeshCapTest, EndCapShrinksTheLastCurveTowardsItsCentre)
{
    using T = TypeParam;
    QuadMesh<T> mesh = threeSquares<T>();
    mesh.buildEndCap();
    ASSERT_TRUE(mesh.hasEndCap());
    EXPECT_FALSE(mesh.hasBeginCap());
    const QuadMesh<T>& cap = *mesh.getEndCap();
    // The cap has ten curves, and each keeps the four corners of the last square.
    EXPECT_EQ(cap.height(), 10);
    EXPECT_EQ(cap.getCurveSize(), 4);
    EXPECT_EQ(cap.dimension(), 3);
    EXPECT_FALSE(cap.isOpen());
    EXPECT_TRUE(childrenAre<T>(mesh, {&cap}));
    // All cap curves on one server of the cap's own.
    EXPECT_NE(cap.server(), mesh.server());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(cap.getCurve(i).server(), cap.server());

    // Curve i holds every corner p at c + (1 - 0.99 s) (p - c), s = 1 - sqrt((9 - i) / 9).
    const Points square = squareAt(1, 2, 1, 10);
    for (int i = 0; i < 10; ++i) {
        // For curve 5, s = 1 - sqrt(4 / 9) = 1/3 and f = 1 - 0.99 / 3 = 0.67, so corner (2, 3)
        // moves to x = 1.67. Curve 9 has s = 1 and f = 0.01, and curve 0 has f = 1, which is the
        // last mesh curve itself.
        const double f = 1 - 0.99 * (1 - std::sqrt((9.0 - i) / 9.0));
        Points want;
        for (const auto& p : square)
            want.push_back({1 + f * (p[0] - 1), 2 + f * (p[1] - 2), 10});
        SCOPED_TRACE(i);
        expectNear(coordinates(cap.getCurve(i)), want, closeTolerance<T>());
    }
    // The figures a reader checks: curve 5 at 0.67, the tip at 0.01.
    EXPECT_NEAR(static_cast<double>(cap.getCurve(5).vertex(2)[0]), 1.67, closeTolerance<T>());
    EXPECT_NEAR(static_cast<double>(cap.getCurve(9).vertex(2)[0]), 1.01, closeTolerance<T>());
}

TYPED_TEST(QuadMeshCapTest, BuildingAndRemovingCaps)
{
    using T = TypeParam;
    QuadMesh<T> mesh = threeSquares<T>();
    mesh.buildCaps();
    // The begin cap starts from the first mesh curve, at level 0.
    const QuadMesh<T>* begin = mesh.getBeginCap();
    ASSERT_TRUE(begin && mesh.hasEndCap());
    expectNear(coordinates(begin->getCurve(0)), squareAt(1, 2, 1, 0), 0);
    EXPECT_TRUE(childrenAre<T>(mesh, {begin, mesh.getEndCap()}));

    // Building again replaces the cap: one end cap listed, the new one.
    mesh.buildEndCap();
    // The begin cap pointer is unchanged. The end entry now holds the rebuilt cap instead of a
    // second end cap being added.
    EXPECT_TRUE(childrenAre<T>(mesh, {begin, mesh.getEndCap()}));
    mesh.removeBeginCap();
    EXPECT_FALSE(mesh.hasBeginCap());
    EXPECT_TRUE(childrenAre<T>(mesh, {mesh.getEndCap()}));
    mesh.removeCaps();
    // Calling removeCaps again with no caps left must be harmless.
    mesh.removeCaps();
    EXPECT_FALSE(mesh.hasEndCap());
    EXPECT_EQ(mesh.children().size(), 0);

    // One curve: both caps start from it.
    QuadMesh<T> single = meshOf<T>({squareAt(0, 0, 2, 3)}, false);
    single.buildCaps();
    expectNear(coordinates(single.getBeginCap()->getCurve(0)), squareAt(0, 0, 2, 3), 0);
    expectNear(coordinates(single.getEndCap()->getCurve(0)), squareAt(0, 0, 2, 3), 0);

    // An open mesh gets no cap; a mesh without curves is refused, open or not.
    QuadMesh<T> open(3, 2, 4, 0, 0, true);
    // An open mesh is skipped without any error.
    open.buildCaps();
    EXPECT_FALSE(open.hasBeginCap() || open.hasEndCap());
    QuadMesh<T> none(3, 0, 4, 0, 0, true);
    expectError<SizeError>([&] { none.buildBeginCap(); }, "void QuadMesh<T>::buildBeginCap()",
                           "This mesh contains no contour");
    expectError<SizeError>([&] { none.buildEndCap(); }, "void QuadMesh<T>::buildEndCap()",
                           "This mesh contains no contour");
}

TYPED_TEST(QuadMeshTest, ACapThatCannotBeFilledIsDropped)
{
    using T = TypeParam;
    // Curves without vertices have no centre of gravity; int meshes never get filled caps.
    QuadMesh<T> empty(3, 2, 0, 0, 0, false);
    const char* intWhere = "void QuadMesh<int>::buildCap(const Curve<int>&, QuadMesh&)";
    if constexpr (std::is_same_v<T, int>)
        expectError<TypeError>([&] { empty.buildEndCap(); }, intWhere,
                               "Method undefined for type 'int'");
    else
        expectError<SizeError>([&] { empty.buildEndCap(); }, "Vector<T> Shape<T>::cog() const",
                               "This shape contains no vertex");
    // Whichever error is thrown, no half-built cap remains in the mesh or in its child set.
    EXPECT_FALSE(empty.hasEndCap());
    EXPECT_EQ(empty.children().size(), 0);

    if constexpr (std::is_same_v<T, int>) {
        QuadMesh<T> mesh = threeSquares<T>();
        // With real contours an int mesh still throws TypeError, and neither cap is left behind.
        EXPECT_THROW(mesh.buildCaps(), TypeError);
        EXPECT_FALSE(mesh.hasBeginCap() || mesh.hasEndCap());
        EXPECT_EQ(mesh.children().size(), 0);
    }
}

TYPED_TEST(QuadMeshCapTest, CopiesCarryCapCopiesButNoColours)
{
    using T = TypeParam;
    QuadMesh<T> mesh = threeSquares<T>();
    mesh.buildCaps();
    // The colours are a separate int quad mesh of three curves of four vertices, the same layout
    // as threeSquares.
    mesh.setVertexColors(new QuadMesh<int>(3, 3, 4, 0, 0, false));

    auto expectCapCopies = [&](const QuadMesh<T>& copy) {
        ASSERT_TRUE(copy.hasBeginCap() && copy.hasEndCap());
        // The caps are deep copies: new objects carrying the same curves.
        EXPECT_NE(copy.getBeginCap(), mesh.getBeginCap());
        EXPECT_NE(copy.getEndCap(), mesh.getEndCap());
        expectSameCurves<T>(*copy.getBeginCap(), *mesh.getBeginCap());
        expectSameCurves<T>(*copy.getEndCap(), *mesh.getEndCap());
        EXPECT_TRUE(childrenAre<T>(copy, {copy.getBeginCap(), copy.getEndCap()}));
        expectSameCurves<T>(copy, mesh);
    };
    const QuadMesh<T> copy(mesh);
    expectCapCopies(copy);
    EXPECT_FALSE(copy.hasVertexColors());
    const std::unique_ptr<QuadMesh<T>> clone(mesh.clone());
    expectCapCopies(*clone);
    EXPECT_FALSE(clone->hasVertexColors());

    // Assignment replaces the caps and keeps the target's own colours.
    QuadMesh<T> target = meshOf<T>({squareAt(0, 0, 1, 0)}, false);
    target.buildEndCap();
    QuadMesh<int>* colors = new QuadMesh<int>(3, 1, 4, 0, 0, false);
    target.setVertexColors(colors);
    // Assignment copies curves and caps from the source, but the target keeps its own colour mesh
    // pointer.
    target = mesh;
    expectCapCopies(target);
    EXPECT_EQ(target.getVertexColors(), colors);

    // Assigning a mesh to itself, or one of its caps to it, loses nothing.
    QuadMesh<T>& self = target;
    // Self-assignment through a reference must keep both caps.
    target = self;
    expectCapCopies(target);
    // The tip is saved first, because the assignment replaces the cap it comes from.
    const Points tip = coordinates(target.getBeginCap()->getCurve(9));
    // Assigning from the mesh's own begin cap turns the mesh into that ten-curve cap, with no caps
    // of its own and the same tip.
    target = *target.getBeginCap();
    EXPECT_EQ(target.height(), 10);
    EXPECT_FALSE(target.hasBeginCap() || target.hasEndCap());
    expectNear(coordinates(target.getCurve(9)), tip, 0);
}

TYPED_TEST(QuadMeshCapTest, DetachGivesTheMeshAndItsCapsServersOfTheirOwn)
{
    using T = TypeParam;
    QuadMesh<T> mesh = threeSquares<T>();
    mesh.buildCaps();
    QuadMesh<T> copy(mesh);
    // Copy construction shares servers with the source, for the mesh and its caps alike.
    EXPECT_EQ(copy.server(), mesh.server());
    EXPECT_EQ(copy.getEndCap()->server(), mesh.getEndCap()->server());
    // detach gives the copy and both of its caps new servers while keeping their coordinates.
    copy.detach();
    EXPECT_NE(copy.server(), mesh.server());
    EXPECT_NE(copy.getBeginCap()->server(), mesh.getBeginCap()->server());
    EXPECT_NE(copy.getEndCap()->server(), mesh.getEndCap()->server());
    expectSameCurves<T>(*copy.getEndCap(), *mesh.getEndCap());
}

TYPED_TEST(QuadMeshCapTest, CurveEditingRemovesTheDisplacedCap)
{
    using T = TypeParam;
    const Curve<T> curve = makeCurve<T>(squareAt(0, 0, 3, 20), false);
    struct Case {
        const char* name;
        std::function<void(QuadMesh<T>&)> edit;
        int position;
        bool beginKept;
        bool endKept;
    };
    // Adding at the end drops the end cap, and adding at the start drops the begin cap. An inner
    // insert keeps both caps. Inserting at the height (3) behaves like append.
    const std::vector<Case> cases = {
        {"append", [&](QuadMesh<T>& m) { m.append(curve); }, 3, true, false},
        {"prepend", [&](QuadMesh<T>& m) { m.prepend(curve); }, 0, false, true},
        {"insert at 0", [&](QuadMesh<T>& m) { m.insert(0, curve); }, 0, false, true},
        {"insert at 1", [&](QuadMesh<T>& m) { m.insert(1, curve); }, 1, true, true},
        {"insert at the height", [&](QuadMesh<T>& m) { m.insert(3, curve); }, 3, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuadMesh<T> mesh = threeSquares<T>();
        mesh.buildCaps();
        c.edit(mesh);
        EXPECT_EQ(mesh.height(), 4);
        expectNear(coordinates(mesh.getCurve(c.position)), squareAt(0, 0, 3, 20), 0);
        EXPECT_EQ(mesh.hasBeginCap(), c.beginKept);
        EXPECT_EQ(mesh.hasEndCap(), c.endKept);
        EXPECT_EQ(mesh.children().size(), int(c.beginKept) + int(c.endKept));
    }
}

TYPED_TEST(QuadMeshTest, CurveEditingKeepsTheCurveSize)
{
    using T = TypeParam;
    const Curve<T> triangle = makeCurve<T>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, false);
    struct Case {
        const char* where;
        std::function<void(QuadMesh<T>&)> edit;
    };
    // Each where string is matched against the signature text in the thrown error, so it must stay
    // exactly as the method reports it.
    const std::vector<Case> cases = {
        {"void QuadMesh<T>::append(const Curve<T>&)", [&](QuadMesh<T>& m) { m.append(triangle); }},
        {"void QuadMesh<T>::insert(const unsigned int,const Curve<T>&)",
         [&](QuadMesh<T>& m) { m.insert(1, triangle); }},
        {"void QuadMesh<T>::prepend(const Curve<T>&)",
         [&](QuadMesh<T>& m) { m.prepend(triangle); }},
    };
    for (const Case& c : cases) {
        QuadMesh<T> mesh = threeSquares<T>();
        // A three-vertex curve against four-vertex squares is refused, and the height stays at 3.
        expectError<SizeError>([&] { c.edit(mesh); }, c.where, "Incompatible curve size");
        EXPECT_EQ(mesh.height(), 3);
    }

    // A mesh without curves takes a curve of any size, but only of its closure.
    QuadMesh<T> empty;
    // With no curves in the mesh, the first curve fixes the curve size, here at 3.
    empty.append(triangle);
    EXPECT_EQ(empty.getCurveSize(), 3);
    QuadMesh<T> none;
    const Curve<T> open = makeCurve<T>({{0, 0, 0}, {1, 0, 0}}, true);
    // A default mesh is closed, so an open curve fails in CurveStack insertion with a closure
    // mismatch.
    expectError<TypeError>([&] { none.append(open); }, "void CurveStack<T>::insert(...)",
                           "Closure mismatch");
    EXPECT_EQ(none.height(), 0);
}

TYPED_TEST(QuadMeshCapTest, ClosureErrorComesAfterTheCapRemoval)
{
    using T = TypeParam;
    QuadMesh<T> mesh = threeSquares<T>();
    mesh.buildCaps();
    const Curve<T> open = makeCurve<T>(squareAt(0, 0, 1, 0), true);
    // The end cap is removed before the closure check throws. The failed append therefore still
    // costs the end cap, while the begin cap and the height remain.
    expectError<TypeError>([&] { mesh.append(open); }, "void CurveStack<T>::insert(...)",
                           "Closure mismatch");
    EXPECT_EQ(mesh.height(), 3);
    EXPECT_TRUE(mesh.hasBeginCap());
    EXPECT_FALSE(mesh.hasEndCap());
}

TYPED_TEST(QuadMeshCapTest, MergeCapsRunsFromTipToTip)
{
    using T = TypeParam;
    QuadMesh<T> mesh = threeSquares<T>();
    mesh.buildCaps();
    const std::vector<Points> begin = curvePoints<T>(*mesh.getBeginCap());
    const std::vector<Points> end = curvePoints<T>(*mesh.getEndCap());
    const std::vector<Points> middle = curvePoints<T>(mesh);
    mesh.mergeCaps();
    EXPECT_FALSE(mesh.hasBeginCap() || mesh.hasEndCap());
    EXPECT_EQ(mesh.children().size(), 0);
    // Each cap contributes nine curves and the mesh contributes three: 9 + 3 + 9 = 21. Each cap's
    // curve 0 repeats a mesh end curve and is left out.
    ASSERT_EQ(mesh.height(), 21);
    // The begin cap's curves 9 to 1, the mesh, then the end cap's curves 1 to 9.
    for (int i = 0; i < 21; ++i) {
        SCOPED_TRACE(i);
        // Indices 0 to 8 take begin cap curves 9 down to 1, indices 9 to 11 take mesh curves 0 to
        // 2, and indices 12 to 20 take end cap curves 1 to 9.
        const Points& want = i < 9 ? begin[9 - i] : i < 12 ? middle[i - 9] : end[i - 11];
        expectNear(coordinates(mesh.getCurve(i)), want, 0);
        EXPECT_FALSE(mesh.getCurve(i).isOpen());
    }
}
