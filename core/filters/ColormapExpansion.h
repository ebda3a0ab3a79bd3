#pragma once

#include "core/filters/ImageProcessing.h"

namespace voxira {

// Turns an indexed 8-bit image into a plain image of the target depth whose pixels hold the
// colours of their colormap entries: red, green, blue at 24 bits, the same and a fourth byte
// of 0 at 32 bits, the red level alone at 8 bits (only for a grey colormap). A pixel value
// beyond a short colormap reads entry 0. Images without a colormap are left as they are.
class ColormapExpansion : public ImageProcessing {
public:
    ColormapExpansion() = default;
    ~ColormapExpansion() override;

    // Stored as given; an unusable depth is refused when an indexed image is expanded.
    void setTargetDepth(const int depth) { targetDepth_ = depth; }
    void setDepth(const int depth) { setTargetDepth(depth); }

    // The image becomes the expansion, with a fresh header (no colormap, format none,
    // default calibration).
    void apply(Image& image) override;
    // The result (re)initialised to the source's size at the target depth, then written.
    void apply(Image& result, const Image& source) override;

    // Writes the expansion of the source's pixels into a result that already has the
    // source's size and the target depth (SizeError otherwise); nothing without a colormap.
    void expand(Image& result, const Image& source) const;

private:
    // Whether the source is to be expanded; DepthError for a 16-bit target.
    bool accepts(const Image& source, const char* where) const;

    int targetDepth_ = 24;
};

} // namespace voxira
