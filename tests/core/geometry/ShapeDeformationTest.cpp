/*
 * Checks that Shape<T>::saveDeformations writes one line per vertex and that deformationCurves
 * builds open curves joining each vertex to its partner. Each line holds the vertex's coordinates
 * followed by its displacement to the matching vertex of a second shape, with every value ending
 * in a tab. Each typed test runs for every type in GeometryTypes and writes into the fixture's
 * TempDir; int shapes hold truncated coordinates. The third argument of saveDeformations decides
 * whether an existing file may be replaced. Vertices are paired by each shape's iteration order,
 * and shapes that differ in vertex count or dimension are refused before any file is touched.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "core/foundation/Exception.h"
#include "core/geometry/Curve.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/VertexStack.h"
#include "core/geometry/Vertices.h"
#include "tests/core/geometry/GeometryTestSupport.h"
#include "tests/core/geometry/StackTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/SaveTargets.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;
using voxira::testing::TempDir;

namespace {

// The where text for errors raised by saveDeformations. Errors raised through deformationCurves
// carry the second text, which differs only in spelling the shape parameter as Shape<T>.
const char* const kDeformationsWhere =
    "void Shape<T>::saveDeformations(const Shape&,const string&) const";
const char* const kDeformationCurvesWhere =
    "void Shape<T>::saveDeformations(const Shape<T>&,const string&) const";

template <class T> class ShapeDeformationTest : public ::testing::Test {
protected:
    TempDir dir;
};
TYPED_TEST_SUITE(ShapeDeformationTest, GeometryTypes);

// Reads the whole file back as raw bytes, so tabs, trailing tabs and newlines are compared
// exactly.
std::string deformationText(const std::string& file)
{
    const voxira::testing::Bytes bytes = voxira::testing::readBytes(file);
    return std::string(bytes.begin(), bytes.end());
}

// Writes text byte for byte, to plant existing files that a refused save must leave alone.
void writeDeformationText(const std::string& file, const std::string& text)
{
    voxira::testing::writeBytes(file, voxira::testing::Bytes(text.begin(), text.end()));
}

// Pairs whose files are written exactly; int takes the coordinates truncated.
struct DeformationFileCase {
    const char* name;
    Points from;
    Points to;
    std::string text;
    std::string intText;
};

const std::vector<DeformationFileCase>& deformationFileCases()
{
    // In the first case the vertex (1, 2) moves to (1.5, 0), so its line holds 1, 2 and then 0.5,
    // -2. For int, (-3, 4.5) reads as (-3, 4), and moving it to (-3, 10) gives 0, 6. The second
    // case shows six significant digits: 123.456789 prints as 123.457 and 1e7 as 1e+07. Shapes
    // without vertices give an empty file.
    static const std::vector<DeformationFileCase> cases = {
        {"2-D pair",
         {{1, 2}, {-3, 4.5}},
         {{1.5, 0}, {-3, 10}},
         "1\t2\t0.5\t-2\t\n-3\t4.5\t0\t5.5\t\n",
         "1\t2\t0\t-2\t\n-3\t4\t0\t6\t\n"},
        {"3-D pair, six significant digits",
         {{0, 0, 0}, {123.456789, -0.25, 1e7}},
         {{1, 2, 3}, {123.456789, 0.25, 2e7}},
         "0\t0\t0\t1\t2\t3\t\n123.457\t-0.25\t1e+07\t0\t0.5\t1e+07\t\n",
         "0\t0\t0\t1\t2\t3\t\n123\t0\t10000000\t0\t0\t10000000\t\n"},
        {"no vertices", {}, {}, "", ""},
    };
    return cases;
}

// A pair whose file is longer than the save-target checks ask for.
template <class T> Vertices<T> deformationGrid()
{
    Points points;
    // Vertex k sits at (k, 2k). Reversing one copy pairs vertex i with vertex 39 - i, so the
    // displacements run from (39, 78) down to (-39, -78) and no line is all zeros.
    for (int k = 0; k < 40; ++k)
        points.push_back({double(k), double(2 * k)});
    return makeVertices<T>(points);
}

} // namespace

TYPED_TEST(ShapeDeformationTest, FileHoldsEachVertexAndItsDisplacement)
{
    using T = TypeParam;
    for (const DeformationFileCase& c : deformationFileCases()) {
        SCOPED_TRACE(c.name);
        const Vertices<T> from = makeVertices<T>(c.from);
        const Vertices<T> to = makeVertices<T>(c.to);
        // Every case reuses the same path with overwrite set, so each case replaces the previous
        // case's file.
        const std::string file = this->dir.file("pair");
        from.saveDeformations(to, file, true);
        EXPECT_EQ(deformationText(file), (std::is_same_v<T, int> ? c.intText : c.text));
    }
}

TYPED_TEST(ShapeDeformationTest, FileFollowsTheIterationOrderOfBothShapes)
{
    using T = TypeParam;
    // The list runs backwards through its server; the stack walks layer after layer.
    Vertices<T> from = makeVertices<T>({{5, 6}, {3, 4}, {1, 2}});
    from.reverse();
    const VertexStack<T> to = stackOf<T>({{{1, 3}}, {}, {{4, 4}, {5, 9}}});
    const std::string file = this->dir.file("ordered");
    from.saveDeformations(to, file, false);
    // Pairing follows iteration order. (1, 2) meets (1, 3), giving 0, 1; (3, 4) meets (4, 4),
    // giving 1, 0; (5, 6) meets (5, 9), giving 0, 3. The empty middle layer adds nothing.
    EXPECT_EQ(deformationText(file), "1\t2\t0\t1\t\n3\t4\t1\t0\t\n5\t6\t0\t3\t\n");

    // Equal shapes, and a shape against itself, move nothing.
    const Vertices<T> copy = makeVertices<T>({{1, 2}, {3, 4}, {5, 6}});
    // Overwrite is set because the file from the previous save is still there.
    for (const Shape<T>* other : std::vector<const Shape<T>*>{&from, &copy}) {
        from.saveDeformations(*other, file, true);
        EXPECT_EQ(deformationText(file), "1\t2\t0\t0\t\n3\t4\t0\t0\t\n5\t6\t0\t0\t\n");
    }
}

TYPED_TEST(ShapeDeformationTest, NameIsTakenAsGiven)
{
    using T = TypeParam;
    const Vertices<T> list = makeVertices<T>({{1, 2}});
    // Names with or without dots are used as given. Unlike Shape::save, no extension is added or
    // stripped, which the directory listing confirms.
    for (const char* name : {"plain", "shape.vx", "shape.cv.txt"}) {
        SCOPED_TRACE(name);
        list.saveDeformations(list, this->dir.file(name), false);
        EXPECT_EQ(deformationText(this->dir.file(name)), "1\t2\t0\t0\t\n");
    }
    EXPECT_EQ(this->dir.list(), (std::vector<std::string>{"plain", "shape.cv.txt", "shape.vx"}));
}

TYPED_TEST(ShapeDeformationTest, ExistingFileIsKeptUnlessOverwriting)
{
    using T = TypeParam;
    const Vertices<T> from = makeVertices<T>({{1, 2}});
    const Vertices<T> to = makeVertices<T>({{2, 4}});
    const std::string file = this->dir.file("old.txt");
    writeDeformationText(file, "old contents");
    // Without overwrite, an existing file raises FileWriteError. Its message names the file while
    // getFileName stays empty, and both the old contents and the directory listing are unchanged.
    const auto e =
        expectError<FileWriteError>([&] { from.saveDeformations(to, file, false); },
                                    kDeformationsWhere, "File " + file + " already exists");
    EXPECT_EQ(e.getFileName(), "");
    EXPECT_EQ(deformationText(file), "old contents");
    EXPECT_EQ(this->dir.list(), std::vector<std::string>{"old.txt"});

    // With overwrite the same call succeeds: (1, 2) moving to (2, 4) gives the displacement 1, 2.
    from.saveDeformations(to, file, true);
    EXPECT_EQ(deformationText(file), "1\t2\t1\t2\t\n");
}

TYPED_TEST(ShapeDeformationTest, MismatchedShapesAreRefused)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        Points from;
        Points to;
    };
    // An empty shape against a one-vertex shape is also a mismatch, so sizes are compared even
    // when one side has nothing to write.
    const Case cases[] = {
        {"fewer vertices", {{1, 2}, {3, 4}}, {{1, 2}}},
        {"more vertices", {{1, 2}}, {{1, 2}, {3, 4}}},
        {"other dimension", {{1, 2}}, {{1, 2, 3}}},
        {"empty against one vertex", {}, {{1, 2}}},
    };
    // The planted file shows that a mismatch is raised even when overwriting is allowed, before
    // anything is written or replaced.
    const std::string kept = this->dir.file("kept");
    writeDeformationText(kept, "old contents");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vertices<T> from = makeVertices<T>(c.from);
        const Vertices<T> to = makeVertices<T>(c.to);
        const std::string file = this->dir.file("new");
        expectError<SizeError>([&] { from.saveDeformations(to, file, false); }, kDeformationsWhere,
                               "Space or size mismatch between shapes");
        expectError<SizeError>([&] { from.saveDeformations(to, kept, true); }, kDeformationsWhere,
                               "Space or size mismatch between shapes");
        // deformationCurves checks the same condition and reports the same message under its own
        // where text.
        expectError<SizeError>([&] { (void)from.deformationCurves(to); }, kDeformationCurvesWhere,
                               "Space or size mismatch between shapes");
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(deformationText(kept), "old contents");
    }
}

TYPED_TEST(ShapeDeformationTest, UnwritableTargetsAreReported)
{
    using T = TypeParam;
    const Vertices<T> list = makeVertices<T>({{1, 2}});
    struct Case {
        const char* name;
        std::string file;
        bool overwrite;
        const char* what;
    };
    // Failures to open carry the system's error text after a fixed prefix, and getFileName holds
    // the target exactly as it was passed.
    const Case cases[] = {
        {"missing folder", this->dir.file("missing/out"), false,
         "Cannot open file for writing: No such file or directory"},
        {"folder", this->dir.path(), true, "Cannot open file for writing: Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto e = expectError<FileWriteError>(
            [&] { list.saveDeformations(list, c.file, c.overwrite); }, kDeformationsWhere, c.what);
        EXPECT_EQ(e.getFileName(), c.file);
    }
    // Trying to replace the fixture directory itself, even with overwrite set, must leave it a
    // directory.
    EXPECT_TRUE(std::filesystem::is_directory(this->dir.path()));

    // A device that takes no data: the failed write is reported, not lost.
    const int failure = voxira::testing::runUnprivileged([&]() -> int {
        try {
            list.saveDeformations(list, "/dev/full", true);
        } catch (const FileWriteError& e) {
            return e.getWhere() == kDeformationsWhere &&
                           e.getWhat() == "Cannot write file: No space left on device" &&
                           e.getFileName() == "/dev/full"
                       ? 0
                       : 1;
        } catch (...) {
            return 2;
        }
        return 3;
    });
    EXPECT_EQ(failure, 0) << "1: other texts, 2: other exception, 3: nothing thrown";
}

TYPED_TEST(ShapeDeformationTest, FileIsReplacedOnlyOnceWritten)
{
    using T = TypeParam;
    // The reversed grid makes every one of the 40 lines differ. The same overwriting save is then
    // handed to both shared save-target checks.
    const Vertices<T> from = deformationGrid<T>();
    Vertices<T> to = deformationGrid<T>();
    to.reverse();
    const auto save = [&](const std::string& file) { from.saveDeformations(to, file, true); };
    voxira::testing::expectSavesThroughLinksAndFifos(this->dir.path(), save);
    voxira::testing::expectFailedSavesLeaveEverything(this->dir.path(), save);
}

TYPED_TEST(ShapeDeformationTest, CurvesJoinEachVertexToItsPartner)
{
    using T = TypeParam;
    Vertices<T> from = makeVertices<T>({{5, 6, 0}, {3, 4, 0}, {1, 2, 0}});
    from.reverse();
    const VertexStack<T> to = stackOf<T>({{{1, 3, 7}}, {{4, 4, 8}, {5, 9, 9}}});

    // The curves get a server of their own with six vertices. Curve i uses indices 2i and 2i + 1:
    // the from vertex, then its partner in iteration order. The reversed list and the two-layer
    // stack therefore still pair (1, 2, 0) with (1, 3, 7).
    CurveStack<T> curves = from.deformationCurves(to);
    ASSERT_EQ(curves.height(), 3);
    EXPECT_TRUE(curves.isOpen());
    // Type code 3 is the open curve stack, which agrees with the isOpen checks.
    EXPECT_EQ(curves.type(), 3);
    ASSERT_NE(curves.server(), nullptr);
    EXPECT_NE(curves.server(), from.server());
    EXPECT_EQ(curves.server()->dimension(), 3);
    EXPECT_EQ(curves.server()->size(), 6);
    const std::vector<Points> expected = {
        {{1, 2, 0}, {1, 3, 7}}, {{3, 4, 0}, {4, 4, 8}}, {{5, 6, 0}, {5, 9, 9}}};
    for (int i = 0; i < curves.height(); ++i) {
        SCOPED_TRACE(i);
        const Curve<T>& c = curves.getCurve(i);
        EXPECT_TRUE(c.isOpen());
        EXPECT_EQ(c.server(), curves.server());
        EXPECT_EQ(indicesOf(c), (std::vector<int>{2 * i, 2 * i + 1}));
        EXPECT_EQ(coordinates(c), expected[i]);
    }

    // The curves hold copies: moving them leaves both shapes as they were.
    curves.translate(point<T>({10, 10, 10}));
    EXPECT_EQ(coordinates(from), (Points{{1, 2, 0}, {3, 4, 0}, {5, 6, 0}}));
    EXPECT_EQ(coordinates(to), (Points{{1, 3, 7}, {4, 4, 8}, {5, 9, 9}}));
}

TYPED_TEST(ShapeDeformationTest, CurvesOfShapesWithoutVertices)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        Vertices<T> from;
        Vertices<T> to;
        int dimension;
    };
    // A dimension without vertices carries over to the empty curve stack, and default-constructed
    // shapes give dimension 0.
    const Case cases[] = {
        {"servers without vertices", Vertices<T>(2, 0, 0, 0), Vertices<T>(2, 0, 0, 0), 2},
        {"no servers", Vertices<T>(), Vertices<T>(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CurveStack<T> curves = c.from.deformationCurves(c.to);
        EXPECT_EQ(curves.height(), 0);
        EXPECT_EQ(curves.size(), 0);
        EXPECT_TRUE(curves.isOpen());
        EXPECT_EQ(curves.dimension(), c.dimension);
    }
}

TEST(IntShapeDeformationTest, DifferencesAreExactBeyondTheIntRange)
{
    // The differences of the int extremes are 4294967295 and -4294967295, both outside int. The
    // expected text therefore shows they are computed and printed in a wider type.
    const int low = std::numeric_limits<int>::min();
    const int high = std::numeric_limits<int>::max();
    Vertices<int> from(2, 1, 0, 0);
    Vertices<int> to(2, 1, 0, 0);
    from.vertex(0)[0] = low;
    from.vertex(0)[1] = high;
    to.vertex(0)[0] = high;
    to.vertex(0)[1] = low;
    TempDir dir;
    from.saveDeformations(to, dir.file("extremes"), false);
    EXPECT_EQ(deformationText(dir.file("extremes")),
              "-2147483648\t2147483647\t4294967295\t-4294967295\t\n");
}
