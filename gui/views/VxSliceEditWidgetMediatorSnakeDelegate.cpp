/*
 * Fits an active contour to the slice image, seeded by the last item of the shown slice that has a
 * selection, and records every resulting item in one history step. activate finds that source
 * item, locks the environment, calls run, then deactivates and reports any failure. run takes the
 * settings from a dialog, opens a step, and hands off to runOnSlice or runOnSlices before closing
 * or aborting the step. runOnSlice drives snake_ through driver_, which reports back through
 * subjectProgressed, then wraps the fitted item in a creation action. currentItem_ holds the item
 * being built until an action takes it or it is discarded, and history_ is set only while run
 * lasts.
 */
#include "gui/views/VxSliceEditWidgetMediatorSnakeDelegate.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <exception>
#include <utility>

#include "core/analysis/SnakeSweep.h"
#include "core/foundation/Exception.h"
#include "core/imaging/Image.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/editing/VxItemCreationAction.h"
#include "gui/editing/VxSnakeConfig.h"
#include "gui/editing/VxSnakeConfigDialog.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxExceptionBox.h"
#include "gui/shell/VxPrompter.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/WaitCursor.h"
#include "gui/views/VxSliceEditWidgetCanvas.h"

namespace voxira {

namespace {

// Progress reports with done 5, 10, 15 and so on trigger the preview and event processing; done 0
// or 7 only forwards the count.
const int kPreviewPeriod = 5;
const char* const kSnakeTitle = "Snake";
const char* const kAborted = "The snake has aborted. Suggestions:\n"
                             "- change the original contour;\n"
                             "- change the snake parameters.";

} // namespace

VxSliceEditWidgetMediatorSnakeDelegate::VxSliceEditWidgetMediatorSnakeDelegate(
    VxSliceEditToolEnvironment* environment)
    : VxSliceEditWidgetMediatorDelegate(environment), config_(new VxSnakeConfig)
{
    // Registers the delegate with the driver so its progress reaches subjectProgressed; the
    // destructor detaches before config_ is freed.
    driver_.attach(this);
    setAcceptEvents(true);
}

VxSliceEditWidgetMediatorSnakeDelegate::~VxSliceEditWidgetMediatorSnakeDelegate()
{
    driver_.detach(this);
    delete config_;
}

void VxSliceEditWidgetMediatorSnakeDelegate::activate()
{
    VxSliceEditWidgetMediatorDelegate::activate();
    VxSliceEditToolEnvironment& environment = getEnvironment();
    StackSlice& slice = getSliceEditCanvas()->getSlice();
    sourceItem_ = nullptr;
    // Scans from the highest index down, so with several selected items the last listed one wins;
    // with none, sourceItem_ stays null and activate ends without a run.
    for (int i = slice.getNumItems() - 1; i >= 0 && !sourceItem_; --i)
        if (!slice.getItem(i)->getSelection().isEmpty()) sourceItem_ = slice.getItem(i);
    setModeText(QStringLiteral("SNAKE"));
    environment.requestLock(true);

    QString failure;
    // deactivate comes before the message box, so the lock is released and the mode text reset
    // before the modal prompt opens.
    if (sourceItem_) failure = run();
    deactivate();
    if (!failure.isEmpty())
        VxPrompter::critical(getCanvas(), QString::fromLatin1(kSnakeTitle), failure);
}

void VxSliceEditWidgetMediatorSnakeDelegate::deactivate()
{
    VxSliceEditWidgetMediatorDelegate::deactivate();
    setModeText(QStringLiteral("READY"));
    getEnvironment().requestLock(false);
    sourceItem_ = nullptr;
}

void VxSliceEditWidgetMediatorSnakeDelegate::cancel()
{
    // Only flags the driver; runOnSlice then finds isCanceled set and discards the partial item.
    if (isActive()) driver_.cancel();
}

void VxSliceEditWidgetMediatorSnakeDelegate::subjectProgressed(const std::string&) {}

void VxSliceEditWidgetMediatorSnakeDelegate::subjectProgressed(unsigned int done,
                                                               unsigned int total)
{
    ProgressProxy::subjectProgressed(done, total);
    if (done == 0 || done % kPreviewPeriod != 0) return;
    // A multi-slice run never makes the item the canvas's edited item, so there is no preview to
    // redraw.
    if (config_->isRunOnEverySlice()) {
        // The progress dialog's Cancel answers within a slice too.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    updateItem();
    getCanvas()->update();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool VxSliceEditWidgetMediatorSnakeDelegate::configure()
{
    // Starts from the model's stored settings when it has any, else from defaults; only an
    // accepted dialog result is completed and stored back on the model, where the next run on that
    // model picks it up.
    Model* model = sourceItem_->getModel();
    if (model->hasSnakeConfig()) {
        *config_ = VxSnakeConfig(*model->getSnakeConfig());
    } else {
        SnakeSweep::setDefaults(*config_);
    }
    VxSnakeConfigDialog dialog;
    dialog.setConfig(*config_);
    if (dialog.exec() != QDialog::Accepted) return false;
    *config_ = dialog.getConfig();
    SnakeSweep::completeConfig(*config_);
    model->setSnakeConfig(*config_);
    return true;
}

QString VxSliceEditWidgetMediatorSnakeDelegate::run()
{
    if (!configure()) return QString();
    // Only a VxStack yields an action history; any other stack ends the run with no failure text.
    auto* stack = dynamic_cast<VxStack*>(sourceItem_->getSlice()->getStack());
    if (!stack) return QString();
    history_ = stack->getActionHistory();

    // Every edit action but "Cancel" stays off while events are processed during the run.
    VxSliceEditToolEnvironment& environment = getEnvironment();
    // Resumed below after the step is closed or aborted; exceptions are caught inside, so this
    // also happens on failure.
    environment.suspendEditActions(true);
    // Clears a cancel from an earlier run, which isCanceled would otherwise still report.
    driver_.resetCanceled();
    QString failure;
    {
        WaitCursor cursor;
        notifyStarted("Running snake...");
        // Cleared just before closeStep, so an exception thrown by closeStep itself is not
        // followed by abortStep.
        bool stepOpen = false;
        try {
            history_->openStep();
            stepOpen = true;
            Curve<float> contour =
                SnakeSweep::startContour(sourceItem_->getVertices(), config_->getScale());
            if (config_->isRunOnEverySlice())
                runOnSlices(contour);
            else
                runOnSlice(*sourceItem_->getSlice(), contour);
            stepOpen = false;
            history_->closeStep();
        } catch (...) {
            failure = VxExceptionBox::report(std::current_exception());
            // Drops any item still being built, so the canvas stops showing it.
            discardCurrentItem();
            if (stepOpen) {
                try {
                    // A failure of abortStep is added to the report on its own line.
                    history_->abortStep();
                } catch (...) {
                    failure += QLatin1Char('\n') + VxExceptionBox::report(std::current_exception());
                }
            }
        }
        // Runs on success and failure alike, pairing notifyStarted.
        notifyFinished("");
    }
    environment.suspendEditActions(false);
    history_ = nullptr;
    return failure;
}

void VxSliceEditWidgetMediatorSnakeDelegate::loadImage(StackSlice& slice)
{
    Image image;
    slice.readImage(image);
    // The image read above is moved into the reduction and not used afterwards.
    SnakeSweep::snakeImage(std::move(image), config_->getScale(), image_);
}

void VxSliceEditWidgetMediatorSnakeDelegate::runOnSlice(StackSlice& slice, Curve<float>& contour)
{
    VxSliceEditWidgetCanvas* canvas = getSliceEditCanvas();
    // A fresh item for each slice, owned here until a creation action takes it or
    // discardCurrentItem drops it.
    currentItem_ = std::make_unique<ModelItem>();
    currentItem_->setModel(sourceItem_->getModel());
    currentItem_->setSlice(&slice);
    const bool allSlices = config_->isRunOnEverySlice();
    if (allSlices)
        notifyProgressed("Running snake on slice " + slice.getName() + "...");
    else
        canvas->setEditedItem(currentItem_.get());

    loadImage(slice);
    SnakeSweep::prepare(snake_, image_, *config_, contour);

    try {
        // An Exception counts as an abort of this slice only: a single-slice run shows hints, a
        // multi-slice run stays silent, and contour keeps its input. Any other exception reaches
        // run and aborts the step.
        driver_.run(snake_, SnakeSweep::maxIterations);
    } catch (const Exception&) {
        if (!allSlices)
            VxPrompter::critical(canvas, QString::fromLatin1(kSnakeTitle),
                                 QString::fromLatin1(kAborted));
        discardCurrentItem();
        return;
    }
    if (driver_.isCanceled()) {
        discardCurrentItem();
        return;
    }
    // The fitted curve is written back through contour, so the caller sees the result; a failed or
    // canceled slice leaves contour unchanged.
    contour = snake_.getCurve();
    contour.detach();
    updateItem();
    // The item goes to the action, which is applied before the history takes its raw pointer. The
    // unique_ptr lets go only after push returns, so the action is still freed here if push
    // throws.
    auto action = std::make_unique<VxItemCreationAction>(currentItem_.release());
    action->apply();
    history_->push(action.get(), false);
    action.release();
    canvas->setEditedItem(nullptr);
    canvas->update();
}

void VxSliceEditWidgetMediatorSnakeDelegate::runOnSlices(const Curve<float>& contour)
{
    bool ok = false;
    // The count defaults to 10 within 0..100 and goes to setRange; canceling the prompt adds no
    // items, and run then closes an empty step.
    const int b = VxPrompter::getInt(nullptr, QStringLiteral("nSlices"), QStringLiteral("nSlices"),
                                     10, 0, 100, 1, &ok);
    if (!ok) return;
    StackSlice* sourceSlice = sourceItem_->getSlice();
    Stack* stack = sourceSlice->getStack();
    SnakeSweep sweep;
    sweep.setSlices(stack->getSliceIndex(sourceSlice), stack->getNumSlices());
    sweep.setRange(b);
    sweep.setPropagation(config_->isUsePropagation());
    const std::size_t total = sweep.getOrder().size();

    // Cancel stays within reach for the whole run: events are processed between slices.
    QProgressDialog progress(QStringLiteral("Running snake..."), QStringLiteral("Cancel"), 0,
                             static_cast<int>(total), getCanvas());
    progress.setWindowTitle(QString::fromLatin1(kSnakeTitle));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    // The dialog's Cancel flags the driver too, so the slice being fitted ends as canceled.
    QObject::connect(&progress, &QProgressDialog::canceled, [this] { driver_.cancel(); });
    progress.show();

    sweep.run(contour, [&](std::size_t k, int index, Curve<float>& working) {
        StackSlice* slice = stack->getSlice(index);
        progress.setValue(static_cast<int>(k));
        progress.setLabelText(QStringLiteral("Running snake on slice ") +
                              QString::fromStdString(slice->getName()) + QStringLiteral("..."));
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Once a cancel is seen the slice is skipped and false goes back to the sweep.
        if (driver_.isCanceled() || progress.wasCanceled()) return false;
        runOnSlice(*slice, working);
        return true;
    });
}

void VxSliceEditWidgetMediatorSnakeDelegate::updateItem()
{
    if (!currentItem_) return;
    // Recomputes the vertices from the snake's current curve at the configured scale, so a preview
    // shows the fit in progress.
    currentItem_->setVertices(SnakeSweep::itemVertices(snake_.getCurve(), config_->getScale()));
}

void VxSliceEditWidgetMediatorSnakeDelegate::discardCurrentItem()
{
    VxSliceEditWidgetCanvas* canvas = getSliceEditCanvas();
    // Clears the canvas's edited item only when it is this delegate's item, leaving any other
    // edited item alone.
    if (canvas->getEditedItem() == currentItem_.get()) canvas->setEditedItem(nullptr);
    currentItem_.reset();
    canvas->update();
}

} // namespace voxira
