/*
 * Exports one stack of many models with StackExporter at every thread count and compares the
 * result with a reference written one model at a time. The fixture builds nine slices and 37
 * models that mix primitives, empty meshes, item counts and doubled depths, so some models give no
 * surface. A second test puts a file in the way of one model and expects each thread count to stop
 * there, keeping the earlier files and writing none after it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/Exception.h"
#include "core/stack/StackExporter.h"
#include "core/stack/StackReconstruction.h"
#include "tests/core/stack/StackFileTestSupport.h"
#include "tests/support/ThreadCounts.h"

namespace voxira::test {
namespace {

// Every file of the directory with its text, by name.
using ExportedFiles = std::vector<std::pair<std::string, std::string>>;

// Sorting by name makes two listings comparable whatever order the directory is read in.
ExportedFiles filesOf(const std::string& directory)
{
    ExportedFiles files;
    for (const auto& e : std::filesystem::directory_iterator(directory))
        files.emplace_back(e.path().filename().string(), fileText(e.path()));
    std::sort(files.begin(), files.end());
    return files;
}

// A contour of n vertices about (cx, cy), its radius wobbling with k.
Pixels wobblyContour(int cx, int cy, int n, int k)
{
    Pixels points;
    for (int i = 0; i < n; ++i) {
        // The radius runs from 8 to 12 with i and k. Vertices step round +x, +y, -x and -y by the
        // radius, with the other coordinate offset by 0 to 2, so the contours differ from model to
        // model and item to item.
        const int r = 8 + (i * 7 + k * 3) % 5;
        const int dx = (i % 4 == 0 ? r : i % 4 == 2 ? -r : (i * k) % 3);
        const int dy = (i % 4 == 1 ? r : i % 4 == 3 ? -r : (i + k) % 3);
        points.emplace_back(cx + dx, cy + dy);
    }
    return points;
}

class StackExporterParallelTest : public StackFiles {
protected:
    StackExporterParallelTest()
    {
        stack.setName("many");
        stack.setSliceSpacing(1.5f);
        for (int s = 0; s < 9; ++s)
            addSlice(stack, 60, 50, ("z" + std::to_string(s)).c_str());
        // Models of every kind, more than one batch of them and not a multiple of one.
        const int primitives[] = {Primitive::Polygon, Primitive::Polyline, Primitive::Polypoint,
                                  Primitive::Polygon, 7};
        // m % 11 == 3 and m % 13 == 5 give a zero mesh width or height, and m % 10 leaves models
        // 0, 10, 20 and 30 without items. The fifth primitive value, 7, is none of the named
        // primitives.
        for (int m = 0; m < 37; ++m) {
            const std::string name = "m" + std::to_string(m);
            Model* model = newModel(primitives[m % 5], name.c_str());
            model->getProperties().setQuadMeshWidth(m % 11 == 3 ? 0 : 5 + m % 9);
            model->getProperties().setQuadMeshHeight(m % 13 == 5 ? 0 : 3 + m % 7);
            stack.addModel(model);
            const int items = m % 10;
            for (int i = 0; i < items; ++i)
                newItem(model, stack.getSlice((i + m) % 9),
                        wobblyContour(30, 25, 4 + (i + m) % 6, m));
            // Two contours at one depth: no surface.
            if (m % 8 == 6) newItem(model, stack.getSlice(m % 9), wobblyContour(20, 20, 5, m));
        }
    }
    std::string fresh(const std::string& name)
    {
        // Any earlier output of the same name is removed, so each run starts in an empty
        // directory.
        const std::string path = dir.file(name);
        std::filesystem::remove_all(path);
        std::filesystem::create_directory(path);
        return path;
    }
};

// Every thread count writes the files one model after another writes, byte for byte.
TEST_F(StackExporterParallelTest, WritesTheFilesOfEveryModelAtEveryThreadCount)
{
    const std::string alone = fresh("alone");
    const StackReconstruction<float> reconstruction(stack);
    // Each model is exported alone into one directory, counting those for which the call reports a
    // write; the whole-stack export must return this same count.
    int expected = 0;
    for (int m = 0; m < stack.getNumModels(); ++m)
        if (StackExporter().export2AsciiSTL(*stack.getModel(m), reconstruction, alone,
                                            stack.getName(), false))
            ++expected;
    const ExportedFiles reference = filesOf(alone);
    // Guards that enough models write files for the comparison to mean something.
    ASSERT_GT(expected, 10);

    int run = 0;
    const auto exports = voxira::testing::atEveryThreadCount([&] {
        // run gives each call its own directory, since the lambda runs once per thread count.
        const std::string out = fresh("out" + std::to_string(run++));
        const int written = StackExporter().export2AsciiSTL(stack, out, false);
        return std::make_pair(written, filesOf(out));
    });
    for (std::size_t t = 0; t < exports.size(); ++t) {
        SCOPED_TRACE(voxira::testing::kThreadCounts[t]);
        EXPECT_EQ(exports[t].first, expected);
        EXPECT_TRUE(exports[t].second == reference);
    }
}

// A file in the way ends the export at its model: what the models before it wrote stays,
// nothing after it is written, at every thread count.
TEST_F(StackExporterParallelTest, StopsAtTheModelWhoseFileExistsAtEveryThreadCount)
{
    int run = 0;
    const auto exports = voxira::testing::atEveryThreadCount([&] {
        const std::string out = fresh("stop" + std::to_string(run++));
        // Model 21's file already exists, so the export without overwrite throws a FileWriteError
        // naming that path.
        writeText(out + "/many-m21.stl", "kept");
        std::string refused;
        try {
            StackExporter().export2AsciiSTL(stack, out, false);
        } catch (const FileWriteError& e) {
            refused = e.getFileName();
        }
        std::filesystem::rename(out, dir.file("done"));
        ExportedFiles files = filesOf(dir.file("done"));
        std::filesystem::remove_all(dir.file("done"));
        return std::make_pair(refused, files);
    });
    EXPECT_EQ(exports[0].first, dir.file("stop0") + "/many-m21.stl");
    bool before = false;
    bool after = false;
    // m16 comes before m21, and its file is expected to be there; m23 and m28 come after it, and
    // their files must be missing.
    for (const auto& [name, text] : exports[0].second) {
        before = before || name == "many-m16.stl";
        after = after || name == "many-m23.stl" || name == "many-m28.stl";
    }
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
    // Each later thread count must fail at the same file in its own directory and leave exactly
    // the files of the first run.
    for (std::size_t t = 1; t < exports.size(); ++t) {
        SCOPED_TRACE(voxira::testing::kThreadCounts[t]);
        EXPECT_EQ(exports[t].first, dir.file("stop" + std::to_string(t)) + "/many-m21.stl");
        EXPECT_TRUE(exports[t].second == exports[0].second);
    }
}

} // namespace
} // namespace voxira::test
