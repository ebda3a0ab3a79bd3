#pragma once

namespace voxira {

class Image;

// An operation on an Image, applied in place or from a source into a result.
// Progress, where an operation reports any, comes from its other bases.
class ImageProcessing {
public:
    ImageProcessing() = default;
    virtual ~ImageProcessing();

    // Transforms the image in place.
    virtual void apply(Image& image) = 0;
    // Makes result the transformed source; the source is left unchanged.
    virtual void apply(Image& result, const Image& source) = 0;
};

} // namespace voxira
