#pragma once

#include "gui/shell/VxAction.h"

namespace voxira {

class StackSlice;

// Base of the actions about one slice, which it does not own while it is in the document.
class VxSliceAction : public VxAction {
public:
    explicit VxSliceAction(StackSlice* slice);
    ~VxSliceAction() override;

    StackSlice* getSlice() const { return slice_; }

protected:
    StackSlice* slice_;
};

} // namespace voxira
