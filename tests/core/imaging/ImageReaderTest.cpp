/*
 * Tests ImageReader on IMG and TIFF files written to a temporary directory, through readHeader,
 * read and the lower steps readImg, readTiffColormap and readTiffPixels. readHeader identifies the
 * format from the file's first bytes (and, for IMG, from the extension) and fills an ImageHeader.
 * It refuses unsupported or damaged layouts with FileFormatError or FileReadError, each carrying
 * an exact where-string and the file name. read runs the header step, sizes the image, reads the
 * pixels and reports rows to an attached ProgressMonitor. Errors escaping read arrive as a base
 * Exception with a one-entry trace naming read. Many cases build files byte by byte, so damaged
 * directories, absurd sizes and short strips reach the reader.
 */
#include "core/imaging/ImageReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#include "TiffTestSupport.h"
#include "core/foundation/ProgressMonitor.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

// The where-strings each error must carry; an open failure reports a different readHeader
// signature from the other header failures.
const char* headerWhere = "void ImageReader::readHeader(ImageHeader&,const string&) const";
const char* openWhere = "void ImageReader::readHeader(ImageHeader&,const string&)";
const char* tiffHeaderWhere = "void ImageReader::readTiffHeader(ImageHeader&, TIFF*)";
const char* pixelsWhere = "void Image::readTiffPixels(Image&, TIFF*)";
const char* readWhere = "void ImageReader::read(...)";

// Records the notifications of a read; optionally cancels after some rows.
class Recorder : public ProgressMonitor {
public:
    // A cancelAfter of 0 never cancels; otherwise the current subject is cancelled when the done
    // count equals it.
    explicit Recorder(unsigned int cancelAfter = 0) : cancelAfter_(cancelAfter) {}
    void subjectStarted(const std::string& m) override { events.push_back("started:" + m); }
    void subjectFinished(const std::string& m) override { events.push_back("finished:" + m); }
    void subjectCanceled(const std::string& m) override { events.push_back("canceled:" + m); }
    void subjectProgressed(unsigned int done, unsigned int total) override
    {
        events.push_back(std::to_string(done) + "/" + std::to_string(total));
        // Cancelling from inside the progress callback tests that the reader looks for
        // cancellation between rows.
        if (cancelAfter_ && done == cancelAfter_) getCurrentSubject()->cancel();
    }
    std::vector<std::string> events;

private:
    unsigned int cancelAfter_;
};

std::vector<uint8_t> imgFile(size_t pixelBytes, unsigned seed = 3)
{
    // Twelve header bytes, beginning with the four characters the reader recognises, come before
    // the pixel bytes; the tests compare pixels from offset 12.
    std::vector<uint8_t> bytes = {'0', '0', '0', '0', 9, 9, 9, 9, 9, 9, 9, 9};
    const std::vector<uint8_t> pixels = pattern(pixelBytes, seed);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

// Offset and byte count of the first strip of a TIFF file, as libtiff reads them (0, 0
// when it cannot).
std::pair<uint64_t, uint64_t> firstStrip(const std::string& file)
{
    // The result stays (0, 0), and a failure is recorded, when libtiff cannot open the file or
    // finds no strip tags.
    std::pair<uint64_t, uint64_t> strip(0, 0);
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    if (!tif) {
        ADD_FAILURE() << "libtiff cannot open " << file;
        return strip;
    }
    uint64_t* offsets = nullptr;
    uint64_t* counts = nullptr;
    // Both tags are read as arrays of 64-bit values, and only the first strip is used.
    if (TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets) &&
        TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts))
        strip = {offsets[0], counts[0]};
    else
        ADD_FAILURE() << "no strips in " << file;
    TIFFClose(tif);
    return strip;
}

// A read through read(): always a base-class Exception carrying the read trace.
void expectReadError(const std::string& file, const std::string& where, const std::string& what)
{
    ImageReader reader;
    Image image;
    try {
        reader.read(image, file);
        ADD_FAILURE() << "no exception for " << file;
    } catch (const Exception& e) {
        // The exact type must be the base Exception, not the derived error thrown in the header or
        // pixel step.
        EXPECT_EQ(typeid(e), typeid(Exception));
        EXPECT_EQ(e.getWhere(), where);
        EXPECT_EQ(e.getWhat(), what);
        // read adds exactly one trace entry, its own signature, on top of the error's
        // where-string.
        EXPECT_EQ(e.getTraceCount(), 1);
        EXPECT_NE(e.getTrace().find("[1] void ImageReader::read(...)"), std::string::npos)
            << e.getTrace();
    }
}

Image readImage(const std::string& file)
{
    Image image;
    ImageReader().read(image, file);
    return image;
}

std::vector<uint16_t> paletteValues(int entries)
{
    std::vector<uint16_t> map(3 * entries);
    for (int i = 0; i < entries; ++i) {
        // Each entry gets a nonzero low byte, so the tests can tell that only the high byte
        // reaches the colormap; blue is masked to one byte before the shift.
        map[i] = static_cast<uint16_t>((i << 8) | 0xAB);                   // red: level i
        map[entries + i] = static_cast<uint16_t>(((255 - i) << 8) | 0x11); // green: 255 - i
        map[2 * entries + i] = static_cast<uint16_t>(((i * 3) & 0xFF) << 8);
    }
    return map;
}

} // namespace

class ImageReaderTest : public ::testing::Test {
protected:
    TempDir dir;

    std::string tiff(const std::string& name, const TiffLayout& layout)
    {
        const std::string path = dir.file(name);
        // EXPECT rather than ASSERT, so a failed write is reported but the calling test goes on.
        EXPECT_TRUE(writeTiffFile(path, layout)) << name;
        return path;
    }
    std::string bytes(const std::string& name, const std::vector<uint8_t>& content)
    {
        const std::string path = dir.file(name);
        writeBytes(path, content);
        return path;
    }
};

