/*
 * Tests that ImageReader fills an Image from each kind of image source: a single file, a mosaic of
 * tile files pasted at offsets, and one plane of a voxel matrix file turned into 8-bit bytes. The
 * SourceFiles fixture's greyTiff, indexedTiff and volumeFile helpers return paths of input files
 * the tests then read, and this fixture adds helpers that build a plane source and read it while
 * capturing what the reader prints. Expected pixels are traced from the generator lambdas given to
 * the helpers. Other checks cover the progress events an attached ProgressRecorder sees, how a
 * failing tile or plane throws and what it leaves in the image, dispatch through the base-class
 * pointer form of read, and two readers running in separate threads.
 */
#include "core/imaging/ImageReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "ConversionTestSupport.h"
#include "SourceTestSupport.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/imaging/ImageSourceFileMosaic.h"
#include "core/imaging/ImageSourceVoxelMatrixPlane.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ProgressRecorder.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::ProgressRecorder;
using voxira::testing::throwsWith;

namespace {

// Frame expected somewhere in the trace of an error rising out of a read; tests search the trace
// for it instead of comparing the whole trace.
const char* readWhere = "void ImageReader::read(...)";

// Pixel (row, col) of an 8-bit image.
int pixel(const Image& image, int row, int col)
{
    // getLines gives one pointer per row and the column indexes bytes, so this is a pixel value
    // only at depth 8, which is the only depth it is used at.
    return image.getLines()[row][col];
}

} // namespace

class ImageSourceReading : public SourceFiles {
protected:
    ImageSourceVoxelMatrixPlane planeSource(const std::string& file, int plane)
    {
        // Returned by value, so each call gives an independent source; the plane index is passed
        // through unchecked so out-of-range planes reach the reader.
        ImageSourceVoxelMatrixPlane source;
        source.setFilename(file);
        source.setPlane(plane);
        return source;
    }
    // Reads a plane with the header summary kept from standard output.
    Image readPlane(const ImageSourceVoxelMatrixPlane& source, std::string* printed = nullptr)
    {
        Image image;
        ::testing::internal::CaptureStdout();
        try {
            ImageReader().read(image, source);
        } catch (...) {
            ::testing::internal::GetCapturedStdout();
            throw;
        }
        const std::string out = ::testing::internal::GetCapturedStdout();
        // The caller may pass null when it does not need the printed summary; it is then dropped.
        if (printed) *printed = out;
        return image;
    }
};

TEST_F(ImageSourceReading, FileSourceReadsItsFile)
{
    ImageSourceFile source;
    source.setFilename(greyTiff("a.tif", 3, 2, [](int i, int j) { return 10 * i + j; }));
    Image image;
    ImageReader().read(image, source);
    // greyTiff takes width then height and calls the generator with (row, column), so 3 columns by
    // 2 rows of 10 * row + col give row 0 as 0, 1, 2 and row 1 as 10, 11, 12.
    EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 1, 2, 10, 11, 12}));
}

TEST_F(ImageSourceReading, MosaicPastesEachTileAtItsOffsets)
{
    // Two tile columns of widths 100 and 50 in one row of height 80.
    ImageSourceFileMosaic mosaic(1, 2);
    mosaic.setFilename(0, 0,
                       greyTiff("left.tif", 100, 80, [](int i, int j) { return (i + j) % 100; }));
    mosaic.setFilename(0, 1,
                       greyTiff("right.tif", 50, 80, [](int i, int j) { return 100 + i + j; }));
    Image image;
    ImageReader().read(image, mosaic);
    // The mosaic width is the sum of the tile column widths, 100 + 50 = 150, and its height the
    // row height, 80.
    ASSERT_EQ(image.getCols(), 150);
    ASSERT_EQ(image.getRows(), 80);
    EXPECT_EQ(image.getDepth(), 8);
    // Column 99 is the left tile's last column, (0 + 99) % 100 = 99; column 100 is the right
    // tile's column 0, 100 + 0 + 0; column 149 of row 79 is the right tile's (79, 49), 100 + 79 +
    // 49 = 228; (5, 3) is in the left tile, 5 + 3 = 8.
    EXPECT_EQ(pixel(image, 0, 99), 99);
    EXPECT_EQ(pixel(image, 0, 100), 100);
    EXPECT_EQ(pixel(image, 79, 149), 100 + 79 + 49);
    EXPECT_EQ(pixel(image, 5, 3), 8);
}

