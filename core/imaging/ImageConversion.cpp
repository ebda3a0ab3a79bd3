/*
 * Carries out an ImageConversion on an image in place, or on a result that the source has first
 * been assigned to.
 */
#include "core/imaging/ImageConversion.h"

#include <cstddef>
#include <iostream>

#include "core/foundation/Exception.h"
#include "core/imaging/ColormapIndices.h"
#include "core/imaging/Image.h"

namespace voxira {

ImageConversion::~ImageConversion() = default;

void ImageConversion::apply(Image& image)
{
    // Nothing is done when the image already matches the target colormap state, depth and
    // greyness.
    if (image.hasColormap() == indexed && image.getDepth() == depth && image.isGrey() == grey)
        return;

    if (grey && image.hasColormap()) {
        // Making the image plain reads the red table at every pixel value, so the coverage test
        // runs first; if it fails, the colormap and the pixels are unchanged.
        if (!indexed && !detail::colormapCoversPixels(image))
            throwError<ColormapError>("void ImageConversion::apply(Image&)",
                                      "Pixel index beyond the colormap");
        Colormap& colormap = *image.getColormap();
        colormap.toGrey();
        if (!indexed) {
            // The red table of the greyed colormap is taken as each entry's level. Each index is
            // replaced by its level and the colormap is then dropped. Example: index 4 with red[4]
            // = 90 becomes pixel 90.
            const unsigned char* level = colormap.getRed();
            unsigned char* data = image.getData();
            const std::size_t n = static_cast<std::size_t>(image.getSize());
            for (std::size_t k = 0; k < n; ++k)
                data[k] = level[data[k]];
            image.setGreyColormap(0);
        }
        return;
    }

    // Every other target, including any change of depth, only prints this message.
    std::cerr << "Qelt Image Lib: Conversion not implemented" << std::endl;
}

void ImageConversion::apply(Image& result, const Image& source)
{
    result = source;
    apply(result);
}

} // namespace voxira
