#pragma once

#include <optional>

#include "core/stack/ModelItemProperties.h"
#include "core/stack/VertexSelection.h"
#include "gui/editing/VxItemAction.h"

namespace voxira {

// Gives an item new display values. Only a curve or a fully selected point set can take
// them; the selection met at the first application is put back before every later apply
// and revert.
class VxItemAttributesAction : public VxItemAction {
public:
    // Records the item's display values as the old ones.
    explicit VxItemAttributesAction(ModelItem* item);
    ~VxItemAttributesAction() override;

    void setNewProperties(const ModelItemProperties& properties) { newProperties_ = properties; }

    // ProgramError "Unexpected incomplete item selection", nothing changed, for a point set
    // that is not fully selected.
    void apply() override;
    void revert() override;

private:
    void install(const ModelItemProperties& properties, const char* where);

    ModelItemProperties oldProperties_;
    ModelItemProperties newProperties_;
    std::optional<VertexSelection> appliedSelection_;
};

} // namespace voxira
