#pragma once

#include <memory>

#include "gui/editing/VxItemAction.h"

namespace voxira {

class Model;
class VxItemAppendPointsAction;
class VxItemConversionAction;
class VxItemCreationAction;

// Moves the selected vertices of an item into another model: a curve moves whole; a point
// set joins the first item of that model on its slice that draws with the model's defaults,
// or moves whole when fully selected, or leaves its selected vertices in a new item. The
// parts are built at the first application and replayed afterwards.
class VxItemSelectionConversionAction : public VxItemAction {
public:
    explicit VxItemSelectionConversionAction(ModelItem* item);
    ~VxItemSelectionConversionAction() override;

    void setTargetModel(Model* model) { targetModel_ = model; }

    void apply() override;
    void revert() override;
    QString getDescription() const override;

private:
    void buildParts();
    ModelItem* findTargetItem() const;

    Model* targetModel_ = nullptr;
    ModelItem* targetItem_ = nullptr;
    std::unique_ptr<VxItemAppendPointsAction> appendPart_;
    std::unique_ptr<VxItemConversionAction> conversionPart_;
    std::unique_ptr<VxItemCreationAction> creationPart_;
    std::unique_ptr<VxAction> removalPart_;
    bool firstApplication_ = true;
};

} // namespace voxira
