#pragma once

#include "gui/shell/VxModelItemEvent.h"

namespace voxira {

// Sent when the item's vertex selection changed.
class VxModelItemSelectEvent : public VxModelItemEvent {
public:
    static constexpr int Code = 21;

    explicit VxModelItemSelectEvent(ModelItem* item) : VxModelItemEvent(item) {}

    int getType() const override { return Code; }
};

} // namespace voxira