TEST_F(ImageSourceReading, EmptySlotsStayZero)
{
    ImageSourceFileMosaic mosaic(2, 2);
    mosaic.setFilename(0, 0, greyTiff("a.tif", 2, 3, 9));
    mosaic.setFilename(1, 1, greyTiff("b.tif", 4, 1, 5));
    // A reused image: nothing of its former pixels remains.
    Image image = imageOf(6, 4, 8, {});
    // Image::init keeps the buffer when the geometry is the same (see ImageTest), so these 0xEE
    // bytes would survive unless the reader zeroes the background itself.
    std::memset(image.getData(), 0xEE, static_cast<std::size_t>(image.getSize()));
    ImageReader().read(image, mosaic);
    ASSERT_EQ(image.getCols(), 6);
    ASSERT_EQ(image.getRows(), 4);
    // Column widths are the widest tile in each column (2 and 4) and row heights the tallest in
    // each row (3 and 1), giving 6 by 4; tile (1, 1) lands at row 3, column 2, and both empty
    // slots are zero.
    const std::vector<int> expected = {
        9, 9, 0, 0, 0, 0, //
        9, 9, 0, 0, 0, 0, //
        9, 9, 0, 0, 0, 0, //
        0, 0, 5, 5, 5, 5,
    };
    EXPECT_EQ(bytesOf(image), expected);
}

TEST_F(ImageSourceReading, IndexedMosaicGetsTheTileColormap)
{
    ImageSourceFileMosaic mosaic(1, 2);
    mosaic.setFilename(0, 0, indexedTiff("a.tif", 2, 2));
    mosaic.setFilename(0, 1, indexedTiff("b.tif", 3, 2));
    Image image;
    ImageReader().read(image, mosaic);
    ASSERT_TRUE(image.hasColormap());
    // The image's colormap compares equal to the one the mosaic reports, taken from its indexed
    // tiles.
    EXPECT_TRUE(*image.getColormap() == *mosaic.getColormap());

    // The same image read from a plain mosaic of that geometry keeps no colormap.
    ImageSourceFileMosaic plain(1, 1);
    plain.setFilename(0, 0, greyTiff("c.tif", 5, 2));
    // The image still carries the colormap from the first read, so this checks that reading a grey
    // source removes it rather than keeping it.
    ImageReader().read(image, plain);
    EXPECT_FALSE(image.hasColormap());
}

TEST_F(ImageSourceReading, MosaicNotifiesAroundItsTiles)
{
    ImageSourceFileMosaic mosaic(1, 2);
    mosaic.setFilename(0, 0, greyTiff("a.tif", 2, 2));
    mosaic.setFilename(0, 1, greyTiff("b.tif", 3, 2));
    ImageReader reader;
    ProgressRecorder recorder;
    reader.attach(&recorder);
    Image image;
    reader.read(image, mosaic);
    // Each tile read reports its own started, two progress steps and finished, nested between the
    // mosaic's own started and finished.
    const std::vector<std::string> tile = {"started", "1/2", "2/2", "finished"};
    std::vector<std::string> expected = {"started"};
    expected.insert(expected.end(), tile.begin(), tile.end());
    expected.insert(expected.end(), tile.begin(), tile.end());
    expected.push_back("finished");
    EXPECT_EQ(recorder.events, expected);
}

