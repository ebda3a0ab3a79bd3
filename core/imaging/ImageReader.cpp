/*
 * Reads IMG and TIFF files into an Image. read first calls readHeader, which checks that the file
 * is regular and classifies it by its first four bytes, plus the extension for IMG. For TIFF it
 * then opens the file with libtiff to take size, depth, resolution and palette. read then reopens
 * a TIFF, checks that its strips can hold the claimed image, sizes the image from the header and
 * fills the pixels with readImg or readTiffPixels. TIFF handles and scanline buffers are held in
 * unique_ptr wrappers, so every throw releases them.
 */
#include "core/imaging/ImageReader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>

#include <sys/stat.h>
#include <tiffio.h>

#include "core/foundation/Paths.h"
#include "core/imaging/TiffLibrary.h"

namespace voxira {

namespace {

// A pipe or device is refused before it is opened: opening a pipe waits for a writer.
const char* const notRegularFileMessage = "Not a regular file";

// An IMG file is a 12-byte header followed by 512 x 512 one-byte pixels, 262 144 bytes in all.
constexpr int imgSide = 512;
constexpr std::streamsize imgHeaderBytes = 12;
constexpr std::streamsize imgPixelBytes = imgSide * imgSide;

// These deleters make a throw after TIFFOpen or _TIFFmalloc still close the file or free the
// buffer.
struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

struct TiffFree {
    void operator()(void* p) const { _TIFFfree(p); }
};

// A null from TIFFFileName gives an empty name.
std::string tiffName(TIFF* tif)
{
    const char* name = TIFFFileName(tif);
    return name ? name : "";
}

// No codec that libtiff reads here comes near this expansion on real data (LZW and Deflate
// stay below 1 500); it only stops a few bytes from claiming gigabytes.
constexpr std::uint64_t maxCompressionRatio = 1 << 16;

// Whether the strips (or tiles) of the file can hold the scanlines of its image: uncompressed,
// the bytes they have in the file must cover them; compressed, within the ratio above.
// Checked before the image is allocated, since the sizes alone are only a claim.
bool holdsImage(TIFF* tif, std::uint32_t rows)
{
    // Example, uncompressed: 100 rows of 300-byte scanlines need 30 000 bytes, so a single strip
    // counting 20 000 bytes gives false. A strip whose count claims more than remains in the file
    // counts only what remains.
    const std::uint64_t imageBytes = TIFFScanlineSize64(tif) * std::uint64_t(rows);
    struct stat st {};
    uint64_t* offsets = nullptr;
    uint64_t* counts = nullptr;
    if (::fstat(TIFFFileno(tif), &st) != 0 || !TIFFGetField(tif, TIFFTAG_STRIPOFFSETS, &offsets) ||
        !TIFFGetField(tif, TIFFTAG_STRIPBYTECOUNTS, &counts) || !offsets || !counts)
        return true; // left to the pixel reading
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    const std::uint64_t ratio = compression == COMPRESSION_NONE ? 1 : maxCompressionRatio;
    const std::uint64_t fileSize = static_cast<std::uint64_t>(st.st_size);
    const std::uint32_t strips = TIFFNumberOfStrips(tif);
    std::uint64_t held = 0;
    for (std::uint32_t s = 0; s < strips && held < imageBytes; ++s) {
        // A strip starting past the end of the file holds nothing. The loop stops as soon as
        // enough bytes have been found.
        if (offsets[s] >= fileSize) continue;
        const std::uint64_t inFile = std::min(counts[s], fileSize - offsets[s]);
        held += inFile * ratio; // at most 2^40 * 2^16 per strip
    }
    return held >= imageBytes;
}

} // namespace

ImageReader::~ImageReader() = default;

void ImageReader::readHeader(ImageHeader& header, const std::string& file) const
{
    unsigned char b[4] = {0, 0, 0, 0};
    std::streamsize count = 0;
    {
        if (isSpecialFile(file))
            throwFileError<FileReadError>(
                "void ImageReader::readHeader(ImageHeader&,const string&)", file,
                notRegularFileMessage);
        // The stream lives in this block, so the file is closed before libtiff opens it again.
        std::ifstream in(file, std::ios::in | std::ios::binary);
        if (!in.is_open())
            throwFileError<FileReadError>(
                "void ImageReader::readHeader(ImageHeader&,const string&)", file,
                "Cannot open file for reading");
        in.read(reinterpret_cast<char*>(b), 4);
        count = in.gcount();
    }

    header.clear();
    header.setType(ImageFormat::Unknown);
    // Fewer than four bytes leave the type Unknown, which the switch below rejects.
    if (count == 4) {
        const std::string ext = getExtension(file);
        if (b[0] == '0' && b[1] == '0' && b[2] == '0' && b[3] == '0' &&
            (ext == "img" || ext == "IMG"))
            header.setType(ImageFormat::IMG);
        // II followed by * marks a little-endian TIFF, and MM with * as the fourth byte a
        // big-endian one. IMG needs four '0' characters and an img or IMG extension.
        if ((b[0] == 'I' && b[1] == 'I' && b[2] == '*') ||
            (b[0] == 'M' && b[1] == 'M' && b[3] == '*'))
            header.setType(ImageFormat::TIFF);
    }

    const char* where = "void ImageReader::readHeader(ImageHeader&,const string&) const";
    switch (header.getType()) {
    case ImageFormat::IMG:
        header.setRows(imgSide);
        header.setCols(imgSide);
        header.setDepth(8);
        break;
    case ImageFormat::TIFF: {
        prepareTiffLibrary();
        // Without memory mapping: a few tags are read, and mappings of many files read at once
        // contend for the process's address space.
        TiffHandle tif(TIFFOpen(file.c_str(), "rm"));
        if (!tif) throwFileError<FileFormatError>(where, file, "Invalid TIFF file");
        // The handle closes the file when this case ends, before read opens it again for the
        // pixels.
        readTiffHeader(header, tif.get());
        break;
    }
    default:
        throwFileError<FileFormatError>(where, file, "Unrecognized image file format");
    }
}

void ImageReader::readTiffHeader(ImageHeader& header, TIFF* tif) const
{
    const char* where = "void ImageReader::readTiffHeader(ImageHeader&, TIFF*)";
    uint16_t samples = 1;
    uint16_t bits = 1;
    uint16_t photometric = 0;
    uint32_t length = 0;
    uint32_t width = 0;
    float xResolution = 0.0f;
    float yResolution = 0.0f;
    // A missing bit depth becomes 1 and is rejected below; a missing sample count becomes 1, one
    // sample per pixel.
    if (!TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples)) samples = 1;
    if (!TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits)) bits = 1;
    const bool hasPhotometric = TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) == 1;
    if (!TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &length)) length = 0;
    if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width)) width = 0;
    if (!TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xResolution)) xResolution = 0.0f;
    if (!TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yResolution)) yResolution = 0.0f;

    if (bits != 8 && bits != 16)
        throwFileError<FileFormatError>(
            where, tiffName(tif), formatMessage("Cannot read TIFF with %d bits per sample", bits));
    if (samples != 1 && samples != 3 && samples != 4)
        throwFileError<FileFormatError>(
            where, tiffName(tif),
            formatMessage("Cannot read TIFF with %d samples per pixel", samples));
    if (length == 0 || width == 0 || length > INT_MAX || width > INT_MAX)
        throwFileError<FileFormatError>(where, tiffName(tif), "Invalid image size");
    const std::uint64_t pixels = std::uint64_t(length) * width; // below 2^62
    // With each side at most INT_MAX the products fit in 64 bits, and the second bound keeps
    // Image::getSize within int. Example: 40 000 x 40 000 is 1.6e9 pixels, below INT_MAX, but with
    // 3 samples of 8 bits its 4.8e9 bytes are refused.
    if (pixels > INT_MAX || pixels * samples * (bits / 8) > INT_MAX)
        throwFileError<FileFormatError>(where, tiffName(tif), "Image too large");

    header.setRows(static_cast<int>(length));
    header.setCols(static_cast<int>(width));
    // The depth is samples times bits: 1 x 8 gives 8, 1 x 16 gives 16, 3 x 8 gives 24 and 4 x 8
    // gives 32. Other products reach Image::init, which throws DepthError for them.
    header.setDepth(samples * bits);

    PixelCalibration calibration;
    // Resolution is pixels per unit, so a pixel's size is its inverse: 300 gives about 0.00333.
    // Values of 1e-6 or less, including a missing tag read as 0, do not set that size.
    if (xResolution > 1e-6) calibration.setPixelWidth(1.0f / xResolution);
    if (yResolution > 1e-6) calibration.setPixelHeight(1.0f / yResolution);
    calibration.complete();
    header.setPixelCalibration(calibration);

    // The colormap is read after the depth is set, because ImageHeader::setColormap keeps one only
    // at depth 8.
    if (hasPhotometric && photometric == PHOTOMETRIC_PALETTE) readTiffColormap(header, tif);
}