TEST_F(ImageReaderTest, ImgRecognisedByMagicAndExactExtension)
{
    // 512 * 512 pixels plus 5 spare bytes; the header reports 512 by 512 at 8 bits, and only the
    // first 512 * 512 pixel bytes are compared.
    const std::vector<uint8_t> content = imgFile(512 * 512 + 5);
    for (const char* name : {"a.img", "a.IMG"}) {
        const std::string path = bytes(name, content);
        ImageHeader header;
        ImageReader().readHeader(header, path);
        EXPECT_EQ(header.getType(), ImageFormat::IMG) << name;
        EXPECT_EQ(header.getRows(), 512);
        EXPECT_EQ(header.getCols(), 512);
        EXPECT_EQ(header.getDepth(), 8);
        EXPECT_FALSE(header.hasColormap());

        const Image image = readImage(path);
        EXPECT_EQ(image.getHeader().getType(), ImageFormat::IMG);
        EXPECT_EQ(image.getHeader().getPixelCalibration(), PixelCalibration());
        EXPECT_EQ(std::memcmp(image.getData(), content.data() + 12, 512 * 512), 0);
    }
    // The extension must be exactly ".img" or ".IMG"; a mixed-case extension, another extension or
    // none at all is refused even with the right content.
    for (const char* name : {"a.Img", "a.raw", "img"}) {
        const std::string path = bytes(name, content);
        ImageHeader header;
        header.setDepth(8);
        expectError<FileFormatError>([&] { ImageReader().readHeader(header, path); }, headerWhere,
                                     "Unrecognized image file format");
        // A refused file still marks the header as Unknown and resets its depth to 0.
        EXPECT_EQ(header.getType(), ImageFormat::Unknown) << name;
        EXPECT_EQ(header.getDepth(), 0);
    }
}

TEST_F(ImageReaderTest, TruncatedImgIsAReadError)
{
    // A 100-byte file holds far fewer than 512 * 512 pixels after its 12-byte header.
    const std::string path = bytes("short.img", imgFile(100 - 12));
    expectReadError(path, readWhere, "Truncated IMG file");

    Image image(512, 512, 8);
    // readImg reports failure by returning false for a short file, for a missing file and for an
    // image not sized 512 by 512.
    EXPECT_FALSE(ImageReader().readImg(image, path));
    EXPECT_FALSE(ImageReader().readImg(image, dir.file("missing.img")));
    Image small(4, 4, 8);
    EXPECT_FALSE(ImageReader().readImg(small, bytes("full.img", imgFile(512 * 512))));
    // full.img was written on the line above, so this read into the 512 by 512 image succeeds.
    EXPECT_TRUE(ImageReader().readImg(image, dir.file("full.img")));
}

TEST_F(ImageReaderTest, MagicBytes)
{
    struct Case {
        std::vector<uint8_t> head;
        bool tiff;
    };
    // The first two bytes give the byte order, and 42 must sit in the low byte of the version for
    // that order; the 0x07 cases show the other version byte is not checked.
    for (const Case& c :
         {Case{{0x49, 0x49, 0x2A, 0x00}, true}, Case{{0x4D, 0x4D, 0x00, 0x2A}, true},
          Case{{0x4D, 0x4D, 0x07, 0x2A}, true}, Case{{0x49, 0x49, 0x2A, 0x07}, true},
          Case{{0x49, 0x49, 0x00, 0x2A}, false}, Case{{0x4D, 0x4D, 0x2A, 0x00}, false},
          Case{{0x49, 0x49, 0x2A}, false}, Case{{}, false}}) {
        std::vector<uint8_t> content = c.head;
        // Four-byte heads are padded with zeros to 64 bytes; shorter ones are written as they are,
        // so a three-byte file is too short to be recognised.
        content.resize(c.head.size() == 4 ? 64 : c.head.size(), 0);
        const std::string path = bytes("magic.tif", content);
        ImageHeader header;
        // The bytes after the magic are no valid TIFF: a recognised file fails in libtiff.
        expectError<FileFormatError>([&] { ImageReader().readHeader(header, path); }, headerWhere,
                                     c.tiff ? "Invalid TIFF file"
                                            : "Unrecognized image file format");
        EXPECT_EQ(header.getType(), c.tiff ? ImageFormat::TIFF : ImageFormat::Unknown);
    }
}

TEST_F(ImageReaderTest, MissingFile)
{
    const std::string path = dir.file("none.tif");
    ImageHeader header;
    header.setDepth(24);
    const FileReadError e = expectError<FileReadError>(
        [&] { ImageReader().readHeader(header, path); }, openWhere, "Cannot open file for reading");
    EXPECT_EQ(e.getFileName(), path);
    // The failed open leaves the header as it was.
    EXPECT_EQ(header.getDepth(), 24);
    expectReadError(path, openWhere, "Cannot open file for reading");
}

