#pragma once

#include <memory>

#include "core/stack/ModelItemProperties.h"
#include "gui/editing/VxItemAction.h"

namespace voxira {

class VxItemAttributesAction;
class VxItemCreationAction;
class VxRemoveSelectionAction;

// New display values for the selected part of an item: a partly selected point set first
// leaves its unselected vertices, with its former values, in a new item. The parts are
// built at the first application and replayed afterwards.
class VxItemSelectionAttributesAction : public VxItemAction {
public:
    explicit VxItemSelectionAttributesAction(ModelItem* item);
    ~VxItemSelectionAttributesAction() override;

    void setProperties(const ModelItemProperties& properties) { properties_ = properties; }

    void apply() override;
    void revert() override;

private:
    ModelItemProperties properties_;
    std::unique_ptr<VxItemAttributesAction> attributesPart_;
    std::unique_ptr<VxItemCreationAction> creationPart_;
    std::unique_ptr<VxRemoveSelectionAction> removalPart_;
    bool firstApplication_ = true;
};

} // namespace voxira
