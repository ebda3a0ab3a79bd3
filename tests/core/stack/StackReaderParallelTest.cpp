#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/foundation/Exception.h"
#include "core/imaging/ImageSourceFile.h"
#include "tests/core/stack/StackFileTestSupport.h"
#include "tests/support/ThreadCounts.h"

namespace voxira::test {
namespace {

// What a read left, slice by slice, compared exactly.
struct ParallelRead {
    bool opened = false;
    std::vector<std::string> messages;
    int failed = 0;
    struct SliceImage {
        std::string name;
        bool hasSource = false;
        std::string file;
        int rows = 0;
        int cols = 0;
        int depth = 0;
        bool colormap = false;
        bool operator==(const SliceImage&) const = default;
    };
    std::vector<SliceImage> slices;
    bool operator==(const ParallelRead&) const = default;
};

// The message a read of the file alone gives, or "" when its header reads.
std::string imageMessageAlone(const std::string& path)
{
    try {
        ImageSourceFile source;
        source.setFilename(path);
    } catch (const FileError& e) {
        return "Error: " + e.getFileName() + ": " + e.getWhat() + ".";
    }
    return {};
}

class StackReaderParallelTest : public StackFiles {
protected:
    ParallelRead readAt(const std::string& path)
    {
        Stack read;
        StackReader reader;
        ParallelRead result;
        result.opened = reader.read(read, path);
        result.messages = reader.getMessages();
        result.failed = reader.hasFailed();
        for (int i = 0; i < read.getNumSlices(); ++i) {
            const StackSlice& slice = *read.getSlice(i);
            ParallelRead::SliceImage image;
            image.name = slice.getName();
            try {
                const ImageSource& source = slice.getImageSource();
                image.hasSource = true;
                if (const auto* file = dynamic_cast<const ImageSourceFile*>(&source))
                    image.file = file->getFilename();
                image.rows = source.getRows();
                image.cols = source.getCols();
                image.depth = source.getDepth();
                image.colormap = source.getColormap() != nullptr;
            } catch (const ProgramError&) {
            }
            result.slices.push_back(image);
        }
        return result;
    }
};

// Many slices whose images are read at once: good files of many sizes and kinds, missing,
// unrecognised, damaged and unsupported ones, files named twice, a directory, and other bad
// statements between them. Every thread count gives the one-thread read, whose messages are
// in file order as each file read alone reports it.
TEST_F(StackReaderParallelTest, ReadsSliceImagesInFileOrderAtEveryThreadCount)
{
    writeText(dir.file("junk.tif"), "not an image at all");
    writeText(dir.file("broken.tif"), std::string("II*\0garbage", 11));
    writeText(dir.file("short.tif"), "II");
    std::filesystem::create_directory(dir.file("folder.tif"));
    TiffLayout oneBit;
    oneBit.bits = 1;
    oneBit.data.assign(3, 0xA5);
    tiff("onebit.tif", oneBit);

    std::string text = "STACK \"many\";\n";
    std::vector<std::string> expected;
    std::vector<ParallelRead::SliceImage> slices;
    const char* const odd[] = {"missing.tif", "junk.tif",   "broken.tif",
                               "short.tif",   "onebit.tif", "folder.tif"};
    constexpr int count = 150; // not a multiple of any piece count
    for (int i = 0; i < count; ++i) {
        std::string path;
        switch (i % 7) {
        case 0:
        case 3:
            path = greyTiff("g" + std::to_string(i) + ".tif", 3 + i % 11, 2 + i % 5);
            break;
        case 1:
            path = indexedTiff("p" + std::to_string(i) + ".tif", 4, 3 + i % 3);
            break;
        case 2:
            path = dir.file(odd[(i / 7) % 6]);
            break;
        case 4:
            path = rgbTiff("c" + std::to_string(i) + ".tif", 2 + i % 4, 5);
            break;
        default:
            // A file named earlier: read once, or reported again when its read failed.
            path = dir.file(i % 2 ? "g0.tif" : odd[(i / 3) % 6]);
            break;
        }
        const std::string name = "s" + std::to_string(i);
        text += "SLICE \"" + name + "\" \"" + path + "\";\n";
        const std::string message = imageMessageAlone(path);
        if (!message.empty()) expected.push_back(message);
        if (i % 13 == 0) {
            text += "PIXWIDTH x;\n";
            expected.push_back("Error on PIXWIDTH: invalid argument.");
        }
        if (i % 17 == 0) {
            // IMAGE needs the slice's source as its read left it.
            text += "IMAGE 1 1 \"tile.tif\";\n";
            expected.push_back(message.empty() ? "Error: IMAGE is invalid in this context."
                                               : "Error on IMAGE: This slice has no image source.");
        }
    }
    text += "Annotation \"end\";\nBOGUS;\n";
    expected.push_back("Error on BOGUS: unknown keyword (ignored).");
    writeText(dir.file("many.sdf"), text);

    const auto reads =
        voxira::testing::atEveryThreadCount([&] { return readAt(dir.file("many.sdf")); });
    const ParallelRead& first = reads[0];
    EXPECT_TRUE(first.opened);
    EXPECT_EQ(first.messages, expected);
    EXPECT_NE(first.failed, 0);
    ASSERT_EQ(first.slices.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        const ParallelRead::SliceImage& image = first.slices[static_cast<std::size_t>(i)];
        EXPECT_EQ(image.name, "s" + std::to_string(i));
        if (!image.hasSource) continue;
        ImageSourceFile alone;
        alone.setFilename(image.file);
        EXPECT_EQ(image.rows, alone.getRows());
        EXPECT_EQ(image.cols, alone.getCols());
        EXPECT_EQ(image.depth, alone.getDepth());
        EXPECT_EQ(image.colormap, alone.getColormap() != nullptr);
    }
    for (std::size_t t = 1; t < reads.size(); ++t)
        EXPECT_TRUE(reads[t] == first) << "differs at " << voxira::testing::kThreadCounts[t];
}

// A file that is no stack file ends the read where the damage is; the slices read before it
// keep their images and their messages come before the one of the damage.
TEST_F(StackReaderParallelTest, EndsAtTheDamageWithEarlierImagesReadAtEveryThreadCount)
{
    const std::string good = greyTiff("good.tif", 6, 4);
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "SLICE \"s" + std::to_string(i) + "\" \"" +
                (i % 4 == 1 ? dir.file("gone.tif") : good) + "\";\n";
    text += "STACK \"x\";\nPIX";
    text += '\0';
    text += "WIDTH 2;\nSLICE \"late\" \"" + good + "\";\n";
    writeText(dir.file("damaged.sdf"), text);

    const auto reads =
        voxira::testing::atEveryThreadCount([&] { return readAt(dir.file("damaged.sdf")); });
    const std::string gone = imageMessageAlone(dir.file("gone.tif"));
    std::vector<std::string> expected(5, gone);
    expected.push_back("Error: " + dir.file("damaged.sdf") + ": Not a stack file (line 22).");
    EXPECT_EQ(reads[0].messages, expected);
    ASSERT_EQ(reads[0].slices.size(), 20u);
    EXPECT_EQ(reads[0].slices[0].cols, 6);
    EXPECT_FALSE(reads[0].slices[1].hasSource);
    for (std::size_t t = 1; t < reads.size(); ++t)
        EXPECT_TRUE(reads[t] == reads[0]) << "differs at " << voxira::testing::kThreadCounts[t];
}

// The list form: each source as setFilename leaves it; the throwing form gives the failure of
// the first file in the list that failed.
TEST_F(StackReaderParallelTest, ReadsImageFileListsAtEveryThreadCount)
{
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i)
        names.push_back(i % 9 == 4 ? dir.file("none" + std::to_string(i) + ".tif")
                                   : greyTiff("l" + std::to_string(i) + ".tif", 1 + i, 2));
    const auto lists = voxira::testing::atEveryThreadCount([&] {
        std::vector<std::exception_ptr> errors;
        const std::vector<ImageSourceFile> sources = ImageSourceFile::readFiles(names, errors);
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < sources.size(); ++i) {
            seen.push_back(sources[i].getFilename() + " " + std::to_string(sources[i].getCols()));
            if (errors[i]) {
                try {
                    std::rethrow_exception(errors[i]);
                } catch (const FileError& e) {
                    seen.push_back(e.getWhat());
                }
            }
        }
        std::string thrown;
        try {
            ImageSourceFile::readFiles(names);
        } catch (const FileError& e) {
            thrown = e.getFileName();
        }
        seen.push_back(thrown);
        return seen;
    });
    EXPECT_EQ(lists[0].back(), names[4]);
    EXPECT_EQ(lists[0][0], names[0] + " 1");
    for (std::size_t t = 1; t < lists.size(); ++t)
        EXPECT_EQ(lists[t], lists[0]) << "differs at " << voxira::testing::kThreadCounts[t];
}

} // namespace
} // namespace voxira::test
