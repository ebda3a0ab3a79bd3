#pragma once

#include "core/stack/VertexSelection.h"
#include "gui/editing/VxItemAction.h"

namespace voxira {

// Installs a new vertex selection on an item. Selection changes are not undoable, so the
// selection tool applies it at once and drops it; it owns nothing.
class VxSelectionAction : public VxItemAction {
public:
    // Records the item's current selection as the old one.
    explicit VxSelectionAction(ModelItem* item);
    ~VxSelectionAction() override;

    void setNewSelection(const VertexSelection& selection) { newSelection_ = selection; }

    void apply() override;
    void revert() override;
    QString getDescription() const override;

private:
    VertexSelection oldSelection_;
    VertexSelection newSelection_;
};

} // namespace voxira
