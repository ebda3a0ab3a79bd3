#pragma once

#include "gui/editing/VxModelAction.h"

namespace voxira {

// Takes a model out of its stack; owns and finally deletes it (with its items) while
// applied. An undone deletion puts the model last in the stack's list.
class VxModelDeletionAction : public VxModelAction {
public:
    VxModelDeletionAction(Stack* stack, Model* model);
    ~VxModelDeletionAction() override;

    // The delete event goes out while the model is still in the stack.
    void apply() override;
    void revert() override;
};

} // namespace voxira
