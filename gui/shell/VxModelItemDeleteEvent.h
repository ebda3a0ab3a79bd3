#pragma once

#include "gui/shell/VxModelItemEvent.h"

namespace voxira {

// Sent when a model item was removed.
class VxModelItemDeleteEvent : public VxModelItemEvent {
public:
    static constexpr int Code = 18;

    explicit VxModelItemDeleteEvent(ModelItem* item) : VxModelItemEvent(item) {}

    int getType() const override { return Code; }
};

} // namespace voxira
