#pragma once

#include "core/stack/ModelItemProperties.h"
#include "core/stack/ModelProperties.h"
#include "gui/shell/VxModelEvent.h"

namespace voxira {

// Sent when the model's values or item defaults were edited.
class VxModelPropertiesEvent : public VxModelEvent {
public:
    static constexpr int Code = 16;

    explicit VxModelPropertiesEvent(Model* model) : VxModelEvent(model) {}

    int getType() const override { return Code; }

    // The values the change replaced (empty unless set).
    void setProperties(const ModelProperties& properties) { properties_ = properties; }
    const ModelProperties& getProperties() const { return properties_; }
    void setItemProperties(const ModelItemProperties& properties) { itemProperties_ = properties; }
    const ModelItemProperties& getItemProperties() const { return itemProperties_; }

private:
    ModelProperties properties_;
    ModelItemProperties itemProperties_;
};

} // namespace voxira
