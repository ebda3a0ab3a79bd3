#pragma once

#include "core/filters/ImageProcessing.h"
#include "core/foundation/ProgressProxy.h"

namespace voxira {

class Image;

// Resizes an image to a target size, or to the largest size that fits inside it with the
// aspect ratio kept, by nearest-neighbour resampling (the only mode). halve makes a
// half-size copy whose pixels are the means of 2 x 2 blocks; for colour images it relays
// the progress of the per-channel reductions to this object's monitors.
class ResizeXForm : public ImageProcessing, public ProgressProxy {
public:
    enum Mode : int { Nearest = 0 };

    // ValueError for a mode other than Nearest.
    explicit ResizeXForm(int mode);
    ~ResizeXForm() override;

    void setKeepAspectRatio(bool keep) { keepAspectRatio_ = keep; }
    bool getKeepAspectRatio() const { return keepAspectRatio_; }
    // The target, columns first.
    void setSize(int width, int height)
    {
        width_ = width;
        height_ = height;
    }

    // Replaces a source size by the size of the result. With the aspect ratio kept, the
    // side that limits the fit takes the target and the other is rounded to nearest, ties
    // to even. A source without pixels gives 0 x 0.
    void computeSize(int& cols, int& rows) const;

    // Nothing when the image has the computed size already.
    void apply(Image& image) override;
    // A deep copy when the source has the computed size already.
    void apply(Image& result, const Image& source) override;

    // The source at half its columns and rows (rounded down). An 8-bit image whose colormap
    // is not the identity gives a 24-bit result; other 8-bit images give 8 bits without
    // colormap. Depths other than 8, 24 and 32 leave the result as it was. The target size
    // and mode take no part.
    void halve(Image& result, const Image& source);

private:
    void resampleNearest(Image& result, const Image& source) const;
    void halveGrey(Image& result, const Image& source) const;
    void halveColor(Image& result, const Image& source);

    [[maybe_unused]] int mode_; // Nearest, the only mode
    bool keepAspectRatio_ = false;
    int width_ = 0;
    int height_ = 0;
};

} // namespace voxira
