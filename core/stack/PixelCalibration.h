#pragma once

#include "core/stack/LengthUnit.h"

namespace voxira {

// Size of one pixel in a length unit: width, height and aspect ratio
// (height / width). Each value carries a flag telling whether it was given;
// complete() derives a missing value from the given ones.
class PixelCalibration {
public:
    PixelCalibration() { reset(); }

    // Values 1.0, none given, unit the metre.
    void reset();

    void setPixelWidth(float width)
    {
        width_ = width;
        widthDefined_ = true;
    }
    void setPixelHeight(float height)
    {
        height_ = height;
        heightDefined_ = true;
    }
    void setAspectRatio(float aspect)
    {
        aspect_ = aspect;
        aspectDefined_ = true;
    }

    float getPixelWidth() const { return width_; }
    float getPixelHeight() const { return height_; }
    float getAspectRatio() const { return aspect_; }

    void setLengthUnit(const LengthUnit& unit) { unit_ = unit; }
    LengthUnit& getLengthUnit() { return unit_; }
    const LengthUnit& getLengthUnit() const { return unit_; }

    // Derives at most one value from the given ones, in single precision and
    // without guarding divisions; the flags stay as they are. Returns whether
    // a value was derived.
    bool complete();

    // Compares the three values only (not the flags, not the unit).
    bool operator==(const PixelCalibration& other) const
    {
        return width_ == other.width_ && height_ == other.height_ && aspect_ == other.aspect_;
    }
    bool operator!=(const PixelCalibration& other) const { return !(*this == other); }

private:
    float width_ = 1.0f;
    float height_ = 1.0f;
    float aspect_ = 1.0f;
    bool widthDefined_ = false;
    bool heightDefined_ = false;
    bool aspectDefined_ = false;
    LengthUnit unit_;
};

} // namespace voxira
