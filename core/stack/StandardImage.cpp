/*
 * Gives a standard image sole ownership of its calibration curve.
 */
#include "core/stack/StandardImage.h"

#include "core/stack/CalibrationCurve.h"

namespace voxira {

StandardImage::StandardImage() = default;

StandardImage::~StandardImage() = default;

void StandardImage::setCalibrationCurve(CalibrationCurve* curve)
{
    // Resetting to the pointer already held would delete the kept curve.
    if (curve != curve_.get()) curve_.reset(curve);
}

} // namespace voxira