TEST_F(ImageReaderTest, AcceptedSampleLayouts)
{
    struct Case {
        const char* name;
        uint16_t samples, bits, photometric;
        const char* mode;
        uint16_t compression;
        uint32_t rowsPerStrip;
        int depth;
    };
    // Depth is samples times bits per sample, for example 4 * 8 = 32 for rgba.
    const Case cases[] = {
        {"grey", 1, 8, PHOTOMETRIC_MINISBLACK, "w", COMPRESSION_NONE, 0, 8},
        {"min-is-white", 1, 8, PHOTOMETRIC_MINISWHITE, "w", COMPRESSION_NONE, 0, 8},
        {"grey strips", 1, 8, PHOTOMETRIC_MINISBLACK, "w", COMPRESSION_NONE, 2, 8},
        {"grey lzw", 1, 8, PHOTOMETRIC_MINISBLACK, "w", COMPRESSION_LZW, 3, 8},
        {"grey deflate big-endian", 1, 8, PHOTOMETRIC_MINISBLACK, "wb", COMPRESSION_ADOBE_DEFLATE,
         4, 8},
        {"16 little-endian", 1, 16, PHOTOMETRIC_MINISBLACK, "wl", COMPRESSION_NONE, 0, 16},
        {"16 big-endian", 1, 16, PHOTOMETRIC_MINISBLACK, "wb", COMPRESSION_NONE, 2, 16},
        {"16 big-endian lzw", 1, 16, PHOTOMETRIC_MINISBLACK, "wb", COMPRESSION_LZW, 5, 16},
        {"rgb", 3, 8, PHOTOMETRIC_RGB, "w", COMPRESSION_NONE, 0, 24},
        {"rgb big-endian deflate", 3, 8, PHOTOMETRIC_RGB, "wb", COMPRESSION_ADOBE_DEFLATE, 2, 24},
        {"rgba", 4, 8, PHOTOMETRIC_RGB, "w", COMPRESSION_NONE, 3, 32},
        {"rgba lzw", 4, 8, PHOTOMETRIC_RGB, "wb", COMPRESSION_LZW, 0, 32},
    };
    for (const Case& c : cases) {
        TiffLayout layout;
        layout.width = 7;
        layout.height = 5;
        layout.samples = c.samples;
        layout.bits = c.bits;
        layout.photometric = c.photometric;
        layout.mode = c.mode;
        layout.compression = c.compression;
        layout.rowsPerStrip = c.rowsPerStrip;
        // Four-sample files mark the fourth sample as extra alpha.
        layout.extraAlpha = c.samples == 4;
        layout.data = pattern(layout.rowBytes() * layout.height);
        const std::string path = tiff("layout.tif", layout);

        ImageHeader header;
        ImageReader().readHeader(header, path);
        EXPECT_EQ(header.getType(), ImageFormat::TIFF) << c.name;
        EXPECT_EQ(header.getRows(), 5) << c.name;
        EXPECT_EQ(header.getCols(), 7) << c.name;
        EXPECT_EQ(header.getDepth(), c.depth) << c.name;
        EXPECT_FALSE(header.hasColormap()) << c.name;

        const Image image = readImage(path);
        EXPECT_EQ(image.getDepth(), c.depth) << c.name;
        EXPECT_EQ(image.getHeader().getType(), ImageFormat::TIFF) << c.name;
        // The buffer must hold exactly the file's pixel bytes, so every layout decodes to the same
        // bytes whatever its compression or byte order.
        ASSERT_EQ(static_cast<size_t>(image.getSize()), layout.data.size()) << c.name;
        EXPECT_EQ(std::memcmp(image.getData(), layout.data.data(), layout.data.size()), 0)
            << c.name;
    }
}

TEST_F(ImageReaderTest, SixteenBitSamplesArriveInHostOrder)
{
    TiffLayout layout;
    layout.width = 3;
    layout.height = 1;
    layout.bits = 16;
    layout.mode = "wb";
    // Host-order samples go into a big-endian file, and reading back the same values shows the
    // bytes arrive in host order again.
    const uint16_t samples[] = {1, 0x1234, 65535};
    layout.data.resize(sizeof samples);
    std::memcpy(layout.data.data(), samples, sizeof samples);
    const Image image = readImage(tiff("deep.tif", layout));
    uint16_t read[3];
    std::memcpy(read, image.getData(), sizeof read);
    EXPECT_EQ(read[0], 1);
    EXPECT_EQ(read[1], 0x1234);
    EXPECT_EQ(read[2], 65535);
}

TEST_F(ImageReaderTest, RefusedSampleLayouts)
{
    struct Case {
        uint16_t samples, bits, photometric;
        const char* what;
    };
    for (const Case& c :
         {Case{1, 1, PHOTOMETRIC_MINISBLACK, "Cannot read TIFF with 1 bits per sample"},
          Case{1, 4, PHOTOMETRIC_MINISBLACK, "Cannot read TIFF with 4 bits per sample"},
          Case{1, 32, PHOTOMETRIC_MINISBLACK, "Cannot read TIFF with 32 bits per sample"},
          Case{2, 8, PHOTOMETRIC_MINISBLACK, "Cannot read TIFF with 2 samples per pixel"},
          Case{5, 8, PHOTOMETRIC_SEPARATED, "Cannot read TIFF with 5 samples per pixel"},
          Case{2, 1, PHOTOMETRIC_MINISBLACK, "Cannot read TIFF with 1 bits per sample"}}) {
        TiffLayout layout;
        layout.samples = c.samples;
        layout.bits = c.bits;
        layout.photometric = c.photometric;
        // Two-sample files mark the second sample as extra.
        layout.extraAlpha = c.samples == 2;
        layout.data = pattern(layout.rowBytes() * layout.height);
        const std::string path = tiff("refused.tif", layout);
        ImageHeader header;
        const FileFormatError e = expectError<FileFormatError>(
            [&] { ImageReader().readHeader(header, path); }, tiffHeaderWhere, c.what);
        EXPECT_EQ(e.getFileName(), path);
        expectReadError(path, tiffHeaderWhere, c.what);
    }
}

TEST_F(ImageReaderTest, SixteenBitColourPassesHeaderAndFailsInInit)
{
    for (uint16_t samples : {3, 4}) {
        TiffLayout layout;
        layout.samples = samples;
        layout.bits = 16;
        layout.photometric = PHOTOMETRIC_RGB;
        layout.extraAlpha = samples == 4;
        layout.data = pattern(layout.rowBytes() * layout.height);
        const std::string path = tiff("rgb48.tif", layout);
        ImageHeader header;
        ImageReader().readHeader(header, path);
        // The header step accepts 16-bit colour and reports 48 or 64 bits; Image::init is what
        // refuses those depths.
        EXPECT_EQ(header.getDepth(), 16 * samples);
        expectReadError(path, "void Image::init(...)", "Invalid depth value");
    }
}

