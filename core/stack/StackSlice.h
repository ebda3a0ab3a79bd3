#pragma once

#include "core/stack/ModelItemOwner.h"
#include "core/stack/Slice.h"
#include "core/stack/SliceTransform.h"

namespace voxira {

class CalibrationCurve;
class Stack;

// A section of a stack: a slice with its depth, its registration onto the previous slice
// and, through its item list, the model items drawn on it. The depth follows one of three
// modes: the stack's default spacing after the previous slice (a new slice), a relative
// distance of its own after the previous slice, or an absolute depth. Positions are in the
// stack's length unit; the first slice sits at depth 0 unless it is absolute.
//
// The position rules that look at the previous slice, the stack spacing or whether the slice
// is first need the stack; without one they throw ProgramError.
class StackSlice : public ModelItemOwner, public Slice {
public:
    StackSlice() = default;
    ~StackSlice() override;

    // The stack is not owned; whoever adds the slice sets it.
    void setStack(Stack* stack) { stack_ = stack; }
    Stack* getStack() const { return stack_; }

    // Index 0, or the last index, of the stack; false without a stack.
    bool isFirst() const;
    bool isLast() const;
    // The stack's neighbours of this slice: the first slice is its own predecessor and the
    // last its own successor; a slice without a stack is both.
    StackSlice* getPreviousSlice();
    const StackSlice* getPreviousSlice() const;
    StackSlice* getNextSlice();
    const StackSlice* getNextSlice() const;

    void setTransform(const SliceTransform& transform) { transform_ = transform; }
    const SliceTransform& getTransform() const { return transform_; }

    // A distance of its own after the previous slice.
    void setRelativePosition(float position);
    // An absolute depth.
    void setAbsolutePosition(float position);
    // True in the relative and in the stack-default modes.
    bool isPositionRelative() const { return relative_; }
    // The stack spacing when it follows it, the stored distance when relative; an absolute
    // slice gives its depth minus the previous slice's depth (0 when it is first).
    float getRelativePosition() const;
    // The stored depth when absolute, 0 for the first slice, otherwise the relative position
    // added to the previous slice's depth.
    float getAbsolutePosition() const;

    // The position mode with its stored value, so that a change can be given back exactly.
    struct Placement {
        float position = 0.0f;
        bool relative = true;
        bool followsStackSpacing = true;
    };
    Placement getPlacement() const { return {position_, relative_, followsStackSpacing_}; }
    void setPlacement(const Placement& placement);

    // A stack slice carries no calibration curve: always null, and setting does nothing.
    CalibrationCurve* getCalibrationCurve() const { return nullptr; }
    void setCalibrationCurve(CalibrationCurve*) {}

private:
    // This slice's index in its stack, -1 when the stack does not list it.
    int index() const;
    void requireStack(const char* where) const;

    Stack* stack_ = nullptr;
    float position_ = 0.0f;
    bool relative_ = true;
    bool followsStackSpacing_ = true;
    SliceTransform transform_;
};

} // namespace voxira