TEST_F(ImageSourceReading, TileErrorPassesOnAtOnce)
{
    ImageSourceFileMosaic mosaic(1, 2);
    mosaic.setFilename(0, 0, greyTiff("a.tif", 2, 2, 4));
    const std::string second = greyTiff("b.tif", 2, 2, 6);
    mosaic.setFilename(0, 1, second);
    // The file is deleted only after setFilename, so the mosaic already knows the second tile's
    // width (the result is 4 columns wide) and the failure surfaces during read.
    std::filesystem::remove(second);

    ImageReader reader;
    ProgressRecorder recorder;
    reader.attach(&recorder);
    Image image;
    try {
        reader.read(image, mosaic);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        // typeid compares the dynamic type, so this passes only for a plain Exception, not a
        // subclass of it.
        EXPECT_EQ(typeid(e), typeid(Exception));
        EXPECT_EQ(e.getWhat(), "Cannot open file for reading");
        EXPECT_NE(e.getTrace().find(readWhere), std::string::npos);
    }
    // The first tile is pasted on the zero background; no closing notification.
    EXPECT_EQ(bytesOf(image), (std::vector<int>{4, 4, 0, 0, 4, 4, 0, 0}));
    EXPECT_EQ(recorder.events.back(), "finished");
    EXPECT_EQ(recorder.events.size(), 5u); // the mosaic's start and the first tile's four
}

TEST_F(ImageSourceReading, VoxelPlaneIsClampedToBytes)
{
    VoxelMatrix<float> volume(2, 3, 2);
    volume.fill(1.0f);
    const float values[] = {300.7f, -1.5f, 12.9f, std::numeric_limits<float>::quiet_NaN(),
                            255.5f, 0.99f};
    for (int k = 0; k < 6; ++k)
        volume(k / 3, k % 3, 1) = values[k];
    const ImageSourceVoxelMatrixPlane source = planeSource(volumeFile("v.vm", volume), 1);

    ImageReader reader;
    ProgressRecorder recorder;
    reader.attach(&recorder);
    Image image;
    ::testing::internal::CaptureStdout();
    reader.read(image, source);
    const std::string printed = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(image.getCols(), 3);
    EXPECT_EQ(image.getRows(), 2);
    EXPECT_EQ(image.getDepth(), 8);
    EXPECT_FALSE(image.hasColormap());
    // In range values are truncated; beyond the range they saturate; NaN is 0.
    EXPECT_EQ(bytesOf(image), (std::vector<int>{255, 0, 12, 0, 255, 0}));
    // rfind with start position 0 tests that the output begins with this line.
    EXPECT_EQ(printed.rfind("image read from voxel matrix:\n", 0), 0u) << printed;
    EXPECT_NE(printed.find("Data: (not shown)."), std::string::npos) << printed;
    // A plane read reports only its start and finish, with no progress steps in between.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "finished"}));

    // dir.file names the same v.vm written above; plane 0 holds the fill 1.0, which becomes byte 1
    // in all six pixels.
    EXPECT_EQ(bytesOf(readPlane(planeSource(dir.file("v.vm"), 0))), std::vector<int>(6, 1));
}

TEST_F(ImageSourceReading, VoxelPlaneOutsideTheVolumeIsARangeError)
{
    const std::string file = volumeFile("v.vm", VoxelMatrix<float>(2, 2, 3));
    // The volume has 3 planes, 0 to 2, so -1 and 3 are just outside it and 1000 far beyond.
    for (int plane : {-1, 3, 1000}) {
        SCOPED_TRACE(plane);
        Image image = imageOf(2, 1, 8, {7, 8});
        EXPECT_TRUE(throwsWith<RangeError>([&] { readPlane(planeSource(file, plane)); }, readWhere,
                                           "Plane index outside the voxel matrix"));
        ImageReader reader;
        EXPECT_THROW(reader.read(image, planeSource(file, plane)), RangeError);
        // The image keeps its former 2 by 1 pixels, so the plane index is checked before the image
        // is reshaped or written.
        EXPECT_EQ(bytesOf(image), (std::vector<int>{7, 8}));
    }
}

TEST_F(ImageSourceReading, VoxelFileErrorsCarryTheConstructorTrace)
{
    const std::string file = volumeFile("v.vm", VoxelMatrix<float>(2, 2, 1));
    const ImageSourceVoxelMatrixPlane source = planeSource(file, 0);
    // setFilename has already read the sizes, so the source stays usable and the missing file is
    // found only when read opens the volume.
    std::filesystem::remove(file);
    try {
        readPlane(source);
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        // Only the exact type and the constructor frame are checked; the message is not.
        EXPECT_EQ(typeid(e), typeid(Exception));
        EXPECT_NE(e.getTrace().find("VoxelMatrix<T>::VoxelMatrix(const string&)"),
                  std::string::npos)
            << e.getTrace();
    }
}

