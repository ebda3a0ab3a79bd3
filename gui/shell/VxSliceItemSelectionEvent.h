#pragma once

#include "core/stack/SliceItemSelection.h"
#include "gui/shell/VxSliceEvent.h"

namespace voxira {

// Sent when the selection of model items on the slice changed.
class VxSliceItemSelectionEvent : public VxSliceEvent {
public:
    static constexpr int Code = 13;

    explicit VxSliceItemSelectionEvent(StackSlice* slice) : VxSliceEvent(slice) {}

    int getType() const override { return Code; }

    void setSelection(const SliceItemSelection& selection) { selection_ = selection; }
    const SliceItemSelection& getSelection() const { return selection_; }

private:
    SliceItemSelection selection_;
};

} // namespace voxira
