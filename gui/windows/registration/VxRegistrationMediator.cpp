/*
 * Mediator of the registration window: the canvas, panel, toolbar and automatic panel emit signals
 * that land in its slots, and it pushes the current slice and the edited registration back to
 * them. The edit lives in registration_ and is only written into the slice when it is applied,
 * either explicitly or on leaving the slice. A busy counter and the canvas's loading state make
 * widget slots ignore requests while work runs. Slice insertions and deletions that arrive during
 * a load are parked and replayed by settleStackChange once loading ends.
 */
#include "gui/windows/registration/VxRegistrationMediator.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>

#include "core/foundation/Exception.h"
#include "core/foundation/Vector.h"
#include "core/imaging/Image.h"
#include "core/imaging/PixelMatrix.h"
#include "core/linalg/MathFunctions.h"
#include "core/linalg/Matrix.h"
#include "core/registration/PrincipalAxesImageRegistration.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxExceptionBox.h"
#include "gui/shell/VxPrompter.h"
#include "gui/shell/VxSliceImageCalibrationEvent.h"
#include "gui/shell/VxSliceInsertionDeletionAction.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackRegistrationEvent.h"
#include "gui/shell/WaitCursor.h"
#include "gui/windows/registration/VxAutomaticRegistrationPanel.h"
#include "gui/windows/registration/VxRegistrationCanvas.h"
#include "gui/windows/registration/VxRegistrationPanel.h"
#include "gui/windows/registration/VxRegistrationStatusBar.h"
#include "gui/windows/registration/VxRegistrationToolBar.h"
#include "gui/windows/registration/VxRegistrationWindow.h"

