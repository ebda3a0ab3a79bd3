#pragma once

#include "gui/shell/VxModelEvent.h"

namespace voxira {

// Sent when a model was added to a stack.
class VxModelCreateEvent : public VxModelEvent {
public:
    static constexpr int Code = 14;

    explicit VxModelCreateEvent(Model* model) : VxModelEvent(model) {}

    int getType() const override { return Code; }
};

} // namespace voxira
