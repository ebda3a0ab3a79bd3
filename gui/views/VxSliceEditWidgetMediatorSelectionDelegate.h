#pragma once

#include <QPointer>
#include <QRubberBand>

#include <memory>

#include "core/foundation/Vector.h"
#include "core/geometry/BoundingBox.h"
#include "gui/shell/VxEventClient.h"
#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

class QPoint;

namespace voxira {

class ModelItem;
class StackSlice;
class VertexSelection;
class VxAction;
class VxActionHistory;
class VxHistoryStep;

// The resting tool: selects items and vertices of the shown slice by clicks and a rubber
// band, and acts on the selection. Selection changes are applied at once and not recorded;
// conversions, decimations and removals are one undo step each. An event client only to be
// the sender of the selection events it sends.
class VxSliceEditWidgetMediatorSelectionDelegate : public VxSliceEditWidgetMediatorDelegate,
                                                   public VxEventClient {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorSelectionDelegate(VxSliceEditToolEnvironment* environment);
    ~VxSliceEditWidgetMediatorSelectionDelegate() override;

    // How far from a click an item is picked, in image pixels: the click tolerance, but never
    // reaching farther on the screen than at zoom 1 (the preference plus one pixel), and at
    // least one image pixel. Zoomed in, only the items under the cursor are picked.
    int getPickTolerance() const;

public slots:
    // Every slot does nothing while the canvas shows no slice.
    void selectAllModelItems();
    void selectModelItems(const QString& modelName);
    // A name that names no model of the stack changes nothing.
    void convertSelection(const QString& modelName);
    void decimateSelection();
    void removeSelection();
    void cancelSelection();
    // Nothing without a selected item.
    void editSelectionProperties();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    StackSlice* shownSlice() const;
    // Installs the selection in the item through a selection action that is dropped at once.
    static void applySelection(ModelItem& item, const VertexSelection& selection);
    void announceSelection(StackSlice& slice);
    // Applies the action and hands it to the step.
    static void pushApplied(VxHistoryStep& step, std::unique_ptr<VxAction> action);
    void clickSelect(const Vector<int>& point, bool additive);
    void boxSelect(const BoundingBox<int>& box);

    std::unique_ptr<QPoint> bandOrigin_;
    // A child of the canvas, which may go first.
    QPointer<QRubberBand> rubberBand_;
};

} // namespace voxira
