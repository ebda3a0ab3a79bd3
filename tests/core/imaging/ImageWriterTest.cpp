/*
 * Tests that ImageWriter turns an Image into a TIFF file whose tags, colormap and pixels match it,
 * and that it reports failures as a FileWriteError. patternImage fills an image with seeded bytes,
 * tagsOf reads the tags straight from libtiff, and readBack with samePixels reloads the file
 * through ImageReader and compares pixel bytes. expectWriteError runs a write, checks the error's
 * message and returns the error so the test can check its location and file name. Each test works
 * inside the fixture's TempDir, so listing it shows only the files the writer left behind.
 */
#include "core/imaging/ImageWriter.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TiffTestSupport.h"
#include "core/imaging/ImageReader.h"
#include "tests/support/SaveTargets.h"

using namespace voxira;
using namespace voxira::test;

namespace {

// The location text that each FileWriteError raised by write is expected to carry.
const char* writeWhere = "void ImageWriter::write(...)";

// The pattern is sized by getSize, so memcpy fills the whole pixel buffer; a different seed gives
// different bytes, which lets concurrent writers produce distinct files.
Image patternImage(int cols, int rows, int depth, unsigned seed = 5)
{
    Image image(cols, rows, depth);
    const std::vector<uint8_t> bytes = pattern(static_cast<size_t>(image.getSize()), seed);
    std::memcpy(image.getData(), bytes.data(), bytes.size());
    return image;
}

Image readBack(const std::string& file)
{
    Image image;
    ImageReader().read(image, file);
    return image;
}

// Sizes are compared first so memcmp never reads past the shorter buffer; only pixel bytes are
// compared, not headers or colormaps.
bool samePixels(const Image& a, const Image& b)
{
    return a.getSize() == b.getSize() &&
           std::memcmp(a.getData(), b.getData(), static_cast<size_t>(a.getSize())) == 0;
}

struct TiffTags {
    uint16_t photometric = 0, samples = 0, bits = 0, planar = 0, compression = 0;
    uint32_t width = 0, length = 0;
    bool hasResolution = false;
    std::vector<uint16_t> red, green, blue;
};

// If the file cannot be opened the zeroed defaults come back, so the test's checks fail on values
// instead of crashing; tags that are absent also stay zero.
TiffTags tagsOf(const std::string& file)
{
    TiffTags t;
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    if (!tif) return t;
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &t.photometric);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &t.samples);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &t.bits);
    TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &t.planar);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &t.compression);
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &t.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &t.length);
    float res = 0;
    // Either resolution tag counts, so a file carrying only one of them is still reported.
    t.hasResolution = TIFFGetField(tif, TIFFTAG_XRESOLUTION, &res) ||
                      TIFFGetField(tif, TIFFTAG_YRESOLUTION, &res);
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) {
        // A TIFF colormap holds 1 << bits entries per channel, for example 256 for 8 bits; the
        // vectors stay empty when the file has no colormap.
        const int n = 1 << t.bits;
        t.red.assign(r, r + n);
        t.green.assign(g, g + n);
        t.blue.assign(b, b + n);
    }
    TIFFClose(tif);
    return t;
}

// Any exception other than FileWriteError propagates and fails the test; when nothing is thrown, a
// failure is recorded and a default error is returned for the caller's further checks.
template <class F> FileWriteError expectWriteError(F f, const std::string& what)
{
    try {
        f();
        ADD_FAILURE() << "no exception";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(e.getWhat(), what);
        return e;
    }
    return FileWriteError();
}

} // namespace

class ImageWriterTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(ImageWriterTest, TagsAndRoundTripPerDepth)
{
    struct Case {
        int depth;
        uint16_t photometric, samples, bits;
    };
    // Each case pairs a depth with the tags it should produce: 24 bits gives three 8-bit samples
    // and 32 bits gives four, while 8 and 16 bits give one grey sample.
    for (const Case& c :
         {Case{8, PHOTOMETRIC_MINISBLACK, 1, 8}, Case{16, PHOTOMETRIC_MINISBLACK, 1, 16},
          Case{24, PHOTOMETRIC_RGB, 3, 8}, Case{32, PHOTOMETRIC_RGB, 4, 8}}) {
        const std::string file = dir.file("out" + std::to_string(c.depth) + ".tif");
        Image image = patternImage(37, 23, c.depth);
        ImageHeader h = image.getHeader();
        // A pixel width of 0.5 is set, yet the file is expected to carry no resolution tags and to
        // read back with default calibration, so calibration is not written.
        PixelCalibration cal;
        cal.setPixelWidth(0.5f);
        h.setPixelCalibration(cal);
        image.setHeader(h);
        ImageWriter().write(image, file, false);

        const TiffTags t = tagsOf(file);
        EXPECT_EQ(t.photometric, c.photometric) << c.depth;
        EXPECT_EQ(t.samples, c.samples) << c.depth;
        EXPECT_EQ(t.bits, c.bits) << c.depth;
        EXPECT_EQ(t.planar, PLANARCONFIG_CONTIG) << c.depth;
        EXPECT_EQ(t.compression, COMPRESSION_NONE) << c.depth;
        // Width is the column count and length the row count.
        EXPECT_EQ(t.width, 37u);
        EXPECT_EQ(t.length, 23u);
        EXPECT_FALSE(t.hasResolution);
        EXPECT_TRUE(t.red.empty());

        const Image back = readBack(file);
        EXPECT_EQ(back.getCols(), 37);
        EXPECT_EQ(back.getRows(), 23);
        EXPECT_EQ(back.getDepth(), c.depth);
        EXPECT_EQ(back.getHeader().getType(), ImageFormat::TIFF);
        EXPECT_EQ(back.getHeader().getPixelCalibration(), PixelCalibration());
        EXPECT_FALSE(back.hasColormap());
        EXPECT_TRUE(samePixels(back, image)) << c.depth;
    }
}

TEST_F(ImageWriterTest, PaletteRoundTrip)
{
    // Each channel gets a different ramp, so a swapped or shifted channel would show up.
    Image image = patternImage(9, 4, 8);
    Colormap map(256);
    for (int i = 0; i < 256; ++i) {
        map.getRed()[i] = static_cast<unsigned char>(i);
        map.getGreen()[i] = static_cast<unsigned char>(255 - i);
        map.getBlue()[i] = static_cast<unsigned char>(i * 7);
    }
    image.setColormap(map);
    const std::string file = dir.file("palette.tif");
    ImageWriter().write(image, file, false);

    const TiffTags t = tagsOf(file);
    EXPECT_EQ(t.photometric, PHOTOMETRIC_PALETTE);
    EXPECT_EQ(t.samples, 1);
    EXPECT_EQ(t.bits, 8);
    ASSERT_EQ(t.red.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        // Each 8-bit entry is scaled by 256 into TIFF's 16-bit colormap; for example 255 becomes
        // 65280.
        EXPECT_EQ(t.red[i], map.getRed()[i] * 256);
        EXPECT_EQ(t.green[i], map.getGreen()[i] * 256);
        EXPECT_EQ(t.blue[i], map.getBlue()[i] * 256);
    }
    const Image back = readBack(file);
    ASSERT_TRUE(back.hasColormap());
    // Reading back divides by 256, recovering the original map exactly.
    EXPECT_EQ(*back.getColormap(), map);
    EXPECT_TRUE(samePixels(back, image));
}

TEST_F(ImageWriterTest, SmallerColormapIsPaddedWithBlack)
{
    Image image = patternImage(3, 3, 8);
    // A 4-entry grey map, expected to read back as levels 0, 85, 170 and 255, followed by 252
    // black entries that fill the 8-bit table.
    image.setGreyColormap(4);
    const std::string file = dir.file("small-map.tif");
    ImageWriter().write(image, file, false);
    const Image back = readBack(file);
    ASSERT_TRUE(back.hasColormap());
    const Colormap& map = *back.getColormap();
    ASSERT_EQ(map.getSize(), 256);
    const int ramp[4] = {0, 85, 170, 255};
    for (int i = 0; i < 256; ++i) {
        const int level = i < 4 ? ramp[i] : 0;
        EXPECT_EQ(map.getRed()[i], level);
        EXPECT_EQ(map.getBlue()[i], level);
    }
}

