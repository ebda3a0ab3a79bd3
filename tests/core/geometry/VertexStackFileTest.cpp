/*
 * Tests the text form of a vertex stack. The header is three "# n" lines: type code 7, dimension
 * and height. Each layer follows as two blank lines, a "# count" line and one line of coordinates
 * per vertex. Reading returns the code it read and puts the layers on one new server. A bad
 * header, count or coordinate throws FileFormatError and leaves the stack as it was. Writing
 * throws FileWriteError on a failed stream, and it refuses layers with an index beyond the server,
 * a short vertex or no server, all before any output.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/geometry/VertexStack.h"
#include "tests/core/geometry/GeometryTestSupport.h"
#include "tests/core/geometry/StackTestSupport.h"
#include "tests/core/geometry/StreamTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class VertexStackFileTest : public ::testing::Test {
};
TYPED_TEST_SUITE(VertexStackFileTest, GeometryTypes);

// The precision test needs non-integer coordinates, so it runs only over FloatGeometryTypes.
template <class T> class FloatVertexStackFileTest : public ::testing::Test {
};
TYPED_TEST_SUITE(FloatVertexStackFileTest, FloatGeometryTypes);

// These function texts and messages are what expectError checks the thrown errors against.
const char* const kReadWhere = "int VertexStack<T>::read(istream&)";
const char* const kWriteWhere = "void VertexStack<T>::write(ostream&) const";
const char* const kHeader = "Cannot read shape header";
const char* const kNegative = "Negative count in shape header";
const char* const kTooLarge = "Shape header counts exceed the file contents";
const char* const kCoordinates = "Cannot read vertex coordinates";

} // namespace

TYPED_TEST(VertexStackFileTest, WrittenLayout)
{
    using T = TypeParam;
    // A stack of two layers holding one and two 2-D vertices writes dimension 2 and height 2. Each
    // layer gets its count line and vertex lines.
    EXPECT_EQ(written(stackOf<T>({{{1, 2}}, {{3, 4}, {5, 6}}})),
              "# 7\n# 2\n# 2\n\n\n# 1\n1 2\n\n\n# 2\n3 4\n5 6\n");
    // A default stack writes dimension 0 and height 0. A stack built with dimension 3 and no
    // layers writes dimension 3 and height 0.
    EXPECT_EQ(written(VertexStack<T>()), "# 7\n# 0\n# 0\n");
    EXPECT_EQ(written(VertexStack<T>(3, 0, 0, 0, 0)), "# 7\n# 3\n# 0\n");
    // An empty layer is its count line alone.
    VertexStack<T> s = stackOf<T>({{{1, 2}}});
    s.appendLayer(Vertices<T>(2, 0, 0, 0));
    EXPECT_EQ(written(s), "# 7\n# 2\n# 2\n\n\n# 1\n1 2\n\n\n# 0\n");
}

TYPED_TEST(FloatVertexStackFileTest, NumbersHaveSixSignificantDigits)
{
    using T = TypeParam;
    // 123.456789 is written as 123.457, and 3.5 is written without trailing zeros.
    EXPECT_EQ(written(stackOf<T>({{{3.5, 123.456789}}})), "# 7\n# 2\n# 1\n\n\n# 1\n3.5 123.457\n");
}

TYPED_TEST(VertexStackFileTest, WrittenAndReadBack)
{
    using T = TypeParam;
    const VertexStack<T> original = stackOf<T>({{{1, 2, 3}}, {}, {{4, 5, 6}, {-7, 8, 90}}});
    // The empty layer has no vertex to tell the dimension; the first one does.
    VertexStack<T> s(2, 1, 4, 0, 0);
    VertexStack<T> sharer(s);
    VertexServer<T>* old = s.server();
    std::istringstream is(written(original));
    EXPECT_EQ(s.read(is), 7);
    // The read puts the layers on a new server instead of writing into the old one.
    EXPECT_NE(s.server(), old);
    EXPECT_EQ(s.dimension(), 3);
    EXPECT_EQ(layerSizes(s), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(coordinates(s), coordinates(original));
    // Consolidated on one server of exactly the read vertices.
    EXPECT_EQ(s.server()->size(), 3);
    // The stack and each of its three layers hold one reference each: 1 + 3 = 4.
    EXPECT_EQ(s.server()->refs(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.layer(i).server(), s.server());
    // sharer keeps the old server and its single layer of 4.
    EXPECT_EQ(layerSizes(sharer), (std::vector<int>{4}));

    VertexStack<T> empty;
    // A header with height 0 still sets the dimension, 3 here, and gives an empty server.
    std::istringstream none("# 7\n# 3\n# 0\n");
    EXPECT_EQ(empty.read(none), 7);
    EXPECT_EQ(empty.height(), 0);
    EXPECT_EQ(empty.dimension(), 3);
    EXPECT_EQ(empty.server()->size(), 0);

    // The code is returned, not compared; any marker is taken.
    std::istringstream other("X 3 ? 1 # 2 # 1 5 # 1 6");
    // The tokens read as code 3, dimension 1, height 2, then two layers of one vertex holding 5
    // and 6. No blank lines are needed.
    EXPECT_EQ(empty.read(other), 3);
    EXPECT_EQ(coordinates(empty), (Points{{5}, {6}}));
}

TYPED_TEST(VertexStackFileTest, CorruptSectionsLeaveTheStackAsItWas)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        const char* text;
        const char* what;
    };
    // On this seekable input, counts larger than the remaining text can hold are refused before
    // any coordinate is read. So "vertices missing" gives kTooLarge, not kCoordinates. The last
    // case has three counts of dimension 0 whose sum is past the int range.
    const std::vector<Case> cases = {
        {"empty input", "", kHeader},
        {"height missing", "# 7\n# 2\n", kHeader},
        {"layer count missing", "# 7\n# 2\n# 1\n", kHeader},
        {"second layer count missing", "# 7\n# 2\n# 2\n\n\n# 1\n1 2\n", kHeader},
        {"fraction in a count", "# 7\n# 2\n# 1\n\n\n# 1.5\n1 2\n", kHeader},
        {"negative dimension", "# 7\n# -2\n# 1\n", kNegative},
        {"negative height", "# 7\n# 2\n# -1\n", kNegative},
        {"negative layer count", "# 7\n# 2\n# 1\n\n\n# -1\n", kNegative},
        {"huge height", "# 7\n# 2\n# 2000000000\n\n\n# 0\n", kTooLarge},
        {"huge layer count", "# 7\n# 2\n# 1\n\n\n# 1000000000\n1 2\n", kTooLarge},
        {"vertices missing", "# 7\n# 2\n# 1\n\n\n# 2\n1 2\n", kTooLarge},
        {"text for a coordinate", "# 7\n# 2\n# 1\n\n\n# 2\n1 2\n3 x\n", kCoordinates},
        {"counts beyond int in total", "# 7\n# 0\n# 3\n# 2000000000\n# 2000000000\n# 1\n",
         kTooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a one-vertex stack, so server, height and coordinates can be
        // checked unchanged after the throw.
        VertexStack<T> s = stackOf<T>({{{7, 8}}});
        VertexServer<T>* server = s.server();
        std::istringstream is(c.text);
        expectError<FileFormatError>([&] { s.read(is); }, kReadWhere, c.what);
        EXPECT_EQ(s.server(), server);
        EXPECT_EQ(s.height(), 1);
        EXPECT_EQ(coordinates(s), (Points{{7, 8}}));
    }
}

TYPED_TEST(VertexStackFileTest, InputOfUnknownLength)
{
    using T = TypeParam;
    // This buffer stands for input whose length the reader cannot find, so no count can be checked
    // against the contents up front.
    UnseekableBuffer good("# 7\n# 1\n# 2\n\n\n# 1\n5\n\n\n# 1\n6\n");
    std::istream is(&good);
    VertexStack<T> s;
    s.read(is);
    EXPECT_EQ(coordinates(s), (Points{{5}, {6}}));

    // Storage follows the items actually read.
    UnseekableBuffer huge("# 7\n# 1\n# 1\n\n\n# 1000000000\n5\n");
    std::istream hugeStream(&huge);
    // Here the count of 1000000000 gets through the header. The read fails at the missing second
    // coordinate, and the stack keeps the two layers read before.
    expectError<FileFormatError>([&] { s.read(hugeStream); }, kReadWhere, kCoordinates);
    EXPECT_EQ(coordinates(s), (Points{{5}, {6}}));
}

TYPED_TEST(VertexStackFileTest, StreamFailures)
{
    using T = TypeParam;
    const VertexStack<T> s = stackOf<T>({{{1, 2}}});
    FailingBuffer buffer;
    std::ostream failing(&buffer);
    // With badbit exceptions set, the failure still comes out as FileWriteError. The stream's
    // exception mask is the same afterwards.
    failing.exceptions(std::ios_base::badbit);
    // The stack's write error carries no where text.
    expectError<FileWriteError>([&] { s.write(failing); }, "", "Undocumented file write error");
    EXPECT_EQ(failing.exceptions(), std::ios_base::badbit);

    std::ostringstream failed;
    // A stream already in a failed state is refused too.
    failed.setstate(std::ios_base::failbit);
    expectError<FileWriteError>([&] { s.write(failed); }, "", "Undocumented file write error");
}

TYPED_TEST(VertexStackFileTest, BrokenStacksAreNotWritten)
{
    using T = TypeParam;
    std::ostringstream os;
    VertexStack<T> beyond = stackOf<T>({{{1, 2}}});
    // Index 5 points past a server that holds one vertex.
    beyond.layer(0).setIndex(0, 5);
    expectError<UsageError>([&] { beyond.write(os); }, kWriteWhere,
                            "Vertex index beyond the server's size");

    Vertices<T> shortVertex = makeVertices<T>({{1, 2}});
    // The layer's second vertex has one coordinate in a two-dimensional space.
    shortVertex.appendVertex(point<T>({3}));
    VertexStack<T> shortStack;
    shortStack.appendLayer(shortVertex);
    expectError<SizeError>([&] { shortStack.write(os); }, kWriteWhere,
                           "Vertex with fewer coordinates than the space dimension");

    VertexStack<T> unserved = stackOf<T>({{{1, 2}}});
    unserved.layer(0).setServer(nullptr);
    expectError<UsageError>([&] { unserved.write(os); }, kWriteWhere, "Layer has no vertex server");
    // None of the three refused writes put any text on the stream.
    EXPECT_EQ(os.str(), "");
}
