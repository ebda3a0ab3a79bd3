/*
 * Turns each kind of slice source into pixels. A file source is read by its name, and a mosaic is
 * assembled by reading each set tile and pasting it at the offset of its grid cell. A voxel-matrix
 * plane is loaded from the volume file and converted to 8-bit grey, and the pointer overload picks
 * among these by dynamic_cast.
 */
#include "core/imaging/ImageReader.h"

#include "core/foundation/Exception.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/imaging/ImageSourceFileMosaic.h"
#include "core/imaging/ImageSourceVoxelMatrixPlane.h"
#include "core/imaging/VoxelMatrix.h"

namespace voxira {

namespace {

const char* const readWhere = "void ImageReader::read(...)";

// Truncated toward zero, then held to the byte range, so that values outside it show as
// black or white rather than as their low bits.
unsigned char clampedByte(float v)
{
    // Tested first, so the cast below only sees values in (0, 255): 300.7 gives 255 and 12.9 gives
    // 12.
    if (v >= 255.0f) return 255;
    if (v > 0.0f) return static_cast<unsigned char>(v);
    return 0; // negative values and NaN
}

} // namespace

void ImageReader::read(Image& image, const ImageSourceFile& source)
{
    read(image, source.getFilename());
}

void ImageReader::read(Image& image, const ImageSourceFileMosaic& source)
{
    notifyStarted("");
    {
        // A fresh image, so that nothing of the caller's former image remains.
        Image assembled(source.getCols(), source.getRows(), source.getDepth());
        image.swap(assembled);
    }
    if (const Colormap* colormap = source.getColormap()) image.setColormap(*colormap);
    // This gives the zero background that unset cells keep.
    image.clear();

    const Vector<int> heights = source.getRowHeights();
    const Vector<int> widths = source.getColWidths();
    // One Image is reused as the buffer for every tile read.
    Image tile;
    int y = 0;
    for (int i = 0; i < heights.getSize(); ++i) {
        int x = 0;
        for (int j = 0; j < widths.getSize(); ++j) {
            const std::string name = source.getFilename(i, j);
            if (!name.empty()) {
                // An exception here leaves the method before notifyFinished.
                read(tile, name);
                image.paste(tile, x, y);
            }
            // Offsets advance past unset cells too: with widths (640, 512), column 1 is pasted at
            // x = 640.
            x += widths[j];
        }
        y += heights[i];
    }
    notifyFinished("");
}

void ImageReader::read(Image& image, const ImageSourceVoxelMatrixPlane& source)
{
    notifyStarted("");
    {
        // The whole volume is loaded, and rows, cols and the plane count come from the file now,
        // not from the sizes the source cached.
        const VoxelMatrix<float> volume(source.getFilename());
        const int plane = source.getPlane();
        if (plane < 0 || plane >= volume.getPlanes())
            throwError<RangeError>(readWhere, "Plane index outside the voxel matrix");

        const int rows = volume.getRows();
        const int cols = volume.getCols();
        Image converted(cols, rows, 8);
        const PixelMatrix<float>& values = volume[plane];
        unsigned char** lines = converted.getLines();
        for (int i = 0; i < rows; ++i) {
            const float* in = values[i].getData();
            unsigned char* out = lines[i];
            for (int j = 0; j < cols; ++j)
                out[j] = clampedByte(in[j]);
        }
        // The block ends after the swap, so the volume is released before the image is printed.
        image.swap(converted);
    }
    image.print("image read from voxel matrix:", true);
    notifyFinished("");
}

void ImageReader::read(Image& image, const ImageSource* source)
{
    if (!source) return;
    // Each cast is tried in turn; getType is not consulted.
    if (const auto* file = dynamic_cast<const ImageSourceFile*>(source))
        read(image, *file);
    else if (const auto* mosaic = dynamic_cast<const ImageSourceFileMosaic*>(source))
        read(image, *mosaic);
    else if (const auto* plane = dynamic_cast<const ImageSourceVoxelMatrixPlane*>(source))
        read(image, *plane);
}

} // namespace voxira
