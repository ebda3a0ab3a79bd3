/*
 * Tests StackExporter's ASCII STL export, which writes an STL surface and a quad mesh (.qm) file
 * for each model, named after the stack and the model. It checks facet and vertex counts, which
 * models are skipped, how names are cleaned, refusal to overwrite, and failed writes. The tube
 * tests check that facets face away from the tube's axis. When admesh is installed, they close the
 * tube's ends with fans of facets and have admesh confirm a closed, consistently wound mesh of
 * positive volume.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/foundation/Exception.h"
#include "core/geometry/QuadMesh.h"
#include "core/stack/StackExporter.h"
#include "tests/core/stack/StackFileTestSupport.h"
#include "tests/support/SaveTargets.h"
#include "tests/support/StlFacets.h"

namespace voxira::test {
namespace {

// A square contour of side 10 at (x, x).
Pixels exportSquare(int x)
{
    // Four corners in order, the contour closing back to (x, x); exportSquare(i) moves each
    // slice's square by i.
    return {{x, x}, {x + 10, x}, {x + 10, x + 10}, {x, x + 10}};
}

int exportFacetCount(const std::string& stl)
{
    // Counts the facet header with its two-space indent; each search starts one past the last hit,
    // so no header is counted twice.
    int n = 0;
    for (std::size_t at = stl.find("  facet normal"); at != std::string::npos;
         at = stl.find("  facet normal", at + 1))
        ++n;
    return n;
}

using voxira::testing::faceOf;
using voxira::testing::Facet;
using voxira::testing::keyOf;
using voxira::testing::readFacets;

// Runs the program with the arguments, its output and errors into the file; its exit status,
// or -1 when it could not be started.
int runProgram(const std::vector<std::string>& args, const std::string& output)
{
    // The child sends stdout and stderr to the file and then execs. Exit code 127 follows the
    // shell's convention, here covering both a file that cannot be opened and a program that
    // cannot be run.
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) _exit(127);
        dup2(fd, 1);
        dup2(fd, 2);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    // A failed wait or a child ended by a signal is reported as -1, just like a failed start.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The number after the label in admesh's report, or NaN when it is missing.
double admeshFigure(const std::string& report, const std::string& label)
{
    // The label is used as regex text. The capture takes an optional sign, digits, dots and
    // exponent signs, and std::stod parses it.
    const std::regex line(label + R"(\s*:\s*(-?[0-9.eE+-]+))");
    std::smatch m;
    return std::regex_search(report, m, line) ? std::stod(m[1].str()) : std::nan("");
}

// The STL text of one facet through the corners, wound so that its normal points along the
// direction; corners named as the facets name them, or written like them.
std::string endFacet(const std::vector<Facet>& facets, std::vector<std::vector<double>> corners,
                     const std::vector<double>& direction)
{
    auto minus = [](const std::vector<double>& a, const std::vector<double>& b) {
        return std::vector<double>{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    };
    const auto u = minus(corners[1], corners[0]);
    const auto w = minus(corners[2], corners[0]);
    // The cross product of the two edges from the first corner.
    std::vector<double> n = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                             u[0] * w[1] - u[1] * w[0]};
    // A normal against the wanted direction is fixed by swapping two corners, which reverses the
    // winding, and negating the normal, so that winding and normal still agree.
    if (n[0] * direction[0] + n[1] * direction[1] + n[2] * direction[2] < 0) {
        std::swap(corners[1], corners[2]);
        for (double& c : n)
            c = -c;
    }
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    std::ostringstream text;
    text << "  facet normal " << n[0] / length << ' ' << n[1] / length << ' ' << n[2] / length
         << "\n    outer loop\n";
    for (const auto& c : corners) {
        // Corners found among the facets reuse the facets' own vertex text, so coordinates shared
        // with the tube are written identically; new corners such as the centre are printed with
        // the stream's default precision.
        const std::string key = keyOf(facets, c);
        if (key.empty())
            text << "      vertex " << c[0] << ' ' << c[1] << ' ' << c[2] << '\n';
        else
            text << "      " << key << '\n';
    }
    text << "    endloop\n  endfacet\n";
    return text.str();
}

class StackExporterTest : public StackFiles {
protected:
    StackExporterTest()
    {
        // Three 40 by 40 slices a, b and c, one unit apart at depths 0, 1 and 2.
        stack.setName("s");
        stack.setSliceSpacing(1.0f);
        for (const char* name : {"a", "b", "c"})
            addSlice(stack, 40, 40, name);
    }
    // A model of the primitive with one contour on each of the first `items` slices, its mesh
    // `width` x `height`.
    Model* addModel(const char* name, int primitive, int items, int width = 4, int height = 3)
    {
        // Contours go on slices 0 to items - 1, so items cannot exceed the three slices.
        Model* model = newModel(primitive, name);
        model->getProperties().setQuadMeshWidth(width);
        model->getProperties().setQuadMeshHeight(height);
        stack.addModel(model);
        for (int i = 0; i < items; ++i)
            newItem(model, stack.getSlice(i), exportSquare(i));
        return model;
    }
    std::string out() const { return dir.file("out"); }
    void exportTo(const std::string& directory, bool overwrite)
    {
        StackExporter().export2AsciiSTL(stack, directory, overwrite);
    }
    std::vector<std::string> outFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(out()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The output directory is created before each test; tests that need another location pass
    // their own directory to exportTo.
    void SetUp() override { std::filesystem::create_directory(out()); }
};

TEST_F(StackExporterTest, WritesTheSurfaceAndTheMeshOfAThreeContourModel)
{
    addModel("m", Primitive::Polygon, 3);
    exportTo(out(), false);
    EXPECT_EQ(outFiles(), (std::vector<std::string>{"s-m.qm", "s-m.stl"}));

    const std::string stl = fileText(dir.file("out/s-m.stl"));
    EXPECT_EQ(stl.substr(0, 8), "solid m\n");
    EXPECT_EQ(stl.substr(stl.size() - 11), "endsolid m\n");
    // Three closed contours of four vertices: two bands of four quadrangles.
    EXPECT_EQ(exportFacetCount(stl), 16);
    // Each facet has three vertex lines, so 16 facets give 48, and every z must be one of the
    // three slice depths.
    std::istringstream lines(stl);
    std::string line;
    int vertices = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("      vertex ", 0) != 0) continue;
        ++vertices;
        std::istringstream v(line.substr(13));
        float x = 0, y = 0, z = 0;
        v >> x >> y >> z;
        EXPECT_TRUE(z == 0.0f || z == 1.0f || z == 2.0f) << line;
    }
    EXPECT_EQ(vertices, 48);

    // The mesh file reloads as 3 curves of 4 vertices, closed because the model is a polygon.
    QuadMesh<float> mesh(dir.file("out/s-m.qm"));
    EXPECT_EQ(mesh.height(), 3);
    EXPECT_EQ(mesh.getCurve(0).size(), 4);
    EXPECT_FALSE(mesh.isOpen());
}

TEST_F(StackExporterTest, PolylinesGiveOpenSurfacesAndOneItemNoFacet)
{
    addModel("line", Primitive::Polyline, 3);
    // A single contour with a mesh height of 0 still gives an STL, just the solid's header and
    // footer, unlike the three-contour model of height 0 in the next test.
    addModel("one", Primitive::Polygon, 1, 4, 0);
    exportTo(out(), false);
    // Open contours: three quadrangles per band.
    EXPECT_EQ(exportFacetCount(fileText(dir.file("out/s-line.stl"))), 12);
    EXPECT_EQ(fileText(dir.file("out/s-one.stl")), "solid one\nendsolid one\n");
}

TEST_F(StackExporterTest, SkipsModelsThatGiveNoSurface)
{
    // Points, no items, the unknown primitive 7, a zero width, a zero height and two contours on
    // one slice are all expected to write no files; only "kept", with two contours on two slices,
    // is written.
    addModel("points", Primitive::Polypoint, 3);
    addModel("empty", Primitive::Polygon, 0);
    addModel("odd", 7, 3);
    addModel("narrow", Primitive::Polygon, 3, 0, 3);
    addModel("flat", Primitive::Polygon, 3, 4, 0);
    Model* twice = addModel("twice", Primitive::Polygon, 1);
    newItem(twice, stack.getSlice(0), exportSquare(20));
    addModel("kept", Primitive::Polygon, 2);
    exportTo(out(), false);
    EXPECT_EQ(outFiles(), (std::vector<std::string>{"s-kept.qm", "s-kept.stl"}));
}

TEST_F(StackExporterTest, NamesStayInsideTheDirectory)
{
    // A '/' in a model name becomes '_'. With an empty stack name the separator is dropped and a
    // leading '.' becomes '_', which gives "_._x" and "_hidden_y".
    addModel("../x", Primitive::Polygon, 2);
    addModel(".hidden/y", Primitive::Polygon, 2);
    exportTo(out(), false);
    EXPECT_EQ(outFiles(), (std::vector<std::string>{"s-.._x.qm", "s-.._x.stl", "s-.hidden_y.qm",
                                                    "s-.hidden_y.stl"}));
    stack.setName("");
    exportTo(out(), false);
    EXPECT_EQ(outFiles().size(), 8u);
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/_._x.stl")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("out/_hidden_y.qm")));
    // Nothing was written beside "out", so no name reached outside it.
    EXPECT_EQ(dir.list(), std::vector<std::string>{"out"});
}

TEST_F(StackExporterTest, EmptyDirectoryAndNameWriteIntoTheCurrentDirectory)
{
    addModel("m", Primitive::Polygon, 2);
    stack.setName("");
    const auto cwd = std::filesystem::current_path();
    // With an empty directory the files are written into the current directory under bare model
    // names.
    std::filesystem::current_path(out());
    exportTo("", false);
    // Restored before the checks, so later tests run in the original directory.
    std::filesystem::current_path(cwd);
    EXPECT_EQ(outFiles(), (std::vector<std::string>{"m.qm", "m.stl"}));
}

TEST_F(StackExporterTest, OverwritesOnlyWhenAsked)
{
    addModel("m", Primitive::Polygon, 3);
    addModel("n", Primitive::Polygon, 2);
    exportTo(out(), false);
    const std::string first = fileText(dir.file("out/s-m.stl"));
    // s-n.stl is replaced by "old" to show that the refused export writes nothing further.
    writeText(dir.file("out/s-n.stl"), "old");

    // Model m comes first and its file exists, so the export stops there, and its error names that
    // path.
    const std::string file = dir.file("out/s-m.stl");
    try {
        exportTo(out(), false);
        ADD_FAILURE() << "no error";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(e.getWhere(), "void StackExporter::export2AsciiSTL(...)");
        EXPECT_EQ(e.getWhat(), file + " : file exists");
        EXPECT_EQ(e.getFileName(), file);
    }
    EXPECT_EQ(fileText(dir.file("out/s-n.stl")), "old");

    // With overwrite on, the same stack gives the same bytes for m, replaces n's file, and leaves
    // exactly four files.
    exportTo(out(), true);
    EXPECT_EQ(fileText(dir.file("out/s-m.stl")), first);
    EXPECT_NE(fileText(dir.file("out/s-n.stl")), "old");
    EXPECT_EQ(outFiles().size(), 4u);
}

TEST_F(StackExporterTest, KilledExportsLeaveNoSiblingAfterTheNextExport)
{
    addModel("m", Primitive::Polygon, 3, 200, 20);
    // Each export goes, with overwrite on, into the directory of the file the helper names.
    voxira::testing::expectKilledSavesLeaveNoSibling(dir.path(), [&](const std::string& file) {
        exportTo(std::filesystem::path(file).parent_path().string(), true);
    });
}

// The mesh file, written first, meets the full disk: its message names it and the reason.
TEST_F(StackExporterTest, AFullDiskIsNamedInTheMessage)
{
    addModel("m", Primitive::Polygon, 3, 100, 10);
    voxira::testing::expectFullDiskNamesTheReason([&](const std::string& file) {
        exportTo(std::filesystem::path(file).parent_path().string(), true);
    });
}

TEST_F(StackExporterTest, ReportsASurfaceFileThatCannotBeWritten)
{
    addModel("m", Primitive::Polygon, 2);
    // A directory at the STL path makes opening it fail, while the mesh file written before it
    // stays.
    std::filesystem::create_directory(dir.file("out/s-m.stl"));
    const std::string file = dir.file("out/s-m.stl");
    try {
        exportTo(out(), true);
        ADD_FAILURE() << "no error";
    } catch (const FileWriteError& e) {
        // The message carries the system's reason for the failed open.
        EXPECT_EQ(e.getWhat(), "Cannot open file for writing: Is a directory");
        EXPECT_EQ(e.getFileName(), file);
    }
    EXPECT_EQ(outFiles(), (std::vector<std::string>{"s-m.qm", "s-m.stl"}));
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

// One square of side 10 on each slice, its corners counter-clockwise or clockwise in the
// pixel grid, from the same first corner; a mesh of eight vertices per curve.
class StackExporterTubeTest : public StackExporterTest {
protected:
    void addTube(const char* name, bool clockwise)
    {
        Pixels square = exportSquare(5);
        // Reversing all but the first corner keeps the same starting corner and runs the square
        // the other way round.
        if (clockwise) std::reverse(square.begin() + 1, square.end());
        Model* model = newModel(Primitive::Polygon, name);
        model->getProperties().setQuadMeshWidth(8);
        model->getProperties().setQuadMeshHeight(3);
        stack.addModel(model);
        for (int i = 0; i < 3; ++i)
            newItem(model, stack.getSlice(i), square);
    }
};

TEST_F(StackExporterTubeTest, FacetsFaceAwayFromTheTubeWhicheverWayItsContoursRun)
{
    addTube("ccw", false);
    addTube("cw", true);
    exportTo(out(), false);
    std::vector<std::vector<std::string>> faces[2];
    for (const bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        const std::vector<Facet> facets =
            readFacets(fileText(dir.file(clockwise ? "out/s-cw.stl" : "out/s-ccw.stl")));
        // Two bands of eight quadrangles give 32 facets and 96 corners, which is the divisor of
        // the mean below.
        ASSERT_EQ(facets.size(), 32u);
        // The axis of the straight tube: the mean of its corners.
        double ax = 0, ay = 0;
        for (const Facet& f : facets)
            for (const auto& c : f.corners)
                ax += c[0] / 96, ay += c[1] / 96;
        for (const Facet& f : facets) {
            // The facet's centre relative to the axis points outward, so a positive dot product
            // with the normal means the facet faces away from the tube.
            const double mx = (f.corners[0][0] + f.corners[1][0] + f.corners[2][0]) / 3 - ax;
            const double my = (f.corners[0][1] + f.corners[1][1] + f.corners[2][1]) / 3 - ay;
            EXPECT_GT(f.normal[0] * mx + f.normal[1] * my, 0);
            faces[clockwise].push_back(faceOf(f));
        }
        std::sort(faces[clockwise].begin(), faces[clockwise].end());
    }
    // The two windings must give the same sorted set of facets.
    EXPECT_EQ(faces[1], faces[0]) << "the same facets either way";
}

TEST_F(StackExporterTubeTest, AdmeshFindsTheClosedTubeOutwardAndOfPositiveVolume)
{
    // admesh counts as installed when "--help" exits with 0.
    if (runProgram({"admesh", "--help"}, dir.file("help.txt")) != 0)
        GTEST_SKIP() << "admesh is not installed (scripts/setup.sh installs it)";
    for (const bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        const std::string name = clockwise ? "cw" : "ccw";
        addTube(name.c_str(), clockwise);
        // Overwrite is needed because the second pass exports the first tube's files again.
        exportTo(out(), true);
        std::string stl = fileText(dir.file("out/s-" + name + ".stl"));
        const std::vector<Facet> facets = readFacets(stl);
        // Each open end closed by a fan of facets from its centre, facing away from the tube.
        const QuadMesh<float> mesh(dir.file("out/s-" + name + ".qm"));
        // Curves 0 and last are the tube's open ends.
        const int last = mesh.height() - 1;
        std::string ends;
        for (const int i : {0, last}) {
            const Curve<float>& curve = mesh.getCurve(i);
            const int n = curve.size();
            std::vector<std::vector<double>> corners;
            std::vector<double> centre = {0, 0, 0};
            for (int j = 0; j < n; ++j) {
                corners.push_back({curve.vertex(j)[0], curve.vertex(j)[1], curve.vertex(j)[2]});
                for (int k = 0; k < 3; ++k)
                    centre[k] += corners.back()[k] / n;
            }
            // The z of the neighbouring curve tells which way is outward: +z when the end lies
            // above it.
            const double inner = mesh.getCurve(i == 0 ? 1 : last - 1).vertex(0)[2];
            const std::vector<double> outward = {0, 0, centre[2] > inner ? 1.0 : -1.0};
            for (int j = 0; j < n; ++j)
                ends += endFacet(facets, {centre, corners[j], corners[(j + 1) % n]}, outward);
        }
        // Inserted before "endsolid", so the file stays one solid.
        stl.insert(stl.rfind("endsolid"), ends);
        const std::string closed = dir.file(name + "-closed.stl");
        writeText(closed, stl);

        ASSERT_EQ(runProgram({"admesh", closed}, dir.file("admesh.txt")), 0);
        const std::string report = fileText(dir.file("admesh.txt"));
        // No disconnected facets, no reversed facets, no backwards edges and a positive volume
        // together mean the closed tube is consistently wound outward.
        EXPECT_EQ(admeshFigure(report, "Number of facets"), 48) << report;
        EXPECT_EQ(admeshFigure(report, "Total disconnected facets"), 0) << report;
        EXPECT_EQ(admeshFigure(report, "Facets reversed"), 0) << report;
        EXPECT_EQ(admeshFigure(report, "Backwards edges"), 0) << report;
        EXPECT_GT(admeshFigure(report, "Volume"), 0) << report;
    }
}

} // namespace
} // namespace voxira::test
