/*
 * Tests for Vertices<T>::read and write, run once for every type in GeometryTypes and, where
 * fractions matter, FloatGeometryTypes. A section is three header lines, each with a marker,
 * holding the type code, the space dimension and the vertex count, followed by one line of
 * coordinates per vertex. The tests write lists and read them back, then feed corrupt text and
 * check that read throws FileFormatError while the list keeps its old server and coordinates. They
 * also check that the stream's locale, format flags and exception mask do not alter the layout and
 * are restored afterwards. Finally they check that a stream failure or a malformed list makes
 * write throw before any text is written.
 */
#include <gtest/gtest.h>

#include <ios>
#include <locale>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "core/geometry/Vertices.h"
#include "tests/core/geometry/GeometryTestSupport.h"
#include "tests/core/geometry/StreamTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

// Empty typed fixture; TYPED_TEST_SUITE repeats every VerticesFileTest once per type in
// GeometryTypes.
template <class T> class VerticesFileTest : public ::testing::Test {
};
TYPED_TEST_SUITE(VerticesFileTest, GeometryTypes);

// Float-only fixture for tests whose expected text or values depend on fractions and exponents.
template <class T> class FloatVerticesFileTest : public ::testing::Test {
};
TYPED_TEST_SUITE(FloatVerticesFileTest, FloatGeometryTypes);

// Function signatures that expectError compares with the place recorded in the thrown error.
const char* const kReadWhere = "int Vertices<T>::read(istream&)";
const char* const kWriteWhere = "void Vertices<T>::write(ostream&) const";
// Expected messages shared by the corrupt-input cases; one case further down expects its own
// message, which names a line.
const char* const kHeader = "Cannot read shape header";
const char* const kNegative = "Negative count in shape header";
const char* const kTooLarge = "Shape header counts exceed the file contents";
const char* const kCoordinates = "Cannot read vertex coordinates";

// A decimal comma and grouped thousands, to show that the layout ignores the stream's locale.
struct CommaNumbers : std::numpunct<char> {
    // With this facet 1234 would print as "1.234" and 1.5 as "1,5", so the plain "1234 -5"
    // expected below shows the facet had no effect.
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// A corrupt section and the message it gives.
struct CorruptCase {
    // Used as the SCOPED_TRACE label, so a failing case can be identified.
    const char* name;
    const char* text;
    const char* what;
};

const std::vector<CorruptCase>& corruptCases()
{
    // Built once on first call; the returned reference stays valid for the rest of the run. "count
    // at the end of the input" has no newline after the count and no vertex lines. "vertices
    // without coordinates" fails because even a zero-dimension vertex needs its own line. "number
    // run into text" shows that "4x" is refused rather than read as 4.
    static const std::vector<CorruptCase> cases = {
        {"empty input", "", kHeader},
        {"blank input", "  \n\n", kHeader},
        {"marker without code", "#", kHeader},
        {"code is no number", "# x\n# 2\n# 1\n1 2\n", kHeader},
        {"dimension missing", "# 6\n", kHeader},
        {"count missing", "# 6\n# 2\n", kHeader},
        {"fraction in a header", "# 6\n# 2.5\n# 1\n1 2\n", kHeader},
        {"count beyond int", "# 6\n# 2\n# 99999999999\n1 2\n", kHeader},
        {"negative dimension", "# 6\n# -2\n# 1\n1 2\n", kNegative},
        {"negative count", "# 6\n# 2\n# -1\n", kNegative},
        {"count at the end of the input", "# 6\n# 2\n# 3", kTooLarge},
        {"vertices missing", "# 6\n# 2\n# 3\n1 2\n3 4\n", kTooLarge},
        {"huge count", "# 6\n# 2\n# 1000000000\n1 2\n", kTooLarge},
        {"huge dimension and count", "# 6\n# 2000000000\n# 2000000000\n1 2\n",
         "Space dimension above 4096 (line 2)"},
        {"vertices without coordinates beyond the input", "# 6\n# 0\n# 5\n", kTooLarge},
        {"text for a coordinate", "# 6\n# 2\n# 3\n1 2\n3 4\n5 x\n", kCoordinates},
        {"number run into text", "# 6\n# 2\n# 2\n1 2\n3 4x\n   \n", kCoordinates},
        {"coordinate out of range", "# 6\n# 1\n# 1\n1e99999\n", kCoordinates},
    };
    return cases;
}

// Precondition: the list was built from the single vertex (7, 8) and holds the only reference to
// its server. After a failed read, an unchanged pointer plus a count of 1 show that no replacement
// server was attached and no extra reference was taken.
template <class T> void expectUnchanged(const Vertices<T>& list, VertexServer<T>* server)
{
    EXPECT_EQ(list.server(), server);
    EXPECT_EQ(server->refs(), 1);
    EXPECT_EQ(coordinates(list), (Points{{7, 8}}));
}

} // namespace

