/*
 * Resets and completes a pixel calibration. complete() reads only the given-flags, so a derived
 * value is never treated as given, and a second call recomputes it the same way.
 */
#include "core/stack/PixelCalibration.h"

namespace voxira {

void PixelCalibration::reset()
{
    width_ = 1.0f;
    height_ = 1.0f;
    aspect_ = 1.0f;
    widthDefined_ = false;
    heightDefined_ = false;
    aspectDefined_ = false;
    unit_.setScale(0);
}

bool PixelCalibration::complete()
{
    // A given aspect wins: width 2 and aspect 1.5 give height 3. When all three values are given,
    // none is derived, even if they disagree.
    if (aspectDefined_) {
        if (!heightDefined_) {
            height_ = width_ * aspect_; // the width may be the default 1.0
            return true;
        }
        if (!widthDefined_) {
            width_ = height_ / aspect_;
            return true;
        }
        return false;
    }
    if (widthDefined_ && heightDefined_) {
        aspect_ = height_ / width_;
        return true;
    }
    if (widthDefined_) {
        height_ = width_; // square pixels
        return true;
    }
    if (heightDefined_) {
        width_ = height_;
        return true;
    }
    return false;
}

} // namespace voxira
