#pragma once

#include <string>

#include "core/foundation/ProgressSubject.h"
#include "core/imaging/Image.h"
#include "core/imaging/ImageHeader.h"

typedef struct tiff TIFF;

namespace voxira {

class ImageSource;
class ImageSourceFile;
class ImageSourceFileMosaic;
class ImageSourceVoxelMatrixPlane;

// Reads raw IMG files (512 x 512 grey pixels behind a 12-byte header) and
// TIFF files. The format is decided by the first four bytes. A TIFF pixel
// read reports its progress per row and stops when the reader is canceled.
class ImageReader : public virtual ProgressSubject {
public:
    ImageReader() = default;
    ~ImageReader() override;

    // Size, depth, colormap and calibration of a file, without the pixels.
    void readHeader(ImageHeader& header, const std::string& file) const;
    void readTiffHeader(ImageHeader& header, TIFF* tif) const;
    void readTiffColormap(ImageHeader& header, TIFF* tif) const;

    // IMG pixels into an image initialised to 512 x 512 x 8; false when the
    // file cannot be opened or is too short.
    bool readImg(Image& image, const std::string& file);
    // Every scanline of an open TIFF into an image initialised to its geometry.
    void readTiffPixels(Image& image, TIFF* tif);

    // Reads the whole file. Errors come out as a base-class Exception with
    // "void ImageReader::read(...)" added to the trace.
    void read(Image& image, const std::string& file);

    // --- Reading the image of a slice source ---
    // The source's file, as read from a file name.
    void read(Image& image, const ImageSourceFile& source);
    // Every set tile pasted at its place on a zero background. A tile's error passes on at
    // once, leaving the tiles pasted so far.
    void read(Image& image, const ImageSourceFileMosaic& source);
    // The plane of the voxel matrix as 8 bits: each value truncated toward zero and clamped
    // to 0..255 (NaN gives 0). RangeError for a plane outside the volume.
    void read(Image& image, const ImageSourceVoxelMatrixPlane& source);
    // By the source's class; nothing for a null source or another class.
    void read(Image& image, const ImageSource* source);
    // --- End of reading the image of a slice source ---
};

} // namespace voxira