void ImageReader::readTiffColormap(ImageHeader& header, TIFF* tif) const
{
    const char* where = "void ImageReader::readTiffColormap(ImageHeader&, TIFF*)";
    uint16_t bits = 0;
    if (!TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits) || bits < 1 || bits > 16)
        throwFileError<FileFormatError>(
            where, tiffName(tif), formatMessage("Cannot read TIFF with %d bits per sample", bits));
    uint16_t* red = nullptr;
    uint16_t* green = nullptr;
    uint16_t* blue = nullptr;
    // libtiff keeps 2^BitsPerSample values per channel, or drops the tag.
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue)
        throwFileError<FileFormatError>(where, tiffName(tif), "Missing TIFF colormap");

    // There is one entry per possible sample value: 8 bits give 256 entries and 16 bits give 65
    // 536.
    const int n = 1 << bits;
    Colormap map(n);
    unsigned char* r = map.getRed();
    unsigned char* g = map.getGreen();
    unsigned char* b = map.getBlue();
    for (int i = 0; i < n; ++i) {
        // Only the high byte of each 16-bit level is kept: 0xFFFF becomes 255 and 0x8000 becomes
        // 128.
        r[i] = static_cast<unsigned char>(red[i] >> 8);
        g[i] = static_cast<unsigned char>(green[i] >> 8);
        b[i] = static_cast<unsigned char>(blue[i] >> 8);
    }
    header.setColormap(map);
}

