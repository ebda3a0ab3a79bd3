#pragma once

#include "gui/editing/VxItemAction.h"

namespace voxira {

// Takes an item out of its model's and slice's lists; owns and finally deletes it while
// applied.
class VxItemDeletionAction : public VxItemAction {
public:
    explicit VxItemDeletionAction(ModelItem* item);
    ~VxItemDeletionAction() override;

    // Another deletion of the same item.
    bool equals(const VxAction& other) const override;
    void apply() override;
    // The item comes back last in both lists.
    void revert() override;
    QString getDescription() const override;
};

} // namespace voxira
