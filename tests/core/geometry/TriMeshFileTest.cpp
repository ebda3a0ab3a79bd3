/*
 * Typed tests pin down the TriMesh text format and its ASCII STL writer. A written mesh is a run
 * of "# n" headers: 8, which read() returns, then the dimension and the vertex count. Coordinate
 * lines follow, then a triangle count with three vertex numbers per triangle, then a normals flag.
 * A nonzero flag is followed by one normal per vertex, and a zero flag makes read compute them.
 * The tests cover round trips, lenient parsing, corrupt input that leaves the mesh unchanged,
 * write checks made before any output, and stream failures that become FileWriteError.
 */
#include <gtest/gtest.h>

#include <istream>
#include <list>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "core/geometry/TriMesh.h"
#include "tests/core/geometry/MeshTestSupport.h"
#include "tests/core/geometry/StreamTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class TriMeshFileTest : public ::testing::Test {
};
TYPED_TEST_SUITE(TriMeshFileTest, GeometryTypes);

template <class T> class FloatTriMeshFileTest : public ::testing::Test {
};
TYPED_TEST_SUITE(FloatTriMeshFileTest, FloatGeometryTypes);

const char* const kReadWhere = "int TriMesh<T>::read(istream&)";
const char* const kWriteWhere = "void TriMesh<T>::write(ostream&) const";
const char* const kStlWhere = "void TriMesh<T>::writeAsciiSTL(ostream&) const";
// Message from the cross product when a vector is not 3-D; both normal computation and STL facets
// can reach it.
const char* const kCross = "At least one vector have a size different from 3";

// The triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) with computed normals.
const char* const kOneTriangle = "# 8\n# 3\n# 3\n"
                                 "0 0 0 \n1 0 0 \n0 1 0 \n"
                                 "# 1\n0 1 2\n"
                                 "# 1\n0 0 1 \n0 0 1 \n0 0 1 \n";

template <class T> std::string stlOf(const TriMesh<T>& mesh)
{
    std::ostringstream os;
    mesh.writeAsciiSTL(os);
    return os.str();
}

// Reads the text into a fresh mesh and expects read() to return 8.
template <class T> TriMesh<T> readMesh(const std::string& text)
{
    TriMesh<T> mesh;
    std::istringstream is(text);
    EXPECT_EQ(mesh.read(is), 8);
    return mesh;
}

template <class T> Points normalsOf(const TriMesh<T>& mesh)
{
    Points result;
    for (int i = 0; i < mesh.nNormals(); ++i)
        result.push_back(valuesOf(mesh.normal(i)));
    return result;
}

// Collects each vertex's list of incident triangle numbers, in vertex order.
template <class T> std::vector<std::list<unsigned int>> listsOf(const TriMesh<T>& mesh)
{
    std::vector<std::list<unsigned int>> lists;
    for (int v = 0; v < mesh.size(); ++v)
        lists.push_back(mesh.incidentTriangles(v));
    return lists;
}

} // namespace

TYPED_TEST(TriMeshFileTest, WrittenLayout)
{
    using T = TypeParam;
    // An empty mesh still writes every header: dimension 0, no vertices, no triangles and a zero
    // normals flag.
    EXPECT_EQ(written(TriMesh<T>()), "# 8\n# 0\n# 0\n# 0\n# 0\n");
    const TriMesh<T> plain = makeMesh<T>(rightTriangle(), {{0, 1, 2}});
    EXPECT_EQ(written(plain), "# 8\n# 3\n# 3\n0 0 0 \n1 0 0 \n0 1 0 \n# 1\n0 1 2\n# 0\n");
    // Integers print without padding, and write does not reject a triangle such as 1 0 1 that
    // repeats a vertex.
    const TriMesh<T> wide = makeMesh<T>({{-12, 7}, {300000, 2}}, {{1, 0, 1}, {0, 0, 0}});
    EXPECT_EQ(written(wide), "# 8\n# 2\n# 2\n-12 7 \n300000 2 \n# 2\n1 0 1\n0 0 0\n# 0\n");
}

