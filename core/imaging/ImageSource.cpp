/*
 * Builds the (rows, cols) pair of any source from its own getRows and getCols.
 */
#include "core/imaging/ImageSource.h"

namespace voxira {

ImageSource::~ImageSource() = default;

Vector<int> ImageSource::getDimensions() const
{
    Vector<int> dimensions(2);
    dimensions[0] = getRows();
    dimensions[1] = getCols();
    return dimensions;
}

} // namespace voxira
