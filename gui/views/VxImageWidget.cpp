/*
 * Assembles the image view. initialize() gets the canvas and mediator through the virtual create
 * methods, which subclasses may override, then hands the mediator the canvas, both scroll bars and
 * whichever optional parts were set, and builds the layout. The other methods forward to the
 * mediator, so they need initialize() to have run first; only setActionsEnabled and
 * setScrollBarsVisible check for that.
 */
#include "gui/views/VxImageWidget.h"

#include <QBoxLayout>
#include <QScrollBar>

#include "gui/views/VxImageWidgetCanvas.h"
#include "gui/views/VxImageWidgetMediator.h"
#include "gui/views/VxImageWidgetStatusBar.h"

namespace voxira {

namespace {

constexpr int scrollBarBreadth = 16;

} // namespace

VxImageWidget::VxImageWidget(QWidget* parent) : QWidget(parent) {}

VxImageWidget::~VxImageWidget()
{
    // Deleted in this destructor body, which runs before the QWidget base destroys child widgets
    // such as the canvas.
    delete mediator_;
}

VxImageWidgetCanvas* VxImageWidget::createCanvas()
{
    return new VxImageWidgetCanvas(this);
}

VxImageWidgetMediator* VxImageWidget::createMediator()
{
    return new VxImageWidgetMediator(this);
}

VxImageWidgetStatusBar* VxImageWidget::createStatusBar()
{
    return new VxImageWidgetStatusBar(this);
}

void VxImageWidget::initialize()
{
    VxImageWidgetCanvas* canvas = createCanvas();
    horizontalBar_ = new QScrollBar(Qt::Horizontal, this);
    horizontalBar_->setFixedHeight(scrollBarBreadth);
    verticalBar_ = new QScrollBar(Qt::Vertical, this);
    verticalBar_->setFixedWidth(scrollBarBreadth);

    mediator_ = createMediator();
    mediator_->setCanvas(canvas);
    mediator_->setScrollBars(horizontalBar_, verticalBar_);
    // Optional parts are passed only when set, so a null one never reaches the mediator.
    if (statusBar_) mediator_->setStatusBar(statusBar_);
    if (toolBar_) mediator_->setToolBar(toolBar_);
    if (levelsSlider_) mediator_->setLevelsSlider(levelsSlider_);
    mediator_->initialize();

    auto* left = new QVBoxLayout();
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(canvas, 1);
    left->addWidget(horizontalBar_, 0);
    left->addStretch();
    auto* right = new QVBoxLayout();
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    right->addWidget(verticalBar_, 1);
    // This gap, as tall as the horizontal bar, ends the vertical bar above it and leaves the lower
    // right corner empty.
    right->addSpacing(scrollBarBreadth);
    right->addStretch();
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addLayout(left, 1);
    box->addLayout(right, 0);
    box->addStretch();

    // A top-level view deletes itself when closed and opens at 300 by 400.
    if (!parentWidget()) {
        setAttribute(Qt::WA_DeleteOnClose);
        resize(300, 400);
    }
}

void VxImageWidget::setActionsEnabled(bool enabled)
{
    if (mediator_) mediator_->setActionsEnabled(enabled);
}

void VxImageWidget::setScrollBarsVisible(bool visible)
{
    if (horizontalBar_) horizontalBar_->setVisible(visible);
    if (verticalBar_) verticalBar_->setVisible(visible);
}

void VxImageWidget::setImageServer(VxImageServer* server)
{
    mediator_->setImageServer(server);
}

VxImageServer& VxImageWidget::getImageServer()
{
    return mediator_->getImageServer();
}

void VxImageWidget::unsetImageServer()
{
    mediator_->unsetImageServer();
}

void VxImageWidget::refresh()
{
    mediator_->refresh();
}

} // namespace voxira
