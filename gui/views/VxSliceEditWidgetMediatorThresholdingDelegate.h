#pragma once

#include <QString>

#include <memory>

#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

class QPoint;
class QRubberBand;

namespace voxira {

class Model;
template <class T> class PixelMatrix;

// Builds a closed contour of a model automatically: two clicks mark a region of the image;
// the image is smoothed, thresholded at the isodata threshold of the region (dark objects
// high), reduced to the outlines of its dark regions, and the outline met first on the
// region's middle row is traced and added to the slice. One activation serves one region.
class VxSliceEditWidgetMediatorThresholdingDelegate : public VxSliceEditWidgetMediatorDelegate {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorThresholdingDelegate(VxSliceEditToolEnvironment* environment);
    ~VxSliceEditWidgetMediatorThresholdingDelegate() override;

    void deactivate() override;

    Model* getModel() const { return model_; }
    // The box mean of window 2 level + 1, in place, truncated toward zero; nothing for
    // level 0.
    static void smooth(PixelMatrix<int>& matrix, int level);

    QRubberBand* getRubberBand() const { return rubberBand_.get(); }
    const QPoint* getFirstCorner() const { return firstCorner_.get(); }

    // The plain activation stays the base's; the slot below names the contours' model.
    using VxSliceEditWidgetMediatorDelegate::activate;

public slots:
    void activate(const QString& modelName);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The pipeline, for the region from the first corner to the second click (widget
    // positions).
    void extractContour(const QPoint& secondCorner);

    Model* model_ = nullptr;
    std::unique_ptr<QPoint> firstCorner_;
    std::unique_ptr<QRubberBand> rubberBand_;
};

} // namespace voxira
