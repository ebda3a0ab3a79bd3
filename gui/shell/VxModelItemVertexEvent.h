#pragma once

#include "gui/shell/VxModelItemEvent.h"

namespace voxira {

// Sent when the vertices of the item changed.
class VxModelItemVertexEvent : public VxModelItemEvent {
public:
    static constexpr int Code = 19;

    explicit VxModelItemVertexEvent(ModelItem* item) : VxModelItemEvent(item) {}

    int getType() const override { return Code; }
};

} // namespace voxira
