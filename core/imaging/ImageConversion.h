#pragma once

#include "core/filters/ImageProcessing.h"

namespace voxira {

// Brings an image to a target form: grey or not, indexed or not, and a depth. The one
// conversion done is that of an indexed image to grey levels (kept indexed or made plain);
// others are reported on the standard error stream and leave the image unchanged.
class ImageConversion : public ImageProcessing {
public:
    ImageConversion() = default;
    ~ImageConversion() override;

    void apply(Image& image) override;
    // The source assigned to the result, then converted in place.
    void apply(Image& result, const Image& source) override;

    // The target form, set directly by the user.
    bool grey = false;
    bool indexed = false;
    int depth = 8;
};

} // namespace voxira
