/*
 * Checks how shapes are written to and read back from their text files, for every type in
 * GeometryTypes. It covers save, load, loadFile, the file constructors of each class and
 * ShapeSet::save. Each shape class has a type code from 0 to 8, and save appends that code's
 * extension. loadFile reads the code from the header, builds the matching class and names it after
 * the file. The header's '#' lines give the type code, then the dimension, then a count. Damaged
 * or oversized headers must each be refused with a FileFormatError that names the file. Errors are
 * matched on their class, where text, message and file name.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <sys/stat.h>

#include "core/geometry/Curve.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/TriMesh.h"
#include "core/geometry/VertexStack.h"
#include "core/geometry/Vertices.h"
#include "tests/core/geometry/GeometryTestSupport.h"
#include "tests/core/geometry/MeshTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/FileText.h"
#include "tests/support/TempDir.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;
using voxira::testing::fileText;
using voxira::testing::TempDir;

namespace {

// These are the where texts checked against raised errors: loadFile's own checks, load together
// with the file constructors, and save, which ShapeSet::save also reports.
const char* const kLoadFileWhere = "Shape<T>* Shape<T>::loadFile(const string&)";
const char* const kLoadWhere = "Shape<T>::load(const string&)";
const char* const kSaveWhere = "void Shape::save(const string&,const bool) const";

template <class T> class ShapeFileTest : public ::testing::Test {
protected:
    TempDir dir;
};
TYPED_TEST_SUITE(ShapeFileTest, GeometryTypes);

void writeText(const std::string& file, const std::string& text)
{
    // Writes raw text through a plain stream, for files that the shape code did not produce.
    std::ofstream(file) << text;
}

// Coordinates 1, 2, 3, ... in iteration order.
template <class T> void numberVertices(Shape<T>& shape)
{
    // Fills the coordinates 1, 2, 3, … across all vertices at once. A 4-vertex 3-D curve gets 1 to
    // 12, so every coordinate in a round trip is distinct.
    Vector<T> values(shape.size() * shape.dimension());
    for (int i = 0; i < values.getSize(); ++i)
        values[i] = static_cast<T>(i + 1);
    shape.fromVector(values);
}

// One shape of every type code, its vertices numbered.
template <class T> std::vector<std::unique_ptr<Shape<T>>> shapeOfEveryType()
{
    // Element i has type() == i, which the round-trip test asserts. Same-class pairs differ in
    // their last constructor argument: codes 1 and 3 load back open, while code 4 loads back
    // closed.
    std::vector<std::unique_ptr<Shape<T>>> shapes;
    const Points square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    shapes.emplace_back(new Curve<T>(makeVertices<T>(square), false));
    shapes.emplace_back(new Curve<T>(makeVertices<T>(square), true));
    shapes.emplace_back(new CurveStack<T>(3, 2, 3, 0, 0, false));
    shapes.emplace_back(new CurveStack<T>(3, 3, 2, 0, 0, true));
    shapes.emplace_back(new QuadMesh<T>(3, 2, 4, 0, 0, false));
    shapes.emplace_back(new QuadMesh<T>(2, 3, 2, 0, 0, true));
    shapes.emplace_back(new Vertices<T>(makeVertices<T>(square)));
    shapes.emplace_back(new VertexStack<T>(2, 3, 2, 0, 0));
    shapes.emplace_back(new TriMesh<T>(tetrahedron<T>()));
    for (auto& s : shapes)
        if (s->type() != 8) numberVertices(*s);
    return shapes;
}

TYPED_TEST(ShapeFileTest, EveryTypeCodeReadsBackIntoItsClass)
{
    using T = TypeParam;
    // The extension for each type code, indexed by code.
    const char* const extensions[] = {"cv", "cv", "cs", "cs", "qm", "qm", "vx", "vs", "tm"};
    const auto shapes = shapeOfEveryType<T>();
    for (int code = 0; code < 9; ++code) {
        SCOPED_TRACE(code);
        const Shape<T>& original = *shapes[code];
        ASSERT_EQ(original.type(), code);
        if (std::is_same_v<T, int> && code == 8) continue; // int meshes cannot normalise
        const std::string base = this->dir.file("shape." + std::to_string(code));
        original.save(base, false);
        // save got no extension, so it wrote the base plus the code's extension. The name read
        // back is the file name without its folder or that extension, for example 'shape.3' from
        // shape.3.cs.
        const std::string file = base + "." + extensions[code];
        ASSERT_TRUE(std::filesystem::exists(file));
        std::unique_ptr<Shape<T>> loaded(Shape<T>::loadFile(file));
        EXPECT_EQ(loaded->type(), code);
        EXPECT_EQ(loaded->name(), "shape." + std::to_string(code));
        EXPECT_EQ(loaded->dimension(), original.dimension());
        EXPECT_EQ(coordinates(*loaded), coordinates(original));
        // Codes 6 and 7 use an exact typeid so that a more derived class would not pass; the other
        // codes accept subclasses through dynamic_cast.
        const bool rightClass = code < 2    ? dynamic_cast<Curve<T>*>(loaded.get()) != nullptr
                                : code < 4  ? dynamic_cast<CurveStack<T>*>(loaded.get()) != nullptr
                                : code < 6  ? dynamic_cast<QuadMesh<T>*>(loaded.get()) != nullptr
                                : code == 6 ? typeid(*loaded) == typeid(Vertices<T>)
                                : code == 7 ? typeid(*loaded) == typeid(VertexStack<T>)
                                            : dynamic_cast<TriMesh<T>*>(loaded.get()) != nullptr;
        EXPECT_TRUE(rightClass) << typeid(*loaded).name();
        if (code == 8) {
            // The triangles come back with the same indices in the same order.
            EXPECT_EQ(trianglesOf(dynamic_cast<TriMesh<T>&>(*loaded)), tetrahedronTriangles());
        }
    }
}

TYPED_TEST(ShapeFileTest, SaveAddsTheExtensionOfTheTypeCode)
{
    using T = TypeParam;
    const Vertices<T> list = makeVertices<T>({{1, 2}});
    const Curve<T> curve(list, true);
    struct Case {
        const Shape<T>* shape;
        const char* name;
        const char* written;
    };
    // The extension is added unless the name already ends in the shape's own extension, compared
    // case-sensitively. So t.VX still gets .vx, and a curve named a.cs still gets .cv.
    const Case cases[] = {
        {&list, "shape", "shape.vx"},
        {&list, "s.vx", "s.vx"},
        {&list, "t.VX", "t.VX.vx"},
        {&curve, "a.cs", "a.cs.cv"},
    };
    std::filesystem::create_directory(this->dir.file("my.dir"));
    for (const auto& c : cases) {
        c.shape->save(this->dir.file(c.name), false);
        EXPECT_TRUE(std::filesystem::exists(this->dir.file(c.written))) << c.name;
    }
    // A dot in the folder name does not count as an extension.
    list.save(this->dir.file("my.dir/shape"), false);
    EXPECT_TRUE(std::filesystem::exists(this->dir.file("my.dir/shape.vx")));
}

TYPED_TEST(ShapeFileTest, SaveKeepsAnExistingFileUnlessOverwriting)
{
    using T = TypeParam;
    const Vertices<T> list = makeVertices<T>({{1, 2}});
    const std::string file = this->dir.file("old.vx");
    writeText(file, "old");
    // Unlike saveDeformations, this message leaves out the path, and getFileName carries it
    // instead.
    const auto e = expectError<FileWriteError>([&] { list.save(file, false); }, kSaveWhere,
                                               "File already exists");
    EXPECT_EQ(e.getFileName(), file);
    EXPECT_EQ(fileText(file), "old");
    list.save(file, true);
    std::unique_ptr<Shape<T>> loaded(Shape<T>::loadFile(file));
    EXPECT_EQ(coordinates(*loaded), (Points{{1, 2}}));
}

TYPED_TEST(ShapeFileTest, SaveIntoAMissingDirectoryFails)
{
    using T = TypeParam;
    const Vertices<T> list = makeVertices<T>({{1, 2}});
    const std::string file = this->dir.file("missing/x");
    const auto e =
        expectError<FileWriteError>([&] { list.save(file, false); }, kSaveWhere,
                                    "Cannot open file for writing: No such file or directory");
    // The reported file name includes the extension that save added.
    EXPECT_EQ(e.getFileName(), file + ".vx");
}

TYPED_TEST(ShapeFileTest, LoadReadsIntoTheShapeAndKeepsItsName)
{
    using T = TypeParam;
    const std::string file = this->dir.file("v.vx");
    makeVertices<T>({{1, 2, 3}, {4, 5, 6}}).save(file, false);
    Vertices<T> list;
    list.setName("kept");
    // load replaces the coordinates but keeps the shape's own name, whereas loadFile names the
    // shape after its file.
    list.load(file);
    EXPECT_EQ(list.name(), "kept");
    EXPECT_EQ(coordinates(list), (Points{{1, 2, 3}, {4, 5, 6}}));
    const auto e = expectError<FileReadError>([&] { list.load(this->dir.file("none")); },
                                              kLoadWhere, "Cannot open file for reading");
    EXPECT_EQ(e.getFileName(), this->dir.file("none"));
}

TYPED_TEST(ShapeFileTest, FileConstructorsReadTheirOwnLayout)
{
    using T = TypeParam;
    const auto shapes = shapeOfEveryType<T>();
    // Saves the example shape of a code under a fresh base with overwrite set, and returns the
    // written file name with its extension.
    const auto fileOf = [&](int code) {
        const std::string base = this->dir.file("c" + std::to_string(code));
        shapes[code]->save(base, true);
        return base + "." +
               std::vector<std::string>{"cv", "cv", "cs", "cs", "qm", "qm", "vx", "vs", "tm"}[code];
    };
    const Curve<T> open(fileOf(1));
    EXPECT_TRUE(open.isOpen());
    EXPECT_EQ(coordinates(open), coordinates(*shapes[1]));
    // The file constructors leave the name empty.
    EXPECT_TRUE(open.name().empty());
    const CurveStack<T> stack(fileOf(3));
    EXPECT_TRUE(stack.isOpen());
    EXPECT_EQ(coordinates(stack), coordinates(*shapes[3]));
    const QuadMesh<T> mesh(fileOf(4));
    EXPECT_FALSE(mesh.isOpen());
    EXPECT_EQ(coordinates(mesh), coordinates(*shapes[4]));
    const Vertices<T> list(fileOf(6));
    EXPECT_EQ(coordinates(list), coordinates(*shapes[6]));
    const VertexStack<T> layers(fileOf(2)); // a curve-stack file reads as a plain stack
    EXPECT_EQ(coordinates(layers), coordinates(*shapes[2]));
    // int is excluded here, as in the round trip above.
    if constexpr (!std::is_same_v<T, int>) {
        const TriMesh<T> triangles(fileOf(8));
        EXPECT_EQ(coordinates(triangles), coordinates(*shapes[8]));
    }
    const std::string none = this->dir.file("none");
    // The constructors report a missing file under load's where text, with the path as given.
    const auto e = expectError<FileReadError>([&] { TriMesh<T> m(none); }, kLoadWhere,
                                              "Cannot open file for reading");
    EXPECT_EQ(e.getFileName(), none);
    expectError<FileReadError>([&] { Curve<T> c(none); }, kLoadWhere,
                               "Cannot open file for reading");
}

// Files loadFile refuses: the class of the error and its message.
struct CorruptCase {
    const char* label;
    const char* text;
    bool format;         // FileFormatError from loadFile itself
    const char* message; // for format errors of loadFile
};

TYPED_TEST(ShapeFileTest, CorruptFilesAreRefusedWithTheFileName)
{
    using T = TypeParam;
    // Cases with format set fail in loadFile's header check with a fixed message. The rest fail
    // later in a class's reader, where only the exception class and the file name are checked.
    const CorruptCase cases[] = {
        {"empty", "", true, "Invalid shape description format"},
        {"no marker", "6\n3\n1\n1 2 3\n", true, "Invalid shape description format"},
        {"type 9", "# 9\n# 3\n# 0\n", true, "Unknown shape type"},
        {"type -1", "# -1\n# 3\n# 0\n", true, "Unknown shape type"},
        {"no type", "# x\n", true, "Unknown shape type"},
        {"truncated list", "# 6\n# 3\n# 2\n1 2 3\n4 5\n", false, nullptr},
        {"negative count", "# 6\n# 3\n# -2\n", false, nullptr},
        {"huge count", "# 6\n# 3\n# 2000000000\n1 2 3\n", false, nullptr},
        {"huge layer count", "# 7\n# 3\n# 2000000000\n", false, nullptr},
        {"truncated stack", "# 2\n# 2\n# 2\n\n\n# 1\n1 2\n", false, nullptr},
        {"bad layer count", "# 3\n# 2\n# 1\n\n\n# x\n", false, nullptr},
        {"mesh index out of range", "# 8\n# 3\n# 3\n0 0 0 \n1 0 0 \n0 1 0 \n# 1\n0 1 3\n# 0\n",
         false, nullptr},
        {"mesh negative index", "# 8\n# 3\n# 3\n0 0 0 \n1 0 0 \n0 1 0 \n# 1\n0 -1 2\n# 0\n", false,
         nullptr},
        {"mesh huge triangle count", "# 8\n# 3\n# 1\n0 0 0 \n# 2000000000\n0 0 0\n# 0\n", false,
         nullptr},
        {"mesh truncated normals", "# 8\n# 3\n# 1\n0 0 0 \n# 0\n# 1\n1 0\n", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string file = this->dir.file("corrupt");
        writeText(file, c.text);
        // Any other Exception fails the case and shows its texts. If a shape is wrongly accepted,
        // the unique_ptr frees it.
        try {
            std::unique_ptr<Shape<T>> shape(Shape<T>::loadFile(file));
            ADD_FAILURE() << "accepted";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.getFileName(), file);
            if (c.format) {
                EXPECT_EQ(e.getWhere(), kLoadFileWhere);
                EXPECT_EQ(e.getWhat(), c.message);
            }
        } catch (const Exception& e) {
            ADD_FAILURE() << "other error: " << e.getWhere() << " / " << e.getWhat();
        }
    }
    // A missing file is a FileReadError rather than a format error, and loadFile raises it itself.
    const auto e =
        expectError<FileReadError>([&] { delete Shape<T>::loadFile(this->dir.file("none")); },
                                   kLoadFileWhere, "Cannot open file for reading");
    EXPECT_EQ(e.getFileName(), this->dir.file("none"));
}

// A dimension far beyond any shape's is refused with the file and its line, before the mesh
// asks for normals of that dimension or the vertex store for vectors of it.
TYPED_TEST(ShapeFileTest, HugeSpaceDimensionIsRefusedWithItsLine)
{
    using T = TypeParam;
    const char* const dimensionLine2 = "Space dimension above 4096 (line 2)";
    const struct {
        const char* label;
        std::string text;
        const char* where;
        const char* what;
    } cases[] = {
        {"mesh of no vertices", "# 8\n# 1000000000\n# 0\n# 0\n# 0\n",
         "int TriMesh<T>::read(istream&)", dimensionLine2},
        {"largest int", "# 6\n# 2147483647\n# 0\n", "int Vertices<T>::read(istream&)",
         dimensionLine2},
        {"curve", "# 0\n\n# 4097\n# 0\n", "int Vertices<T>::read(istream&)",
         "Space dimension above 4096 (line 3)"},
        {"vertex stack", "# 7\n# 5000\n# 0\n", "int VertexStack<T>::read(istream&)",
         dimensionLine2},
        {"curve stack", "# 2\n# 2147483647\n# 1\n\n\n# 0\n", "int VertexStack<T>::read(istream&)",
         dimensionLine2},
        {"quad mesh, at the end of the file", "# 4 # 100000", "int VertexStack<T>::read(istream&)",
         "Space dimension above 4096 (line 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string file = this->dir.file("wide");
        writeText(file, c.text);
        const auto e =
            expectError<FileFormatError>([&] { delete Shape<T>::loadFile(file); }, c.where, c.what);
        EXPECT_EQ(e.getFileName(), file);
    }
    // The largest dimension is read.
    const std::string file = this->dir.file("widest");
    // 4096 itself is accepted.
    writeText(file, "# 6\n# 4096\n# 0\n");
    std::unique_ptr<Shape<T>> shape(Shape<T>::loadFile(file));
    EXPECT_EQ(shape->dimension(), 4096);
}

// Opening a named pipe waits for a writer; it is refused before it is opened.
TYPED_TEST(ShapeFileTest, NamedPipeIsRefusedWithoutWaiting)
{
    using T = TypeParam;
    const std::string pipe = this->dir.file("pipe.vx");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Both loadFile and load check the file's type first.
    const auto e = expectError<FileReadError>([&] { delete Shape<T>::loadFile(pipe); },
                                              kLoadFileWhere, "Not a regular file");
    EXPECT_EQ(e.getFileName(), pipe);
    Vertices<T> list;
    expectError<FileReadError>([&] { list.load(pipe); }, kLoadWhere, "Not a regular file");
}

// Vertices without coordinates and empty layers take a byte or two of the file each but a heap
// object each in memory: such a file may not make the reader hold many times its size.
TYPED_TEST(ShapeFileTest, CoordinateFreeVerticesAndEmptyLayersCannotOutgrowTheFile)
{
    using T = TypeParam;
    const char* const tooLarge = "Shape header counts exceed the file contents";
    // The files use 1.2 million vertices of one newline each, 600000 mesh vertices, or 300000
    // empty layers of three bytes each ('#0' and a newline). Every case must fail with the same
    // message, raised by the reader of its class.
    const int vertices = 1200000;
    const int layers = 300000;
    std::string empty = "# 7\n# 2\n# " + std::to_string(layers) + "\n";
    for (int i = 0; i < layers; ++i)
        empty += "#0\n";
    const struct {
        const char* label;
        std::string text;
        const char* where;
    } cases[] = {
        {"vertices without coordinates",
         "# 6\n# 0\n# " + std::to_string(vertices) + "\n" + std::string(vertices, '\n'),
         "int Vertices<T>::read(istream&)"},
        {"mesh vertices without coordinates",
         "# 8\n# 0\n# " + std::to_string(vertices / 2) + "\n" + std::string(vertices / 2, '\n') +
             "# 0\n# 0\n",
         "int TriMesh<T>::read(istream&)"},
        {"empty layers", empty, "int VertexStack<T>::read(istream&)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string file = this->dir.file("amplified");
        writeText(file, c.text);
        const auto e = expectError<FileFormatError>([&] { delete Shape<T>::loadFile(file); },
                                                    c.where, tooLarge);
        EXPECT_EQ(e.getFileName(), file);
    }
}

TYPED_TEST(ShapeFileTest, SetSaveWritesEveryShapeInsideTheDirectory)
{
    using T = TypeParam;
    struct Case {
        const char* set;
        const char* shape;
        const char* written;
    };
    // Files are named set name, a dash, the shape name and the extension. A slash becomes an
    // underscore, and so does a leading dot. So '../x' becomes '_._x', '.hidden' becomes '_hidden'
    // and the set name '..' becomes '_.'.
    const Case cases[] = {
        {"set", "cell", "set-cell.vx"},
        {"set", "../x", "set-_._x.vx"},
        {"set", ".hidden", "set-_hidden.vx"},
        {"a/b", "c/d", "a_b-c_d.vx"},
        {"..", "e", "_.-e.vx"},
    };
    // A trailing slash on the directory gives the same result. The null entry added first does not
    // stop the save.
    for (const bool slash : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.shape);
            TempDir out;
            std::filesystem::create_directory(out.file("sub"));
            Vertices<T> list = makeVertices<T>({{1, 2}});
            list.setName(c.shape);
            ShapeSet<T> set;
            set.setName(c.set);
            set.add(nullptr, true);
            set.add(&list, false);
            set.save(out.file("sub") + (slash ? "/" : ""), false);
            // Only sub sits in the temporary folder, so no sanitised name ('../x' included) placed
            // a file outside it.
            EXPECT_EQ(out.list(), std::vector<std::string>{"sub"});
            EXPECT_TRUE(std::filesystem::exists(out.file(std::string("sub/") + c.written)));
        }
    }
}

TYPED_TEST(ShapeFileTest, SetSaveStopsAtTheFirstFailure)
{
    using T = TypeParam;
    Vertices<T> a = makeVertices<T>({{1, 2}});
    Vertices<T> b = makeVertices<T>({{3, 4}});
    Vertices<T> c = makeVertices<T>({{5, 6}});
    a.setName("a");
    b.setName("b");
    c.setName("c");
    ShapeSet<T> set;
    set.setName("s");
    set.add(&a, true);
    set.add(&b, true);
    set.add(&c, true);
    writeText(this->dir.file("s-b.vx"), "old");
    // Shapes are saved in the order they were added. s-a.vx is written, the existing s-b.vx raises
    // the error, and c is never written.
    expectError<FileWriteError>([&] { set.save(this->dir.path(), false); }, kSaveWhere,
                                "File already exists");
    EXPECT_EQ(this->dir.list(), (std::vector<std::string>{"s-a.vx", "s-b.vx"}));
    EXPECT_EQ(fileText(this->dir.file("s-b.vx")), "old");
}

} // namespace
