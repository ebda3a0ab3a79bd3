#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/foundation/Exception.h"
#include "core/geometry/QuadMesh.h"
#include "core/stack/StackExporter.h"
#include "tests/core/stack/StackFileTestSupport.h"
#include "tests/support/SaveTargets.h"

namespace voxira::test {
namespace {

// A square contour of side 10 at (x, x).
Pixels exportSquare(int x)
{
    return {{x, x}, {x + 10, x}, {x + 10, x + 10}, {x, x + 10}};
}

int exportFacetCount(const std::string& stl)
{
    int n = 0;
    for (std::size_t at = stl.find("  facet normal"); at != std::string::npos;
         at = stl.find("  facet normal", at + 1))
        ++n;
    return n;
}

class StackExporterTest : public StackFiles {
protected:
    StackExporterTest()
    {
        stack.setName("s");
        stack.setSliceSpacing(1.0f);
        for (const char* name : {"a", "b", "c"})
            addSlice(stack, 40, 40, name);
    }
    // A model of the primitive with one contour on each of the first `items` slices, its mesh
    // `width` x `height`.
    Model* addModel(const char* name, int primitive, int items, int width = 4, int height = 3)
    {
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

    QuadMesh<float> mesh(dir.file("out/s-m.qm"));
    EXPECT_EQ(mesh.height(), 3);
    EXPECT_EQ(mesh.getCurve(0).size(), 4);
    EXPECT_FALSE(mesh.isOpen());
}

TEST_F(StackExporterTest, PolylinesGiveOpenSurfacesAndOneItemNoFacet)
{
    addModel("line", Primitive::Polyline, 3);
    addModel("one", Primitive::Polygon, 1, 4, 0);
    exportTo(out(), false);
    // Open contours: three quadrangles per band.
    EXPECT_EQ(exportFacetCount(fileText(dir.file("out/s-line.stl"))), 12);
    EXPECT_EQ(fileText(dir.file("out/s-one.stl")), "solid one\nendsolid one\n");
}

TEST_F(StackExporterTest, SkipsModelsThatGiveNoSurface)
{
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
    EXPECT_EQ(dir.list(), std::vector<std::string>{"out"});
}

TEST_F(StackExporterTest, EmptyDirectoryAndNameWriteIntoTheCurrentDirectory)
{
    addModel("m", Primitive::Polygon, 2);
    stack.setName("");
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(out());
    exportTo("", false);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(outFiles(), (std::vector<std::string>{"m.qm", "m.stl"}));
}

TEST_F(StackExporterTest, OverwritesOnlyWhenAsked)
{
    addModel("m", Primitive::Polygon, 3);
    addModel("n", Primitive::Polygon, 2);
    exportTo(out(), false);
    const std::string first = fileText(dir.file("out/s-m.stl"));
    writeText(dir.file("out/s-n.stl"), "old");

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

    exportTo(out(), true);
    EXPECT_EQ(fileText(dir.file("out/s-m.stl")), first);
    EXPECT_NE(fileText(dir.file("out/s-n.stl")), "old");
    EXPECT_EQ(outFiles().size(), 4u);
}

TEST_F(StackExporterTest, KilledExportsLeaveNoSiblingAfterTheNextExport)
{
    addModel("m", Primitive::Polygon, 3, 200, 20);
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
    std::filesystem::create_directory(dir.file("out/s-m.stl"));
    const std::string file = dir.file("out/s-m.stl");
    try {
        exportTo(out(), true);
        ADD_FAILURE() << "no error";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(e.getWhat(), "Cannot open file for writing: Is a directory");
        EXPECT_EQ(e.getFileName(), file);
    }
    EXPECT_EQ(outFiles(), (std::vector<std::string>{"s-m.qm", "s-m.stl"}));
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

} // namespace
} // namespace voxira::test
