/*
 * Holds the pixel storage of Image. init sizes one contiguous buffer from cols, rows and depth,
 * builds a table of row starts into it and writes that geometry into the header, so
 * getBytesPerRow, getSize and the loops here take their bounds from the header. Copying, pasting
 * and channel extraction use memcpy over that buffer, row by row where the strides differ. The
 * colour tests read the colormap when there is one and scan the raw pixel bytes otherwise. Header
 * and buffer must change together: init and swap move both, and setHeader refuses a header with a
 * different geometry.
 */
#include "core/imaging/Image.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <utility>

namespace voxira {

namespace {

// Gives the bytes per pixel for a depth in bits, and 0 for any other depth; init turns that 0 into
// a DepthError, and getSize turns it into a size of 0. Example: 24 gives 3.
int bytesPerPixelOf(int depth)
{
    switch (depth) {
    case 8:
        return 1;
    case 16:
        return 2;
    case 24:
        return 3;
    case 32:
        return 4;
    default:
        return 0;
    }
}

// Sorts one pixel into an ImageColorType code by its first three bytes. Equal bytes are tested
// first, so black (0, 0, 0) is Grey and not Red. Examples: (9, 0, 0) is Red, (0, 9, 0) Green, (0,
// 0, 9) Blue and (9, 9, 0) Mixed.
int classifyPixel(const unsigned char* p)
{
    if (p[0] == p[1] && p[1] == p[2]) return ImageColorType::Grey;
    if (p[0] != 0) return (p[1] == 0 && p[2] == 0) ? ImageColorType::Red : ImageColorType::Mixed;
    if (p[1] == 0) return ImageColorType::Blue;
    return p[2] == 0 ? ImageColorType::Green : ImageColorType::Mixed;
}

// Colormap level of an index; an index beyond the colormap reads as 0.
unsigned char mapLevel(const unsigned char* table, int size, unsigned char index)
{
    // Example: with 16 entries, index 200 gives 0 instead of reading past the table.
    return index < size ? table[index] : 0;
}

} // namespace

Image::Image(int cols, int rows, int depth)
{
    init(cols, rows, depth);
}

// The copy is made through operator= on an empty image, so it gets a buffer of its own.
Image::Image(const Image& other)
{
    *this = other;
}

Image::~Image() = default;

// Frees the row table and the buffer but leaves the header alone, so callers must clear or reset
// it afterwards.
void Image::release()
{
    lines_.reset();
    data_.reset();
}

void Image::init(int cols, int rows, int depth)
{
    const char* where = "void Image::init(...)";
    // With the same geometry and a buffer, the old pixels, colormap, calibration and format code
    // all stay. ImageReader::read replaces or drops the colormap afterwards for this reason.
    if (data_ && cols == header_.getCols() && rows == header_.getRows() &&
        depth == header_.getDepth())
        return;

    // The old buffer and header are gone from here on, so any throw below leaves an empty image of
    // depth 0.
    release();
    header_.clear();

    const int bpp = bytesPerPixelOf(depth);
    if (bpp == 0) throwError<DepthError>(where, "Invalid depth value");
    if (cols < 0 || rows < 0) throwError<SizeError>(where, "Invalid image size");
    // Sizes are computed in 64 bits so the INT_MAX test sees the true product, since getSize and
    // the other byte counts are int. Example: 3 columns, 2 rows at depth 24 give 9 bytes per row
    // and 18 bytes in all.
    const std::int64_t bytesPerRow = static_cast<std::int64_t>(cols) * bpp;
    const std::int64_t size = bytesPerRow * rows;
    if (size > INT_MAX) throwError<SizeError>(where, "Image too large");

    // The buffer and the row table are built in locals and moved in only once both allocations
    // have succeeded. With 0 rows the buffer has zero length and there is no table.
    std::unique_ptr<unsigned char[]> data(new unsigned char[static_cast<std::size_t>(size)]);
    std::unique_ptr<unsigned char*[]> lines;
    if (rows > 0) {
        lines.reset(new unsigned char*[static_cast<std::size_t>(rows)]);
        // Row i starts i * bytesPerRow bytes in; in the example above, row 1 starts at byte 9.
        for (int i = 0; i < rows; ++i)
            lines[i] = data.get() + i * bytesPerRow;
    }
    data_ = std::move(data);
    lines_ = std::move(lines);
    header_.setCols(cols);
    header_.setRows(rows);
    header_.setDepth(depth);
}

void Image::setHeader(const ImageHeader& header)
{
    // Header equality ignores colormaps, so an equal header brings no colormap in here.
    if (header_ == header) return;
    // The buffer was made for the current geometry; a header of another would
    // make every later access run past it.
    if (header.getCols() != getCols() || header.getRows() != getRows() ||
        header.getDepth() != getDepth())
        throwError<SizeError>("void Image::setHeader(const ImageHeader&)",
                              "Header geometry differs from the image");
    // ImageHeader's assignment takes the source colormap only when the source has one; otherwise
    // the image keeps its own.
    header_ = header;
}

Vector<int> Image::getDimensions() const
{
    Vector<int> d(2);
    d[0] = getRows();
    d[1] = getCols();
    return d;
}

BoundingBox<int> Image::getBoundingBox() const
{
    Vector<int> lo(2);
    lo.setZeros();
    Vector<int> hi(2);
    // For an image with 0 columns or 0 rows, the upper corner is -1 on that axis.
    hi[0] = getCols() - 1;
    hi[1] = getRows() - 1;
    return BoundingBox<int>(lo, hi);
}

int Image::getBytesPerPixel() const
{
    return bytesPerPixelOf(getDepth());
}

int Image::getBytesPerRow() const
{
    // Rows have no padding, so the row stride, the total size and the row table all use this
    // product.
    return getCols() * getBytesPerPixel();
}

int Image::getSize() const
{
    return getRows() * getBytesPerRow();
}

void Image::clear()
{
    // An image without a buffer has nothing to clear.
    if (data_) std::memset(data_.get(), 0, static_cast<std::size_t>(getSize()));
}

void Image::swap(Image& other)
{
    // Header and both pointers are swapped together so each geometry stays with its buffer. The
    // depth conversions use this to replace the image in one step.
    header_.swap(other.header_);
    std::swap(data_, other.data_);
    std::swap(lines_, other.lines_);
}

Image& Image::operator=(const Image& other)
{
    if (&other == this) return *this;
    if (!other.data_) {
        // An empty source (no buffer, depth 0) gives an empty image.
        release();
        header_.clear();
        return *this;
    }
    // init keeps the buffer when the geometry matches, and the copy overwrites every byte either
    // way. Only geometry, pixels and a source colormap are taken. Format code and calibration are
    // whatever init left: cleared for a new geometry, kept from before otherwise.
    init(other.getCols(), other.getRows(), other.getDepth());
    std::memcpy(data_.get(), other.data_.get(), static_cast<std::size_t>(getSize()));
    // Without a source colormap, any colormap this image had stays whenever init kept the header.
    if (other.hasColormap()) setColormap(*other.getColormap());
    return *this;
}

void Image::paste(const Image& src, int x, int y)
{
    const char* where = "void Image::paste(...)";
    // Depths must match because rows are copied as raw bytes. A destination colormap needs an
    // equal colormap on the source, but a source colormap is ignored when the destination has
    // none.
    if (src.getDepth() != getDepth()) throwError<DepthError>(where, "Incompatible image depths");
    if (hasColormap() && (!src.hasColormap() || *src.getColormap() != *getColormap()))
        throwError<ColormapError>(where, "Incompatible image colormaps");
    // The bounds sums are done in 64 bits so a large x or y cannot wrap round and pass. Example: a
    // 4-column source at x = 7 on a 10-column image fails, since 7 + 4 > 10.
    if (x < 0 || y < 0 || static_cast<std::int64_t>(x) + src.getCols() > getCols() ||
        static_cast<std::int64_t>(y) + src.getRows() > getRows())
        throwError<SizeError>(where, "Incompatible size and position");

    // Each source row lands x * bytesPerPixel bytes into its destination row. Rows are copied one
    // at a time because the two images' rows differ in length. Example: at depth 24, x = 3 gives
    // offset 9, and a 4-column source copies 12 bytes per row.
    const std::size_t rowBytes = static_cast<std::size_t>(src.getBytesPerRow());
    const std::size_t offset = static_cast<std::size_t>(x) * getBytesPerPixel();
    for (int r = 0; r < src.getRows(); ++r)
        std::memcpy(lines_[y + r] + offset, src.lines_[r], rowBytes);
}

bool Image::allPixels(bool (*test)(const unsigned char*)) const
{
    const int bpp = getBytesPerPixel();
    // Depths 8 and 16, and an image without a buffer, pass every test vacuously; the callers
    // settle depths 8 and 16 before getting here. At depth 32 only the first three bytes of each
    // pixel are tested.
    if (bpp < 3 || !data_) return true;
    const unsigned char* p = data_.get();
    const unsigned char* end = p + getSize();
    for (; p < end; p += bpp)
        if (!test(p)) return false;
    return true;
}

bool Image::isGrey() const
{
    // The colormap decides alone; the pixel indices are not looked at.
    if (hasColormap()) return getColormap()->isGrey();
    // Plain depths 8 and 16 hold one sample per pixel, so they count as grey and never as a single
    // colour.
    if (getDepth() == 8 || getDepth() == 16) return true;
    return allPixels([](const unsigned char* p) { return p[0] == p[1] && p[1] == p[2]; });
}

bool Image::isRed() const
{
    if (hasColormap()) return getColormap()->isRed();
    if (getDepth() == 8 || getDepth() == 16) return false;
    // At depth 24 or 32 a pixel is red when green and blue are 0. Black pixels pass too, so an
    // image of red and black counts as red here.
    return allPixels([](const unsigned char* p) { return p[1] == 0 && p[2] == 0; });
}

bool Image::isGreen() const
{
    if (hasColormap()) return getColormap()->isGreen();
    if (getDepth() == 8 || getDepth() == 16) return false;
    return allPixels([](const unsigned char* p) { return p[0] == 0 && p[2] == 0; });
}

bool Image::isBlue() const
{
    if (hasColormap()) return getColormap()->isBlue();
    if (getDepth() == 8 || getDepth() == 16) return false;
    return allPixels([](const unsigned char* p) { return p[0] == 0 && p[1] == 0; });
}

int Image::getColorType() const
{
    if (hasColormap()) {
        const Colormap& map = *getColormap();
        if (map.isGrey()) return ImageColorType::Grey;
        if (map.isRed()) return ImageColorType::Red;
        if (map.isGreen()) return ImageColorType::Green;
        if (map.isBlue()) return ImageColorType::Blue;
        return ImageColorType::Mixed;
    }
    const int bpp = getBytesPerPixel();
    // Grey also for an image without pixels, as isGrey says.
    if (bpp < 3 || getSize() == 0) return ImageColorType::Grey;
    const unsigned char* p = data_.get();
    const unsigned char* end = p + getSize();
    // Each pixel is classified with classifyPixel, where black is Grey, and every pixel must share
    // the first pixel's code. Example: an image of red and black pixels gives Mixed here.
    const int first = classifyPixel(p);
    for (p += bpp; p < end; p += bpp)
        if (classifyPixel(p) != first) return ImageColorType::Mixed;
    return first;
}

void Image::setGreyColormap(int size)
{
    // Only an 8-bit image can hold a colormap; other depths are left alone.
    if (getDepth() != 8) return;
    if (size <= 0) {
        header_.removeColormap();
        return;
    }
    Colormap map(size);
    map.setGreyRamp();
    setColormap(map);
}

Image Image::getChannel(int channel) const
{
    const char* where = "Image Image::getChannel(int) const";
    const int depth = getDepth();
    // Depth 16 is refused because a channel here is one byte of each pixel.
    if (depth != 8 && depth != 24 && depth != 32)
        throwError<DepthError>(where, "Invalid depth value");
    // Channel 3 exists only at depth 32, and at depth 8 as an all-zero plane.
    if (channel < 0 || channel > 3 || (channel == 3 && depth == 24))
        throwError<ValueError>(where, "Invalid channel number");

    Image result(getCols(), getRows(), 8);
    unsigned char* out = result.getData();
    const int n = getRows() * getCols();
    const unsigned char* in = data_.get();
    if (depth == 8) {
        // Depth 8 has no fourth byte, so channel 3 is all zeros.
        if (channel == 3) {
            result.clear();
        } else if (hasColormap()) {
            const Colormap& map = *getColormap();
            // With a colormap, each index is looked up in the chosen table; through mapLevel,
            // indices past its end give 0.
            const unsigned char* table = channel == 0   ? map.getRed()
                                         : channel == 1 ? map.getGreen()
                                                        : map.getBlue();
            const int size = map.getSize();
            for (int i = 0; i < n; ++i)
                out[i] = mapLevel(table, size, in[i]);
        } else {
            // A plain 8-bit image has its grey level in every channel, so channels 0 to 2 all get
            // the same copy.
            std::memcpy(out, in, static_cast<std::size_t>(n));
        }
    } else {
        // At depths 24 and 32 the result takes byte `channel` of each pixel. Example: at depth 32,
        // channel 1 reads bytes 1, 5, 9 and so on.
        const int bpp = getBytesPerPixel();
        for (int i = 0; i < n; ++i)
            out[i] = in[i * bpp + channel];
    }
    return result;
}

void Image::print(const std::string& title, bool hideData) const
{
    std::ostream& os = std::cout;
    if (!title.empty()) os << title << '\n';
    os << "Rows:     " << getRows() << '\n';
    os << "Cols:     " << getCols() << '\n';
    os << "Depth:    " << getDepth() << '\n';
    os << "Colormap: ";
    if (hasColormap())
        os << getColormap()->getSize() << " cells";
    else
        os << " none";
    os << '\n';
    os << "Size:     " << getSize() << " octets" << '\n';
    os << "Format:   ";
    if (const char* name = imageFormatName(header_.getType())) os << name << '\n';

    if (!data_) {
        os << "[No data allocated yet.]" << '\n';
        return;
    }
    if (hideData) {
        os << "Data: (not shown)." << '\n';
        return;
    }

    const int rows = getRows();
    const int cols = getCols();
    char cell[32];
    std::string line;
    const Colormap* map = hasColormap() ? getColormap() : nullptr;
    // A grey colormap prints one level per pixel, taken from its red table; any other colormap
    // prints all three levels.
    const bool greyMap = map && map->isGrey();
    const int mapSize = map ? map->getSize() : 0;
    for (int r = 0; r < rows; ++r) {
        const unsigned char* p = lines_[r];
        line.clear();
        switch (getDepth()) {
        case 8:
            for (int c = 0; c < cols; ++c) {
                if (!map) {
                    std::snprintf(cell, sizeof cell, "%4d", p[c]);
                } else if (greyMap) {
                    std::snprintf(cell, sizeof cell, "%4d", mapLevel(map->getRed(), mapSize, p[c]));
                } else {
                    std::snprintf(cell, sizeof cell, "(%3d.%3d.%3d) ",
                                  mapLevel(map->getRed(), mapSize, p[c]),
                                  mapLevel(map->getGreen(), mapSize, p[c]),
                                  mapLevel(map->getBlue(), mapSize, p[c]));
                }
                line += cell;
            }
            line += '\n';
            break;
        case 16:
            for (int c = 0; c < cols; ++c) {
                // Samples are copied out with memcpy so the buffer needs no alignment, and they
                // are printed separated by spaces. Every row but the last ends with a newline
                // here, and the newline after the loop ends the last one.
                std::uint16_t v;
                std::memcpy(&v, p + 2 * c, sizeof v);
                if (c > 0) line += ' ';
                line += std::to_string(v);
            }
            if (r + 1 < rows) line += '\n';
            break;
        case 24:
            for (int c = 0; c < cols; ++c) {
                const unsigned char* q = p + 3 * c;
                std::snprintf(cell, sizeof cell, "(%3d.%3d.%3d) ", q[0], q[1], q[2]);
                line += cell;
            }
            line += '\n';
            break;
        case 32:
            for (int c = 0; c < cols; ++c) {
                const unsigned char* q = p + 4 * c;
                std::snprintf(cell, sizeof cell, "(%3d.%3d.%3d.%3d) ", q[0], q[1], q[2], q[3]);
                line += cell;
            }
            line += '\n';
            break;
        default:
            break;
        }
        os << line;
    }
    if (getDepth() == 16) os << '\n';
    os.flush();
}

} // namespace voxira
