#pragma once

#include "core/foundation/Vector.h"

namespace voxira {

class Colormap;

// Results of ImageSource::getType.
namespace ImageSourceType {
enum Code : int {
    File = 0,
    FileMosaic = 1,
    VoxelMatrixPlane = 2,
};
} // namespace ImageSourceType

// Where the image of a slice comes from, with the size, depth and colormap of that image.
// A source never holds pixels: ImageReader reads them. The const members only read the
// object, so several threads may read one source at once.
class ImageSource {
public:
    ImageSource() = default;
    virtual ~ImageSource();

    // A deep copy owned by the caller.
    virtual ImageSource* clone() const = 0;
    // An ImageSourceType code.
    virtual int getType() const = 0;
    // Whether the source names something that can be read.
    virtual bool isValid() const = 0;
    virtual int getRows() const = 0;
    virtual int getCols() const = 0;
    // Bits per pixel of the image.
    virtual int getDepth() const = 0;
    // Null when the image has none.
    virtual const Colormap* getColormap() const = 0;

    // (rows, cols).
    Vector<int> getDimensions() const;

protected:
    ImageSource(const ImageSource&) = default;
    ImageSource& operator=(const ImageSource&) = default;
};

} // namespace voxira