TYPED_TEST(VerticesFileTest, WrittenLayout)
{
    using T = TypeParam;
    // Code 6 comes from the default type(); then the dimension and the count; then each vertex's
    // coordinates separated by single spaces.
    EXPECT_EQ(written(makeVertices<T>({{1, -2}, {30, 10}})), "# 6\n# 2\n# 2\n1 -2\n30 10\n");
    EXPECT_EQ(written(makeVertices<T>({{1, 2, 3}})), "# 6\n# 3\n# 1\n1 2 3\n");
    EXPECT_EQ(written(Vertices<T>()), "# 6\n# 0\n# 0\n");
    // A list of dimension 0 with two vertices still writes one line per vertex, here two empty
    // lines.
    EXPECT_EQ(written(Vertices<T>(0, 2, 0, 0)), "# 6\n# 0\n# 2\n\n\n");
}

TYPED_TEST(FloatVerticesFileTest, NumbersHaveSixSignificantDigits)
{
    using T = TypeParam;
    const Vertices<T> list =
        makeVertices<T>({{123.456789, 0.1}, {1234567, 0.00001}, {-2.5, 100000}});
    // Six significant digits: 123.456789 becomes 123.457. 1234567 needs seven digits, so it
    // switches to exponent form 1.23457e+06. 100000 fits in six and stays fixed.
    EXPECT_EQ(written(list), "# 6\n# 2\n# 3\n123.457 0.1\n1.23457e+06 1e-05\n-2.5 100000\n");
}

TYPED_TEST(VerticesFileTest, CodeFollowsTheShapesType)
{
    using T = TypeParam;
    // Overriding type() alone changes the first header line, so write takes the code from type().
    struct OpenCurve : Vertices<T> {
        int type() const override { return 1; }
    };
    OpenCurve curve;
    EXPECT_EQ(written(curve).substr(0, 4), "# 1\n");
}

