/*
 * Builds one panorama thumbnail from a canvas and a label stacked in a framed column, and turns
 * mouse and key input into the item's selected, activated and deactivated signals. The item
 * filters the events of both children, so a click or key on either is handled as if it were on the
 * frame. setSlice passes the slice to both children and rebuilds the tooltip. Size changes go to
 * the canvas first, and the label and frame follow its width.
 */
#include "gui/views/VxPanoramaItem.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>

#include "core/imaging/ImageSource.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxPreferences.h"
#include "gui/views/VxPanoramaCanvas.h"
#include "gui/views/VxPanoramaLabel.h"

namespace voxira {

namespace {

QString panoramaNumber(float value)
{
    // Six significant digits, switching to exponent form for large or small values: 1234567
    // becomes 1.23457e+06.
    return QString::number(value, 'g', 6);
}

} // namespace

VxPanoramaItem::VxPanoramaItem(QWidget* parent)
    : QFrame(parent), canvas_(new VxPanoramaCanvas(this)), label_(new VxPanoramaLabel(this))
{
    canvas_->installEventFilter(this);
    label_->installEventFilter(this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(5, 5, 5, 5);
    box->setSpacing(10);
    box->addWidget(canvas_);
    box->addWidget(label_);
    resize(minimumSizeHint());
    // The label takes the canvas's fixed width, so a long name cannot widen the item.
    label_->setFixedWidth(canvas_->width());
    label_->setVisible(VxPreferences::getEnablePanoramaLabels());
    setSelected(false);
}

VxPanoramaItem::~VxPanoramaItem() = default;

QString VxPanoramaItem::toolTipText(StackSlice& slice)
{
    const Stack* stack = slice.getStack();
    // The shown number is the index plus one, so the first slice reads #1 and a slice outside a
    // stack reads #0.
    const int index = stack ? stack->getSliceIndex(&slice) : -1;
    const QString unit =
        stack ? QString::fromStdString(stack->getLengthUnit().getSymbol()) : QString();
    // A slice without an image is shown with sizes 0 x 0.
    const int cols = slice.hasImageSource() ? slice.getImageSource().getCols() : 0;
    const int rows = slice.hasImageSource() ? slice.getImageSource().getRows() : 0;
    const PixelCalibration& calibration = slice.getPixelCalibration();
    // The second and third lines give the size in pixels and in the stack's length unit: 512
    // columns of width 0.5 read 256.
    const QStringList lines = {
        QStringLiteral("#%1 - %2")
            .arg(index + 1)
            .arg(QString::fromStdString(slice.getName()).toHtmlEscaped()),
        QStringLiteral("%1 x %2 pixels").arg(cols).arg(rows),
        panoramaNumber(cols * calibration.getPixelWidth()) + QStringLiteral(" x ") +
            panoramaNumber(rows * calibration.getPixelHeight()) + QStringLiteral(" ") + unit,
        QStringLiteral("Depth = ") + panoramaNumber(slice.getAbsolutePosition()) +
            QStringLiteral(" ") + unit,
    };
    // Rich text that keeps the line breaks, so that the escaped name reads as written.
    return QStringLiteral("<p style='white-space:pre'>") + lines.join(QLatin1Char('\n')) +
           QStringLiteral("</p>");
}

void VxPanoramaItem::setSlice(StackSlice& slice)
{
    canvas_->setSlice(slice);
    label_->setSlice(slice);
    setToolTip(toolTipText(slice));
}

StackSlice& VxPanoramaItem::getSlice()
{
    return canvas_->getSlice();
}

bool VxPanoramaItem::hasSlice() const
{
    return canvas_->hasSlice();
}

void VxPanoramaItem::clear()
{
    canvas_->clear();
}

void VxPanoramaItem::setSelected(bool selected)
{
    setFrameStyle(QFrame::Panel | (selected ? QFrame::Sunken : QFrame::Raised));
    label_->setSelected(selected);
}

void VxPanoramaItem::setCanvasMode(CanvasMode mode)
{
    canvas_->setCanvasMode(mode);
}

void VxPanoramaItem::setThumbnailSize(const QSize& size)
{
    canvas_->setThumbnailSize(size);
    label_->setFixedWidth(canvas_->width());
    resize(minimumSizeHint());
}

void VxPanoramaItem::setLabelEnabled(bool enabled)
{
    label_->setVisible(enabled);
    resize(minimumSizeHint());
}

bool VxPanoramaItem::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Both press kinds go to one handler, which tells them apart; returning true keeps them
        // from the child.
        mousePressEvent(static_cast<QMouseEvent*>(event));
        return true;
    case QEvent::KeyPress:
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}

void VxPanoramaItem::mousePressEvent(QMouseEvent* event)
{
    // Only a press with the left button alone counts. A double click arrives after a press, so it
    // first selects the item and then activates it.
    if (event->buttons() != Qt::LeftButton) return;
    if (event->type() == QEvent::MouseButtonDblClick)
        emit activated(*this);
    else if (event->type() == QEvent::MouseButtonPress)
        emit selected(*this);
}

void VxPanoramaItem::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return)
        emit activated(*this);
    else if (event->key() == Qt::Key_Escape)
        emit deactivated(*this);
}

} // namespace voxira
