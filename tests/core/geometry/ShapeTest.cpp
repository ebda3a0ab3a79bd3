/*
 * Typed tests exercise the Shape base through Vertices, a plain vertex list, for each type in
 * GeometryTypes. Separate suites cover cases that hold only for floating types or only for int.
 * They check the centre of gravity, how names and shared coordinate servers behave on copy, and
 * element-wise addition with its compatibility checks. They also cover scalar operations that
 * reach child shapes, per-axis scaling, matrix transforms, filling from a flat vector, norm
 * statistics, printing and the base iterator factories. Each expectError call names the exception
 * type, the signature of the throwing function and the message, so these strings must match the
 * code that throws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "core/geometry/Shape.h"
#include "core/geometry/VertexIterator.h"
#include "core/geometry/Vertices.h"
#include "core/linalg/Matrix.h"
#include "tests/core/geometry/GeometryTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class ShapeTest : public ::testing::Test {
};
TYPED_TEST_SUITE(ShapeTest, GeometryTypes);

template <class T> class FloatShapeTest : public ::testing::Test {
};
TYPED_TEST_SUITE(FloatShapeTest, FloatGeometryTypes);

// Also used for the -= failures below, which report the same signature as +=.
const char* const kAddWhere = "void Shape<T>::operator+=(const Shape&)";
const char* const kIncompatible = "Shapes are not compatible for addition";

// A vertex list that reports another type code, as a curve does.
template <class T> class OtherTypeVertices : public Vertices<T> {
public:
    using Vertices<T>::Vertices;
    // A differing type code alone is enough for += and -= to refuse the shape.
    int type() const override { return 1; }
};

} // namespace

TYPED_TEST(ShapeTest, DefaultPointSet)
{
    using T = TypeParam;
    Vertices<T> empty;
    EXPECT_EQ(empty.dimension(), 0);
    EXPECT_FALSE(empty.hasChildren());
    // cog() throws on a shape with no vertex, and center() reaches the same error through cog().
    expectError<SizeError>([&] { empty.cog(); }, "Vector<T> Shape<T>::cog() const", kNoVertex);
    expectError<SizeError>([&] { empty.center(); }, "Vector<T> Shape<T>::cog() const", kNoVertex);
    T mean = 5, max = 5;
    // With no vertex, both outputs are overwritten with zero rather than left at 5.
    empty.normStatistics(mean, max);
    EXPECT_EQ(mean, T(0));
    EXPECT_EQ(max, T(0));
}

TYPED_TEST(ShapeTest, CentreOfGravity)
{
    using T = TypeParam;
    Vertices<T> single = makeVertices<T>({{4, -2}});
    const Vector<T> c = single.cog();
    EXPECT_EQ(c[0], T(4));
    EXPECT_EQ(c[1], T(-2));
    // Moves the shape so that its cog is the origin, which puts a single vertex at (0, 0).
    single.center();
    EXPECT_EQ(coordinates(single), (Points{{0, 0}}));

    Vertices<T> two = makeVertices<T>({{1, 5}, {3, 2}});
    const Vector<T> g = two.cog();
    EXPECT_EQ(g[0], T(2));
    EXPECT_EQ(static_cast<double>(g[1]), isFloating<T> ? 3.5 : 3.0); // integer division for int
}

TYPED_TEST(ShapeTest, NamesAreNeverCopied)
{
    using T = TypeParam;
    Vertices<T> a = makeVertices<T>({{1, 2}});
    a.setName("ring");
    // Copy construction, copy assignment, assignment through the base and clone() all leave the
    // target's own name: empty on new objects, "kept" on b.
    Vertices<T> copy(a);
    EXPECT_EQ(copy.name(), "");
    Vertices<T> b = makeVertices<T>({{3, 4}});
    b.setName("kept");
    b = a;
    EXPECT_EQ(b.name(), "kept");
    Shape<T>& asShape = b;
    asShape = copy;
    EXPECT_EQ(b.name(), "kept");
    // clone() returns a heap object that the caller deletes.
    Shape<T>* clone = a.clone();
    EXPECT_EQ(clone->name(), "");
    delete clone;
}

TYPED_TEST(ShapeTest, SharedCoordinatesUntilDetached)
{
    using T = TypeParam;
    Vertices<T> original = makeVertices<T>({{1, 2}, {3, 4}});
    // The copy shares the coordinate server with original, so translating the copy moves original
    // too: (1, 2) + (10, 20) = (11, 22).
    Vertices<T> copy(original);
    copy.translate(point<T>({10, 20}));
    EXPECT_EQ(coordinates(original), (Points{{11, 22}, {13, 24}}));

    // detach() gives the copy coordinates of its own, so later changes no longer reach original.
    copy.detach();
    copy.translate(point<T>({1, 1}));
    EXPECT_EQ(coordinates(original), (Points{{11, 22}, {13, 24}}));
    EXPECT_EQ(coordinates(copy), (Points{{12, 23}, {14, 25}}));
}

TYPED_TEST(ShapeTest, AdditionAndSubtraction)
{
    using T = TypeParam;
    Vertices<T> a = makeVertices<T>({{1, 2}, {3, 4}});
    Vertices<T> b = makeVertices<T>({{10, 20}, {30, 40}});
    a += b;
    EXPECT_EQ(coordinates(a), (Points{{11, 22}, {33, 44}}));
    a -= b;
    EXPECT_EQ(coordinates(a), (Points{{1, 2}, {3, 4}}));
    const Shape<T>& self = a;
    // Adding a shape to itself doubles each coordinate, and subtracting it from itself then leaves
    // zeros.
    a += self;
    EXPECT_EQ(coordinates(a), (Points{{2, 4}, {6, 8}}));
    a -= self;
    EXPECT_EQ(coordinates(a), (Points{{0, 0}, {0, 0}}));
}

TYPED_TEST(ShapeTest, IncompatibleShapesAreRefused)
{
    using T = TypeParam;
    Vertices<T> a = makeVertices<T>({{1, 2}, {3, 4}});
    OtherTypeVertices<T> open(2, 2, 0, 0);
    // longer differs from a by vertex count, deeper by dimension and open by type code, and each
    // one is refused.
    Vertices<T> longer = makeVertices<T>({{1, 2}, {3, 4}, {5, 6}});
    Vertices<T> deeper = makeVertices<T>({{1, 2, 0}, {3, 4, 0}});
    for (Shape<T>* other : {static_cast<Shape<T>*>(&open), static_cast<Shape<T>*>(&longer),
                            static_cast<Shape<T>*>(&deeper)}) {
        expectError<UsageError>([&] { a += *other; }, kAddWhere, kIncompatible);
        expectError<UsageError>([&] { a -= *other; }, kAddWhere, kIncompatible);
    }
    // The refusal comes before any vertex of a changes.
    EXPECT_EQ(coordinates(a), (Points{{1, 2}, {3, 4}}));
}

TYPED_TEST(ShapeTest, VertexOfAnotherSizeStopsTheSum)
{
    using T = TypeParam;
    Vertices<T> a = makeVertices<T>({{1, 2}, {3, 4}, {5, 6}});
    Vertices<T> b = makeVertices<T>({{1, 1}});
    b.appendVertex(point<T>({1, 1, 1}));
    b.appendVertex(point<T>({1, 1}));
    // Addition goes pair by pair: (1, 2) + (1, 1) is applied, then the 3-coordinate vertex throws,
    // so a is left partly updated.
    expectError<SizeError>([&] { a += b; }, "void Vector<T>::operator+=(const Vector&)",
                           "Incompatible vector dimensions");
    EXPECT_EQ(coordinates(a), (Points{{2, 3}, {3, 4}, {5, 6}})); // the first pair was added
    expectError<SizeError>([&] { a -= b; }, "void Vector<T>::operator-=(const Vector&)",
                           "Incompatible vector dimensions");
    expectError<SizeError>(
        [&] {
            // translate runs the same vector check and fails on b's 3-coordinate vertex.
            b.translate(point<T>({1, 1}));
        },
        "void Vector<T>::operator+=(const Vector&)", "Incompatible vector dimensions");
}

TYPED_TEST(ShapeTest, ScalarOperationsAndChildren)
{
    using T = TypeParam;
    Vertices<T> mesh = makeVertices<T>({{4, 8}, {3, -3}});
    Vertices<T> cap = makeVertices<T>({{2, 6}});
    mesh.children().add(nullptr, false); // an empty entry has nothing to divide
    mesh.children().add(&cap, false);
    EXPECT_TRUE(mesh.hasChildren());

    // *= changes only the shape's own vertices, so cap keeps (2, 6).
    mesh *= T(2);
    EXPECT_EQ(coordinates(mesh), (Points{{8, 16}, {6, -6}}));
    EXPECT_EQ(coordinates(cap), (Points{{2, 6}}));

    // /= also divides the children: cap (2, 6) / 4 gives (0.5, 1.5) for floating types and (0, 1)
    // for int.
    mesh /= T(4);
    if constexpr (isFloating<T>) {
        EXPECT_EQ(coordinates(mesh), (Points{{2, 4}, {1.5, -1.5}}));
        EXPECT_EQ(coordinates(cap), (Points{{0.5, 1.5}}));
    } else { // truncation toward zero
        EXPECT_EQ(coordinates(mesh), (Points{{2, 4}, {1, -1}}));
        EXPECT_EQ(coordinates(cap), (Points{{0, 1}}));
    }
}

TYPED_TEST(ShapeTest, IntegerDivisionByZeroIsRefused)
{
    using T = TypeParam;
    Vertices<T> a = makeVertices<T>({{4, 8}});
    if constexpr (isFloating<T>) {
        // Floating division by zero is left to the type and gives infinity for 4 / 0.
        a /= T(0);
        EXPECT_TRUE(std::isinf(static_cast<double>(a.vertex(0)[0])));
    } else {
        // For int the zero divisor is refused before any vertex changes.
        expectError<MathError>([&] { a /= T(0); }, "void Shape<T>::operator/=(const T)",
                               "Division by zero");
        EXPECT_EQ(coordinates(a), (Points{{4, 8}}));
    }
}

TYPED_TEST(ShapeTest, Scale)
{
    using T = TypeParam;
    Vertices<T> a = makeVertices<T>({{1, 2}, {3, 4}});
    // One factor per coordinate: (1, 2) scaled by (2, 3) gives (2, 6).
    a.scale(point<T>({2, 3}));
    EXPECT_EQ(coordinates(a), (Points{{2, 6}, {6, 12}}));
    expectError<SizeError>(
        [&] {
            // Three factors for a 2-D shape throw, and nothing is scaled.
            a.scale(point<T>({1, 1, 1}));
        },
        "void Shape<T>::scale(const Vector<T>&)", "Incorrect number of scales");
    EXPECT_EQ(coordinates(a), (Points{{2, 6}, {6, 12}}));
    a.scale(T(2));
    EXPECT_EQ(coordinates(a), (Points{{4, 12}, {12, 24}}));

    // A vertex stored with fewer coordinates is scaled in those it has.
    a.appendVertex(point<T>({5}));
    a.scale(T(2));
    EXPECT_EQ(coordinates(a), (Points{{8, 24}, {24, 48}, {10}}));
}

TYPED_TEST(ShapeTest, Transform)
{
    using T = TypeParam;
    Vertices<T> a = makeVertices<T>({{1, 2}, {3, 4}});
    // The rows (0, -1) and (1, 0) map (x, y) to (-y, x), so (1, 2) becomes (-2, 1).
    Matrix<T> quarterTurn(2, 2);
    quarterTurn(0, 0) = 0;
    quarterTurn(0, 1) = -1;
    quarterTurn(1, 0) = 1;
    quarterTurn(1, 1) = 0;
    a.transform(quarterTurn);
    EXPECT_EQ(coordinates(a), (Points{{-2, 1}, {-4, 3}}));

    Matrix<T> wide(2, 3);
    wide.setZeros();
    // wide's dimensions do not fit a 2-vector, so the Matrix product throws and a keeps its
    // coordinates.
    expectError<SizeError>([&] { a.transform(wide); },
                           "Vector<T> Matrix<T>::operator*(const Vector<T>&)",
                           "Incompatible vector and matrix dimensions");
    EXPECT_EQ(coordinates(a), (Points{{-2, 1}, {-4, 3}}));
}

TYPED_TEST(ShapeTest, FromVector)
{
    using T = TypeParam;
    Vertices<T> a = makeVertices<T>({{0, 0}, {0, 0}});
    // Values are taken in order, two per vertex, so four values fill two 2-D vertices.
    a.fromVector(point<T>({1, 2, 3, 4}));
    EXPECT_EQ(coordinates(a), (Points{{1, 2}, {3, 4}}));
    // Both too few and too many values are refused, and the vertices stay as they were.
    for (const Vector<T>& wrong : {point<T>({1, 2, 3}), point<T>({1, 2, 3, 4, 5})})
        expectError<UsageError>([&] { a.fromVector(wrong); },
                                "void Shape<T>::fromVector(const Vector<T>&)",
                                "Size mismatch between this shape and the argument vector");
    EXPECT_EQ(coordinates(a), (Points{{1, 2}, {3, 4}}));
}

TYPED_TEST(FloatShapeTest, NormStatistics)
{
    using T = TypeParam;
    Vertices<T> a = makeVertices<T>({{3, 4}, {0, 0}, {0, 2}});
    T mean = 0, max = 0;
    a.normStatistics(mean, max);
    // The norms 5, 0 and 2 give a mean of 7/3 and a max of 5.
    EXPECT_NEAR(static_cast<double>(mean), 7.0 / 3, 1e-6);
    EXPECT_EQ(max, T(5));
}

TEST(IntShape, NormStatisticsIsRefused)
{
    Vertices<int> a = makeVertices<int>({{3, 4}});
    int mean = 7, max = 7;
    // Both outputs are zeroed before the first norm throws for int.
    expectError<TypeError>([&] { a.normStatistics(mean, max); }, "int Vector<int>::norm() const",
                           "Method not available for type 'int'");
    EXPECT_EQ(mean, 0);
    EXPECT_EQ(max, 0);
}

TYPED_TEST(ShapeTest, Print)
{
    using T = TypeParam;
    Vertices<T> none;
    std::ostringstream os;
    // Calls the base print directly; a shape with no server prints "(nil)".
    none.Shape<T>::print("", os);
    EXPECT_EQ(os.str(), "Shape: \n Server: (nil)\n");

    Vertices<T> ring(2, 0, 3, 1);
    ring.setName("ring");
    std::ostringstream named;
    ring.Shape<T>::print("Title", named);
    // The server address varies from run to run, so only the text before it and the later lines
    // are matched.
    EXPECT_EQ(named.str().rfind("Title\nShape: ring\n Server:\n  address  = ", 0), 0u);
    // The server lines show capacity 3, size 0 and growth 1, taken from the constructor arguments.
    EXPECT_NE(named.str().find("  capacity = 3\n  size     = 0\n  growth   = 1\n"),
              std::string::npos);
}

TYPED_TEST(ShapeTest, BaseFactoriesYieldNothing)
{
    using T = TypeParam;
    BareShape<T> bare;
    // BareShape's iterators point at nullptr from the start, with an empty position and server
    // index -1. Stepping, reset and clone stay there, and the caller deletes each iterator it
    // gets.
    ConcreteVertexIterator<T>* cursor = bare.vertexIterator();
    EXPECT_EQ(**cursor, nullptr);
    EXPECT_EQ(cursor->position().getSize(), 0);
    EXPECT_EQ(cursor->serverIndex(), -1);
    (*cursor)++;
    ++(*cursor);
    cursor->reset();
    EXPECT_EQ(**cursor, nullptr);
    ConcreteVertexIterator<T>* copy = cursor->clone();
    EXPECT_EQ(**copy, nullptr);
    delete copy;
    delete cursor;

    const BareShape<T>& constant = bare;
    ConcreteVertexIterator<T>* constCursor = constant.vertexIterator();
    EXPECT_EQ(**constCursor, nullptr);
    delete constCursor;

    for (ConcreteEdgeIterator<T>* edges : {bare.edgeIterator(), constant.edgeIterator()}) {
        EXPECT_EQ(**edges, nullptr);
        (*edges)++;
        edges->reset();
        EXPECT_EQ(**edges, nullptr);
        delete edges;
    }

    // Shape-generic operations see no vertex; a vertex list has no edges either.
    bare *= T(2);
    // A generic VertexIterator over the bare shape is exhausted at once.
    VertexIterator<T> v(bare);
    EXPECT_EQ(*v, nullptr);
    Vertices<T> list = makeVertices<T>({{1, 2}});
    ConcreteEdgeIterator<T>* listEdges = list.edgeIterator();
    EXPECT_EQ(**listEdges, nullptr);
    delete listEdges;
}
