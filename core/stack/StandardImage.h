#pragma once

#include <memory>

#include "core/stack/Slice.h"

namespace voxira {

class CalibrationCurve;
class Stack;

// A reference image of a stack that may carry a calibration curve, which it owns.
class StandardImage : public Slice {
public:
    StandardImage();
    ~StandardImage() override;

    // The stack is not owned; whoever adds the image sets it.
    void setStack(Stack* stack) { stack_ = stack; }
    Stack* getStack() const { return stack_; }

    // Takes the curve; a curve set before is deleted.
    void setCalibrationCurve(CalibrationCurve* curve);
    // Null when none is set.
    CalibrationCurve* getCalibrationCurve() const { return curve_.get(); }

private:
    std::unique_ptr<CalibrationCurve> curve_;
    Stack* stack_ = nullptr;
};

} // namespace voxira
