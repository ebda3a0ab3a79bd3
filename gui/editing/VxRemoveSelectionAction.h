#pragma once

#include <optional>

#include "core/geometry/Vertices.h"
#include "core/stack/VertexSelection.h"
#include "gui/editing/VxItemAction.h"

namespace voxira {

// Removes the selected vertices of an item (or, with keep selected, the unselected ones).
// The selection met at the first application is put back before every later one, since
// selection changes are not recorded in the history.
class VxRemoveSelectionAction : public VxItemAction {
public:
    // Records the item's vertices and selection, which revert restores.
    explicit VxRemoveSelectionAction(ModelItem* item);
    ~VxRemoveSelectionAction() override;

    void setKeepSelected() { keepSelected_ = true; }

    // Always sends a vertex event, also when nothing was removed.
    void apply() override;
    void revert() override;
    QString getDescription() const override;

private:
    Vertices<int> vertices_;
    VertexSelection selection_;
    bool keepSelected_ = false;
    std::optional<VertexSelection> appliedSelection_;
};

} // namespace voxira
