#pragma once

#include "gui/shell/VxModelEvent.h"

namespace voxira {

// Sent when a model is being deleted (it is still in its stack).
class VxModelDeleteEvent : public VxModelEvent {
public:
    static constexpr int Code = 15;

    explicit VxModelDeleteEvent(Model* model) : VxModelEvent(model) {}

    int getType() const override { return Code; }
};

} // namespace voxira