TYPED_TEST(FloatTriMeshFileTest, NormalsAndNumbers)
{
    using T = TypeParam;
    TriMesh<T> mesh = makeMesh<T>(rightTriangle(), {{0, 1, 2}});
    // After computeNormals the flag becomes 1, followed by one normal per vertex.
    mesh.computeNormals();
    EXPECT_EQ(written(mesh), kOneTriangle);

    // Six significant digits, float written as double.
    const TriMesh<T> thirds = makeMesh<T>({{1.0 / 3, -2.5, 1e-7}}, {});
    // 1/3 prints as 0.333333 and 1e-7 as 1e-07, with six significant digits.
    EXPECT_EQ(written(thirds), "# 8\n# 3\n# 1\n0.333333 -2.5 1e-07 \n# 0\n# 0\n");
    const TriMesh<T> back = readMesh<T>(written(thirds));
    T third = 0;
    // The expected value is parsed from the same text rather than taken as 1/3, because only six
    // digits survive the file.
    std::istringstream("0.333333") >> third;
    EXPECT_EQ(back.vertex(0)[0], third);
}

TYPED_TEST(FloatTriMeshFileTest, RoundTrip)
{
    using T = TypeParam;
    for (TriMesh<T> original : {tetrahedron<T>(), unitCube<T>()}) {
        original.computeNormals();
        TriMesh<T> mesh = makeMesh<T>({{5, 5, 5}}, {{0, 0, 0}});
        mesh.setName("kept");
        // Reading into an already filled mesh replaces all its content but keeps its name, and
        // leaves it the only user of its server.
        std::istringstream is(written(original));
        EXPECT_EQ(mesh.read(is), 8);
        EXPECT_EQ(mesh.name(), "kept");
        EXPECT_EQ(mesh.server()->refs(), 1);
        EXPECT_EQ(indicesOf(mesh), indicesOf(original));
        EXPECT_EQ(coordinates(mesh), coordinates(original));
        EXPECT_EQ(trianglesOf(mesh), trianglesOf(original));
        // Normals are compared with a tolerance because they pass through six-digit text.
        expectNear(normalsOf(mesh), normalsOf(original), 1e-5);
        EXPECT_EQ(listsOf(mesh), listsOf(original));
        EXPECT_EQ(written(mesh), written(original));
    }
}