TEST_F(ImageReaderTest, PaletteGivesColormapOfHighBytes)
{
    TiffLayout layout;
    layout.photometric = PHOTOMETRIC_PALETTE;
    layout.colormap = paletteValues(256);
    layout.data = pattern(layout.rowBytes() * layout.height);
    const std::string path = tiff("palette.tif", layout);

    const Image image = readImage(path);
    EXPECT_EQ(image.getDepth(), 8);
    ASSERT_TRUE(image.hasColormap());
    const Colormap& map = *image.getColormap();
    ASSERT_EQ(map.getSize(), 256);
    for (int i = 0; i < 256; ++i) {
        // Each colormap entry is the high byte of the 16-bit value, so red (i << 8) | 0xAB gives
        // i.
        EXPECT_EQ(map.getRed()[i], i);
        EXPECT_EQ(map.getGreen()[i], 255 - i);
        EXPECT_EQ(map.getBlue()[i], (i * 3) & 0xFF);
    }
    EXPECT_EQ(std::memcmp(image.getData(), layout.data.data(), layout.data.size()), 0);
}

TEST_F(ImageReaderTest, SixteenBitPaletteHasNoColormap)
{
    TiffLayout layout;
    layout.bits = 16;
    layout.photometric = PHOTOMETRIC_PALETTE;
    layout.colormap = paletteValues(65536);
    layout.data = pattern(layout.rowBytes() * layout.height);
    const Image image = readImage(tiff("palette16.tif", layout));
    EXPECT_EQ(image.getDepth(), 16);
    // No colormap is taken at 16 bits.
    EXPECT_FALSE(image.getHeader().hasColormap());
}

TEST_F(ImageReaderTest, PaletteWithoutColormap)
{
    // libtiff itself turns an 8-bit palette image without a colour map into a
    // min-is-black one, so the reader sees a plain grey image; below 8 bits it
    // refuses the directory.
    const std::vector<uint8_t> pixels = pattern(12);
    const std::string path =
        bytes("nomap.tif", craftTiff(stripEntries(4, 3, 1, 8, PHOTOMETRIC_PALETTE, 12), pixels));
    ImageHeader header;
    ImageReader().readHeader(header, path);
    EXPECT_EQ(header.getDepth(), 8);
    EXPECT_FALSE(header.hasColormap());
    const Image image = readImage(path);
    EXPECT_FALSE(image.hasColormap());
    EXPECT_EQ(std::memcmp(image.getData(), pixels.data(), 12), 0);

    // Asked for the colour map of a file without one, the reader refuses.
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    ImageHeader h;
    h.setDepth(8);
    const FileFormatError e = expectError<FileFormatError>(
        [&] { ImageReader().readTiffColormap(h, tif); },
        "void ImageReader::readTiffColormap(ImageHeader&, TIFF*)", "Missing TIFF colormap");
    TIFFClose(tif);
    EXPECT_EQ(e.getFileName(), path);
    EXPECT_FALSE(h.hasColormap());

    const std::string four =
        bytes("nomap4.tif", craftTiff(stripEntries(4, 3, 1, 4, PHOTOMETRIC_PALETTE, 6), pixels));
    // A 4-bit palette file without a colormap is refused by libtiff, which the reader reports as
    // an invalid file.
    expectError<FileFormatError>([&] { ImageReader().readHeader(header, four); }, headerWhere,
                                 "Invalid TIFF file");
}

TEST_F(ImageReaderTest, ResolutionGivesCalibration)
{
    struct Case {
        std::optional<float> x, y;
        float width, height, aspect;
    };
    // Pixel size is the reciprocal of the resolution. A missing resolution takes the other one's
    // value, both missing give 1, and 1e-7 also gives 1. The 100 and 200 case gives 0.01 by 0.005
    // and an aspect ratio of 0.005 / 0.01 = 0.5.
    for (const Case& c :
         {Case{300.0f, std::nullopt, 1.0f / 300, 1.0f / 300, 1.0f},
          Case{std::nullopt, 50.0f, 0.02f, 0.02f, 1.0f}, Case{100.0f, 200.0f, 0.01f, 0.005f, 0.5f},
          Case{std::nullopt, std::nullopt, 1.0f, 1.0f, 1.0f},
          Case{1e-7f, 1e-7f, 1.0f, 1.0f, 1.0f}}) {
        TiffLayout layout;
        layout.xResolution = c.x;
        layout.yResolution = c.y;
        layout.data = pattern(layout.rowBytes() * layout.height);
        const Image image = readImage(tiff("res.tif", layout));
        const PixelCalibration& cal = image.getHeader().getPixelCalibration();
        EXPECT_FLOAT_EQ(cal.getPixelWidth(), c.width);
        EXPECT_FLOAT_EQ(cal.getPixelHeight(), c.height);
        EXPECT_FLOAT_EQ(cal.getAspectRatio(), c.aspect);
        EXPECT_EQ(cal.getLengthUnit().getScale(), 0);
        if (!c.x && !c.y) {
            // With no resolution tags, the calibration equals the default in every field.
            EXPECT_EQ(cal, PixelCalibration());
        }
    }
}

TEST_F(ImageReaderTest, SeparatePlanes)
{
    TiffLayout layout;
    layout.samples = 3;
    layout.photometric = PHOTOMETRIC_RGB;
    layout.planar = PLANARCONFIG_SEPARATE;
    layout.data = pattern(layout.rowBytes() * layout.height * 3);
    const std::string path = tiff("planes.tif", layout);

    ImageHeader header;
    ImageReader().readHeader(header, path);
    EXPECT_EQ(header.getDepth(), 24);

    Image image;
    ImageReader reader;
    Recorder recorder;
    reader.attach(&recorder);
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    image.init(4, 3, 24);
    // init sets up a 4 by 3 image at 24 bits as read would, so readTiffPixels is reached directly
    // and refuses separate planes.
    const FileFormatError e =
        expectError<FileFormatError>([&] { reader.readTiffPixels(image, tif); }, pixelsWhere,
                                     "Cannot read TIFF with separate planes");
    TIFFClose(tif);
    EXPECT_EQ(e.getFileName(), path);
    // Only the start is reported; the refusal sends no finished or cancelled event.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"started:"});
    expectReadError(path, pixelsWhere, "Cannot read TIFF with separate planes");

    // One sample per pixel stored as a separate plane reads as usual.
    TiffLayout grey;
    grey.planar = PLANARCONFIG_SEPARATE;
    grey.data = pattern(grey.rowBytes() * grey.height);
    const Image g = readImage(tiff("grey-planes.tif", grey));
    EXPECT_EQ(std::memcmp(g.getData(), grey.data.data(), grey.data.size()), 0);
}

