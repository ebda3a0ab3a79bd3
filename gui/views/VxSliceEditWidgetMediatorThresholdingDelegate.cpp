/*
 * Builds a contour item for a named model from a rectangle marked with two left clicks on the
 * shown slice. activate resolves the model by name. The first click inside the image stores a
 * corner and creates a hidden rubber band that mouse moves show; the second runs extractContour
 * and ends the tool. extractContour smooths one channel, takes an isodata threshold from the
 * rectangle alone, thresholds the whole image at it, traces a contour from the first high pixel on
 * the rectangle's middle row, and applies a creation action in its own undo step. The last
 * accepted smoothing and decimation levels are offered as defaults next time.
 */
#include "gui/views/VxSliceEditWidgetMediatorThresholdingDelegate.h"

#include <QMouseEvent>
#include <QRubberBand>

#include <algorithm>
#include <exception>
#include <utility>

#include "core/filters/IsodataThresholding.h"
#include "core/filters/SumFilter.h"
#include "core/geometry/Curve.h"
#include "core/imaging/Image.h"
#include "core/imaging/PixelMatrix.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"
#include "gui/editing/VxItemCreationAction.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxExceptionBox.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/shell/VxPrompter.h"
#include "gui/views/ActionStep.h"
#include "gui/views/VxSliceEditWidgetCanvas.h"

