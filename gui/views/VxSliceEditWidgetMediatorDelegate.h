#pragma once

#include "gui/views/VxImageWidgetCanvas.h"
#include "gui/views/VxImageWidgetMediatorDelegate.h"

class QMouseEvent;

namespace voxira {

class ModelItem;
class VxSliceEditWidgetMediator;

// The base of the editing tools of the slice edit view.
class VxSliceEditWidgetMediatorDelegate : public VxImageWidgetMediatorDelegate {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorDelegate(VxSliceEditWidgetMediator* mediator);
    ~VxSliceEditWidgetMediatorDelegate() override;

    // The owning mediator (std::bad_cast for another class).
    VxSliceEditWidgetMediator* getMediator() const;

protected:
    // True when the left button alone is held.
    static bool leftButtonOnly(const QMouseEvent* event);
    // The primitive of the item's model; Primitive::Unknown without a model or primitive.
    static int primitiveOf(const ModelItem& item);
};

} // namespace voxira