TEST_F(ImageReaderTest, ProgressOfATiffRead)
{
    TiffLayout layout;
    layout.data = pattern(layout.rowBytes() * layout.height);
    const std::string path = tiff("progress.tif", layout);
    ImageReader reader;
    Recorder recorder;
    reader.attach(&recorder);
    Image image;
    reader.read(image, path);
    // One progress event per row of the three-row image, between the start and the finish.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"started:", "1/3", "2/3", "3/3", "finished:"}));
}

TEST_F(ImageReaderTest, CancelStopsBetweenRowsAndKeepsTheRest)
{
    TiffLayout layout;
    layout.width = 4;
    layout.height = 5;
    layout.compression = COMPRESSION_LZW;
    // A single LZW strip holds all five rows, so the cancellation falls inside a strip.
    layout.rowsPerStrip = 5;
    layout.data = pattern(layout.rowBytes() * layout.height);
    const std::string path = tiff("cancel.tif", layout);

    ImageReader reader;
    Recorder recorder(2);
    reader.attach(&recorder);
    Image image(4, 5, 8);
    // Marks the buffer so rows never written can be told from rows that were read.
    std::memset(image.getData(), 0xEE, 20);
    reader.read(image, path);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started:", "1/5", "2/5", "canceled:"}));
    EXPECT_TRUE(reader.isCanceled());
    // Two rows of 4 bytes were read before the cancel, and bytes 8 to 19 keep the mark.
    EXPECT_EQ(std::memcmp(image.getData(), layout.data.data(), 8), 0);
    for (int i = 8; i < 20; ++i)
        EXPECT_EQ(image.getData()[i], 0xEE);
}

TEST_F(ImageReaderTest, ReadReusesBufferOfSameGeometry)
{
    TiffLayout layout;
    layout.data = pattern(layout.rowBytes() * layout.height, 1);
    const std::string a = tiff("a.tif", layout);
    layout.data = pattern(layout.rowBytes() * layout.height, 2);
    const std::string b = tiff("b.tif", layout);
    Image image;
    ImageReader reader;
    reader.read(image, a);
    const unsigned char* data = image.getData();
    reader.read(image, b);
    // The geometry is the same, so read keeps the existing buffer and overwrites it with b's
    // pixels.
    EXPECT_EQ(image.getData(), data);
    EXPECT_EQ(std::memcmp(image.getData(), layout.data.data(), layout.data.size()), 0);
}

TEST_F(ImageReaderTest, LoadJoinsDirectoryAndNameWithoutSeparator)
{
    TiffLayout layout;
    layout.data = pattern(layout.rowBytes() * layout.height);
    ASSERT_TRUE(writeTiffFile(dir.file("dira.tif"), layout));
    // dira.tif and dir/a.tif hold different pixels (default seed and seed 99), so the test can
    // tell which file was opened.
    std::filesystem::create_directory(dir.file("dir"));
    layout.data = pattern(layout.rowBytes() * layout.height, 99);
    ASSERT_TRUE(writeTiffFile(dir.file("dir/a.tif"), layout));

    Image joined;
    // The directory ".../dir" and the name "a.tif" are joined as ".../dira.tif", so the first byte
    // comes from that file.
    joined.load("a.tif", dir.file("dir"));
    EXPECT_EQ(joined.getData()[0], pattern(1)[0]);

    // With a trailing slash the file inside the directory is read, and the loading constructor
    // behaves like load.
    const Image inside("a.tif", dir.file("dir/"));
    EXPECT_EQ(std::memcmp(inside.getData(), layout.data.data(), layout.data.size()), 0);
    EXPECT_EQ(inside.getHeader().getType(), ImageFormat::TIFF);

    try {
        Image("missing.tif", dir.file("dir/"));
        ADD_FAILURE();
    } catch (const Exception& e) {
        // Errors from the loading constructor also come out as the base Exception.
        EXPECT_EQ(typeid(e), typeid(Exception));
        EXPECT_EQ(e.getWhat(), "Cannot open file for reading");
    }
}

// Damaged files must end in a clear error, never in a crash or a read out of bounds.

TEST_F(ImageReaderTest, ShortAndDamagedHeaders)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> content;
        const char* what;
    };
    // The directory offset 0xFFF0 points far past the end of the 12-byte file.
    std::vector<uint8_t> tooFarIfd = {'I', 'I', 42, 0, 0xF0, 0xFF, 0, 0, 1, 2, 3, 4};
    std::vector<uint8_t> cutIfd = craftTiff(stripEntries(4, 3, 1, 8, 1, 12), pattern(12));
    // Cutting the file to 30 bytes leaves the header and only part of the directory.
    cutIfd.resize(30);
    const Case cases[] = {
        {"three bytes", {'I', 'I', 42}, "Unrecognized image file format"},
        {"magic only", {'I', 'I', 42, 0}, "Invalid TIFF file"},
        {"header only", {'M', 'M', 0, 42, 0, 0, 0, 8}, "Invalid TIFF file"},
        {"IFD beyond the end", tooFarIfd, "Invalid TIFF file"},
        {"IFD cut short", cutIfd, "Invalid TIFF file"},
    };
    for (const Case& c : cases) {
        const std::string path = bytes("damaged.tif", c.content);
        ImageHeader header;
        expectError<FileFormatError>([&] { ImageReader().readHeader(header, path); }, headerWhere,
                                     c.what);
        expectReadError(path, headerWhere, c.what);
    }
}

