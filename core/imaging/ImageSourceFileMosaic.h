#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/imaging/ImageSource.h"
#include "core/imaging/ImageSourceFile.h"

namespace voxira {

// A grid of image files placed side by side. Every tile of a row is as high as the row and
// every tile of a column as wide as the column; all tiles share one depth and one colormap
// (or none). The first tile set in a row or column fixes its size; the first tile set at
// all fixes the depth and colormap.
class ImageSourceFileMosaic : public ImageSource {
public:
    // The grid shape, every position unset. SizeError for a negative count or a grid of
    // more than maxTiles positions.
    ImageSourceFileMosaic(int rows, int cols);
    // Tiles copied with their headers; no file is read.
    ImageSourceFileMosaic(const ImageSourceFileMosaic& other);
    ImageSourceFileMosaic& operator=(const ImageSourceFileMosaic& other);
    ~ImageSourceFileMosaic() override;

    ImageSourceFileMosaic* clone() const override;
    int getType() const override { return ImageSourceType::FileMosaic; }
    // At least one tile is set.
    bool isValid() const override;
    // Sums of the row heights and of the column widths (0 for an empty grid).
    int getRows() const override;
    int getCols() const override;
    // Of the first set tile, rows first; 0 and null while none is set.
    int getDepth() const override;
    const Colormap* getColormap() const override;

    // Reads the header of the tile file at (row, col). A position outside the grid gives
    // RangeError; a position already set ValueError; a tile that does not fit DepthError,
    // ColormapError or SizeError, the position then staying unset (a row height or column
    // width that the refused tile set first keeps its value).
    void setFilename(int row, int col, const std::string& name);
    // Empty when the position is outside the grid or unset.
    std::string getFilename(int row, int col) const;

    int getNumberOfRows() const { return rowHeights_.getSize(); }
    int getNumberOfCols() const { return colWidths_.getSize(); }
    Vector<int> getRowHeights() const { return rowHeights_; }
    Vector<int> getColWidths() const { return colWidths_; }

    // Unsets every position and zeroes every size; the grid keeps its shape.
    void clear();

    // Beyond a thousand by a thousand tiles a grid is taken for a corrupt file.
    static constexpr long long maxTiles = 1000000;

private:
    const ImageSourceFile* firstTile() const;

    std::vector<std::vector<std::unique_ptr<ImageSourceFile>>> tiles_;
    Vector<int> rowHeights_;
    Vector<int> colWidths_;
};

} // namespace voxira
