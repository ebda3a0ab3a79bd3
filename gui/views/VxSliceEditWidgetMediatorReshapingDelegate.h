#pragma once

#include <QDialog>

#include <memory>

#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

namespace voxira {

class ModelItem;
template <class T> class Vertices;

// The common pattern of the tools that reshape the one selected contour through a modal
// dialog with a live preview: the preview item is drawn over the slice while the dialog runs
// and, on OK, its vertices replace the contour's as one undo step. The contour goes back into
// its slice's list on every path. A preview that fails keeps the last good one and is
// reported once per use.
class VxSliceEditWidgetMediatorReshapingDelegate : public VxSliceEditWidgetMediatorDelegate {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorReshapingDelegate(VxSliceEditToolEnvironment* environment);
    ~VxSliceEditWidgetMediatorReshapingDelegate() override;

    ModelItem* getSourceItem() const { return sourceItem_; }
    ModelItem* getPreviewItem() const { return previewItem_.get(); }

public slots:
    // One use: ends with the delegate inactive.
    void activate() override;

protected:
    // The dialog, without parent, set up for the source contour and connected to the change
    // slots.
    virtual std::unique_ptr<QDialog> createDialog() = 0;
    // Whether the source contour leaves its slice's list while the dialog runs.
    virtual bool hidesSource() const { return true; }
    virtual void computeInitialPreview() = 0;
    // Asked on OK; false refuses the preview (the tool has said why).
    virtual bool acceptPreview() { return true; }
    // After the dialog, on every path.
    virtual void endUse() {}

    // The preview takes the vertices (all selected when asked) and the canvas redraws.
    void showPreview(const Vertices<int>& vertices, bool selectAll);
    // Runs a preview computation; an error of the program keeps the last preview and is
    // shown once per use.
    template <class F> void previewGuarded(F&& compute);

private:
    void commit();
    void reportPreviewFailure();

    ModelItem* sourceItem_ = nullptr;
    std::unique_ptr<ModelItem> previewItem_;
    bool failureReported_ = false;
};

template <class F> void VxSliceEditWidgetMediatorReshapingDelegate::previewGuarded(F&& compute)
{
    try {
        compute();
    } catch (...) {
        reportPreviewFailure();
    }
}

} // namespace voxira
