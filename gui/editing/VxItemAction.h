#pragma once

#include "gui/editing/VxAction.h"

namespace voxira {

class ModelItem;

// Base of the actions about one item, which it does not own while it is in the document.
class VxItemAction : public VxAction {
public:
    explicit VxItemAction(ModelItem* item);
    ~VxItemAction() override;

protected:
    ModelItem* item_;
};

} // namespace voxira
