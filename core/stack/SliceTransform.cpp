/*
 * Compares shifts exactly and angles with float ==, so -0 equals 0 and NaN never matches.
 */
#include "core/stack/SliceTransform.h"

namespace voxira {

bool SliceTransform::isIdentity() const
{
    return angle_ == 0 && shiftX_ == 0 && shiftY_ == 0;
}

bool SliceTransform::operator!=(const SliceTransform& other) const
{
    return shiftX_ != other.shiftX_ || shiftY_ != other.shiftY_ || !(angle_ == other.angle_);
}

} // namespace voxira