TEST_F(ImageWriterTest, ExistingFileAndOverwrite)
{
    const std::string file = dir.file("exists.tif");
    // A file that is not a TIFF is enough; with overwrite false the writer must refuse and leave
    // its three bytes untouched.
    writeBytes(file, {1, 2, 3});
    const Image image = patternImage(4, 4, 24);
    const FileWriteError e =
        expectWriteError([&] { ImageWriter().write(image, file, false); }, "File already exists");
    EXPECT_EQ(e.getWhere(), writeWhere);
    EXPECT_EQ(e.getFileName(), file);
    EXPECT_EQ(readBytes(file), (std::vector<uint8_t>{1, 2, 3}));

    // With overwrite true the file is replaced in place and no other file is left in the
    // directory.
    ImageWriter().write(image, file, true);
    EXPECT_TRUE(samePixels(readBack(file), image));
    EXPECT_EQ(dir.list(), std::vector<std::string>{"exists.tif"});
}

TEST_F(ImageWriterTest, ExistenceIsTheFileSystemsNotReadability)
{
    const std::string file = dir.file("locked.tif");
    writeBytes(file, {1, 2, 3});
    // Even with all permissions removed the path still counts as existing, and so does a
    // directory.
    std::filesystem::permissions(file, std::filesystem::perms::none);
    expectWriteError([&] { ImageWriter().write(patternImage(2, 2, 8), file, false); },
                     "File already exists");

    std::filesystem::create_directory(dir.file("adir"));
    expectWriteError([&] { ImageWriter().write(patternImage(2, 2, 8), dir.file("adir"), false); },
                     "File already exists");
}

// The replacement keeps the old file's permissions; a directory is never replaced.
TEST_F(ImageWriterTest, ReplacementKeepsPermissionsAndSparesDirectories)
{
    const std::string file = dir.file("mode.tif");
    writeBytes(file, {1, 2, 3});
    // Mode 0640 is expected to survive the replacement.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ImageWriter().write(patternImage(2, 2, 8), file, true);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    std::filesystem::create_directory(dir.file("adir"));
    // With overwrite true a directory is still not replaced: opening it fails with the system's
    // reason, and the directory remains.
    expectWriteError([&] { ImageWriter().write(patternImage(2, 2, 8), dir.file("adir"), true); },
                     "Cannot open file for writing: Is a directory");
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("adir")));
}

TEST_F(ImageWriterTest, MissingDirectory)
{
    // Missing parent directories are not created; the error message ends with the system's reason.
    const std::string file = dir.file("no/such/dir/a.tif");
    const FileWriteError e =
        expectWriteError([&] { ImageWriter().write(patternImage(2, 2, 8), file, true); },
                         "Cannot open file for writing: No such file or directory");
    EXPECT_EQ(e.getWhere(), writeWhere);
    EXPECT_EQ(e.getFileName(), file);
}

TEST_F(ImageWriterTest, EmptyImageIsRefused)
{
    const std::string file = dir.file("empty.tif");
    // Both a default Image and one with zero columns are refused before any file is created.
    expectWriteError([&] { ImageWriter().write(Image(), file, true); },
                     "Cannot write an empty image");
    expectWriteError([&] { ImageWriter().write(Image(0, 4, 8), file, true); },
                     "Cannot write an empty image");
    EXPECT_TRUE(dir.list().empty());
}

