/*
 * Writes an Image as a TIFF file. write opens a replacement for the target and routes libtiff's
 * I/O through the sink callbacks over that replacement's descriptor, so the errno of the first
 * failure is kept. It then writes the header tags, the scanlines and any palette, and commits the
 * replacement only after the TIFF handle is closed and the data synced.
 */
#include "core/imaging/ImageWriter.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include "core/foundation/ReplacementFile.h"
#include "core/imaging/TiffLibrary.h"

namespace voxira {

namespace {

std::string tiffName(TIFF* tif)
{
    const char* name = TIFFFileName(tif);
    return name ? name : "";
}

// Frees the row buffer with _TIFFfree on every exit, including a throw from failWrite.
struct TiffFree {
    void operator()(void* p) const { _TIFFfree(p); }
};

const char* const cannotOpen = "Cannot open file for writing";
const char* const cannotWrite = "Cannot write file";

// The descriptor libtiff writes through, and the errno of its first failure. The descriptor
// stays with the replacement file, which closes it.
struct TiffSink {
    int descriptor;
    int error = 0;

    // Keeps only the first errno; later failures do not overwrite it.
    void fail(int e)
    {
        if (error == 0) error = e;
    }
};

TiffSink& sinkOf(thandle_t handle)
{
    return *static_cast<TiffSink*>(handle);
}

tmsize_t sinkRead(thandle_t handle, void* data, tmsize_t size)
{
    const ssize_t n = ::read(sinkOf(handle).descriptor, data, static_cast<std::size_t>(size));
    if (n < 0) sinkOf(handle).fail(errno);
    return n;
}

// write may store fewer bytes than asked, so the loop continues from where it stopped; EINTR is
// retried and a zero return counts as EIO so the loop cannot spin. Example: for 8192 bytes, if
// 4096 are stored and then ENOSPC occurs, 4096 is returned with ENOSPC recorded.
tmsize_t sinkWrite(thandle_t handle, void* data, tmsize_t size)
{
    TiffSink& sink = sinkOf(handle);
    const char* p = static_cast<const char*>(data);
    tmsize_t done = 0;
    while (done < size) {
        const ssize_t w = ::write(sink.descriptor, p + done, static_cast<std::size_t>(size - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            sink.fail(w < 0 ? errno : EIO);
            return done > 0 ? done : -1;
        }
        done += w;
    }
    return done;
}

toff_t sinkSeek(thandle_t handle, toff_t offset, int whence)
{
    // A failed seek records errno and returns (toff_t)-1.
    const off_t at = ::lseek(sinkOf(handle).descriptor, static_cast<off_t>(offset), whence);
    if (at < 0) {
        sinkOf(handle).fail(errno);
        return static_cast<toff_t>(-1);
    }
    return static_cast<toff_t>(at);
}

// Reports success and leaves the descriptor open; write syncs and commits the replacement after
// TIFFClose.
int sinkClose(thandle_t)
{
    return 0;
}

toff_t sinkSize(thandle_t handle)
{
    struct stat st {};
    // A failed fstat reports size 0 without recording an error.
    return ::fstat(sinkOf(handle).descriptor, &st) == 0 ? static_cast<toff_t>(st.st_size) : 0;
}

// Returning 0 declines mapping, so libtiff reads through sinkRead and sinkSeek.
int sinkMap(thandle_t, void**, toff_t*)
{
    return 0;
}

void sinkUnmap(thandle_t, void*, toff_t) {}

// The errno behind a failure of a handle opened on a TiffSink; 0 for other handles.
int sinkError(TIFF* tif)
{
    // Sink handles are recognised by their write procedure, so the client data is cast only when
    // it is a TiffSink.
    if (TIFFGetWriteProc(tif) != &sinkWrite) return 0;
    return sinkOf(TIFFClientdata(tif)).error;
}

void failWrite(const char* where, TIFF* tif)
{
    throwFileError<FileWriteError>(where, tiffName(tif),
                                   withSystemReason(cannotWrite, sinkError(tif)));
}

} // namespace

void ImageWriter::write(const Image& image, const std::string& file, bool overwrite) const
{
    const char* where = "void ImageWriter::write(...)";
    // Refused before any file is opened, so an empty image never replaces an existing target.
    if (image.getSize() == 0 || !image.getData())
        throwFileError<FileWriteError>(where, file, "Cannot write an empty image");

    std::error_code ec;
    // With an error_code, a failed existence check reads as absent instead of throwing.
    if (!overwrite && std::filesystem::exists(file, ec))
        throwFileError<FileWriteError>(where, file, "File already exists");

    ReplacementFile replacement(file);
    if (!replacement.isOpen())
        throwFileError<FileWriteError>(where, file,
                                       withSystemReason(cannotOpen, replacement.getError()));

    prepareTiffLibrary();
    // The handle carries the target's name for messages.
    TiffSink sink{replacement.getDescriptor()};
    // The sink is a local whose address libtiff keeps, so the handle is closed before write
    // returns on every path.
    TIFF* tif = TIFFClientOpen(file.c_str(), "w", &sink, sinkRead, sinkWrite, sinkSeek, sinkClose,
                               sinkSize, sinkMap, sinkUnmap);
    // sink.error may still be 0 here when libtiff failed without an I/O error.
    if (!tif) throwFileError<FileWriteError>(where, file, withSystemReason(cannotOpen, sink.error));

    try {
        writeTiff(image, tif);
        if (!TIFFFlush(tif)) failWrite(where, tif);
    } catch (...) {
        TIFFClose(tif);
        throw;
    }
    TIFFClose(tif);
    // Closing writes what the flush left, if anything.
    if (sink.error != 0 || !replacement.sync() || !replacement.commit()) {
        replacement.setError(sink.error);
        throwFileError<FileWriteError>(where, file,
                                       withSystemReason(cannotWrite, replacement.getError()));
    }
}

void ImageWriter::writeTiff(const Image& image, TIFF* tif) const
{
    // Header tags come first, because TIFFScanlineSize in writeTiffPixels depends on them.
    writeTiffHeader(image.getHeader(), tif);
    writeTiffPixels(image, tif);
    if (image.hasColormap()) writeTiffColormap(image.getHeader(), tif);
}

void ImageWriter::writeTiffHeader(const ImageHeader& header, TIFF* tif) const
{
    const char* where = "void ImageWriter::writeTiffHeader(const ImageHeader&, TIFF*)";
    const int depth = header.getDepth();
    uint16_t photometric = PHOTOMETRIC_RGB;
    uint16_t samples = 1;
    uint16_t bits = 8;
    // Depth 8 is one 8-bit sample, either palette or grey; 16 is one 16-bit grey sample; 24 is
    // three and 32 is four 8-bit RGB samples; any other depth is refused.
    switch (depth) {
    case 8:
        photometric = header.hasColormap() ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_MINISBLACK;
        break;
    case 16:
        photometric = PHOTOMETRIC_MINISBLACK;
        bits = 16;
        break;
    case 24:
        samples = 3;
        break;
    case 32:
        samples = 4;
        break;
    default:
        throwFileError<FileWriteError>(where, tiffName(tif), "Cannot write file");
    }
    if (!TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric) ||
        !TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples) ||
        !TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits) ||
        !TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(header.getRows())) ||
        !TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(header.getCols())) ||
        !TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG))
        failWrite(where, tif);
}

