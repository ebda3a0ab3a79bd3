#pragma once

#include "gui/shell/CanvasMode.h"
#include "gui/views/VxImageWidgetMediator.h"

class QActionGroup;

namespace voxira {

class ModelItem;
class StackSlice;
class VxModelEvent;
class VxModelItemEvent;
class VxSliceWidgetCanvas;
class VxSliceWidgetStatusBar;

// The controller of a slice view: shows a slice (its calibration and image source go to the
// canvas's proxy), keeps the item count text, switches the canvas between images, items and
// both, and redraws when an event touches the shown slice.
class VxSliceWidgetMediator : public VxImageWidgetMediator {
    Q_OBJECT
public:
    explicit VxSliceWidgetMediator(VxImageWidget* widget);
    ~VxSliceWidgetMediator() override;

    // The base set-up, then the display-mode actions on the tool bar, when there is one.
    void initialize() override;
    // Forgets the slice, empties the view and the item count text.
    void refresh() override;

    // Nothing when it is the slice shown already. A slice without an image source is shown
    // without an image; one with a source needs an image server (ProgramError otherwise).
    virtual void setSlice(StackSlice& slice);
    // ProgramError "No slice in this canvas" without a slice.
    StackSlice& getSlice();

    // The canvas and status bar as the slice view's own (std::bad_cast for other classes).
    VxSliceWidgetCanvas* getSliceCanvas() const;
    VxSliceWidgetStatusBar* getSliceStatusBar() const;

    QAction* getDisplayModeAction(CanvasMode mode) const { return modeActions_[mode]; }

    void updateItemCountText();
    // "n contour(s)", "m point(s)", both joined by ", ", or empty.
    static QString itemCountText(const StackSlice& slice);

    void sliceImageCalibrationEvent(VxSliceImageCalibrationEvent& event) override;
    // A shown slice that leaves its stack is forgotten (the view empties).
    void sliceInsertionDeletionActionEvent(VxSliceInsertionDeletionAction& action) override;
    // Any change of a model or of an item redraws the view where it shows the slice of one
    // of its items.
    void modelEvent(VxModelEvent& event) override;
    void modelItemEvent(VxModelItemEvent& event) override;

signals:
    void canvasModeChanged(CanvasMode mode);

public slots:
    void setBackgroundMode();
    void setForegroundMode();
    void setAllgroundMode();

private:
    void setMode(CanvasMode mode);
    bool showsSliceOf(const ModelItem* item) const;

    QActionGroup* modeGroup_;
    QAction* modeActions_[3] = {};
};

} // namespace voxira