namespace {

// A source of a kind the reader does not know.
class OtherSource : public ImageSourceFile {};

} // namespace

TEST_F(ImageSourceReading, PointerFormDispatchesOnTheSourceClass)
{
    Image image = imageOf(2, 1, 8, {3, 4});
    const unsigned char* data = image.getData();
    ImageReader reader;
    // A null source is accepted and leaves the image as it was, down to the same buffer.
    reader.read(image, static_cast<const ImageSource*>(nullptr));
    EXPECT_EQ(image.getData(), data);
    EXPECT_EQ(bytesOf(image), (std::vector<int>{3, 4}));

    ImageSourceFile file;
    file.setFilename(greyTiff("a.tif", 1, 1, 21));
    ImageSourceFileMosaic mosaic(1, 1);
    mosaic.setFilename(0, 0, greyTiff("b.tif", 1, 1, 22));
    VoxelMatrix<float> volume(1, 1, 1);
    volume(0, 0, 0) = 23.0f;
    const ImageSourceVoxelMatrixPlane plane = planeSource(volumeFile("c.vm", volume), 0);

    // Read in this order through the base pointer, the three sources give their single pixels 21,
    // 22 and 23.
    const ImageSource* sources[] = {&file, &mosaic, &plane};
    int expected = 21;
    for (const ImageSource* s : sources) {
        ::testing::internal::CaptureStdout();
        reader.read(image, s);
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(bytesOf(image), (std::vector<int>{expected++}));
    }
    // The subclass of a file source is read as a file source.
    OtherSource other;
    other.setFilename(dir.file("a.tif"));
    // OtherSource adds nothing to ImageSourceFile, and reading it gives the same pixel as a.tif
    // read through the file source.
    reader.read(image, static_cast<const ImageSource*>(&other));
    EXPECT_EQ(bytesOf(image), (std::vector<int>{21}));
}

TEST_F(ImageSourceReading, ReadersInTwoThreadsKeepTheirOwnImages)
{
    ImageSourceFileMosaic mosaic(2, 2);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            mosaic.setFilename(i, j,
                               greyTiff("t" + std::to_string(i) + std::to_string(j) + ".tif", 16,
                                        12, [=](int r, int c) { return 40 * i + 20 * j + r + c; }));
    VoxelMatrix<float> volume(12, 9, 3);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 12; ++i)
            for (int j = 0; j < 9; ++j)
                volume(i, j, k) = static_cast<float>(k * 50 + i * 3 + j);
    // Plane 2 holds 100 + 3 row + col, so pixel (11, 8) is 100 + 33 + 8 = 141, checked at the end.
    const ImageSourceVoxelMatrixPlane plane = planeSource(volumeFile("v.vm", volume), 2);

    Image mosaicAlone;
    ImageReader().read(mosaicAlone, mosaic);
    const Image planeAlone = readPlane(plane);

    // Each thread reads its source a few times with its own reader and keeps the last image
    // unless one read differed from the single-threaded one.
    auto repeatedRead = [](const ImageSource* source, const Image& alone,
                           std::vector<int>& result) {
        // The thread keeps references to alone and result; both outlive it because the threads are
        // joined before they go out of scope.
        return std::thread([source, &alone, &result] {
            ImageReader reader;
            Image image;
            for (int n = 0; n < 5; ++n) {
                reader.read(image, source);
                // A mismatch returns before result is written, so it stays empty and the
                // comparison below fails.
                if (bytesOf(image) != bytesOf(alone)) return;
            }
            result = bytesOf(image);
        });
    };
    std::vector<int> mosaicBytes, planeBytes;
    ::testing::internal::CaptureStdout();
    std::thread first = repeatedRead(&mosaic, mosaicAlone, mosaicBytes);
    std::thread second = repeatedRead(&plane, planeAlone, planeBytes);
    first.join();
    second.join();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(mosaicBytes, bytesOf(mosaicAlone));
    EXPECT_EQ(planeBytes, bytesOf(planeAlone));
    EXPECT_EQ(planeAlone.getCols(), 9);
    EXPECT_EQ(pixel(planeAlone, 11, 8), 100 + 33 + 8);
}
