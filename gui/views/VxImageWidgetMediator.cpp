/*
 * Controls an image widget's view: the constructor builds twelve actions from a table, the setters
 * collect the canvas, scroll bars, status bar, tool bar and levels slider, and initialize() then
 * wires them together and starts the delegates. View changes, whether from an action, a scroll
 * bar, a canvas resize or a new image from the proxy, are applied to the canvas and followed by
 * refreshes of the scroll bars, status texts and action states, and by the widget's viewChanged
 * signal. updateScrollBars() blocks the bars' signals so that its own changes do not loop back
 * into scrollBarChange().
 */
#include "gui/views/VxImageWidgetMediator.h"

#include <QCursor>
#include <QEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include "core/foundation/Exception.h"
#include "core/imaging/Image.h"
#include "gui/shell/BlackWhiteDoubleSlider.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/views/ImageWidgetIcons.h"
#include "gui/views/VxImageWidget.h"
#include "gui/views/VxImageWidgetCanvas.h"
#include "gui/views/VxImageWidgetMediatorPanDelegate.h"
#include "gui/views/VxImageWidgetMediatorPixelInfoDelegate.h"
#include "gui/views/VxImageWidgetStatusBar.h"

namespace voxira {

namespace {

// Zoom bounds consulted only by updateActions(), to enable or disable the zoom-in and zoom-out
// actions.
constexpr float maximumZoom = 64.0f;
constexpr float minimumZoom = 0.05f;

// One row of the action table: an icon kind of -1 means no icon, and slot is the member connected
// to the action's triggered signal.
struct ActionSpec {
    const char* text;
    int icon; // an ImageWidgetIcons kind, or -1
    QKeySequence shortcut;
    void (VxImageWidgetMediator::*slot)();
};

} // namespace

VxImageWidgetMediator::VxImageWidgetMediator(VxImageWidget* widget) : widget_(widget)
{
    using M = VxImageWidgetMediator;
    using I = ImageWidgetIcons::Kind;
    // Row i becomes actions_[i], so the rows must follow the order of ActionIndex.
    const ActionSpec specs[ActionCount] = {
        {"Zoom in", I::ZoomIn, QKeySequence(Qt::Key_Plus), &M::increaseZoomFactor},
        {"Zoom out", I::ZoomOut, QKeySequence(Qt::Key_Minus), &M::decreaseZoomFactor},
        {"Best fit", I::BestFit, QKeySequence(Qt::Key_Equal), &M::bestFitZoomFactor},
        {"[stepUp]", -1, QKeySequence(Qt::Key_Up), &M::stepScrollUp},
        {"[stepDown]", -1, QKeySequence(Qt::Key_Down), &M::stepScrollDown},
        {"[stepRight]", -1, QKeySequence(Qt::Key_Right), &M::stepScrollRight},
        {"[stepLeft]", -1, QKeySequence(Qt::Key_Left), &M::stepScrollLeft},
        {"Scroll up", I::ArrowUp, QKeySequence(Qt::CTRL | Qt::Key_Up), &M::pageScrollUp},
        {"Scroll down", I::ArrowDown, QKeySequence(Qt::CTRL | Qt::Key_Down), &M::pageScrollDown},
        {"Scroll right", I::ArrowRight, QKeySequence(Qt::CTRL | Qt::Key_Right),
         &M::pageScrollRight},
        {"Scroll left", I::ArrowLeft, QKeySequence(Qt::CTRL | Qt::Key_Left), &M::pageScrollLeft},
        {"[Center]", -1, QKeySequence(Qt::Key_C), &M::centerView},
    };
    for (int i = 0; i < ActionCount; ++i) {
        // Parented to the mediator, so the actions are deleted with it.
        auto* action = new QAction(QString::fromLatin1(specs[i].text), this);
        if (specs[i].icon >= 0)
            action->setIcon(ImageWidgetIcons::icon(static_cast<I>(specs[i].icon)));
        action->setShortcut(specs[i].shortcut);
        connect(action, &QAction::triggered, this, specs[i].slot);
        actions_[i] = action;
    }
}

VxImageWidgetMediator::~VxImageWidgetMediator()
{
    // The pixel-info delegate stays active from initialize() onward; it is deactivated here so
    // that it is no longer active when it is destroyed.
    if (pixelInfoDelegate_ && pixelInfoDelegate_->isActive()) pixelInfoDelegate_->deactivate();
}

void VxImageWidgetMediator::setCanvas(VxImageWidgetCanvas* canvas)
{
    canvas_ = canvas;
    // The filter lets eventFilter() see the canvas's resize events. The canvas must be set before
    // initialize() and before any delegate is built, since both use it.
    canvas_->installEventFilter(this);
}

void VxImageWidgetMediator::setStatusBar(VxImageWidgetStatusBar* statusBar)
{
    statusBar_ = statusBar;
}

void VxImageWidgetMediator::setToolBar(QWidget* toolBar)
{
    toolBar_ = toolBar;
}

void VxImageWidgetMediator::setScrollBars(QScrollBar* horizontal, QScrollBar* vertical)
{
    horizontalBar_ = horizontal;
    verticalBar_ = vertical;
    // A user move of either bar goes to scrollBarChange(), which reads both bars.
    connect(horizontalBar_, &QScrollBar::valueChanged, this,
            &VxImageWidgetMediator::scrollBarChange);
    connect(verticalBar_, &QScrollBar::valueChanged, this, &VxImageWidgetMediator::scrollBarChange);
}

VxImageProxy* VxImageWidgetMediator::getImageProxy() const
{
    // Needs the canvas to be set; the canvas creates the proxy on the first call.
    return canvas_->getImageProxy();
}

void VxImageWidgetMediator::initialize()
{
    // Adding the actions to the canvas lets their shortcuts work on it; the step and centre
    // actions get no tool-bar button.
    for (ActionIndex i : {ZoomIn, ZoomOut, BestFit, PageUp, PageDown, PageRight, PageLeft, StepUp,
                          StepDown, StepRight, StepLeft, Center})
        canvas_->addAction(actions_[i]);
    VxImageProxy* proxy = getImageProxy();
    connect(proxy, &VxImageProxy::imageChanged, this, &VxImageWidgetMediator::imageProxyChange);
    proxy->attach(this);
    if (toolBar_)
        for (ActionIndex i : {ZoomIn, ZoomOut, BestFit, PageUp, PageRight, PageDown, PageLeft})
            toolBar_->addAction(actions_[i]);
    // Optional: the slider is wired only if setLevelsSlider() was called before initialize().
    if (levelsSlider_)
        connect(levelsSlider_, &BlackWhiteDoubleSlider::valuesChanged, canvas_,
                &VxImageWidgetCanvas::setBlackAndWhite);
    // The pan delegate's constructor installs its filter on the canvas; as Qt calls the filter
    // installed last first, it sees canvas events before this mediator's filter does.
    panDelegate_ = new VxImageWidgetMediatorPanDelegate(this);
    pixelInfoDelegate_ = new VxImageWidgetMediatorPixelInfoDelegate(this);
    pixelInfoDelegate_->activate();
    // Disables the zoom and page actions while the proxy's size is null.
    updateActions();
}

void VxImageWidgetMediator::announceView()
{
    emit widget_->viewChanged(canvas_->getVisibleRect());
}

void VxImageWidgetMediator::refresh()
{
    // Blanks the view: after the reset the texts are refreshed from the proxy, each left empty
    // when it reports no image, and an empty rectangle is announced as the visible area.
    getImageProxy()->reset();
    canvas_->clear();
    canvas_->update();
    updateTypeText();
    updateSizeText();
    updateZoomText();
    updateActions();
    if (statusBar_) statusBar_->setPixelText(QString());
    emit widget_->viewChanged(QRect());
}

void VxImageWidgetMediator::setImageServer(VxImageServer* server)
{
    // Setting the same server again does nothing, so the proxy is not told twice.
    if (server == imageServer_) return;
    imageServer_ = server;
    getImageProxy()->setImageServer(server);
}

VxImageServer& VxImageWidgetMediator::getImageServer()
{
    if (!imageServer_)
        throwError<ProgramError>("VxImageServer& VxImageWidgetMediator::getImageServer()",
                                 "This mediator has no image server");
    return *imageServer_;
}

void VxImageWidgetMediator::unsetImageServer()
{
    // The view is blanked while the server is still set.
    refresh();
    imageServer_ = nullptr;
}

void VxImageWidgetMediator::setImageSource(const ImageSource* source)
{
    VxImageProxy* proxy = getImageProxy();
    // getImageServer() throws when no server is set; by then the proxy has already been reset.
    proxy->reset();
    proxy->setImageServer(&getImageServer());
    proxy->setImageSource(source);
}

void VxImageWidgetMediator::setPixelCalibration(const PixelCalibration& calibration)
{
    getImageProxy()->setPixelCalibration(calibration);
}

void VxImageWidgetMediator::setViewOrigin(const QPoint& origin)
{
    // Only the canvas is repainted; the scroll bars and actions are left as they are.
    canvas_->setViewOrigin(origin);
    canvas_->update();
}

void VxImageWidgetMediator::setActionsEnabled(bool enabled)
{
    actionsEnabled_ = enabled;
    // Goes over every action on the canvas and the tool bar, not only the twelve of the table; the
    // flag makes later updateActions() calls keep the seven zoom and page actions disabled.
    for (QAction* action : canvas_->actions())
        action->setEnabled(enabled);
    if (toolBar_)
        for (QAction* action : toolBar_->actions())
            action->setEnabled(enabled);
}

void VxImageWidgetMediator::updateActions()
{
    const VxImageProxy* proxy = getImageProxy();
    // Only the seven tool-bar actions are managed here; the step and centre actions keep whatever
    // setActionsEnabled() gave them.
    if (!actionsEnabled_ || proxy->isSizeNull()) {
        for (ActionIndex i : {ZoomIn, ZoomOut, BestFit, PageUp, PageDown, PageRight, PageLeft})
            actions_[i]->setEnabled(false);
        return;
    }
    const float zoom = canvas_->getZoom();
    const QPoint& origin = canvas_->getOrigin();
    const QPoint max = canvas_->getMaxOrigin();
    // With origin (0, 120) and maximum origin (500, 120), page up and page right are enabled and
    // page down and page left are not; best fit is enabled only outside best-fit mode.
    actions_[ZoomIn]->setEnabled(zoom < maximumZoom);
    actions_[ZoomOut]->setEnabled(zoom > minimumZoom);
    actions_[BestFit]->setEnabled(!canvas_->isBestFit());
    actions_[PageUp]->setEnabled(origin.y() > 0);
    actions_[PageDown]->setEnabled(origin.y() < max.y());
    actions_[PageRight]->setEnabled(origin.x() < max.x());
    actions_[PageLeft]->setEnabled(origin.x() > 0);
}

void VxImageWidgetMediator::updateScrollBars()
{
    const VxImageProxy* proxy = getImageProxy();
    if (!proxy->hasImage()) return;
    const Image& image = proxy->getImage();
    const QSize visible = canvas_->getVisibleSize();
    // Blocked so that setting the range and value does not run scrollBarChange(), which would set
    // the origin again and announce the view.
    const QSignalBlocker blockH(horizontalBar_);
    const QSignalBlocker blockV(verticalBar_);
    horizontalBar_->setSingleStep(1);
    verticalBar_->setSingleStep(1);
    // The range is the largest origin, in image pixels: 1000 columns with 400 visible give 0 to
    // 600. When the visible part is wider than the image the maximum falls below 0 and QScrollBar
    // keeps 0 as its only value.
    horizontalBar_->setRange(0, image.getCols() - visible.width());
    verticalBar_->setRange(0, image.getRows() - visible.height());
    horizontalBar_->setValue(canvas_->getOrigin().x());
    verticalBar_->setValue(canvas_->getOrigin().y());
}

// Depths other than 8, 16, 24 and 32 give an empty text; the indexed flag matters only at 8 bits.
QString VxImageWidgetMediator::typeText(int depth, bool indexed)
{
    switch (depth) {
    case 8:
        return indexed ? QStringLiteral("8 bits, indexed") : QStringLiteral("8 bits");
    case 16:
        return QStringLiteral("16 bits");
    case 24:
        return QStringLiteral("RGB 24 bits");
    case 32:
        return QStringLiteral("RGB 32 bits");
    default:
        return QString();
    }
}

QString VxImageWidgetMediator::sizeText(int cols, int rows, long long n)
{
    // Thresholds are decimal but the divisions binary: 640x480 with 1500 bytes gives "640x480 [1
    // Kb]" by integer division by 1024, and 5000000 bytes gives "4.77 Mb" through %.3g.
    if (n < 1000) return QString::asprintf("%dx%d [%d bytes]", cols, rows, static_cast<int>(n));
    if (n < 1000000)
        return QString::asprintf("%dx%d [%d Kb]", cols, rows, static_cast<int>(n / 1024));
    if (n < 1000000000)
        return QString::asprintf("%dx%d [%.3g Mb]", cols, rows, static_cast<double>(n) / 1048576);
    return QString::asprintf("%dx%d [%.3g Gb]", cols, rows, static_cast<double>(n) / 1073741824);
}

QString VxImageWidgetMediator::zoomText(float zoom)
{
    // A percentage with no decimals, padded to three characters: 0.5 gives " 50%", 2 gives "200%".
    return QString::asprintf("%3.0f%%", static_cast<double>(zoom) * 100);
}

void VxImageWidgetMediator::updateTypeText()
{
    // Each status-text update does nothing without a status bar.
    if (!statusBar_) return;
    const VxImageProxy* proxy = getImageProxy();
    statusBar_->setTypeText(
        proxy->hasImage() ? typeText(proxy->getImage().getDepth(), proxy->getImage().hasColormap())
                          : QString());
}

void VxImageWidgetMediator::updateSizeText()
{
    if (!statusBar_) return;
    const VxImageProxy* proxy = getImageProxy();
    if (!proxy->hasImage()) {
        statusBar_->setSizeText(QString());
        return;
    }
    const Image& image = proxy->getImage();
    statusBar_->setSizeText(sizeText(image.getCols(), image.getRows(), image.getSize()));
}

void VxImageWidgetMediator::updateZoomText()
{
    if (!statusBar_) return;
    statusBar_->setZoomText(getImageProxy()->hasImage() ? zoomText(canvas_->getZoom()) : QString());
}

void VxImageWidgetMediator::zoomStep(bool in)
{
    // Taken before the zoom changes so that the same image point is centred afterwards.
    const QPoint centre = canvas_->getViewCenter();
    if (canvas_->isBestFit()) {
        // Leaving best fit: the canvas picks the fixed zoom, with the rounding direction following
        // the step direction, and the scroll bars come back.
        canvas_->setBestFit(false, in);
        widget_->setScrollBarsVisible(true);
    } else {
        const float zoom = canvas_->getZoom();
        // Doubling and halving below 1, steps of one above: zooming in goes 0.25, 0.5, 1, 2, 3 and
        // zooming out 3, 2, 1, 0.5; from 1.5 it goes to 2.5 or to 0.5.
        if (in)
            canvas_->setZoomFactor(zoom < 1 ? 2 * zoom : zoom + 1);
        else
            canvas_->setZoomFactor(zoom > 1 ? zoom - 1 : zoom * 0.5f);
    }
    canvas_->centerOn(centre);
    canvas_->update();
    updateScrollBars();
    updateZoomText();
    updateActions();
    announceView();
}

void VxImageWidgetMediator::increaseZoomFactor()
{
    zoomStep(true);
}

void VxImageWidgetMediator::decreaseZoomFactor()
{
    zoomStep(false);
}

void VxImageWidgetMediator::bestFitZoomFactor()
{
    canvas_->setBestFit(true, true);
    canvas_->update();
    // In best fit the whole image is visible, so the scroll bars are hidden and not updated.
    widget_->setScrollBarsVisible(false);
    updateZoomText();
    updateActions();
    announceView();
}

void VxImageWidgetMediator::scrollBy(int dx, int dy)
{
    canvas_->setViewOrigin(canvas_->getOrigin() + QPoint(dx, dy));
    // The bar's signals are not blocked: when its value changes, scrollBarChange() runs, which
    // repaints the canvas and updates the actions. Only the bar of the moved axis is set, since
    // each caller moves along one axis.
    if (dy != 0)
        verticalBar_->setValue(canvas_->getOrigin().y());
    else
        horizontalBar_->setValue(canvas_->getOrigin().x());
    announceView();
}

void VxImageWidgetMediator::stepScrollUp()
{
    scrollBy(0, -1);
}

void VxImageWidgetMediator::stepScrollDown()
{
    scrollBy(0, 1);
}

void VxImageWidgetMediator::stepScrollRight()
{
    scrollBy(1, 0);
}

void VxImageWidgetMediator::stepScrollLeft()
{
    scrollBy(-1, 0);
}

void VxImageWidgetMediator::pageScrollUp()
{
    // Page scrolls move a third of the visible size: 600 visible rows give a step of 200.
    scrollBy(0, -(canvas_->getVisibleSize().height() / 3));
}

void VxImageWidgetMediator::pageScrollDown()
{
    scrollBy(0, canvas_->getVisibleSize().height() / 3);
}

void VxImageWidgetMediator::pageScrollRight()
{
    scrollBy(canvas_->getVisibleSize().width() / 3, 0);
}

void VxImageWidgetMediator::pageScrollLeft()
{
    scrollBy(-(canvas_->getVisibleSize().width() / 3), 0);
}

void VxImageWidgetMediator::centerView()
{
    // The cursor's screen position, mapped to canvas coordinates and then to image pixels, so the
    // C shortcut centres on the point under the mouse.
    const QPoint mouse = canvas_->mapFromGlobal(QCursor::pos());
    canvas_->centerOn(canvas_->mapToImage(mouse));
    canvas_->update();
    updateScrollBars();
    announceView();
}

void VxImageWidgetMediator::scrollBarChange()
{
    // Both bars are read, so the axis that did not move keeps its origin.
    canvas_->setViewOrigin(QPoint(horizontalBar_->value(), verticalBar_->value()));
    canvas_->update();
    updateActions();
    announceView();
}

void VxImageWidgetMediator::imageProxyChange()
{
    // Run on the proxy's imageChanged signal: a new image can change the size, type and scroll
    // range.
    updateScrollBars();
    updateTypeText();
    updateSizeText();
    updateZoomText();
    updateActions();
    announceView();
}

void VxImageWidgetMediator::preferencesEvent(VxPreferencesEvent&)
{
    // The canvas may still be unset when preferences change.
    if (canvas_) canvas_->update();
}

bool VxImageWidgetMediator::eventFilter(QObject* watched, QEvent* event)
{
    // A resize changes the visible size, so the scroll ranges, the actions and, in best fit, the
    // zoom and its text can change.
    if (watched == canvas_ && event->type() == QEvent::Resize && getImageProxy()->hasImage()) {
        updateScrollBars();
        updateZoomText();
        updateActions();
        announceView();
    }
    // The event is never consumed; the canvas still handles its resize.
    return QObject::eventFilter(watched, event);
}

} // namespace voxira
