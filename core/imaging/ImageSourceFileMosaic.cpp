/*
 * Keeps a grid of separately owned file tiles, with one height per grid row and one width per grid
 * column, where 0 marks a row or column no tile has sized yet. setFilename reads a tile's header
 * and checks it against the tiles already set and against those sizes before storing it. The
 * assembled size is the sum of the heights and of the widths, and the depth and colormap come from
 * the first set tile in row-major order.
 */
#include "core/imaging/ImageSourceFileMosaic.h"

#include <climits>
#include <cstdint>

#include "core/foundation/Exception.h"
#include "core/imaging/Colormap.h"

namespace voxira {

namespace {

const char* const constructorWhere = "ImageSourceFileMosaic::ImageSourceFileMosaic(int,int)";
const char* const setWhere = "void ImageSourceFileMosaic::setFilename(...)";

// Summed in 64 bits so that heights or widths adding up past INT_MAX can still be compared with
// it.
std::int64_t sumOf(const Vector<int>& v)
{
    std::int64_t s = 0;
    for (int i = 0; i < v.getSize(); ++i)
        s += v[i];
    return s;
}

Vector<int> zeros(int n)
{
    Vector<int> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = 0;
    return v;
}

} // namespace

ImageSourceFileMosaic::ImageSourceFileMosaic(int rows, int cols)
{
    // A count of 0 is accepted and gives a grid in which every setFilename position lies outside.
    if (rows < 0 || cols < 0) throwError<SizeError>(constructorWhere, "Invalid mosaic grid size");
    // The product is taken in long long so that 100000 by 100000 gives 10^10 rather than an
    // overflowed int.
    if (static_cast<long long>(rows) * cols > maxTiles)
        throwError<SizeError>(constructorWhere, "Mosaic grid too large");
    tiles_.resize(static_cast<std::size_t>(rows));
    for (auto& row : tiles_)
        row.resize(static_cast<std::size_t>(cols));
    rowHeights_ = zeros(rows);
    colWidths_ = zeros(cols);
}

ImageSourceFileMosaic::ImageSourceFileMosaic(const ImageSourceFileMosaic& other)
    : ImageSource(other)
{
    *this = other;
}

ImageSourceFileMosaic& ImageSourceFileMosaic::operator=(const ImageSourceFileMosaic& other)
{
    if (&other == this) return *this;
    // clear zeroes this grid's sizes; the tiles and sizes are then rebuilt to the other grid's
    // shape, with each set tile deep-copied.
    clear();
    tiles_.clear();
    tiles_.resize(static_cast<std::size_t>(other.getNumberOfRows()));
    for (std::size_t r = 0; r < tiles_.size(); ++r) {
        tiles_[r].resize(static_cast<std::size_t>(other.getNumberOfCols()));
        for (std::size_t c = 0; c < tiles_[r].size(); ++c)
            if (const ImageSourceFile* tile = other.tiles_[r][c].get())
                tiles_[r][c] = std::make_unique<ImageSourceFile>(*tile);
    }
    rowHeights_ = other.rowHeights_;
    colWidths_ = other.colWidths_;
    return *this;
}

ImageSourceFileMosaic::~ImageSourceFileMosaic() = default;

ImageSourceFileMosaic* ImageSourceFileMosaic::clone() const
{
    return new ImageSourceFileMosaic(*this);
}

// Scans the rows top to bottom and each row left to right, so with only (1, 0) and (0, 2) set, (0,
// 2) is returned.
const ImageSourceFile* ImageSourceFileMosaic::firstTile() const
{
    for (const auto& row : tiles_)
        for (const auto& tile : row)
            if (tile) return tile.get();
    return nullptr;
}

bool ImageSourceFileMosaic::isValid() const
{
    return firstTile() != nullptr;
}

// setFilename keeps both sums within int.
int ImageSourceFileMosaic::getRows() const
{
    return static_cast<int>(sumOf(rowHeights_));
}

int ImageSourceFileMosaic::getCols() const
{
    return static_cast<int>(sumOf(colWidths_));
}

int ImageSourceFileMosaic::getDepth() const
{
    const ImageSourceFile* tile = firstTile();
    return tile ? tile->getDepth() : 0;
}

const Colormap* ImageSourceFileMosaic::getColormap() const
{
    const ImageSourceFile* tile = firstTile();
    return tile ? tile->getColormap() : nullptr;
}

void ImageSourceFileMosaic::setFilename(int row, int col, const std::string& name)
{
    // Stack files supply these numbers.
    if (row < 0 || row >= getNumberOfRows() || col < 0 || col >= getNumberOfCols())
        throwError<RangeError>(setWhere, "Mosaic position outside the grid");
    // A duplicate is refused before any file is read, so the tile already set stays untouched.
    if (tiles_[row][col]) throwError<ValueError>(setWhere, "Mosaic position already set");

    auto tile = std::make_unique<ImageSourceFile>();
    try {
        tile->setFilename(name);
    } catch (Exception& e) {
        e.addTrace(setWhere);
        throw;
    }

    // Skipped for the first tile, which then fixes the depth and colormap for every later one.
    if (isValid()) {
        if (tile->getDepth() != getDepth())
            throwError<DepthError>(setWhere, "Incompatible image depths");
        const Colormap* mine = getColormap();
        const Colormap* theirs = tile->getColormap();
        // Compatible only when both colormaps are absent, or when both are present and equal.
        if ((mine == nullptr) != (theirs == nullptr) || (mine && *mine != *theirs))
            throwError<ColormapError>(setWhere, "Incompatible colormaps");
    }

    // The first tile of a row or column sets its size, even when the tile is then refused
    // for its size.
    const bool newRow = rowHeights_[row] == 0;
    const bool newCol = colWidths_[col] == 0;
    if (newRow) rowHeights_[row] = tile->getRows();
    if (newCol) colWidths_[col] = tile->getCols();
    // Example: the first tile in row 0 sets its height to 480, so a later tile of 512 rows in that
    // row fails here.
    if (rowHeights_[row] != tile->getRows() || colWidths_[col] != tile->getCols())
        throwError<SizeError>(setWhere, "Incompatible image dimensions");

    // The assembled image must stay within what an Image can hold; a tile refused for
    // that changes nothing.
    const std::int64_t rows = sumOf(rowHeights_);
    const std::int64_t cols = sumOf(colWidths_);
    // Depths up to 8 count as one byte and higher depths as depth/8, so at 24 bits the pixel count
    // may not exceed INT_MAX / 3.
    const std::int64_t bytesPerPixel = tile->getDepth() > 8 ? tile->getDepth() / 8 : 1;
    if (rows > INT_MAX || cols > INT_MAX || rows * cols > INT_MAX / bytesPerPixel) {
        // Only the sizes this tile set are undone; sizes set by earlier tiles stay.
        if (newRow) rowHeights_[row] = 0;
        if (newCol) colWidths_[col] = 0;
        throwError<SizeError>(setWhere, "Mosaic image too large");
    }
    tiles_[row][col] = std::move(tile);
}

std::string ImageSourceFileMosaic::getFilename(int row, int col) const
{
    // A position outside the grid answers empty rather than throwing, the same as an unset
    // position.
    if (row < 0 || row >= getNumberOfRows() || col < 0 || col >= getNumberOfCols()) return "";
    const ImageSourceFile* tile = tiles_[row][col].get();
    return tile ? tile->getFilename() : "";
}

void ImageSourceFileMosaic::clear()
{
    for (auto& row : tiles_)
        for (auto& tile : row)
            tile.reset();
    for (int i = 0; i < rowHeights_.getSize(); ++i)
        rowHeights_[i] = 0;
    for (int j = 0; j < colWidths_.getSize(); ++j)
        colWidths_[j] = 0;
}

} // namespace voxira
