#pragma once

#include "gui/shell/VxEvent.h"

namespace voxira {

class ModelItem;
class Model;

// Events about one modelitem; the target is not owned.
class VxModelItemEvent : public VxEvent {
public:
    explicit VxModelItemEvent(ModelItem* item) : item_(item) {}

    ModelItem* getModelItem() const { return item_; }

private:
    ModelItem* item_;
};

} // namespace voxira
