#pragma once

#include "gui/shell/VxModelItemEvent.h"

namespace voxira {

// Sent when a model item was added.
class VxModelItemCreateEvent : public VxModelItemEvent {
public:
    static constexpr int Code = 17;

    explicit VxModelItemCreateEvent(ModelItem* item) : VxModelItemEvent(item) {}

    int getType() const override { return Code; }
};

} // namespace voxira