namespace voxira {

namespace {

// Counts a running operation for the lifetime of the object.
class RegistrationBusyScope {
public:
    // The counter is held by reference, so the scope must not outlive the int it counts.
    explicit RegistrationBusyScope(int& count) : count_(count) { ++count_; }
    ~RegistrationBusyScope() { --count_; }
    RegistrationBusyScope(const RegistrationBusyScope&) = delete;
    RegistrationBusyScope& operator=(const RegistrationBusyScope&) = delete;

private:
    int& count_;
};

constexpr const char* registrationWhere =
    "Registration VxRegistrationMediator::registrationFromPrincipalAxes(...)";

// Truncates toward zero, so 3.7 gives 3 and -3.7 gives -3; a value outside int or not finite
// raises MathError instead of an undefined cast.
int truncatedShift(double value)
{
    const double whole = std::trunc(value);
    if (!std::isfinite(whole) || whole < INT_MIN || whole > INT_MAX)
        throwError<MathError>(registrationWhere, "The registration gives no usable shift");
    return static_cast<int>(whole);
}

} // namespace

// The mediator has no Qt parent; the window pointer is only used for dialogs and closing.
VxRegistrationMediator::VxRegistrationMediator(VxRegistrationWindow* window)
    : QObject(nullptr), window_(window)
{
    registerRegistrationType();
}

VxRegistrationMediator::~VxRegistrationMediator() = default;

void VxRegistrationMediator::setAutomaticRegistrationPanel(VxAutomaticRegistrationPanel* panel)
{
    automaticPanel_ = panel;
    connect(
        panel,
        qOverload<const VxAutomaticRegistrationConfig&>(&VxAutomaticRegistrationPanel::runClicked),
        this, &VxRegistrationMediator::runAutomaticRegistration);
}

void VxRegistrationMediator::setCanvas(VxRegistrationCanvas* canvas)
{
    canvas_ = canvas;
    connect(canvas, &VxRegistrationCanvas::registrationChanged, this,
            &VxRegistrationMediator::setRegistration);
}

void VxRegistrationMediator::setPanel(VxRegistrationPanel* panel)
{
    panel_ = panel;
    // qOverload picks the StackSlice& slot among the two setSlice overloads.
    connect(panel, &VxRegistrationPanel::sliceClicked, this,
            qOverload<StackSlice&>(&VxRegistrationMediator::setSlice));
    connect(panel, &VxRegistrationPanel::registrationChanged, this,
            &VxRegistrationMediator::setRegistration);
    connect(panel, &VxRegistrationPanel::firstClicked, this,
            &VxRegistrationMediator::setFirstSlice);
    connect(panel, &VxRegistrationPanel::nextClicked, this, &VxRegistrationMediator::setNextSlice);
    connect(panel, &VxRegistrationPanel::previousClicked, this,
            &VxRegistrationMediator::setPreviousSlice);
    connect(panel, &VxRegistrationPanel::lastClicked, this, &VxRegistrationMediator::setLastSlice);
    connect(panel, &VxRegistrationPanel::resetClicked, this, &VxRegistrationMediator::reset);
    connect(panel, &VxRegistrationPanel::restoreClicked, this, &VxRegistrationMediator::restore);
    connect(panel, &VxRegistrationPanel::applyClicked, this, &VxRegistrationMediator::apply);
    connect(panel, &VxRegistrationPanel::cancelClicked, this, &VxRegistrationMediator::cancel);
    connect(panel, &VxRegistrationPanel::biggerClicked, this,
            &VxRegistrationMediator::increaseScale);
    connect(panel, &VxRegistrationPanel::smallerClicked, this,
            &VxRegistrationMediator::decreaseScale);
}

void VxRegistrationMediator::setStatusBar(VxRegistrationStatusBar* statusBar)
{
    statusBar_ = statusBar;
}

void VxRegistrationMediator::setToolBar(VxRegistrationToolBar* toolBar)
{
    toolBar_ = toolBar;
    connect(toolBar, &VxRegistrationToolBar::firstClicked, this,
            &VxRegistrationMediator::setFirstSlice);
    connect(toolBar, &VxRegistrationToolBar::nextClicked, this,
            &VxRegistrationMediator::setNextSlice);
    connect(toolBar, &VxRegistrationToolBar::previousClicked, this,
            &VxRegistrationMediator::setPreviousSlice);
    connect(toolBar, &VxRegistrationToolBar::lastClicked, this,
            &VxRegistrationMediator::setLastSlice);
}

// Must run after setCanvas, setPanel, setStatusBar and setToolBar, since canvas_, panel_ and
// toolBar_ are used here without null checks.
void VxRegistrationMediator::initialize()
{
    canvas_->attach(statusBar_);
    attach(statusBar_);
    connect(panel_, &VxRegistrationPanel::transparencyModeChanged, canvas_,
            &VxRegistrationCanvas::setTransparencyMode);
    connect(panel_, &VxRegistrationPanel::framesEnabled, canvas_,
            &VxRegistrationCanvas::setFramesEnabled);
    connect(toolBar_, &VxRegistrationToolBar::modeClicked, canvas_,
            &VxRegistrationCanvas::setCanvasMode);
}

bool VxRegistrationMediator::isBusy() const
{
    return busy_ > 0 || (canvas_ && canvas_->isLoading());
}

void VxRegistrationMediator::setStack(VxStack& stack)
{
    // Setting the same stack again keeps the current slice and the pending registration.
    if (&stack == stack_) return;
    if (stack.getNumSlices() < 2)
        throwError<UsageError>("void VxRegistrationMediator::setStack(VxStack&)",
                               "Cannot perform registration without at least 2 slices");
    slice_ = nullptr;
    stack_ = &stack;
    if (canvas_) canvas_->clear(true);
    if (panel_) panel_->setStack(stack);
}

void VxRegistrationMediator::releaseStack()
{
    slice_ = nullptr;
    stack_ = nullptr;
    if (canvas_) canvas_->clear(false);
}

// Example: a rotation whose atan2 gives -90 degrees becomes 270; a column translation of 4.6 with
// a 200-column source and a 190-column target gives 4.6 + 5 = 9.6, truncated to a shift of 9.
Registration VxRegistrationMediator::registrationFromPrincipalAxes(
    const Matrix<double>& rotation, const Vector<double>& translation, int sourceRows,
    int sourceCols, int targetRows, int targetCols)
{
    const Matrix<double> r(rotation);
    float degrees = radToDeg(static_cast<float>(std::atan2(r[0][1], r[0][0])));
    if (!std::isfinite(degrees))
        throwError<MathError>(registrationWhere, "The registration gives no usable angle");
    // The angle box and the mouse rotation work in [0, 360).
    if (degrees < 0.0f) degrees += 360.0f;
    // A tiny negative angle becomes exactly 360.0f in float arithmetic after adding 360, which
    // this folds back to 0.
    if (degrees >= 360.0f) degrees -= 360.0f;

    Registration registration;
    registration.setAngle(degrees);
    // The shift moves the image centre relative to the previous slice's centre.
    registration.setShiftX(truncatedShift(translation[1] + (sourceCols - targetCols) * 0.5));
    registration.setShiftY(truncatedShift(translation[0] + (sourceRows - targetRows) * 0.5));
    return registration;
}

// what carries a %1 that receives the slice name; the exception report follows after a blank line.
void VxRegistrationMediator::warn(const StackSlice& slice, const QString& what,
                                  std::exception_ptr error)
{
    VxPrompter::message(QMessageBox::Warning, window_, QStringLiteral("Registration"),
                        what.arg(QString::fromStdString(slice.getName())) + QStringLiteral("\n\n") +
                            VxExceptionBox::report(error),
                        QMessageBox::Ok, QMessageBox::NoButton, true);
}

void VxRegistrationMediator::setSlice(StackSlice& slice)
{
    if (isBusy()) return;
    chooseSlice(slice);
}

// Internal entry without the busy check, so registerAllSlices can move between slices while it
// holds busy_ raised.
void VxRegistrationMediator::chooseSlice(StackSlice& slice)
{
    if (!canNavigate() || &slice == slice_) return;
    // The pending edit of the slice being left is applied, not dropped.
    if (slice_) applyRegistration();
    {
        const WaitCursor cursor;
        // The canvas may process events while it loads, so widget requests arriving meanwhile are
        // ignored.
        const RegistrationBusyScope busy(busy_);
        slice_ = &slice;
        if (panel_) panel_->setSlice(slice);
        if (canvas_) canvas_->setSlice(&slice);
        // An early return here skips settleStackChange; with no slice there is nothing to settle.
        if (!slice_) return; // the stack closed meanwhile
        // Shows the chosen slice's stored transform, discarding the registration of the slice just
        // left.
        restore();
    }
    settleStackChange();
}

bool VxRegistrationMediator::canNavigate() const
{
    return stack_ && stack_->getNumSlices() >= 2;
}

void VxRegistrationMediator::setSlice(const QString& name)
{
    if (isBusy() || !canNavigate()) return;
    const int index = stack_->getSliceIndex(name.toStdString());
    if (index < 0) return;
    chooseSlice(*stack_->getSlice(index));
}

void VxRegistrationMediator::setFirstSlice()
{
    if (isBusy() || !canNavigate()) return;
    // The first slice is the fixed reference, so navigation starts at its successor.
    chooseSlice(*stack_->getNextSlice(stack_->getFirstSlice()));
}

void VxRegistrationMediator::setNextSlice()
{
    if (isBusy() || !canNavigate() || !slice_) return;
    chooseSlice(*stack_->getNextSlice(slice_));
}

void VxRegistrationMediator::setPreviousSlice()
{
    if (isBusy() || !canNavigate() || !slice_) return;
    // Index 1 is the first registrable slice; going further back would select the reference.
    if (stack_->getSliceIndex(slice_) <= 1) return;
    chooseSlice(*stack_->getPreviousSlice(slice_));
}

void VxRegistrationMediator::setLastSlice()
{
    if (isBusy() || !canNavigate()) return;
    chooseSlice(*stack_->getLastSlice());
}

void VxRegistrationMediator::setRegistration(const Registration& registration)
{
    if (isBusy()) return;
    showRegistration(registration);
}

// Does not apply anything: the value only becomes the slice's transform through applyRegistration.
void VxRegistrationMediator::showRegistration(const Registration& registration)
{
    registration_ = registration;
    if (canvas_) canvas_->setRegistration(registration);
    if (panel_) panel_->setRegistration(registration);
}

void VxRegistrationMediator::reset()
{
    if (isBusy() || !slice_) return;
    // Shows the default registration as an edit; the slice keeps its transform until applied.
    showRegistration(Registration());
}

void VxRegistrationMediator::restore()
{
    if (!slice_) return;
    showRegistration(slice_->getTransform());
    // panel_->setRegistration has just enabled Restore, so this must follow it: the shown value
    // now equals the stored one.
    if (panel_) panel_->setRestoreEnabled(false);
}

void VxRegistrationMediator::apply()
{
    if (isBusy()) return;
    applyRegistration();
}

void VxRegistrationMediator::applyRegistration()
{
    // Nothing is written, rebuilt or announced when the edit equals the slice's transform.
    if (!stack_ || !slice_ || !(slice_->getTransform() != registration_)) return;
    slice_->setTransform(registration_);
    stack_->updateReconstruction();
    stack_->setModified(true);
    VxStackRegistrationEvent event(stack_);
    send(event);
}

void VxRegistrationMediator::cancel()
{
    if (window_) window_->close();
}

void VxRegistrationMediator::increaseScale()
{
    if (isBusy() || !canvas_) return;
    const int scale = canvas_->getScale();
    // Steps of 10 percent; at 100 or more nothing happens, and decreaseScale stops at 10 the same
    // way.
    if (scale >= 100) return;
    changeScale(scale + 10);
}

void VxRegistrationMediator::decreaseScale()
{
    if (isBusy() || !canvas_) return;
    const int scale = canvas_->getScale();
    if (scale <= 10) return;
    changeScale(scale - 10);
}

void VxRegistrationMediator::changeScale(int percent)
{
    {
        const WaitCursor cursor;
        const RegistrationBusyScope busy(busy_);
        // Rescaling can reload the canvas, hence the busy scope and the settle afterwards.
        canvas_->setScale(percent);
    }
    settleStackChange();
}

void VxRegistrationMediator::runAutomaticRegistration(const VxAutomaticRegistrationConfig& config)
{
    if (config.getAllSlices())
        registerAllSlices();
    else
        registerCurrentSlice();
}

void VxRegistrationMediator::registerCurrentSlice()
{
    if (isBusy()) return;
    registerSlice();
}

// Returns true when there is no stack or slice, so that case is not reported as a failure; relies
// on the current slice not being the first, since its predecessor is dereferenced as the
// reference.
bool VxRegistrationMediator::registerSlice()
{
    if (!stack_ || !slice_) return true;
    const WaitCursor cursor;
    StackSlice& slice = *slice_;
    // Tracks whose image is being read so the warning names the right slice and the right message.
    const StackSlice* reading = &slice;
    Registration registration;
    try {
        // Inside the try, so busy_ drops during unwinding before the warning dialog opens.
        const RegistrationBusyScope busy(busy_);
        const StackSlice& reference = *slice.getPreviousSlice();
        Image sourceImage;
        Image targetImage;
        slice.readImage(sourceImage);
        sourceImage.make8bits();
        reading = &reference;
        reference.readImage(targetImage);
        targetImage.make8bits();
        reading = &slice;
        PixelMatrix<double> source(sourceImage);
        PixelMatrix<double> target(targetImage);
        // The previous slice is the target and the current slice the source, both as 8-bit images
        // turned into double matrices.
        PrincipalAxesImageRegistration<double> fit;
        fit.setTargetImage(target);
        fit.setSourceImage(source);
        fit.run();
        registration = registrationFromPrincipalAxes(fit.getRotation(), fit.getTranslation(),
                                                     sourceImage.getRows(), sourceImage.getCols(),
                                                     targetImage.getRows(), targetImage.getCols());
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        warn(*reading,
             reading == &slice ? QStringLiteral("Slice \"%1\" cannot be registered.")
                               : QStringLiteral("The image of slice \"%1\" cannot be read."),
             error);
        return false;
    }
    // Runs after the busy scope ended; the result is shown and written into the slice immediately.
    showRegistration(registration);
    applyRegistration();
    return true;
}

void VxRegistrationMediator::registerAllSlices()
{
    if (isBusy() || !stack_) return;
    // Pending events run after each slice: the window may go, and this mediator with it.
    const QPointer<VxRegistrationWindow> window(window_);
    // A window that was null from the start must not count as a closed window below.
    const bool hasWindow = window_ != nullptr;
    const QPointer<VxRegistrationMediator> self(this);
    const int n = stack_->getNumSlices();
    notifyStarted("Running automatic registration...");
    // Raised by hand rather than by a scope: after the early return below the mediator may be
    // deleted, and a scope's destructor would write into freed memory.
    ++busy_;
    chooseSlice(*stack_->getNextSlice(stack_->getFirstSlice()));
    // With n slices there are n - 1 registrable ones; the loop also stops when the stack or the
    // slice goes away during processEvents.
    for (int i = 1; i < n && stack_ && slice_; ++i) {
        if (!registerSlice()) break;
        chooseSlice(*stack_->getNextSlice(slice_));
        // Progress counts the reference as done, so the last step reports n of n.
        notifyProgressed(static_cast<unsigned int>(i + 1), static_cast<unsigned int>(n));
        // Lets the window repaint and react, which may close it or change the stack.
        QCoreApplication::processEvents();
        if (!self || (hasWindow && !window)) return; // nothing of this object is left to touch
    }
    --busy_;
    notifyFinished(std::string());
}

void VxRegistrationMediator::sliceImageCalibrationEvent(VxSliceImageCalibrationEvent& event)
{
    if (!slice_ || !canvas_ || canvas_->isLoading()) return;
    // A calibration of either the foreground or its reference changes what the canvas shows.
    if (event.getSlice() == slice_ || event.getSlice() == slice_->getPreviousSlice()) {
        canvas_->reload();
        settleStackChange();
    }
}

void VxRegistrationMediator::sliceInsertionDeletionActionEvent(
    VxSliceInsertionDeletionAction& action)
{
    const StackSlice* changed = action.getSlice();
    // Actions on other stacks or without a slice are ignored.
    if (!stack_ || !changed || changed->getStack() != static_cast<Stack*>(stack_)) return;
    if (canvas_ && canvas_->isLoading()) {
        // The slices being read stay alive until their action goes; the change waits.
        if (!stackChangePending_) pendingIndex_ = action.getSliceIndex();
        stackChangePending_ = true;
        return;
    }
    followStackChange(action.getSliceIndex());
}

void VxRegistrationMediator::settleStackChange()
{
    if (stackChangePending_ && !(canvas_ && canvas_->isLoading())) followStackChange(pendingIndex_);
}

void VxRegistrationMediator::followStackChange(int index)
{
    // Cleared first so the settle reached through chooseSlice below does not replay the same
    // change.
    stackChangePending_ = false;
    if (!stack_) return;
    // A slice that left takes its pending registration with it.
    const bool left = slice_ && stack_->getSliceIndex(slice_) < 0;
    if (left) slice_ = nullptr;
    const int n = stack_->getNumSlices();
    if (n < 2) {
        // No slice pair is left to show.
        slice_ = nullptr;
        if (canvas_) canvas_->clear(true);
        return;
    }
    if (!slice_) {
        if (!left) return;
        if (canvas_) canvas_->clear(false);
        // Picks the slice now at the old position, clamped to registrable ones: index 0 gives 1,
        // index 7 with 5 slices gives 4.
        chooseSlice(*stack_->getSlice(std::clamp(index, 1, n - 1)));
        return;
    }
    // The slice's predecessor was removed, leaving it first.
    if (slice_->isFirst()) {
        // The reference cannot be registered: its successor takes over.
        chooseSlice(*stack_->getSlice(1));
        return;
    }
    if (canvas_ && canvas_->getBackgroundSlice() != slice_->getPreviousSlice()) {
        // Same slice, another reference below it.
        const WaitCursor cursor;
        StackSlice& slice = *slice_;
        {
            const RegistrationBusyScope busy(busy_);
            canvas_->clear(false);
            canvas_->setSlice(&slice);
        }
        if (panel_) panel_->setSlice(slice);
        // The canvas was cleared, so the unapplied edit is shown again rather than the stored
        // transform.
        showRegistration(registration_);
        // Another change may have arrived while the new background loaded.
        settleStackChange();
    }
}

} // namespace voxira
