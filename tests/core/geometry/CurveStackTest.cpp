/*
 * Checks the curve stack as a vertex stack whose layers are curves under one closure flag:
 * construction, conversion from plain vertex stacks, insertion, copying, file sections, detaching
 * and nearest-vertex lookup. Stacks are built through curvesOf with a flag, and flagsOf reads each
 * layer's own flag so the tests can compare the stack flag with its curves. Insertion and
 * assignment run a closure check and a curve-type check, and the failing calls shown leave the
 * stack as it was. Copies share the vertex server and hold new curve objects with the same
 * indices.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <typeinfo>
#include <vector>

#include "core/geometry/CurveStack.h"
#include "tests/core/geometry/CurveTestSupport.h"
#include "tests/core/geometry/StackTestSupport.h"
#include "tests/core/geometry/StreamTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class CurveStackTest : public ::testing::Test {
};
TYPED_TEST_SUITE(CurveStackTest, GeometryTypes);

const char* const kInsertWhere = "void CurveStack<T>::insert(...)";

// Each layer's own flag in order; getCurve throws std::bad_cast for a layer that is not a curve.
template <class T> std::vector<bool> flagsOf(const CurveStack<T>& s)
{
    std::vector<bool> flags;
    for (int i = 0; i < s.height(); ++i)
        flags.push_back(s.getCurve(i).isOpen());
    return flags;
}

} // namespace

TYPED_TEST(CurveStackTest, Construction)
{
    using T = TypeParam;
    // A default stack is closed with type code 2; an open stack has code 3.
    const CurveStack<T> empty;
    EXPECT_EQ(empty.height(), 0);
    EXPECT_FALSE(empty.isOpen());
    EXPECT_EQ(empty.type(), 2);

    const CurveStack<T> s(3, 4, 5, 0, 0, true);
    EXPECT_EQ(s.type(), 3);
    EXPECT_EQ(s.height(), 4);
    // Four curves of five vertices fill one server of 20 entries, with capacity and growth both
    // 20.
    EXPECT_EQ(s.server()->size(), 20);
    EXPECT_EQ(s.server()->capacity(), 20);
    EXPECT_EQ(s.server()->growth(), 20);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(typeid(s.layer(i)), typeid(Curve<T>));
        EXPECT_TRUE(s.getCurve(i).isOpen());
        EXPECT_EQ(s.getCurve(i).size(), 5);
        EXPECT_EQ(s.getCurve(i).server(), s.server());
    }
    // Curve i takes server entries 5i to 5i + 4, so position 2 of curve 3 is 3·5 + 2 = 17.
    EXPECT_EQ(s.getCurve(3).index(2), 17);
    EXPECT_EQ(&s.getFirstCurve(), &s.getCurve(0));
    EXPECT_EQ(&s.getLastCurve(), &s.getCurve(3));

    // From a plain vertex stack: its layers become curves with the given flag.
    VertexStack<T> plain(2, 2, 3, 0, 0);
    const CurveStack<T> converted(plain, true);
    EXPECT_EQ(converted.server(), plain.server());
    EXPECT_TRUE(converted.isOpen());
    EXPECT_EQ(flagsOf(converted), (std::vector<bool>{true, true}));
    // Curve 1 of the 2-by-3 plain stack holds entries 3, 4 and 5, on the server shared with the
    // plain stack.
    EXPECT_EQ(indicesOf(converted.getCurve(1)), (std::vector<int>{3, 4, 5}));
    // A curve stack converts the same way, its flags replaced.
    const CurveStack<T> closed(converted, false);
    EXPECT_EQ(flagsOf(closed), (std::vector<bool>{false, false}));

    CurveStack<T> none;
    // The unary + turns the captureless lambdas into function pointers so the braced list has one
    // element type.
    for (auto get : {+[](CurveStack<T>& c) { c.getFirstCurve(); },
                     +[](CurveStack<T>& c) { c.getLastCurve(); }})
        EXPECT_THROW(get(none), UsageError);
    expectError<UsageError>([&] { empty.getLastCurve(); },
                            "const Curve<T>& CurveStack<T>::getLastCurve() const",
                            "The curve stack is empty");
}

TYPED_TEST(CurveStackTest, InsertionChecksTheClosure)
{
    using T = TypeParam;
    CurveStack<T> s = curvesOf<T>({{{0, 0}, {1, 0}}}, false);
    const Curve<T> open = makeCurve<T>({{5, 5}, {6, 6}}, true);
    // A closed stack refuses an open curve at either end.
    expectError<TypeError>([&] { s.appendLayer(open); }, kInsertWhere, "Closure mismatch");
    expectError<TypeError>([&] { s.prependLayer(open); }, kInsertWhere, "Closure mismatch");
    // A plain vertex list is not a curve and fails with std::bad_cast rather than the closure
    // error.
    EXPECT_THROW(s.appendLayer(makeVertices<T>({{1, 1}})), std::bad_cast);
    expectError<UsageError>(
        [&] {
            // Index 2 is past the end of a stack of height 1; positions 0 to the height are valid,
            // and after the three refusals the height is still 1.
            s.insert(2, makeCurve<T>({{1, 1}}, false));
        },
        kInsertWhere, "Layer index out of range");
    EXPECT_EQ(s.height(), 1);

    const Curve<T> a = makeCurve<T>({{7, 7}}, false);
    const Curve<T> b = makeCurve<T>({{8, 8}}, false);
    s.insert(0, a);
    // Inserting at the height appends, so a ends up first and b last.
    s.insert(static_cast<unsigned int>(s.height()), b);
    EXPECT_EQ(coordinates(s), (Points{{7, 7}, {0, 0}, {1, 0}, {8, 8}}));
    // The stored curve is a new object on the inserted curve's server, so curves of one stack may
    // sit on different servers.
    EXPECT_EQ(s.getCurve(0).server(), a.server());
    EXPECT_NE(&s.getCurve(0), &a);

    // Into an empty stack: the stack takes the curve's server.
    CurveStack<T> fresh;
    fresh.insert(0, a);
    EXPECT_EQ(fresh.server(), a.server());

    // Whole stacks go through the same check.
    CurveStack<T> openStack = curvesOf<T>({{{1, 1}}}, true);
    // An open stack is refused whole; the closed two-curve stack goes in front, its first vertex
    // (3, 3) leading and the height growing from 3 to 5.
    EXPECT_THROW(s.append(openStack), TypeError);
    s.prepend(curvesOf<T>({{{3, 3}}, {{4, 4}}}, false));
    EXPECT_EQ(coordinates(s).front(), (std::vector<double>{3, 3}));
    EXPECT_EQ(s.height(), 5);
}

TYPED_TEST(CurveStackTest, CopiesShareTheServer)
{
    using T = TypeParam;
    CurveStack<T> s = curvesOf<T>({{{0, 0}, {1, 0}}, {{2, 2}}}, true);
    s.setName("contours");
    const CurveStack<T> copy(s);
    // The name is not copied, while the flag and the server are.
    EXPECT_EQ(copy.name(), "");
    EXPECT_TRUE(copy.isOpen());
    EXPECT_EQ(copy.server(), s.server());
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(&copy.getCurve(i), &s.getCurve(i));
        EXPECT_EQ(copy.getCurve(i).server(), s.getCurve(i).server());
        EXPECT_EQ(indicesOf(copy.getCurve(i)), indicesOf(s.getCurve(i)));
        EXPECT_EQ(typeid(copy.layer(i)), typeid(Curve<T>));
    }
    // clone keeps the open flag on every curve.
    std::unique_ptr<CurveStack<T>> clone(s.clone());
    EXPECT_EQ(flagsOf(*clone), (std::vector<bool>{true, true}));

    // A curve whose flag was changed by hand is copied as it is.
    s.getCurve(1).setOpen(false);
    CurveStack<T> target;
    target = s;
    // The stack flag is kept apart from the curve flags: target stays open while its curve 1 is
    // closed, both as in s.
    EXPECT_TRUE(target.isOpen());
    EXPECT_EQ(flagsOf(target), (std::vector<bool>{true, false}));

    // Only curve stacks are taken.
    VertexStack<T>& asStack = target;
    const VertexStack<T> plain(2, 1, 1, 0, 0);
    // Assigning a plain vertex stack through the base reference throws std::bad_cast and leaves
    // target at height 2.
    EXPECT_THROW(asStack = plain, std::bad_cast);
    EXPECT_EQ(target.height(), 2);

    // A plain layer placed through insertLayer is no curve: nothing that needs one changes.
    CurveStack<T> mixed = curvesOf<T>({{{0, 0}}}, false);
    mixed.insertLayer(1, makeVertices<T>({{5, 5}}));
    EXPECT_EQ(typeid(mixed.layer(1)), typeid(Vertices<T>));
    EXPECT_THROW(mixed.getCurve(1), std::bad_cast);
    // setOpen fails with std::bad_cast at the plain layer, and afterwards neither the stack flag
    // nor the flag of curve 0 has changed.
    EXPECT_THROW(mixed.setOpen(true), std::bad_cast);
    EXPECT_FALSE(mixed.isOpen());
    EXPECT_FALSE(mixed.getCurve(0).isOpen());
    CurveStack<T> kept = curvesOf<T>({{{9, 9}}}, false);
    // Assigning from the mixed stack throws as well and leaves kept with its single vertex (9, 9).
    EXPECT_THROW(kept = mixed, std::bad_cast);
    EXPECT_EQ(coordinates(kept), (Points{{9, 9}}));
}

TYPED_TEST(CurveStackTest, FlagAndFileSection)
{
    using T = TypeParam;
    CurveStack<T> s = curvesOf<T>({{{0, 0}}, {{1, 1}}, {{2, 2}}}, false);
    s.setOpen(true);
    EXPECT_EQ(s.type(), 3);
    EXPECT_EQ(flagsOf(s), (std::vector<bool>{true, true, true}));

    const std::string text = written(s);
    // The written section opens with the open stack's type code, 3, and read returns that same
    // code.
    EXPECT_EQ(text.substr(0, 4), "# 3\n");
    CurveStack<T> back;
    std::istringstream is(text);
    EXPECT_EQ(back.read(is), 3);
    EXPECT_TRUE(back.isOpen());
    EXPECT_EQ(flagsOf(back), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(coordinates(back), coordinates(s));
    EXPECT_EQ(typeid(back.layer(2)), typeid(Curve<T>));

    // A section with type code 2 reads as closed, replacing the open flag c had before; its one
    // curve holds the single coordinate 4.
    std::istringstream closed("# 2\n# 1\n# 1\n\n\n# 1\n4\n");
    CurveStack<T> c = curvesOf<T>({}, true);
    EXPECT_EQ(c.read(closed), 2);
    EXPECT_FALSE(c.isOpen());
    EXPECT_EQ(flagsOf(c), (std::vector<bool>{false}));

    // A corrupt section changes neither the curves nor the flag.
    std::istringstream bad("# 3\n# 1\n# 1\n\n\n# 2\n4\n");
    // This section differs from the one above in its first and last header values; reading it
    // throws FileFormatError.
    EXPECT_THROW(c.read(bad), FileFormatError);
    EXPECT_FALSE(c.isOpen());
    EXPECT_EQ(coordinates(c), (Points{{4}}));
}

TYPED_TEST(CurveStackTest, DetachKeepsTheCurves)
{
    using T = TypeParam;
    CurveStack<T> s = curvesOf<T>({{{0, 0}, {1, 0}}, {{2, 2}}}, true);
    // After detach the server holds just the three vertices of the two curves, and each curve
    // points at it with its flag unchanged.
    s.detach();
    EXPECT_EQ(s.server()->size(), 3);
    EXPECT_EQ(flagsOf(s), (std::vector<bool>{true, true}));
    EXPECT_EQ(s.getCurve(1).server(), s.server());
}

TYPED_TEST(CurveStackTest, NearestVertexPositions)
{
    using T = TypeParam;
    const CurveStack<T> s = curvesOf<T>({{{0, 0}, {4, 4}}, {{9, 9}}}, true);
    const VertexStack<T> other = stackOf<T>({{{5, 5}}, {{0, 1}}});
    // Each vertex of s becomes the (layer, position) of its nearest vertex in other: (0, 0) is 1
    // from (0, 1) in layer 1, giving (1, 0), while (4, 4) and (9, 9) are nearest to (5, 5) at
    // layer 0, position 0.
    const CurveStack<int> r = s.nearestVertexPositions(other);
    EXPECT_FALSE(r.isOpen());
    // The result is closed although s is open, holds pairs of dimension 2, and keeps the shape of
    // s: height 2, first curve of 2 vertices.
    EXPECT_EQ(r.dimension(), 2);
    EXPECT_EQ(r.height(), 2);
    EXPECT_EQ(r.getCurve(0).size(), 2);
    EXPECT_EQ(flagsOf(r), (std::vector<bool>{false, false}));
    EXPECT_EQ(coordinates(r), (Points{{1, 0}, {0, 0}, {0, 0}}));
}