// A write that fails half-way (here: the file size limit) reports it and
// leaves the old file as it was, with no temporary file behind.
TEST_F(ImageWriterTest, FailedWriteKeepsOldFile)
{
    const std::string file = dir.file("old.tif");
    const Image old = patternImage(4, 4, 8);
    ImageWriter().write(old, file, false);
    const std::vector<uint8_t> before = readBytes(file);

    // Ignoring SIGXFSZ makes a write past the size limit fail with "File too large" instead of
    // killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Both sizes exceed the 2000-byte limit: 300 * 300 * 3 = 270000 and 40 * 40 * 3 = 4800 bytes
    // of pixels.
    for (auto [cols, rows] : std::vector<std::pair<int, int>>{{300, 300}, {40, 40}}) {
        rlimit limit = saved;
        // Only the soft limit is lowered, so the saved limit can be restored afterwards.
        limit.rlim_cur = 2000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        const Image big = patternImage(cols, rows, 24);
        const FileWriteError e = expectWriteError([&] { ImageWriter().write(big, file, true); },
                                                  "Cannot write file: File too large");
        // The limit is restored right after the write so the reads and the next iteration's setup
        // are not capped.
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(e.getFileName(), file);
        EXPECT_EQ(readBytes(file), before);
        EXPECT_EQ(dir.list(), std::vector<std::string>{"old.tif"});
    }
    // Restores the default action, which the later tests expect.
    std::signal(SIGXFSZ, SIG_DFL);
}

// Links stay links and their files get the image; a FIFO is written in place.
TEST_F(ImageWriterTest, WritesThroughLinksAndOntoFifos)
{
    const Image image = patternImage(6, 5, 24);
    voxira::testing::expectSavesThroughLinksAndFifos(
        dir.path(), [&](const std::string& file) { ImageWriter().write(image, file, true); });
}

TEST_F(ImageWriterTest, FailedWritesLeaveEveryFileAndNoSibling)
{
    const Image image = patternImage(40, 40, 24);
    voxira::testing::expectFailedSavesLeaveEverything(
        dir.path(), [&](const std::string& file) { ImageWriter().write(image, file, true); });
}

TEST_F(ImageWriterTest, KilledWritesLeaveNoSiblingAfterTheNextWrite)
{
    // The helper receives a write that always overwrites; the image is larger than in the other
    // tests.
    const Image image = patternImage(400, 300, 24);
    voxira::testing::expectKilledSavesLeaveNoSibling(
        dir.path(), [&](const std::string& file) { ImageWriter().write(image, file, true); });
}

TEST_F(ImageWriterTest, AFullDiskIsNamedInTheMessage)
{
    const Image image = patternImage(200, 100, 24);
    voxira::testing::expectFullDiskNamesTheReason(
        [&](const std::string& file) { ImageWriter().write(image, file, true); });
}

TEST_F(ImageWriterTest, SaveJoinsDirectoryWithSlash)
{
    const Image image = patternImage(3, 2, 8);
    // The directory and the name are joined with a slash, giving the same path as
    // dir.file("a.tif").
    image.save("a.tif", dir.path(), false);
    EXPECT_TRUE(samePixels(readBack(dir.file("a.tif")), image));

    // With an empty directory the name is used as given, relative to the working directory, so the
    // test switches into dir and then switches back.
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.path());
    image.save("b.tif", "", false);
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(samePixels(readBack(dir.file("b.tif")), image));

    try {
        // The joined path is what the error reports as its file name.
        image.save("a.tif", dir.path(), false);
        ADD_FAILURE();
    } catch (const FileWriteError& e) {
        EXPECT_EQ(e.getWhat(), "File already exists");
        EXPECT_EQ(e.getFileName(), dir.file("a.tif"));
    }
}

TEST_F(ImageWriterTest, ConcurrentWritersOfDifferentFiles)
{
    // Every writer and reader prepares libtiff on its own thread.
    std::vector<std::thread> threads;
    // Each thread has its own seed and file name, so the threads share only the directory; all
    // threads are joined before the fixture's TempDir goes away.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const Image image = patternImage(20, 10, 24, static_cast<unsigned>(t));
            const std::string file = dir.file("t" + std::to_string(t) + ".tif");
            ImageWriter().write(image, file, false);
            Image back;
            ImageReader().read(back, file);
            EXPECT_TRUE(samePixels(back, image));
        });
    for (std::thread& t : threads)
        t.join();
}
