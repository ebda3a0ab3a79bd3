#pragma once

#include "gui/shell/VxAction.h"
#include "gui/shell/VxEventClient.h"

namespace voxira {

class ModelItem;

// Base of the actions about one item, which it does not own while it is in the document.
class VxItemAction : public VxAction {
public:
    explicit VxItemAction(ModelItem* item);
    ~VxItemAction() override;

protected:
    // Broadcasts an event of class E about the item, without sender.
    template <class E> void notify() const
    {
        E event(item_);
        VxEventClient::broadcast(event);
    }

    ModelItem* item_;
};

} // namespace voxira
