#include "gui/views/VxSliceEditWidgetMediatorSnakeDelegate.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "core/foundation/Exception.h"
#include "core/imaging/Image.h"
#include "core/imaging/ResizeXForm.h"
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

const int kMaxIterations = 5000;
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
    for (int i = slice.getNumItems() - 1; i >= 0 && !sourceItem_; --i)
        if (!slice.getItem(i)->getSelection().isEmpty()) sourceItem_ = slice.getItem(i);
    setModeText(QStringLiteral("SNAKE"));
    environment.requestLock(true);

    QString failure;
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
    if (isActive()) driver_.cancel();
}

void VxSliceEditWidgetMediatorSnakeDelegate::subjectProgressed(const std::string&) {}

void VxSliceEditWidgetMediatorSnakeDelegate::subjectProgressed(unsigned int done,
                                                               unsigned int total)
{
    ProgressProxy::subjectProgressed(done, total);
    if (done == 0 || done % kPreviewPeriod != 0) return;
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
    Model* model = sourceItem_->getModel();
    if (model->hasSnakeConfig()) {
        *config_ = VxSnakeConfig(*model->getSnakeConfig());
    } else {
        config_->setAlpha(1.0f);
        config_->setThreshold(7.0f);
        config_->setRegMax(2.5f);
        config_->setScale(1);
    }
    VxSnakeConfigDialog dialog;
    dialog.setConfig(*config_);
    if (dialog.exec() != QDialog::Accepted) return false;
    *config_ = dialog.getConfig();
    config_->setSearchRange(50);
    config_->setRegMin(config_->getRegMax() * 0.5f);
    model->setSnakeConfig(*config_);
    return true;
}

QString VxSliceEditWidgetMediatorSnakeDelegate::run()
{
    if (!configure()) return QString();
    auto* stack = dynamic_cast<VxStack*>(sourceItem_->getSlice()->getStack());
    if (!stack) return QString();
    history_ = stack->getActionHistory();

    // Every edit action but "Cancel" stays off while events are processed during the run.
    VxSliceEditToolEnvironment& environment = getEnvironment();
    environment.suspendEditActions(true);
    driver_.resetCanceled();
    QString failure;
    {
        WaitCursor cursor;
        notifyStarted("Running snake...");
        bool stepOpen = false;
        try {
            history_->openStep();
            stepOpen = true;
            const int scale = config_->getScale();
            const Vertices<int>& source = sourceItem_->getVertices();
            const int n = source.size();
            Curve<float> contour(2, n, std::max(n, 1), 100, false);
            for (int i = 0; i < n; ++i) {
                contour.vertex(i)[0] = static_cast<float>(source.vertex(i)[0]) / scale;
                contour.vertex(i)[1] = static_cast<float>(source.vertex(i)[1]) / scale;
            }
            if (config_->isRunOnEverySlice())
                runOnSlices(contour);
            else
                runOnSlice(*sourceItem_->getSlice(), contour);
            stepOpen = false;
            history_->closeStep();
        } catch (...) {
            failure = VxExceptionBox::report(std::current_exception());
            discardCurrentItem();
            if (stepOpen) {
                try {
                    history_->abortStep();
                } catch (...) {
                    failure += QLatin1Char('\n') + VxExceptionBox::report(std::current_exception());
                }
            }
        }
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
    const int scale = config_->getScale();
    if (scale > 1) {
        ResizeXForm resize(ResizeXForm::Nearest);
        resize.setKeepAspectRatio(false);
        resize.setSize(std::max(1, image.getCols() / scale), std::max(1, image.getRows() / scale));
        resize.apply(image);
    }
    int channel = 0;
    if (image.isGrey() || image.isRed()) {
        channel = 0;
    } else if (image.isGreen()) {
        channel = 1;
    } else if (image.isBlue()) {
        channel = 2;
    } else {
        image.make8bits();
        channel = 0;
    }
    image_.setImage(image, channel);
}

void VxSliceEditWidgetMediatorSnakeDelegate::runOnSlice(StackSlice& slice, Curve<float>& contour)
{
    VxSliceEditWidgetCanvas* canvas = getSliceEditCanvas();
    currentItem_ = std::make_unique<ModelItem>();
    currentItem_->setModel(sourceItem_->getModel());
    currentItem_->setSlice(&slice);
    const bool allSlices = config_->isRunOnEverySlice();
    if (allSlices)
        notifyProgressed("Running snake on slice " + slice.getName() + "...");
    else
        canvas->setEditedItem(currentItem_.get());

    loadImage(slice);
    snake_.setImage(&image_);
    snake_.setConfig(*config_, true);
    snake_.setCurve(contour);
    snake_.init();

    try {
        driver_.run(snake_, kMaxIterations);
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
    contour = snake_.getCurve();
    contour.detach();
    updateItem();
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
    const int b = VxPrompter::getInt(nullptr, QStringLiteral("nSlices"), QStringLiteral("nSlices"),
                                     10, 0, 100, 1, &ok);
    if (!ok) return;
    StackSlice* sourceSlice = sourceItem_->getSlice();
    Stack* stack = sourceSlice->getStack();
    const int a = stack->getSliceIndex(sourceSlice);
    const int count = stack->getNumSlices();
    int start = 0;
    int end = count - 1;
    if (b > 0) {
        start = std::max(0, a - b);
        end = std::min(count - 1, a + b);
    }
    std::vector<int> order;
    for (int i = a; i >= start; --i)
        order.push_back(i);
    const std::size_t downward = order.size();
    for (int i = a + 1; i <= end; ++i)
        order.push_back(i);

    // Cancel stays within reach for the whole run: events are processed between slices.
    QProgressDialog progress(QStringLiteral("Running snake..."), QStringLiteral("Cancel"), 0,
                             static_cast<int>(order.size()), getCanvas());
    progress.setWindowTitle(QString::fromLatin1(kSnakeTitle));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    QObject::connect(&progress, &QProgressDialog::canceled, [this] { driver_.cancel(); });
    progress.show();

    Curve<float> working(contour);
    for (std::size_t k = 0; k < order.size(); ++k) {
        progress.setValue(static_cast<int>(k));
        progress.setLabelText(QStringLiteral("Running snake on slice ") +
                              QString::fromStdString(stack->getSlice(order[k])->getName()) +
                              QStringLiteral("..."));
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (driver_.isCanceled() || progress.wasCanceled()) break;
        working.detach();
        runOnSlice(*stack->getSlice(order[k]), working);
        if (!config_->isUsePropagation() || k + 1 == downward) working = contour;
    }
}

void VxSliceEditWidgetMediatorSnakeDelegate::updateItem()
{
    if (!currentItem_) return;
    const Curve<float>& curve = snake_.getCurve();
    const int n = curve.size();
    const float scale = static_cast<float>(config_->getScale());
    Vertices<int> vertices(2, n, std::max(n, 1), 100);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 2; ++c)
            vertices.vertex(i)[c] = static_cast<int>(std::floor(scale * curve.vertex(i)[c] + 0.5f));
    currentItem_->setVertices(vertices);
}

void VxSliceEditWidgetMediatorSnakeDelegate::discardCurrentItem()
{
    VxSliceEditWidgetCanvas* canvas = getSliceEditCanvas();
    if (canvas->getEditedItem() == currentItem_.get()) canvas->setEditedItem(nullptr);
    currentItem_.reset();
    canvas->update();
}

} // namespace voxira
