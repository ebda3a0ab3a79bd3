/*
 * Shows one slice as a boxed thumbnail. A slice widget, with its actions and scroll bars off,
 * fills a box frame of line width 1, and the frame's outer size is fixed from the requested
 * thumbnail side. setSlice first hands the widget the image server of the slice's stack, then the
 * slice; clear refreshes the widget and drops that server again.
 */
#include "gui/views/VxPanoramaCanvas.h"

#include <QBoxLayout>

#include "core/foundation/Exception.h"
#include "gui/shell/VxStack.h"
#include "gui/views/VxSliceWidget.h"
#include "gui/views/VxSliceWidgetCanvas.h"
#include "gui/views/VxSliceWidgetMediator.h"

namespace voxira {

namespace {

constexpr int initialThumbnailSide = 256;

} // namespace

VxPanoramaCanvas::VxPanoramaCanvas(QWidget* parent)
    : QFrame(parent), sliceWidget_(new VxSliceWidget(this))
{
    sliceWidget_->initialize();
    sliceWidget_->setActionsEnabled(false);
    sliceWidget_->setScrollBarsVisible(false);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(sliceWidget_);
    setLineWidth(1);
    setFrameStyle(QFrame::Box);
    setContentsMargins(1, 1, 1, 1);
    // Comes after the frame settings, because setThumbnailSize reads frameWidth.
    setThumbnailSize(QSize(initialThumbnailSide, initialThumbnailSide));
    setFocusPolicy(Qt::StrongFocus);
}

VxPanoramaCanvas::~VxPanoramaCanvas() = default;

void VxPanoramaCanvas::setThumbnailSize(const QSize& size)
{
    // The frame surrounds the image on every side, so a side of 256 with a frame width of 1 gives
    // a fixed size of 258 x 258.
    const int f = frameWidth();
    setFixedSize(size.width() + 2 * f, size.height() + 2 * f);
}

void VxPanoramaCanvas::setSlice(StackSlice& slice)
{
    // Only a slice of a VxStack has an image server to show; a null or other stack ends in
    // ProgramError.
    auto* stack = dynamic_cast<VxStack*>(slice.getStack());
    if (!stack)
        throwError<ProgramError>("void VxPanoramaCanvas::setSlice(StackSlice&)",
                                 "This slice is not in an open stack");
    sliceWidget_->setImageServer(stack->getImageServer());
    sliceWidget_->setSlice(slice);
}

StackSlice& VxPanoramaCanvas::getSlice()
{
    return sliceWidget_->getMediator()->getSliceCanvas()->getSlice();
}

bool VxPanoramaCanvas::hasSlice() const
{
    return sliceWidget_->getMediator()->getSliceCanvas()->hasSlice();
}

void VxPanoramaCanvas::setCanvasMode(CanvasMode mode)
{
    VxSliceWidgetMediator* mediator = sliceWidget_->getMediator();
    switch (mode) {
    case CanvasModeImages:
        mediator->setBackgroundMode();
        break;
    case CanvasModeItems:
        mediator->setForegroundMode();
        break;
    case CanvasModeImagesAndItems:
        mediator->setAllgroundMode();
        break;
    // Any other mode leaves the widget's mode as it was.
    default:
        break;
    }
}

void VxPanoramaCanvas::clear()
{
    sliceWidget_->refresh();
    sliceWidget_->unsetImageServer();
}

} // namespace voxira
