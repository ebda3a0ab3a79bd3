#pragma once

#include "gui/editing/VxItemAction.h"

namespace voxira {

// Puts an item built by the producer (model, slice and vertices set) into both lists; owns
// and finally deletes it while reverted.
class VxItemCreationAction : public VxItemAction {
public:
    explicit VxItemCreationAction(ModelItem* item);
    ~VxItemCreationAction() override;

    void apply() override;
    void revert() override;
    QString getDescription() const override;
};

} // namespace voxira
