/*
 * Declares the event for a model item moved between models; it carries the old and new model,
 * neither owned, both null until set.
 */
#pragma once

#include "gui/shell/VxModelItemEvent.h"

namespace voxira {

class Model;

// Sent when the item moved from one model to another.
class VxModelItemConvertEvent : public VxModelItemEvent {
public:
    // Returned by getType, setting this event apart from the other event codes.
    static constexpr int Code = 22;

    explicit VxModelItemConvertEvent(ModelItem* item) : VxModelItemEvent(item) {}

    int getType() const override { return Code; }

    // Sender fills both models after construction; the constructor takes only the item.
    void setOldModel(Model* model) { oldModel_ = model; }
    Model* getOldModel() const { return oldModel_; }
    void setNewModel(Model* model) { newModel_ = model; }
    Model* getNewModel() const { return newModel_; }

private:
    Model* oldModel_ = nullptr;
    Model* newModel_ = nullptr;
};

} // namespace voxira
