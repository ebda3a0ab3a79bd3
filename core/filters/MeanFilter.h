#pragma once

#include "core/filters/ImageProcessing.h"
#include "core/filters/NeighbourhoodFilter.h"

namespace voxira {

// Box mean of half-width radius over an image of any depth, each byte channel (or the 16-bit
// sample) on its own, in place. An element whose row and column windows both fit in the image
// gets the truncated mean of its square; one near the left or right edge only the mean of its
// column window, one near the top or bottom edge only that of its row window; the corners
// keep their values. Indexed images are first made plain: 8-bit grey for a grey colormap,
// 24-bit RGB otherwise. A radius below 1 does nothing.
class MeanFilter : public NeighbourhoodFilter, public ImageProcessing {
public:
    MeanFilter() = default;
    ~MeanFilter() override;

    void apply(Image& image) override;
    // The source copied into the result, which is then filtered in place.
    void apply(Image& result, const Image& source) override;

    // Row sums in one block with a table of row starts (true, the default) or in one array
    // per row; both give the same output.
    void setContiguousRowSums(const bool contiguous) { contiguousRowSums_ = contiguous; }

private:
    bool contiguousRowSums_ = true;
};

} // namespace voxira