namespace voxira {

namespace {

const char* const kThresholdingTitle = "Automatic thresholding";
const char* const kResultTitle = "Automatic thresholding result";

// The levels last accepted, shared by every thresholding tool for the program's run.
int smoothingLevel = 0;
int decimationLevel = 0;

} // namespace

VxSliceEditWidgetMediatorThresholdingDelegate::VxSliceEditWidgetMediatorThresholdingDelegate(
    VxSliceEditToolEnvironment* environment)
    : VxSliceEditWidgetMediatorDelegate(environment)
{
    setAcceptEvents(true);
}

VxSliceEditWidgetMediatorThresholdingDelegate::~VxSliceEditWidgetMediatorThresholdingDelegate() =
    default;

void VxSliceEditWidgetMediatorThresholdingDelegate::activate(const QString& modelName)
{
    VxSliceEditWidgetMediatorDelegate::activate();
    Stack* stack = getSliceEditCanvas()->getSlice().getStack();
    // An unknown name or no stack leaves model_ null, and the tool ends at once.
    const int index = stack ? stack->getModelIndex(modelName.toStdString()) : -1;
    model_ = index >= 0 ? stack->getModel(index) : nullptr;
    if (!model_) deactivate();
}

void VxSliceEditWidgetMediatorThresholdingDelegate::deactivate()
{
    VxSliceEditWidgetMediatorDelegate::deactivate();
    // Drops a half-drawn rectangle, so the next activation starts again from the first corner.
    rubberBand_.reset();
    firstCorner_.reset();
    model_ = nullptr;
}

void VxSliceEditWidgetMediatorThresholdingDelegate::mousePressEvent(QMouseEvent* event)
{
    if (!isActive()) {
        event->ignore();
        return;
    }
    event->accept();
    // Other buttons are still accepted, but they do nothing.
    if (!leftButtonOnly(event)) return;
    VxImageWidgetCanvas* canvas = getCanvas();
    VxImageProxy* proxy = canvas->getImageProxy();
    // Before the image has arrived a press does nothing.
    if (!proxy || !proxy->hasImage()) return;
    const QPoint position = event->position().toPoint();
    const QPoint point = canvas->mapToImage(position);
    const Image& image = proxy->getImage();
    // Clicks outside the image are ignored for both corners; on a 512-column image, x from 0 to
    // 511 is accepted.
    if (point.x() < 0 || point.y() < 0 || point.x() > image.getCols() - 1 ||
        point.y() > image.getRows() - 1)
        return;
    if (!firstCorner_) {
        // The corner is kept in widget coordinates for the rubber band and mapped to the image
        // only in extractContour.
        firstCorner_ = std::make_unique<QPoint>(position);
        rubberBand_ = std::make_unique<QRubberBand>(QRubberBand::Rectangle, canvas);
        rubberBand_->setWindowOpacity(0.5);
        rubberBand_->hide();
        return;
    }
    try {
        extractContour(position);
    } catch (...) {
        VxExceptionBox::show(canvas, std::current_exception());
    }
    // The tool ends after the second corner, whether extraction succeeded, was canceled at a
    // prompt or threw.
    if (isActive()) deactivate();
}

void VxSliceEditWidgetMediatorThresholdingDelegate::mouseMoveEvent(QMouseEvent* event)
{
    if (!isActive()) {
        event->ignore();
        return;
    }
    if (rubberBand_ && firstCorner_) {
        rubberBand_->setGeometry(QRect(*firstCorner_, event->position().toPoint()).normalized());
        rubberBand_->show();
    }
    event->accept();
}

void VxSliceEditWidgetMediatorThresholdingDelegate::smooth(PixelMatrix<int>& m, int level)
{
    if (level <= 0) return;
    SumFilter<int> sum;
    sum.setRadius(level);
    sum.apply(m);
    // Turns the window sums into box means: level 2 gives a 5 by 5 window of 25 pixels, and
    // integer division truncates each mean.
    const int window = (2 * level + 1) * (2 * level + 1);
    for (int i = 0; i < m.getRows(); ++i)
        for (int j = 0; j < m.getCols(); ++j)
            m(i, j) /= window;
}

void VxSliceEditWidgetMediatorThresholdingDelegate::extractContour(const QPoint& secondCorner)
{
    VxSliceEditWidgetCanvas* canvas = getSliceEditCanvas();

    // The region, both corners included.
    const QPoint a = canvas->mapToImage(*firstCorner_);
    const QPoint b = canvas->mapToImage(secondCorner);
    const int x0 = std::min(a.x(), b.x());
    const int x1 = std::max(a.x(), b.x());
    const int y0 = std::min(a.y(), b.y());
    const int y1 = std::max(a.y(), b.y());

    StackSlice& slice = canvas->getSlice();
    const Image& image = canvas->getImageProxy()->getImage();

    bool ok = false;
    const int s =
        VxPrompter::getInt(canvas, QString::fromLatin1(kThresholdingTitle),
                           QStringLiteral("Enter smoothing level:"), smoothingLevel, 0, 50, 1, &ok);
    if (!ok) return;
    smoothingLevel = s;

    int channel = 0;
    // Red is tested first, then blue, then green; an image that is none of these uses channel 0.
    if (image.isRed())
        channel = 0;
    else if (image.isBlue())
        channel = 2;
    else if (image.isGreen())
        channel = 1;
    PixelMatrix<int> m;
    m.setImage(image, channel);

    smooth(m, s);

    // The threshold comes from the region alone; the derived apply would recompute it from
    // the whole image, so the base's apply thresholds at it.
    const PixelMatrix<int> region(m.getBlock(y0, y1, x0, x1));
    IsodataThresholding<int> thresholding;
    const int t = thresholding.computeThreshold(region);
    thresholding.setHighAbove(false);
    thresholding.setThreshold(t);
    thresholding.Thresholding<int>::apply(m);
    thresholding.removeInterior(m);

    // The seed search runs along the middle row: with y0 10 and y1 21, ym is 15, scanned from x0
    // to x1 for the first pixel at the high value.
    const int ym = (y0 + y1) / 2;
    int start = -1;
    for (int j = x0; j <= x1 && start < 0; ++j)
        if (m(ym, j) == thresholding.getHighValue()) start = j;
    if (start < 0) {
        VxPrompter::warning(canvas, QString::fromLatin1(kThresholdingTitle),
                            QStringLiteral("No starting point found. Retry with another ROI."));
        return;
    }

    const int d = VxPrompter::getInt(canvas, QString::fromLatin1(kThresholdingTitle),
                                     QStringLiteral("Enter decimation level:"), decimationLevel, 0,
                                     100, 5, &ok);
    if (!ok) return;
    decimationLevel = d;

    Curve<int> curve(2, 0, 100, 100, false);
    // The tracing starts at row ym and column start, with d as the decimation level.
    thresholding.traceContour(curve, ym, start, m, d);
    const int n = curve.size();
    // Under three points makes no item, and no history step is opened.
    if (n < 3) {
        VxPrompter::information(canvas, QString::fromLatin1(kResultTitle),
                                QStringLiteral("The detected contour does not contain enough "
                                               "points\nHint: try using a smaller decimation "
                                               "level"));
        return;
    }

    Vertices<int> vertices(2, n, n, 100);
    // Swaps the two components, since traceContour is given the row before the column while the
    // item's vertices take x first.
    for (int i = 0; i < n; ++i) {
        vertices.vertex(i)[0] = curve.vertex(i)[1];
        vertices.vertex(i)[1] = curve.vertex(i)[0];
    }
    auto item = std::make_unique<ModelItem>();
    item->setModel(model_);
    item->setSlice(&slice);
    item->setVertices(vertices);
    item->setOrientation(false);

    auto action = std::make_unique<VxItemCreationAction>(item.release());
    // The creation is one undo step of its own.
    applyInOwnStep(historyOf(slice), std::move(action));
    VxPrompter::information(canvas, QString::fromLatin1(kResultTitle),
                            QStringLiteral("Curve created with %1 vertices").arg(n));
}

} // namespace voxira
