#pragma once

#include "gui/shell/VxModelItemEvent.h"

namespace voxira {

// Sent when the item's display properties changed.
class VxModelItemAttributeEvent : public VxModelItemEvent {
public:
    static constexpr int Code = 20;

    explicit VxModelItemAttributeEvent(ModelItem* item) : VxModelItemEvent(item) {}

    int getType() const override { return Code; }
};

} // namespace voxira