TEST_F(ImageReaderTest, AbsurdSizesFailBeforeAllocation)
{
    struct Case {
        uint32_t width, height;
        uint16_t samples;
        const char* what;
    };
    // Products such as 30000 * 30000 * 3 = 2.7e9 bytes are refused as too large, while a width or
    // height of 2^31 or more is reported as an invalid size instead.
    for (const Case& c :
         {Case{100000, 100000, 1, "Image too large"}, Case{65536, 65536, 1, "Image too large"},
          Case{0x7FFFFFFF, 0x7FFFFFFF, 1, "Image too large"},
          Case{30000, 30000, 3, "Image too large"}, Case{0x80000000u, 1, 1, "Invalid image size"},
          Case{1, 0xFFFFFFFFu, 1, "Invalid image size"}}) {
        auto entries = stripEntries(c.width, c.height, c.samples, 8,
                                    c.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK, 16);
        const std::string path = bytes("huge.tif", craftTiff(entries, pattern(16)));
        ImageHeader header;
        const FileFormatError e = expectError<FileFormatError>(
            [&] { ImageReader().readHeader(header, path); }, tiffHeaderWhere, c.what);
        EXPECT_EQ(e.getFileName(), path);
        // Refused before the image is touched.
        Image image(2, 2, 8);
        EXPECT_THROW(ImageReader().read(image, path), Exception);
        // The failing read leaves the image at its old 2 by 2 size, so the check comes before the
        // image is resized.
        EXPECT_EQ(image.getCols(), 2);
    }
}

// Found by fuzzing: a few bytes that claimed an image of gigabytes had it allocated before the
// first scanline failed. The strips must hold the image, compressed within any codec's reach.
TEST_F(ImageReaderTest, StripsTooShortForTheImageFailBeforeAllocation)
{
    struct Case {
        const char* name;
        uint32_t width, height;
        uint16_t bits, compression;
        uint32_t stripBytes;
    };
    // Each strip holds fewer bytes than the image needs: 24 bytes for 64771 * 12802 16-bit
    // samples, 24 LZW bytes for 40000 * 40000 pixels, and 11 raw bytes for a 4 by 3 image that
    // needs 12.
    for (const Case& c : {Case{"raw 16-bit", 64771, 12802, 16, COMPRESSION_NONE, 24},
                          Case{"lzw", 40000, 40000, 8, COMPRESSION_LZW, 24},
                          Case{"raw, one byte short", 4, 3, 8, COMPRESSION_NONE, 11}}) {
        auto entries = stripEntries(c.width, c.height, 1, c.bits, 1, c.stripBytes);
        // The compression entry is replaced, so the same crafted directory serves each case.
        for (IfdEntry& e : entries)
            if (e.tag == TIFFTAG_COMPRESSION) e.value = c.compression;
        const std::string path = bytes("short.tif", craftTiff(entries, pattern(c.stripBytes)));
        expectReadError(path, readWhere, "Truncated TIFF file");
        Image image(2, 2, 8);
        EXPECT_THROW(ImageReader().read(image, path), Exception) << c.name;
        EXPECT_EQ(image.getCols(), 2) << c.name;
    }

    // A real file far more compressed than any of these still reads.
    TiffLayout flat;
    flat.width = flat.height = flat.rowsPerStrip = 512;
    flat.compression = COMPRESSION_ADOBE_DEFLATE;
    flat.data.assign(512 * 512, 0);
    const Image image = readImage(tiff("flat.tif", flat));
    EXPECT_EQ(image.getRows(), 512);
    // The flat file is under 524 bytes for 262144 pixels, a ratio above 500 to 1, so the bound on
    // compression is looser than that.
    EXPECT_LT(std::filesystem::file_size(dir.file("flat.tif")), 512u * 512u / 500u);
}

TEST_F(ImageReaderTest, ZeroSizes)
{
    for (auto [w, h] : std::vector<std::pair<uint32_t, uint32_t>>{{0, 3}, {4, 0}}) {
        const std::string path =
            bytes("zero.tif", craftTiff(stripEntries(w, h, 1, 8, 1, 12), pattern(12)));
        // libtiff refuses the directory; the reader's own size test stands behind it.
        expectReadError(path, headerWhere, "Invalid TIFF file");
    }
}

