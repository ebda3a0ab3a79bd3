#pragma once

#include "gui/shell/VxAction.h"

namespace voxira {

class Model;
class Stack;

// Base of the actions about one model of a stack; neither is owned while in the document.
class VxModelAction : public VxAction {
public:
    VxModelAction(Stack* stack, Model* model);
    ~VxModelAction() override;

protected:
    Model* model_;
    Stack* stack_;
};

} // namespace voxira
