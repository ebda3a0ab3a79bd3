#pragma once

#include <QLine>

#include <memory>

#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

namespace voxira {

class ModelItem;
template <class T> class Curve;

// Cuts the selected contour into pieces along a line dragged across it: the pieces become
// items of the contour's model and the contour goes, in one undo step. One activation serves
// one cut; the tool ends when the left button is released.
class VxSliceEditWidgetMediatorSplitDelegate : public VxSliceEditWidgetMediatorDelegate {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorSplitDelegate(VxSliceEditToolEnvironment* environment);
    ~VxSliceEditWidgetMediatorSplitDelegate() override;

    ModelItem* getSourceItem() const { return sourceItem_; }

public slots:
    // Nothing when already active.
    void activate() override;
    void deactivate() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Nothing changes unless the cut crosses the contour at least twice, every piece keeps
    // at least three vertices and the shown slice still lists the contour.
    void split(const Curve<int>& cut);
    void setCutLine(std::unique_ptr<QLine> line);

    std::unique_ptr<QLine> cutLine_;
    ModelItem* sourceItem_ = nullptr;
};

} // namespace voxira
