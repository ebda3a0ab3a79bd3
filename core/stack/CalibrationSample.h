#pragma once

#include <string>

#include "core/geometry/BoundingBox.h"

namespace voxira {

// One sample of a calibration curve: a rectangle of the reference image and the known value
// that it represents. The stack file reader fills the members directly.
class CalibrationSample {
public:
    std::string name = "<?>";
    // Minimum and maximum corner as given, not reordered; unset until given.
    BoundingBox<int> region;
    double value = 0.0;
};

} // namespace voxira
