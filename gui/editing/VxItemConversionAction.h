#pragma once

#include "core/stack/ModelItemProperties.h"
#include "gui/editing/VxItemAction.h"

namespace voxira {

class Model;

// Moves a whole item to another model; revert brings it back with its own display values.
class VxItemConversionAction : public VxItemAction {
public:
    // Records the item's model and display values.
    explicit VxItemConversionAction(ModelItem* item);
    ~VxItemConversionAction() override;

    void setTargetModel(Model* model) { targetModel_ = model; }

    // Without a target model both do nothing. The convert event names the model the item
    // leaves as old and the one it joins as new.
    void apply() override;
    void revert() override;

private:
    void moveTo(Model* from, Model* to);

    Model* formerModel_;
    Model* targetModel_ = nullptr;
    ModelItemProperties formerProperties_;
};

} // namespace voxira
