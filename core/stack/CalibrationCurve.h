#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/stack/CalibrationSample.h"

namespace voxira {

class StandardImage;

// Codes of the fit that relates image values to known values.
namespace CalibrationFit {
enum Code : int {
    Linear = 0,
    Polynomial2 = 1,
    Polynomial3 = 2,
};
} // namespace CalibrationFit

// A named table of samples of a reference image, owned by its standard image. The name, the
// fit code and the owner are set and read directly by the stack file reader.
class CalibrationCurve {
public:
    // Empty name, linear fit, no samples.
    explicit CalibrationCurve(StandardImage* owner);
    CalibrationCurve(const CalibrationCurve&) = delete;
    CalibrationCurve& operator=(const CalibrationCurve&) = delete;
    ~CalibrationCurve();

    // Appends; the curve takes the sample. Samples are never removed.
    void addSample(CalibrationSample* sample);
    int getNumSamples() const { return static_cast<int>(samples_.size()); }
    // The index is not checked.
    CalibrationSample* getSample(int index) const { return samples_[index].get(); }

    std::string name;
    int fit = CalibrationFit::Linear;
    StandardImage* owner;

private:
    std::vector<std::unique_ptr<CalibrationSample>> samples_;
};

} // namespace voxira
