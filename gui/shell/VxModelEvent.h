#pragma once

#include "gui/shell/VxEvent.h"

namespace voxira {

class Model;

// Events about one model; the target is not owned.
class VxModelEvent : public VxEvent {
public:
    explicit VxModelEvent(Model* model) : model_(model) {}

    // Throws ProgramError when the event was built without a model.
    Model& getModel() const;

private:
    Model* model_;
};

} // namespace voxira
