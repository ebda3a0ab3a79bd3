#include "core/stack/StackSlice.h"

#include "core/foundation/Exception.h"
#include "core/stack/Stack.h"

namespace voxira {

StackSlice::~StackSlice() = default;

void StackSlice::requireStack(const char* where) const
{
    if (!stack_) throwError<ProgramError>(where, "This slice belongs to no stack");
}

int StackSlice::index() const
{
    return stack_->getSliceIndex(this);
}

bool StackSlice::isFirst() const
{
    return stack_ && index() == 0;
}

bool StackSlice::isLast() const
{
    return stack_ && index() == stack_->getNumSlices() - 1;
}

StackSlice* StackSlice::getPreviousSlice()
{
    return stack_ ? stack_->getPreviousSlice(this) : this;
}

const StackSlice* StackSlice::getPreviousSlice() const
{
    return stack_ ? stack_->getPreviousSlice(this) : this;
}

StackSlice* StackSlice::getNextSlice()
{
    return stack_ ? stack_->getNextSlice(this) : this;
}

const StackSlice* StackSlice::getNextSlice() const
{
    return stack_ ? stack_->getNextSlice(this) : this;
}

void StackSlice::setRelativePosition(float position)
{
    position_ = position;
    relative_ = true;
    followsStackSpacing_ = false;
}

void StackSlice::setAbsolutePosition(float position)
{
    position_ = position;
    relative_ = false;
    followsStackSpacing_ = false;
}

void StackSlice::setPlacement(const Placement& placement)
{
    position_ = placement.position;
    relative_ = placement.relative;
    followsStackSpacing_ = placement.followsStackSpacing;
}

float StackSlice::getRelativePosition() const
{
    const char* const where = "float StackSlice::getRelativePosition() const";
    if (followsStackSpacing_) {
        requireStack(where);
        return stack_->getSliceSpacing();
    }
    if (relative_) return position_;
    requireStack(where);
    if (isFirst()) return 0.0f;
    return position_ - getPreviousSlice()->getAbsolutePosition();
}

float StackSlice::getAbsolutePosition() const
{
    if (!relative_) return position_;
    requireStack("float StackSlice::getAbsolutePosition() const");
    // The depth is this slice's distance plus the previous slice's depth, down to the
    // nearest absolute slice or the first slice. Walking the stack instead of recursing keeps
    // long stacks off the call stack; the sums are taken in the order of the recursion.
    const int listed = index();
    // Where this slice sits in the chain: a slice that the stack does not list follows its
    // last slice (and is its own predecessor, hence first, in an empty stack).
    const int top = listed >= 0 ? listed : stack_->getNumSlices();
    if (top == 0) return 0.0f;
    int base = top - 1;
    float depth = 0.0f;
    for (;; --base) {
        const StackSlice* s = stack_->getSlice(base);
        if (!s->relative_) {
            depth = s->position_;
            break;
        }
        if (base == 0) break;
    }
    for (int j = base + 1; j < top; ++j)
        depth = stack_->getSlice(j)->getRelativePosition() + depth;
    return getRelativePosition() + depth;
}

} // namespace voxira