TEST_F(ImageReaderTest, TruncatedStrips)
{
    // Uncompressed: the strip claims more bytes than the file holds.
    const std::string raw =
        bytes("cut-raw.tif", craftTiff(stripEntries(64, 64, 1, 8, 1, 64 * 64), pattern(100)));
    // Compressed: the file is cut in the middle of the encoded strips.
    TiffLayout layout;
    layout.width = 64;
    layout.height = 64;
    layout.rowsPerStrip = 64;
    layout.data = pattern(layout.rowBytes() * layout.height);
    for (uint16_t compression :
         {COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE, COMPRESSION_PACKBITS}) {
        layout.compression = compression;
        const std::string full = tiff("full.tif", layout);
        const auto [start, count] = firstStrip(full);
        ASSERT_GT(count, 0u);

        // Overwrite the encoded data after its first bytes, keeping the directory.
        std::vector<uint8_t> content = readBytes(full);
        // Keeps the first 8 encoded bytes and overwrites the rest of the strip with 0xFF, leaving
        // the directory and the file length unchanged.
        for (uint64_t i = start + 8; i < start + count; ++i)
            content[i] = 0xFF;
        const std::string damaged =
            bytes("damaged-" + std::to_string(compression) + ".tif", content);
        if (compression == COMPRESSION_PACKBITS) {
            // PackBits has no redundancy to notice the damage: the rows decode to other values.
            Image image;
            ImageReader().read(image, damaged);
            EXPECT_EQ(image.getRows(), 64);
        } else {
            expectReadError(damaged, pixelsWhere, "Cannot read TIFF scanline 0");
        }
    }

    ImageHeader header;
    // The header step accepts the raw file because its strip byte count covers the image; the
    // shortfall appears only at the first scanline.
    ImageReader().readHeader(header, raw);
    EXPECT_EQ(header.getRows(), 64);
    ImageReader reader;
    Image image;
    TIFF* tif = TIFFOpen(raw.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    image.init(64, 64, 8);
    // Called directly, the pixel step throws FileReadError carrying the file name.
    const FileReadError e = expectError<FileReadError>([&] { reader.readTiffPixels(image, tif); },
                                                       pixelsWhere, "Cannot read TIFF scanline 0");
    TIFFClose(tif);
    EXPECT_EQ(e.getFileName(), raw);
}

TEST_F(ImageReaderTest, LzwStripCutShort)
{
    TiffLayout layout;
    layout.width = 64;
    layout.height = 64;
    layout.rowsPerStrip = 64;
    layout.compression = COMPRESSION_LZW;
    layout.data = pattern(layout.rowBytes() * layout.height);
    const std::string full = tiff("lzw.tif", layout);
    const auto [start, count] = firstStrip(full);
    ASSERT_GT(count, 0u);

    // Rebuild the file with the strip cut to a tenth of its size.
    const std::vector<uint8_t> content = readBytes(full);
    // Keeps only the first tenth of the encoded strip and rebuilds the directory around it.
    const std::vector<uint8_t> strip(content.begin() + static_cast<long>(start),
                                     content.begin() + static_cast<long>(start + count / 10));
    auto entries = stripEntries(64, 64, 1, 8, 1, static_cast<uint32_t>(strip.size()));
    for (IfdEntry& e : entries)
        if (e.tag == TIFFTAG_COMPRESSION) e.value = COMPRESSION_LZW;
    const std::string cut = bytes("lzw-cut.tif", craftTiff(entries, strip));
    Image image;
    try {
        ImageReader().read(image, cut);
        ADD_FAILURE() << "a strip cut to a tenth decoded";
    } catch (const Exception& e) {
        EXPECT_EQ(e.getWhere(), pixelsWhere);
        // Which scanline fails depends on where the decoder runs out, so only the message prefix
        // is checked.
        EXPECT_EQ(e.getWhat().rfind("Cannot read TIFF scanline ", 0), 0u) << e.getWhat();
    }
}

TEST_F(ImageReaderTest, SubsampledScanlineShorterThanRow)
{
    const std::string path = dir.file("ycbcr.tif");
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 8u);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 4u);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // With 2 by 2 chroma subsampling, each stored row is shorter than 8 pixels of 3 bytes, so the
    // header says 24 bits but a scanline is shorter than an image row.
    TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 4u);
    // Sizes the strip by libtiff's own strip size, so the write matches the subsampled layout.
    std::vector<uint8_t> strip = pattern(static_cast<size_t>(TIFFStripSize(tif)));
    ASSERT_GE(TIFFWriteEncodedStrip(tif, 0, strip.data(), static_cast<tmsize_t>(strip.size())), 0);
    TIFFClose(tif);

    ImageHeader header;
    ImageReader().readHeader(header, path);
    EXPECT_EQ(header.getDepth(), 24);
    expectReadError(path, pixelsWhere, "TIFF scanline shorter than image row");
}

TEST_F(ImageReaderTest, TiledTiff)
{
    const std::string path = dir.file("tiled.tif");
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 16u);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 16u);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16u);
    TIFFSetField(tif, TIFFTAG_TILELENGTH, 16u);
    std::vector<uint8_t> tile = pattern(256);
    ASSERT_GE(TIFFWriteTile(tif, tile.data(), 0, 0, 0, 0), 0);
    TIFFClose(tif);
    // Tiled files are refused in the pixel step.
    expectReadError(path, pixelsWhere, "Cannot read tiled TIFF");
}

TEST_F(ImageReaderTest, ImageSmallerThanScanlineOrLargerThanFile)
{
    TiffLayout layout;
    layout.data = pattern(layout.rowBytes() * layout.height);
    const std::string path = tiff("small.tif", layout);
    ImageReader reader;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    Image wide(5, 3, 8); // a row longer than the file's scanline
    // Five columns against the file's four make the image row longer than a scanline.
    expectError<FileFormatError>([&] { reader.readTiffPixels(wide, tif); }, pixelsWhere,
                                 "TIFF scanline shorter than image row");
    Image tall(4, 4, 8); // more rows than the file holds
    expectError<FileReadError>([&] { reader.readTiffPixels(tall, tif); }, pixelsWhere,
                               "Cannot read TIFF scanline 3");
    TIFFClose(tif);
}