TYPED_TEST(FloatTriMeshFileTest, ReadVariants)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        const char* text;
        Points normals;
    };
    const Points up(3, {0, 0, 1});
    // Every case must read to the same triangle, and only the normals differ. A zero flag
    // recomputes them; any nonzero flag reads one normal per vertex and normalises it, and a zero
    // normal stays zero. A single marker character before a count is accepted, and numbers may be
    // split across lines.
    const std::vector<Case> cases = {
        {"the written layout", kOneTriangle, up},
        {"normals computed when the file has none",
         "# 8\n# 3\n# 3\n0 0 0 \n1 0 0 \n0 1 0 \n# 1\n0 1 2\n# 0\n", up},
        {"any other flag reads normals, made unit",
         "# 8\n# 3\n# 3\n0 0 0\n1 0 0\n0 1 0\n# 1\n0 1 2\n# 7\n0 0 2\n0 0 0.5\n0 0 0\n",
         {{0, 0, 1}, {0, 0, 1}, {0, 0, 0}}},
        {"numbers spread over lines and markers of any kind",
         "#8 #3 #3 0 0 0 1 0 0 0 1 0 $1 0\n1\n\n2 %1 0 0 1 0 0 1 0 0 1", up},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TriMesh<T> mesh = readMesh<T>(c.text);
        EXPECT_EQ(coordinates(mesh), (Points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
        EXPECT_EQ(trianglesOf(const_cast<TriMesh<T>&>(mesh)), (TriangleList{{0, 1, 2}}));
        EXPECT_EQ(normalsOf(mesh), c.normals);
        // Each of the three vertices lists triangle 0 as incident.
        EXPECT_EQ(listsOf(mesh), (std::vector<std::list<unsigned int>>(3, {0})));
    }

    // Several triangles on one line, lists rebuilt ascending.
    const TriMesh<T> square =
        readMesh<T>("# 8\n# 3\n# 4\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n# 2\n0 1 2 0 2 3\n# 0\n");
    // Lists are rebuilt in ascending order: vertices 0 and 2 lie on both (0 1 2) and (0 2 3),
    // vertex 1 only on the first and vertex 3 only on the second.
    EXPECT_EQ(listsOf(square), (std::vector<std::list<unsigned int>>{{0, 1}, {0}, {0, 1}, {1}}));
}

TYPED_TEST(FloatTriMeshFileTest, CorruptSectionsLeaveTheMeshAlone)
{
    using T = TypeParam;
    const char* const header = "Cannot read shape header";
    const char* const tooLarge = "Shape header counts exceed the file contents";
    const char* const numbers = "Cannot read vertex numbers";
    const std::string vertices = "# 8\n# 3\n# 3\n0 0 0\n1 0 0\n0 1 0\n";
    struct Case {
        const char* name;
        std::string text;
        const char* what;
    };
    // When the input can be measured, header counts are checked against the remaining length
    // before reading, so short or huge counts fail as "exceed the file contents".
    const std::vector<Case> cases = {
        {"empty input", "", header},
        {"vertices missing", "# 8\n# 3\n# 5\n0 0 0\n", tooLarge},
        {"triangle count missing", vertices, header},
        {"negative triangle count", vertices + "# -1\n", "Negative count in shape header"},
        {"huge triangle count", vertices + "# 1000000000\n0 1 2\n# 0\n", tooLarge},
        {"triangles cut short", vertices + "# 2\n0 1 2\n", tooLarge},
        {"vertex number of no vertex", vertices + "# 1\n0 1 3\n# 0\n",
         "Vertex number beyond the vertex count"},
        {"huge vertex number", vertices + "# 1\n0 1 99999999999\n# 0\n",
         "Vertex number beyond the vertex count"},
        {"negative vertex number", vertices + "# 1\n0 -1 2\n# 0\n", numbers},
        {"fractional vertex number", vertices + "# 1\n0 1.5 2\n# 0\n", numbers},
        {"text for a vertex number", vertices + "# 1\n0 one 2\n# 0\n", numbers},
        {"normals flag missing", vertices + "# 1\n0 1 2\n", header},
        {"normals missing", vertices + "# 1\n0 1 2\n# 1\n0 0 1\n", tooLarge},
        {"text for a normal", vertices + "# 1\n0 1 2\n# 1\n0 0 1\n0 0 1\n0 0 up\n",
         "Cannot read vertex coordinates"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriMesh<T> mesh = tetrahedron<T>();
        mesh.computeNormals();
        const std::string before = written(mesh);
        std::istringstream is(c.text);
        // Every case must throw FileFormatError from read.
        expectError<FileFormatError>([&] { mesh.read(is); }, kReadWhere, c.what);
        // The failed read leaves the tetrahedron's written form, normals included, exactly as
        // before.
        EXPECT_EQ(written(mesh), before);
        // Vertex 3 of the tetrahedron lies on triangles 1, 2 and 3, so an unchanged list shows the
        // incidence data survived.
        EXPECT_EQ(mesh.incidentTriangles(3), (std::list<unsigned int>{1, 2, 3}));
    }

    // Input of unknown length is read item by item: a huge count fails at the end of the data.
    UnseekableBuffer buffer(vertices + "# 1000000000\n0 1 2\n");
    std::istream unseekable(&buffer);
    TriMesh<T> mesh;
    // The billion-triangle count is only noticed when the vertex numbers run out, so the error is
    // the vertex-number message.
    expectError<FileFormatError>([&] { mesh.read(unseekable); }, kReadWhere, numbers);
    // A read that fails on unmeasurable input still leaves a fresh mesh empty.
    EXPECT_EQ(mesh.size(), 0);
}

TYPED_TEST(TriMeshFileTest, ComputingTheNormalsCanFail)
{
    using T = TypeParam;
    TriMesh<T> mesh;
    if constexpr (std::is_same_v<T, int>) {
        // Both ways of getting normals normalise, which int cannot.
        for (const char* text :
             {kOneTriangle, "# 8\n# 3\n# 3\n0 0 0\n1 0 0\n0 1 0\n# 1\n0 1 2\n# 0\n"}) {
            std::istringstream is(text);
            expectError<TypeError>([&] { mesh.read(is); }, "void Vector<int>::normalize()",
                                   kNotForInt);
        }
        // With no triangle and no normals nothing is normalised, so an int mesh reads and keeps
        // dimension 3.
        EXPECT_EQ(readMesh<T>("# 8\n# 3\n# 0\n# 0\n# 0\n").dimension(), 3);
    } else {
        // A flat mesh with a triangle has no normal to compute.
        std::istringstream flat("# 8\n# 2\n# 3\n0 0\n1 0\n0 1\n# 1\n0 1 2\n# 0\n");
        // Computing normals during read needs 3-D vertices, so the 2-D triangle fails in the cross
        // product.
        expectError<SizeError>([&] { mesh.read(flat); },
                               "Vector vectorProduct(const Vector&) const", kCross);
    }
    // After a failed read the fresh mesh still has no server.
    EXPECT_EQ(mesh.server(), nullptr);
}

TYPED_TEST(TriMeshFileTest, MeshesNamingMissingVerticesAreNotWritten)
{
    using T = TypeParam;
    TriMesh<T> mesh = makeMesh<T>(rightTriangle(), {});
    // addTriangle accepts vertex 3 of a 3-vertex mesh; only writing checks the numbers.
    mesh.addTriangle(0, 1, 3);
    std::ostringstream os;
    const char* const beyond = "Triangle vertex number beyond the vertex count";
    expectError<UsageError>([&] { mesh.write(os); }, kWriteWhere, beyond);
    expectError<UsageError>([&] { mesh.writeAsciiSTL(os); }, kStlWhere, beyond);
    // Both writers check before emitting anything, so nothing reaches the stream.
    EXPECT_EQ(os.str(), "");
}

TYPED_TEST(FloatTriMeshFileTest, NormalsThatDoNotFitAreNotWritten)
{
    using T = TypeParam;
    std::ostringstream os;
    TriMesh<T> grown = makeMesh<T>(rightTriangle(), {{0, 1, 2}});
    grown.computeNormals();
    // Appending a vertex after computeNormals leaves fewer normals than vertices.
    grown.append(makeVertices<T>({{1, 1, 1}}));
    expectError<UsageError>([&] { grown.write(os); }, kWriteWhere, "Fewer normals than vertices");

    TriMesh<T> shortNormal = makeMesh<T>(rightTriangle(), {{0, 1, 2}});
    shortNormal.computeNormals();
    // A 2-coordinate normal in a 3-D mesh is refused before any output.
    shortNormal.setNormal(1, vectorOf<T>({0, 1}));
    expectError<SizeError>([&] { shortNormal.write(os); }, kWriteWhere,
                           "Normal with fewer coordinates than the space dimension");
    EXPECT_EQ(os.str(), "");
}

TYPED_TEST(TriMeshFileTest, StreamFailuresBecomeFileWriteErrors)
{
    using T = TypeParam;
    const TriMesh<T> mesh = makeMesh<T>(rightTriangle(), {{0, 1, 2}});
    FailingBuffer buffer;
    std::ostream failing(&buffer);
    // FailingBuffer makes the stream go bad at its first character, which write reports as
    // FileWriteError.
    expectError<FileWriteError>([&] { mesh.write(failing); }, kWriteWhere,
                                "Undocumented file write error");
    // A new ostream on the same buffer starts without error flags, and the empty mesh fails on the
    // header line alone.
    std::ostream failingStl(&buffer);
    const TriMesh<T> empty;
    expectError<FileWriteError>([&] { empty.writeAsciiSTL(failingStl); }, kStlWhere,
                                "Undocumented file write error");
}

TEST(TriMeshStlTest, Facets)
{
    TriMesh<double> cell = makeMesh<double>({{0, 0, 0}, {1, 0, 0}, {0, 1, 1}}, {{0, 1, 2}});
    cell.setName("cell");
    // The facet normal is the unit cross product of the edges (1, 0, 0) and (0, 1, 1): (0, -1, 1)
    // / sqrt(2) prints as 0 -0.707107 0.707107.
    EXPECT_EQ(stlOf(cell), "solid cell\n"
                           "  facet normal 0 -0.707107 0.707107\n"
                           "    outer loop\n"
                           "      vertex 0 0 0\n"
                           "      vertex 1 0 0\n"
                           "      vertex 0 1 1\n"
                           "    endloop\n"
                           "  endfacet\n"
                           "endsolid cell\n");

    // The facet normal keeps the sign of a negative zero.
    const TriMesh<float> flat = makeMesh<float>(rightTriangle(), {{0, 1, 2}});
    EXPECT_EQ(stlOf(flat).substr(0, 29), "solid \n  facet normal 0 -0 1\n");

    // A degenerate facet has the zero normal; the vertex normals are not used.
    TriMesh<double> line = makeMesh<double>({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {{0, 1, 2}});
    // Collinear vertices give a zero cross product, which is written as 0 0 0 even though
    // computeNormals was called.
    line.computeNormals();
    line.setName("two words");
    // A name containing spaces is written unchanged on both the solid and endsolid lines.
    EXPECT_EQ(stlOf(line), "solid two words\n"
                           "  facet normal 0 0 0\n"
                           "    outer loop\n"
                           "      vertex 0 0 0\n"
                           "      vertex 1 1 1\n"
                           "      vertex 2 2 2\n"
                           "    endloop\n"
                           "  endfacet\n"
                           "endsolid two words\n");

    // A mesh with no triangles and no name writes only the solid and endsolid lines.
    EXPECT_EQ(stlOf(TriMesh<double>()), "solid \nendsolid \n");
}

TEST(TriMeshStlTest, Tetrahedron)
{
    TriMesh<long double> tet = tetrahedron<long double>();
    tet.setName("tet");
    const auto facet = [](const char* normal, const char* a, const char* b, const char* c) {
        return std::string("  facet normal ") + normal + "\n    outer loop\n      vertex " + a +
               "\n      vertex " + b + "\n      vertex " + c + "\n    endloop\n  endfacet\n";
    };
    // Each facet lists its vertices in triangle order; the slanted face has 1/sqrt(3), printed as
    // 0.57735, in every component.
    EXPECT_EQ(stlOf(tet), "solid tet\n" + facet("0 0 -1", "0 0 0", "0 1 0", "1 0 0") +
                              facet("0 -1 0", "0 0 0", "1 0 0", "0 0 1") +
                              facet("-1 0 0", "0 0 0", "0 0 1", "0 1 0") +
                              facet("0.57735 0.57735 0.57735", "1 0 0", "0 1 0", "0 0 1") +
                              "endsolid tet\n");
}

TEST(TriMeshStlTest, ErrorsComeAfterTheHeader)
{
    std::ostringstream flat;
    TriMesh<double> flatMesh = makeMesh<double>({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}});
    flatMesh.setName("m");
    expectError<SizeError>([&] { flatMesh.writeAsciiSTL(flat); },
                           "Vector vectorProduct(const Vector&) const", kCross);
    // The solid line is written before the first facet fails, so the stream keeps it.
    EXPECT_EQ(flat.str(), "solid m\n");
    // Without triangles any dimension writes.
    EXPECT_EQ(stlOf(makeMesh<double>({{0, 0}}, {})), "solid \nendsolid \n");

    std::ostringstream integers;
    const TriMesh<int> tet = tetrahedron<int>();
    expectError<TypeError>([&] { tet.writeAsciiSTL(integers); }, "void Vector<int>::normalize()",
                           kNotForInt);
    // For int the header is written, then normalising the first facet normal throws.
    EXPECT_EQ(integers.str(), "solid \n");
}
