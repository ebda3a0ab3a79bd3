#pragma once

#include "gui/views/VxImageWidgetCanvas.h"
#include "gui/views/VxImageWidgetMediatorDelegate.h"
#include "gui/views/VxSliceEditToolEnvironment.h"

class QMouseEvent;
class QString;

namespace voxira {

class ModelItem;
class StackSlice;
class VxActionHistory;
class VxSliceEditWidgetCanvas;

// The base of the editing tools of the slice edit view. A tool reaches the view only through
// its environment (the slice edit mediator in the view), which outlives it.
class VxSliceEditWidgetMediatorDelegate : public VxImageWidgetMediatorDelegate {
    Q_OBJECT
public:
    // The environment's canvas must be set: the tool filters its events. The tool is a child
    // of the environment's owner.
    explicit VxSliceEditWidgetMediatorDelegate(VxSliceEditToolEnvironment* environment);
    ~VxSliceEditWidgetMediatorDelegate() override;

    VxSliceEditToolEnvironment& getEnvironment() const { return *environment_; }

    // The preference's click tolerance, widened by one pixel per image pixel hidden by the zoom.
    int getClickTolerance() const;

protected:
    // The environment's canvas.
    VxSliceEditWidgetCanvas* getSliceEditCanvas() const;
    // True when the left button alone is held.
    static bool leftButtonOnly(const QMouseEvent* event);
    // The primitive of the item's model; Primitive::Unknown without a model or primitive.
    static int primitiveOf(const ModelItem& item);
    // The environment's undo history of the slice.
    VxActionHistory& historyOf(StackSlice& slice) const;
    // Writes the mode word of the view's status bar, when it has one.
    void setModeText(const QString& text) const;

private:
    VxSliceEditToolEnvironment* environment_;
};

} // namespace voxira