// Tags the reader needs but a file may lack: each either takes a defined default or ends in
// a clear error.
TEST_F(ImageReaderTest, MissingTags)
{
    const std::vector<uint8_t> pixels = pattern(12);
    // Builds a 4 by 3 grey file with one tag removed, named after the tag so each case gets its
    // own file.
    auto without = [&](uint16_t tag) {
        std::vector<IfdEntry> entries = stripEntries(4, 3, 1, 8, PHOTOMETRIC_MINISBLACK, 12);
        std::erase_if(entries, [tag](const IfdEntry& e) { return e.tag == tag; });
        return bytes("missing-" + std::to_string(tag) + ".tif", craftTiff(entries, pixels));
    };

    // BitsPerSample defaults to 1, which the reader refuses.
    const std::string noBits = without(TIFFTAG_BITSPERSAMPLE);
    expectReadError(noBits, tiffHeaderWhere, "Cannot read TIFF with 1 bits per sample");

    // SamplesPerPixel defaults to 1; PhotometricInterpretation absent reads as stored.
    for (uint16_t tag : {TIFFTAG_SAMPLESPERPIXEL, TIFFTAG_PHOTOMETRIC}) {
        const std::string path = without(tag);
        const Image image = readImage(path);
        EXPECT_EQ(image.getDepth(), 8) << tag;
        EXPECT_EQ(image.getRows(), 3) << tag;
        EXPECT_EQ(image.getCols(), 4) << tag;
        EXPECT_FALSE(image.hasColormap()) << tag;
        EXPECT_EQ(std::memcmp(image.getData(), pixels.data(), pixels.size()), 0) << tag;
    }

    // Without a size there is no image: libtiff refuses the directory.
    for (uint16_t tag : {TIFFTAG_IMAGELENGTH, TIFFTAG_IMAGEWIDTH}) {
        const std::string path = without(tag);
        ImageHeader header;
        const FileFormatError e = expectError<FileFormatError>(
            [&] { ImageReader().readHeader(header, path); }, headerWhere, "Invalid TIFF file");
        EXPECT_EQ(e.getFileName(), path);
    }
}

// libtiff's warnings are silenced for the whole process; its errors become exceptions.
TEST_F(ImageReaderTest, LibraryWarningsAndErrorsPrintNothing)
{
    std::vector<IfdEntry> entries = stripEntries(4, 3, 1, 8, PHOTOMETRIC_MINISBLACK, 12);
    std::erase_if(entries, [](const IfdEntry& e) { return e.tag == TIFFTAG_PHOTOMETRIC; });
    // Standard error must stay empty even with a missing photometric tag and an unknown tag in the
    // directory.
    entries.push_back({65000, 3, 1}); // a private tag libtiff does not know
    const std::string warned = bytes("warned.tif", craftTiff(entries, pattern(12)));
    // Only a header, whose directory offset points past the end of an 8-byte file.
    const std::string damaged = bytes("damaged.tif", {'I', 'I', 42, 0, 0xF0, 0xFF, 0, 0});

    ::testing::internal::CaptureStderr();
    ImageHeader header;
    ImageReader().readHeader(header, warned);
    const Image image = readImage(warned);
    EXPECT_THROW(ImageReader().readHeader(header, damaged), FileFormatError);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(image.getCols(), 4);
}

// Readers on several threads at once, each with its own reader and image.
TEST_F(ImageReaderTest, ConcurrentReaders)
{
    TiffLayout layout;
    layout.width = 33;
    layout.height = 17;
    layout.compression = COMPRESSION_LZW;
    layout.rowsPerStrip = 4;
    layout.data = pattern(layout.rowBytes() * layout.height);
    const std::string path = tiff("shared.tif", layout);
    std::vector<std::thread> threads;
    std::vector<int> matches(6, 0);
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 20; ++k) {
                Image image;
                ImageReader().read(image, path);
                if (std::memcmp(image.getData(), layout.data.data(), layout.data.size()) == 0)
                    ++matches[t];
            }
        });
    for (std::thread& t : threads)
        t.join();
    // All 6 * 20 = 120 reads must give the written bytes.
    EXPECT_EQ(matches, std::vector<int>(6, 20));
}

// An image read from a file keeps its pixels and colormap through a copy, but not its format
// code or its calibration.
TEST_F(ImageReaderTest, CopyOfAReadIndexedImage)
{
    TiffLayout layout;
    layout.photometric = PHOTOMETRIC_PALETTE;
    layout.colormap = paletteValues(256);
    layout.xResolution = 200.0f;
    layout.data = pattern(layout.rowBytes() * layout.height);
    const Image read = readImage(tiff("indexed.tif", layout));
    ASSERT_EQ(read.getHeader().getType(), ImageFormat::TIFF);
    // The 200 pixels-per-unit resolution gives a non-default calibration, which the copy should
    // drop.
    ASSERT_NE(read.getHeader().getPixelCalibration(), PixelCalibration());

    const Image copy(read);
    EXPECT_EQ(copy.getDepth(), 8);
    EXPECT_EQ(std::memcmp(copy.getData(), read.getData(), layout.data.size()), 0);
    ASSERT_TRUE(copy.hasColormap());
    EXPECT_EQ(*copy.getColormap(), *read.getColormap());
    // The copy constructor drops the format code and calibration while keeping the pixels and
    // colormap.
    EXPECT_EQ(copy.getHeader().getType(), ImageFormat::None);
    EXPECT_EQ(copy.getHeader().getPixelCalibration(), PixelCalibration());
}

// A file without a colormap read into an image of the same geometry that held an indexed
// image: the old colormap must not survive.
TEST_F(ImageReaderTest, ReusedImageDropsAnOldColormap)
{
    TiffLayout layout;
    layout.photometric = PHOTOMETRIC_PALETTE;
    layout.colormap = paletteValues(256);
    layout.data = pattern(layout.rowBytes() * layout.height);
    const std::string indexed = tiff("indexed.tif", layout);
    layout.photometric = PHOTOMETRIC_MINISBLACK;
    layout.colormap.clear();
    const std::string grey = tiff("grey.tif", layout);

    Image image;
    ImageReader reader;
    reader.read(image, indexed);
    ASSERT_TRUE(image.hasColormap());
    const unsigned char* data = image.getData();
    reader.read(image, grey);
    // The grey file has the same geometry, so the buffer is reused, yet the old colormap is gone
    // from both the image and its header.
    EXPECT_EQ(image.getData(), data);
    EXPECT_FALSE(image.hasColormap());
    EXPECT_FALSE(image.getHeader().hasColormap());

    const std::string img = bytes("a.img", imgFile(512 * 512));
    Image raw(512, 512, 8);
    // A grey colormap set by hand is also dropped by an IMG read into an image of matching size.
    raw.setGreyColormap(16);
    reader.read(raw, img);
    EXPECT_FALSE(raw.hasColormap());
}