TYPED_TEST(VerticesFileTest, WrittenAndReadBack)
{
    using T = TypeParam;
    const Vertices<T> original = makeVertices<T>({{1, 2, 3}, {-4, 5, 60}, {7, -80, 9}});
    // list and sharer share one server, so it has two references before the read.
    Vertices<T> list = makeVertices<T>({{0}});
    Vertices<T> sharer(list);
    VertexServer<T>* old = list.server();
    std::istringstream is(written(original));
    EXPECT_EQ(list.read(is), 6);
    // read attaches a new server instead of overwriting the shared one. The old server drops to
    // sharer's single reference, and sharer keeps its {0}.
    EXPECT_NE(list.server(), old);
    EXPECT_EQ(old->refs(), 1); // the old server was released
    EXPECT_EQ(list.server()->refs(), 1);
    EXPECT_EQ(list.dimension(), 3);
    // The new server is sized exactly for the count read: capacity and growth both equal 3.
    EXPECT_EQ(list.server()->capacity(), 3);
    EXPECT_EQ(list.server()->growth(), 3);
    EXPECT_EQ(indicesOf(list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(coordinates(list), coordinates(original));
    EXPECT_EQ(coordinates(sharer), (Points{{0}}));
}

TYPED_TEST(FloatVerticesFileTest, CoordinatesComeBackRounded)
{
    using T = TypeParam;
    Vertices<T> list;
    std::istringstream is(written(makeVertices<T>({{123.456789, -0.5}})));
    list.read(is);
    T expected = 0;
    // The expected value is parsed from the same rounded text, so the comparison is exact for each
    // float type.
    std::istringstream("123.457") >> expected;
    EXPECT_EQ(list.vertex(0)[0], expected);
    EXPECT_EQ(list.vertex(0)[1], T(-0.5));
}

TYPED_TEST(VerticesFileTest, ScatteredIndicesAreWrittenInListOrder)
{
    using T = TypeParam;
    // The server holds ten one-dimensional vertices with values 0..9; after resizing to three, the
    // list points at indices 5, 2 and 9.
    Vertices<T> list(1, 10, 0, 0);
    for (int i = 0; i < 10; ++i)
        list.server()->vertex(i)[0] = static_cast<T>(i);
    list.resize(3, false);
    list.setIndex(0, 5);
    list.setIndex(1, 2);
    list.setIndex(2, 9);
    const std::string text = written(list);
    // Only the referenced vertices are written, in list order, not in server order.
    EXPECT_EQ(text, "# 6\n# 1\n# 3\n5\n2\n9\n");

    Vertices<T> back;
    std::istringstream is(text);
    back.read(is);
    // Reading renumbers them densely from 0, so the gaps in the server are not reproduced.
    EXPECT_EQ(indicesOf(back), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(coordinates(back), (Points{{5}, {2}, {9}}));
}

TYPED_TEST(VerticesFileTest, ReaderSeesItemsAndAnyMarker)
{
    using T = TypeParam;
    // Header numbers may follow any single marker character, attached or separated by spaces. Any
    // whitespace, including blank lines and tabs, separates items.
    const std::vector<std::pair<const char*, int>> sections = {
        {"#6 #2 #2 1 2 3 4", 6},
        {"  X 6\n\n\t? 2 *2\n  1   2\n\n3\t4", 6},
        {"# 1\n# 2\n# 2\n1 2\n3 4\n", 1}, // the code is returned, not compared
    };
    for (const auto& [text, code] : sections) {
        SCOPED_TRACE(text);
        Vertices<T> list;
        std::istringstream is(text);
        EXPECT_EQ(list.read(is), code);
        EXPECT_EQ(coordinates(list), (Points{{1, 2}, {3, 4}}));
    }
}

TYPED_TEST(VerticesFileTest, SectionsFollowOneAnother)
{
    using T = TypeParam;
    // Each read consumes only its own section, so a second read on the same stream starts at the
    // next header.
    std::istringstream is("# 6\n# 1\n# 1\n5\n# 6\n# 2\n# 1\n1 2\n");
    Vertices<T> first, second;
    first.read(is);
    second.read(is);
    EXPECT_EQ(coordinates(first), (Points{{5}}));
    EXPECT_EQ(coordinates(second), (Points{{1, 2}}));
}

TYPED_TEST(VerticesFileTest, VerticesWithoutCoordinates)
{
    using T = TypeParam;
    Vertices<T> list;
    // Zero-dimension vertices survive the round trip: two empty lines give size 2.
    std::istringstream is(written(Vertices<T>(0, 2, 0, 0)));
    list.read(is);
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(list.dimension(), 0);
}

TYPED_TEST(VerticesFileTest, CorruptSectionsLeaveTheListAsItWas)
{
    using T = TypeParam;
    for (const CorruptCase& c : corruptCases()) {
        SCOPED_TRACE(c.name);
        // A fresh list per case, so one case's failure cannot affect the next.
        Vertices<T> list = makeVertices<T>({{7, 8}});
        VertexServer<T>* server = list.server();
        std::istringstream is(c.text);
        expectError<FileFormatError>([&] { list.read(is); }, kReadWhere, c.what);
        expectUnchanged(list, server);
    }
}

TEST(IntVerticesFile, FractionsAreRefused)
{
    Vertices<int> list = makeVertices<int>({{7, 8}});
    VertexServer<int>* server = list.server();
    // An integer list refuses "1.5" instead of stopping at the point. The second stream shows the
    // same holds for the last number before end of input.
    std::istringstream is("# 6\n# 2\n# 1\n1.5 2\n");
    expectError<FileFormatError>([&] { list.read(is); }, kReadWhere, kCoordinates);
    expectUnchanged(list, server);

    std::istringstream last("# 6\n# 2\n# 1\n1 2.5");
    expectError<FileFormatError>([&] { list.read(last); }, kReadWhere, kCoordinates);
}

TYPED_TEST(FloatVerticesFileTest, FractionsAndExponentsAreRead)
{
    using T = TypeParam;
    Vertices<T> list;
    std::istringstream is("# 6\n# 2\n# 1\n1.5 -2.5e2");
    list.read(is);
    EXPECT_EQ(coordinates(list), (Points{{1.5, -250}}));
}

TYPED_TEST(VerticesFileTest, InputOfUnknownLength)
{
    using T = TypeParam;
    {
        // Without a known remaining length, the check of the count against the file size cannot
        // run. The reader then depends on the items it actually finds.
        UnseekableBuffer buffer("# 6\n# 2\n# 2\n1 2\n3 4\n");
        std::istream is(&buffer);
        Vertices<T> list;
        list.read(is);
        EXPECT_EQ(coordinates(list), (Points{{1, 2}, {3, 4}}));
    }
    {
        // The count is not checked in advance: storage follows the items actually read.
        UnseekableBuffer buffer("# 6\n# 2\n# 1000000000\n1 2\n3 4\n");
        std::istream is(&buffer);
        Vertices<T> list = makeVertices<T>({{7, 8}});
        VertexServer<T>* server = list.server();
        // Here the third vertex's coordinates are missing, so the error is about coordinates
        // rather than counts.
        expectError<FileFormatError>([&] { list.read(is); }, kReadWhere, kCoordinates);
        expectUnchanged(list, server);
    }
    {
        // With dimension 0 there are no coordinates to fail on, so running out of lines gives the
        // count error even on this stream.
        UnseekableBuffer buffer("# 6\n# 0\n# 1000000000\n\n\n");
        std::istream is(&buffer);
        Vertices<T> list = makeVertices<T>({{7, 8}});
        VertexServer<T>* server = list.server();
        // The list is still untouched, so the reader did not reserve storage for a billion
        // vertices before failing.
        expectError<FileFormatError>([&] { list.read(is); }, kReadWhere, kTooLarge);
        expectUnchanged(list, server);
    }
}

TYPED_TEST(VerticesFileTest, StreamSettingsAreRestored)
{
    using T = TypeParam;
    // The locale takes ownership of the new facet and deletes it when the last copy goes away.
    const std::locale comma(std::locale::classic(), new CommaNumbers);
    std::ostringstream os;
    os.imbue(comma);
    // Precision 2, fixed and showpos would all change the numbers if write used them. Each setting
    // is expected back afterwards.
    os.precision(2);
    os.setf(std::ios_base::fixed | std::ios_base::showpos);
    os.exceptions(std::ios_base::badbit);
    makeVertices<T>({{1234, -5}}).write(os);
    EXPECT_EQ(os.str(), "# 6\n# 2\n# 1\n1234 -5\n");
    EXPECT_EQ(os.precision(), 2);
    EXPECT_TRUE(os.flags() & std::ios_base::showpos);
    EXPECT_EQ(os.exceptions(), std::ios_base::badbit);
    EXPECT_EQ(os.getloc(), comma);

    std::istringstream is("# 6\n# 2\n# 1\n1234 -5\n");
    is.imbue(comma);
    // Hex input and no skipws would misread "1234" and stop at the first space. The read still
    // succeeds, and the caller's flags and mask come back.
    is.setf(std::ios_base::hex, std::ios_base::basefield);
    is.unsetf(std::ios_base::skipws);
    is.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    Vertices<T> list;
    list.read(is);
    EXPECT_EQ(coordinates(list), (Points{{1234, -5}}));
    EXPECT_EQ(is.getloc(), comma);
    EXPECT_FALSE(is.flags() & std::ios_base::skipws);
    EXPECT_EQ(is.exceptions(), std::ios_base::failbit | std::ios_base::badbit);
}

TYPED_TEST(VerticesFileTest, CorruptInputThroughAStreamThatRaises)
{
    using T = TypeParam;
    std::istringstream is("# 6\n# 2\n# 1\n1 x\n");
    // The failbit mask would raise std::ios_base::failure on "x". read still reports
    // FileFormatError and leaves the mask as it found it.
    is.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    Vertices<T> list = makeVertices<T>({{7, 8}});
    VertexServer<T>* server = list.server();
    expectError<FileFormatError>([&] { list.read(is); }, kReadWhere, kCoordinates);
    expectUnchanged(list, server);
    EXPECT_EQ(is.exceptions(), std::ios_base::failbit | std::ios_base::badbit);
}

TYPED_TEST(VerticesFileTest, StreamFailuresBecomeFileWriteErrors)
{
    using T = TypeParam;
    const Vertices<T> list = makeVertices<T>({{1, 2}});
    const char* const what = "Undocumented file write error";

    // A stream that fails when written to; write turns that failure into FileWriteError with a
    // general message.
    FailingBuffer buffer;
    std::ostream failing(&buffer);
    expectError<FileWriteError>([&] { list.write(failing); }, kWriteWhere, what);
    EXPECT_EQ(failing.exceptions(), std::ios_base::goodbit);

    // A caller's exception mask comes back although the stream has failed.
    std::ostream raising(&buffer);
    raising.exceptions(std::ios_base::failbit | std::ios_base::badbit);
    expectError<FileWriteError>([&] { list.write(raising); }, kWriteWhere, what);
    EXPECT_EQ(raising.exceptions(), std::ios_base::failbit | std::ios_base::badbit);

    // A stream that failed before the write, as an output file that did not open.
    std::ostringstream failed;
    failed.setstate(std::ios_base::failbit);
    expectError<FileWriteError>([&] { list.write(failed); }, kWriteWhere, what);
    try {
        list.write(failed);
    } catch (const FileWriteError& e) {
        // The expected file name is empty, since only a stream was given.
        EXPECT_EQ(e.getFileName(), "");
    }
}

TYPED_TEST(VerticesFileTest, BrokenListsAreNotWritten)
{
    using T = TypeParam;
    Vertices<T> shortVertex = makeVertices<T>({{1, 2}});
    // A one-coordinate vertex appended to a two-dimensional list is refused at write time.
    shortVertex.appendVertex(point<T>({3}));
    std::ostringstream os;
    expectError<SizeError>([&] { shortVertex.write(os); }, kWriteWhere,
                           "Vertex with fewer coordinates than the space dimension");

    Vertices<T> beyond = makeVertices<T>({{1, 2}});
    beyond.resize(2, true); // index 1 is not in the server yet
    expectError<UsageError>([&] { beyond.write(os); }, kWriteWhere,
                            "Vertex index beyond the server's size");

    Vertices<T> unserved;
    // The list has a vertex but no server to take its coordinates from.
    unserved.resize(1, true);
    expectError<UsageError>([&] { unserved.write(os); }, kWriteWhere,
                            "Vertex list has no vertex server");
    // None of the three refusals wrote anything, so the checks run before the first header line is
    // emitted.
    EXPECT_EQ(os.str(), "");
}
