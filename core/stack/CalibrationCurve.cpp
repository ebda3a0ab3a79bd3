/*
 * Builds a curve for its owner; appended samples are wrapped in unique_ptr and deleted with it.
 */
#include "core/stack/CalibrationCurve.h"

namespace voxira {

CalibrationCurve::CalibrationCurve(StandardImage* owner) : owner(owner) {}

CalibrationCurve::~CalibrationCurve() = default;

void CalibrationCurve::addSample(CalibrationSample* sample)
{
    samples_.emplace_back(sample);
}

} // namespace voxira
