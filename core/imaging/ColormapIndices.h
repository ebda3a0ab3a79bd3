#pragma once

#include <cstddef>

#include "core/imaging/Colormap.h"
#include "core/imaging/Image.h"

namespace voxira::detail {

// True when every pixel of an 8-bit indexed image names an entry of its colormap, so that
// the tables can be read at any pixel value.
inline bool colormapCoversPixels(const Image& image)
{
    const Colormap* colormap = image.getColormap();
    const int entries = colormap ? colormap->getSize() : 0;
    if (entries >= 256) return true;
    const unsigned char* data = image.getData();
    const std::size_t n = static_cast<std::size_t>(image.getSize());
    for (std::size_t k = 0; k < n; ++k)
        if (data[k] >= entries) return false;
    return true;
}

} // namespace voxira::detail