void ImageWriter::writeTiffPixels(const Image& image, TIFF* tif) const
{
    const char* where = "void ImageWriter::writeTiffPixels(const Image&, TIFF*)";
    const std::size_t rowBytes = static_cast<std::size_t>(image.getBytesPerRow());
    const tmsize_t scanline = TIFFScanlineSize(tif);
    // libtiff's scanline must hold a whole image row: 640 columns at 24 bits need 1920 bytes.
    if (scanline <= 0 || static_cast<std::uint64_t>(scanline) < rowBytes) failWrite(where, tif);

    // libtiff may change the buffer it is given, so rows go through a copy.
    std::unique_ptr<void, TiffFree> buffer(_TIFFmalloc(scanline));
    if (!buffer) throw std::bad_alloc();
    const unsigned char* const* lines = image.getLines();
    for (int i = 0; i < image.getRows(); ++i) {
        std::memcpy(buffer.get(), lines[i], rowBytes);
        // A negative return is a failure, and the message takes the sink's errno when one was
        // recorded.
        if (TIFFWriteScanline(tif, buffer.get(), static_cast<uint32_t>(i), 0) < 0)
            failWrite(where, tif);
    }
}

void ImageWriter::writeTiffColormap(const ImageHeader& header, TIFF* tif) const
{
    const char* where = "void ImageWriter::writeTiffColormap(const ImageHeader&, TIFF*)";
    const Colormap* map = header.getColormap();
    // Written only for 8-bit images that have a colormap.
    if (!map || header.getDepth() != 8) return;
    // An 8-bit palette holds exactly 256 entries: a smaller colormap is padded
    // with black, entries beyond 256 cannot be indexed and are left out.
    constexpr int entries = 256;
    uint16_t red[entries] = {};
    uint16_t green[entries] = {};
    uint16_t blue[entries] = {};
    const int n = map->getSize() < entries ? map->getSize() : entries;
    for (int i = 0; i < n; ++i) {
        // Each entry is shifted into the high byte of the 16-bit TIFF value, so 255 becomes 65280.
        red[i] = static_cast<uint16_t>(map->getRed()[i] << 8);
        green[i] = static_cast<uint16_t>(map->getGreen()[i] << 8);
        blue[i] = static_cast<uint16_t>(map->getBlue()[i] << 8);
    }
    if (!TIFFSetField(tif, TIFFTAG_COLORMAP, red, green, blue)) failWrite(where, tif);
}

} // namespace voxira
