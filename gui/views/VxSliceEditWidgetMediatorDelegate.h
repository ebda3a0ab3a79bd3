#pragma once

#include "gui/views/VxImageWidgetCanvas.h"
#include "gui/views/VxImageWidgetMediatorDelegate.h"

class QMouseEvent;
class QString;

namespace voxira {

class ModelItem;
class StackSlice;
class VxActionHistory;
class VxSliceEditWidgetMediator;

// The base of the editing tools of the slice edit view.
class VxSliceEditWidgetMediatorDelegate : public VxImageWidgetMediatorDelegate {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorDelegate(VxSliceEditWidgetMediator* mediator);
    ~VxSliceEditWidgetMediatorDelegate() override;

    // The owning mediator (std::bad_cast for another class).
    VxSliceEditWidgetMediator* getMediator() const;

    // The preference's click tolerance, widened by one pixel per image pixel hidden by the zoom.
    int getClickTolerance() const;

protected:
    // True when the left button alone is held.
    static bool leftButtonOnly(const QMouseEvent* event);
    // The primitive of the item's model; Primitive::Unknown without a model or primitive.
    static int primitiveOf(const ModelItem& item);
    // The undo history of the slice's stack (std::bad_cast for a stack of another class).
    static VxActionHistory& historyOf(StackSlice& slice);
    // Writes the mode word of the view's status bar, when it has one.
    void setModeText(const QString& text) const;
};

} // namespace voxira