bool ImageReader::readImg(Image& image, const std::string& file)
{
    // The image must already be sized to at least 512 x 512 bytes; any failure or short read
    // returns false, and read reports it.
    if (!image.getData() || image.getSize() < imgPixelBytes || isSpecialFile(file)) return false;
    std::ifstream in(file, std::ios::in | std::ios::binary);
    if (!in.is_open()) return false;
    char skipped[imgHeaderBytes];
    // The 12 header bytes are skipped unread.
    in.read(skipped, imgHeaderBytes);
    if (in.gcount() != imgHeaderBytes) return false;
    in.read(reinterpret_cast<char*>(image.getData()), imgPixelBytes);
    return in.gcount() == imgPixelBytes;
}

void ImageReader::readTiffPixels(Image& image, TIFF* tif)
{
    const char* where = "void Image::readTiffPixels(Image&, TIFF*)";
    notifyStarted("");

    const int depth = image.getDepth();
    // Samples must be interleaved within each scanline, because each scanline is copied straight
    // into an image row.
    if (depth == 24 || depth == 32) {
        uint16_t planar = PLANARCONFIG_CONTIG;
        if (!TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar))
            planar = PLANARCONFIG_CONTIG;
        if (planar == PLANARCONFIG_SEPARATE)
            throwFileError<FileFormatError>(where, tiffName(tif),
                                            "Cannot read TIFF with separate planes");
    }
    if (TIFFIsTiled(tif))
        throwFileError<FileFormatError>(where, tiffName(tif), "Cannot read tiled TIFF");

    const int rows = image.getRows();
    const std::size_t rowBytes = static_cast<std::size_t>(image.getBytesPerRow());
    const tmsize_t scanline = TIFFScanlineSize(tif);
    // rowBytes are copied out of a buffer of one scanline, so a scanline must be at least one row
    // long.
    if (scanline <= 0 || static_cast<std::uint64_t>(scanline) < rowBytes)
        throwFileError<FileFormatError>(where, tiffName(tif),
                                        "TIFF scanline shorter than image row");

    std::unique_ptr<void, TiffFree> buffer(_TIFFmalloc(scanline));
    if (!buffer) throw std::bad_alloc();
    unsigned char** lines = image.getLines();
    for (int i = 0; i < rows; ++i) {
        // On cancel the remaining image rows are left as they were, and notifyCanceled is sent
        // instead of notifyFinished.
        if (isCanceled()) break;
        if (TIFFReadScanline(tif, buffer.get(), static_cast<uint32_t>(i), 0) < 0)
            throwFileError<FileReadError>(where, tiffName(tif),
                                          formatMessage("Cannot read TIFF scanline %d", i));
        std::memcpy(lines[i], buffer.get(), rowBytes);
        notifyProgressed(static_cast<unsigned int>(i + 1), static_cast<unsigned int>(rows));
    }
    buffer.reset();

    if (isCanceled())
        notifyCanceled("");
    else
        notifyFinished("");
}

void ImageReader::read(Image& image, const std::string& file)
{
    const char* where = "void ImageReader::read(...)";
    try {
        ImageHeader header;
        readHeader(header, file);
        TiffHandle tif;
        if (header.getType() == ImageFormat::TIFF) {
            prepareTiffLibrary();
            // The file is reopened for the pixels, this time without the m flag; readHeader's
            // handle is already closed.
            tif.reset(TIFFOpen(file.c_str(), "r"));
            if (!tif) throwFileError<FileReadError>(where, file, "Cannot open file for reading");
            // The strip check runs before init, so a file that claims a huge size without the
            // bytes for it is refused before anything is allocated.
            if (!holdsImage(tif.get(), static_cast<std::uint32_t>(header.getRows())))
                throwFileError<FileReadError>(where, file, "Truncated TIFF file");
        }
        image.init(header.getCols(), header.getRows(), header.getDepth());
        // init has just given the image this geometry, so setHeader accepts the header, and its
        // format code and calibration come across.
        image.setHeader(header);
        // A reused buffer keeps the previous file's colormap unless the new one replaces it.
        if (header.hasColormap())
            image.setColormap(*header.getColormap());
        else
            image.setGreyColormap(0);

        // Unknown types never get here, because readHeader throws for them.
        if (header.getType() == ImageFormat::IMG) {
            if (!readImg(image, file))
                throwFileError<FileReadError>(where, file, "Truncated IMG file");
        } else if (header.getType() == ImageFormat::TIFF) {
            readTiffPixels(image, tif.get());
        }
    } catch (Exception& e) {
        e.addTrace(where);
        throw Exception(e);
    }
}

} // namespace voxira
