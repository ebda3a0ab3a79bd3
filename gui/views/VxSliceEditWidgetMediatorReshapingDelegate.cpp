/*
 * Runs one whole reshaping use inside activate. The source is the first selected item of the shown
 * slice, and a fresh preview item on its model and slice becomes the canvas's edited item. The
 * subclass's dialog then runs modally. On OK, and when acceptPreview agrees, the preview vertices
 * replace the source's in one history step. Scope guards undo this state on every exit, whether by
 * return or exception.
 */
#include "gui/views/VxSliceEditWidgetMediatorReshapingDelegate.h"

#include <exception>
#include <utility>

#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/editing/VxItemVerticesChangeAction.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxExceptionBox.h"
#include "gui/views/ActionStep.h"
#include "gui/views/VxSliceEditWidgetCanvas.h"

namespace voxira {

VxSliceEditWidgetMediatorReshapingDelegate::VxSliceEditWidgetMediatorReshapingDelegate(
    VxSliceEditToolEnvironment* environment)
    : VxSliceEditWidgetMediatorDelegate(environment)
{
}

VxSliceEditWidgetMediatorReshapingDelegate::~VxSliceEditWidgetMediatorReshapingDelegate() = default;

void VxSliceEditWidgetMediatorReshapingDelegate::activate()
{
    VxSliceEditWidgetMediatorDelegate::activate();
    VxSliceEditWidgetCanvas* canvas = getSliceEditCanvas();

    // The dialog outlives the clean-up, which runs on every path.
    std::unique_ptr<QDialog> dialog;
    // Also runs when no item is selected and when a preview or commit throws, so the delegate
    // always ends inactive.
    struct CleanUp {
        VxSliceEditWidgetMediatorReshapingDelegate& tool;
        VxSliceEditWidgetCanvas* canvas;
        ~CleanUp()
        {
            canvas->setEditedItem(nullptr);
            canvas->update();
            tool.endUse();
            tool.previewItem_.reset();
            tool.sourceItem_ = nullptr;
            // The qualified call reaches the base deactivate and skips any override.
            tool.VxSliceEditWidgetMediatorDelegate::deactivate();
        }
    } cleanUp{*this, canvas};

    // Reset per use, so each use can report one failure.
    failureReported_ = false;
    sourceItem_ = canvas->getSlice().getFirstSelectedItem();
    if (!sourceItem_) return;
    previewItem_ = std::make_unique<ModelItem>();
    previewItem_->setModel(sourceItem_->getModel());
    previewItem_->setSlice(sourceItem_->getSlice());
    canvas->setEditedItem(previewItem_.get());

    dialog = createDialog();
    bool accepted = false;
    {
        // Puts the source back into its slice's list as soon as the dialog closes, before commit
        // runs; item stays null when the source was not hidden.
        struct Restore {
            ModelItem* item;
            ~Restore()
            {
                if (item) item->attachToSlice();
            }
        } restore{nullptr};
        if (hidesSource()) {
            sourceItem_->detachFromSlice();
            restore.item = sourceItem_;
        }
        computeInitialPreview();
        accepted = dialog->exec() == QDialog::Accepted;
    }
    // Commit runs after the source is back in its slice.
    if (accepted && acceptPreview()) commit();
}

void VxSliceEditWidgetMediatorReshapingDelegate::showPreview(const Vertices<int>& vertices,
                                                             bool selectAll)
{
    previewItem_->setVertices(vertices);
    if (selectAll) previewItem_->getSelection().setAll(true);
    getCanvas()->update();
}

void VxSliceEditWidgetMediatorReshapingDelegate::commit()
{
    auto action = std::make_unique<VxItemVerticesChangeAction>(sourceItem_);
    action->setVertices(previewItem_->getVertices());
    // The change is pushed to the history of the source's own slice as a step of its own.
    applyInOwnStep(historyOf(*sourceItem_->getSlice()), std::move(action));
}

void VxSliceEditWidgetMediatorReshapingDelegate::reportPreviewFailure()
{
    // Only the first failure of a use is shown; std::current_exception is valid here because
    // previewGuarded calls this from its catch block.
    if (failureReported_) return;
    failureReported_ = true;
    VxExceptionBox::show(getCanvas(), std::current_exception());
}

} // namespace voxira
