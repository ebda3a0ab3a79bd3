/*
 * Defines the out-of-line virtual destructor of the image operation interface.
 */
#include "core/filters/ImageProcessing.h"

namespace voxira {

ImageProcessing::~ImageProcessing() = default;

} // namespace voxira
