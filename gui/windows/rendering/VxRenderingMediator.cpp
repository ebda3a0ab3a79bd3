/*
 * Keeps the 3-D rendering view in step with one stack. For each model of the stack the mediator
 * owns one VxRenderingPainterGL, held in painters_ and registered with the canvas. Stack-wide
 * events rebuild all painters through reloadModels, while model and item events find the model's
 * painter through painterOf and change it in place. Inside an event batch some rebuilds are only
 * marked in pendingRebuild_ and done once at eventBatchEnd. Painter failures are caught by
 * guarded, and the export action writes the stack's models as ASCII STL.
 */
#include "gui/windows/rendering/VxRenderingMediator.h"

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QSettings>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "core/foundation/Exception.h"
#include "core/foundation/Parallel.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/VertexStack.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackExporter.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/StatusNote.h"
#include "gui/shell/VxEvents.h"
#include "gui/shell/VxPrompter.h"
#include "gui/shell/VxSliceInsertionDeletionAction.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackServer.h"
#include "gui/windows/rendering/VxRenderingModelPainter.h"
#include "gui/windows/rendering/VxRenderingPainterGL.h"
#include "gui/windows/rendering/VxRenderingToolbar.h"
#include "gui/windows/viewer/ViewerCanvasGL.h"

namespace voxira {

VxRenderingMediator::VxRenderingMediator(QWidget* window) : ViewerMediator(nullptr), window_(window)
{
    // One export action is made here and shared by every menu that fillMenu fills.
    exportAction_ = new QAction(QStringLiteral("Export to STL..."), this);
    connect(exportAction_, &QAction::triggered, this, &VxRenderingMediator::export2AsciiSTL);
}

VxRenderingMediator::~VxRenderingMediator()
{
    // The mediator owns the painters; removePainters clears the canvas before deleting them.
    removePainters();
}

void VxRenderingMediator::initialize()
{
    ViewerMediator::initialize();
    // The base connections are made first; without a tool bar there is nothing more to connect.
    if (toolbar_ == nullptr) return;
    connect(toolbar_, &VxRenderingToolbar::homeClicked, this, &ViewerMediator::resetPose);
    connect(toolbar_, &VxRenderingToolbar::snapshotClicked, this, &ViewerMediator::snapshot);
    connect(toolbar_, &VxRenderingToolbar::randClicked, this, &ViewerMediator::toggleRandomMotion);
    connect(toolbar_, &VxRenderingToolbar::videoStartClicked, this, &ViewerMediator::videoStart);
    connect(toolbar_, &VxRenderingToolbar::previousStackClicked, this,
            &VxRenderingMediator::setPreviousStack);
    connect(toolbar_, &VxRenderingToolbar::nextStackClicked, this,
            &VxRenderingMediator::setNextStack);
}

void VxRenderingMediator::fillMenu(QMenu* menu)
{
    menu->addAction(QStringLiteral("Snapshot"), this, &ViewerMediator::snapshot);
    menu->addAction(exportAction_);
    QAction* close = menu->addAction(QStringLiteral("Close"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    // Close is wired only when a window was given; without one the menu item does nothing.
    if (window_ != nullptr) connect(close, &QAction::triggered, window_, &QWidget::close);
}

void VxRenderingMediator::guarded(VxRenderingPainterGL* painter,
                                  const std::function<void()>& change)
{
    // Only this program's Exception is caught: the painter is emptied, a warning names the model,
    // and the painter stays in painters_. Any other exception propagates to the caller.
    try {
        change();
    } catch (const Exception& e) {
        painter->clear();
        qWarning().noquote() << "The 3-D view cannot draw model"
                             << QString::fromStdString(painter->getModel()->getName()) << ":"
                             << QString::fromStdString(e.getWhat());
    }
}

VxRenderingPainterGL* VxRenderingMediator::addModelPainter(Model* model)
{
    auto* painter = new VxRenderingPainterGL;
    // The painter is listed before setModel, so a model that fails still has an empty painter that
    // later events find. The caller adds it to the canvas.
    painters_.push_back(painter);
    guarded(painter, [painter, model] { painter->setModel(model); });
    return painter;
}

void VxRenderingMediator::addModelPainters()
{
    if (stack_ == nullptr) return;
    const auto models = static_cast<std::size_t>(stack_->getNumModels());
    // The models' meshes are made on the program's threads, their painters here in model
    // order. A model whose shapes failed is built again in its turn, which reports it.
    std::vector<VxRenderingModelPainter::Shapes> shapes(models);
    // made holds char rather than bool because std::vector<bool> packs bits, and writes from
    // several threads to neighbouring elements would then race.
    std::vector<char> made(models, 0);
    // Shapes are precomputed in parallel only when the reconstruction covers all slices; otherwise
    // every painter builds its own in the loop below.
    if (stack_->getReconstruction().coversAllSlices())
        Parallel::forEach(models, [&](std::size_t i) {
            // A failure just leaves made[i] at 0, and the loop below retries that model through
            // guarded, which reports it. For example, with 3 models where model 1 throws, made is
            // {1, 0, 1}.
            try {
                made[i] = VxRenderingPainterGL::makeModelShapes(
                    *stack_->getModel(static_cast<int>(i)), shapes[i]);
            } catch (const Exception&) {
            }
        });
    for (std::size_t i = 0; i < models; ++i) {
        Model* model = stack_->getModel(static_cast<int>(i));
        auto* painter = new VxRenderingPainterGL;
        painters_.push_back(painter);
        // The lambda captures by reference, and guarded runs it before returning while i and
        // shapes are alive; the precomputed shapes are moved into the painter.
        if (made[i])
            guarded(painter, [&] { painter->setModel(model, std::move(shapes[i])); });
        else
            guarded(painter, [painter, model] { painter->setModel(model); });
        if (getCanvas() != nullptr) getCanvas()->addPainter(painter);
    }
}

VxRenderingPainterGL* VxRenderingMediator::painterOf(const Model* model) const
{
    // Linear search that returns the first painter of the model, or null.
    for (VxRenderingPainterGL* p : painters_)
        if (p->getModel() == model) return p;
    return nullptr;
}

void VxRenderingMediator::removePainters()
{
    // The canvas drops its pointers before the painters are deleted.
    if (getCanvas() != nullptr) getCanvas()->clearPainters();
    for (VxRenderingPainterGL* p : painters_)
        delete p;
    painters_.clear();
}

void VxRenderingMediator::repaint()
{
    if (getCanvas() != nullptr) getCanvas()->update();
}

void VxRenderingMediator::refit()
{
    if (getCanvas() == nullptr) return;
    getCanvas()->refit();
    getCanvas()->update();
}

void VxRenderingMediator::reloadModels()
{
    // Full rebuild: every painter is dropped and remade from the stack's current models, then the
    // view is refitted.
    removePainters();
    addModelPainters();
    refit();
}

void VxRenderingMediator::setStack(VxStack* stack)
{
    // Painters are rebuilt only when the stack changes, while the title and the refit happen on
    // every call, so the same stack again just refits. A null stack leaves no painters and keeps
    // the old title.
    if (stack != stack_) {
        removePainters();
        stack_ = stack;
        addModelPainters();
    }
    if (window_ != nullptr && stack_ != nullptr)
        window_->setWindowTitle(QString::fromStdString(stack_->getName()));
    refit();
}

void VxRenderingMediator::showStack(VxStack* stack)
{
    if (stack == nullptr) return;
    try {
        // Slice placement is updated before showing. If it fails, the stack is still shown, and
        // models that cannot be drawn end up with empty painters.
        stack->updateReconstruction();
    } catch (const Exception& e) {
        qWarning().noquote() << "The 3-D view cannot place the slices:"
                             << QString::fromStdString(e.getWhat());
    }
    setStack(stack);
}

void VxRenderingMediator::setNextStack()
{
    // The server picks the neighbour of the current stack, and showStack ignores a null answer.
    if (stack_ != nullptr) showStack(VxStackServer::instance().getNextStack(stack_));
}

void VxRenderingMediator::setPreviousStack()
{
    if (stack_ != nullptr) showStack(VxStackServer::instance().getPreviousStack(stack_));
}

void VxRenderingMediator::stackCloseEvent(VxStackCloseEvent& event)
{
    if (stack_ == nullptr || event.getStack() != stack_) return;
    // Painters and the stack pointer are cleared before the window closes.
    removePainters();
    stack_ = nullptr;
    if (window_ != nullptr) window_->close();
}

void VxRenderingMediator::stackRegistrationEvent(VxStackRegistrationEvent& event)
{
    // Registration, slice spacing and slice insertion or deletion on this stack rebuild at once,
    // without checking the batch state.
    if (stack_ != nullptr && event.getStack() == stack_) reloadModels();
}

void VxRenderingMediator::stackSliceSpacingEvent(VxStackSliceSpacingEvent& event)
{
    if (stack_ != nullptr && event.getStack() == stack_) reloadModels();
}

void VxRenderingMediator::stackImageCalibrationEvent(VxStackImageCalibrationEvent& event)
{
    if (stack_ == nullptr || event.getStack() != stack_) return;
    // Inside a batch the rebuild waits for eventBatchEnd.
    if (isEventBatchEnabled())
        pendingRebuild_ = true;
    else
        reloadModels();
}

void VxRenderingMediator::sliceInsertionDeletionActionEvent(VxSliceInsertionDeletionAction& action)
{
    const StackSlice* slice = action.getSlice();
    if (stack_ != nullptr && slice != nullptr && slice->getStack() == stack_) reloadModels();
}

void VxRenderingMediator::modelCreateEvent(VxModelCreateEvent& event)
{
    // Models of other stacks are ignored, since getModelIndex is negative for them.
    if (stack_ == nullptr || stack_->getModelIndex(&event.getModel()) < 0) return;
    if (isEventBatchEnabled()) {
        pendingRebuild_ = true;
        return;
    }
    VxRenderingPainterGL* p = addModelPainter(&event.getModel());
    if (getCanvas() != nullptr) getCanvas()->addPainter(p);
    refit();
}

void VxRenderingMediator::modelDeleteEvent(VxModelDeleteEvent& event)
{
    VxRenderingPainterGL* p = painterOf(&event.getModel());
    if (p == nullptr) return;
    // The model goes right after the event, so its painter goes now; inside a batch only
    // the refit waits.
    if (getCanvas() != nullptr) getCanvas()->removePainter(p);
    // p came from painterOf, so find locates it and erase never gets end().
    painters_.erase(std::find(painters_.begin(), painters_.end(), p));
    delete p;
    if (isEventBatchEnabled())
        pendingRebuild_ = true;
    else
        refit();
}

void VxRenderingMediator::modelPropertiesEvent(VxModelPropertiesEvent& event)
{
    VxRenderingPainterGL* p = painterOf(&event.getModel());
    if (p == nullptr) return;
    // The painter updates in place and the view is repainted without a refit.
    guarded(p, [p] { p->update(); });
    repaint();
}

void VxRenderingMediator::modelItemCreateEvent(VxModelItemCreateEvent& event)
{
    ModelItem* item = event.getModelItem();
    VxRenderingPainterGL* p = painterOf(item->getModel());
    if (p == nullptr) return;
    // Each item event touches only the painter of the item's model and refits, batch or not. An
    // item whose model has no painter is ignored.
    guarded(p, [p, item] { p->addItem(item); });
    refit();
}

void VxRenderingMediator::modelItemDeleteEvent(VxModelItemDeleteEvent& event)
{
    ModelItem* item = event.getModelItem();
    VxRenderingPainterGL* p = painterOf(item->getModel());
    if (p == nullptr) return;
    guarded(p, [p, item] { p->removeItem(item); });
    refit();
}

void VxRenderingMediator::modelItemVertexEvent(VxModelItemVertexEvent& event)
{
    ModelItem* item = event.getModelItem();
    VxRenderingPainterGL* p = painterOf(item->getModel());
    if (p == nullptr) return;
    guarded(p, [p, item] { p->updateItem(item); });
    refit();
}

void VxRenderingMediator::modelItemAttributeEvent(VxModelItemAttributeEvent& event)
{
    ModelItem* item = event.getModelItem();
    VxRenderingPainterGL* p = painterOf(item->getModel());
    if (p == nullptr) return;
    guarded(p, [p, item] { p->updateItemAttributes(item); });
    refit();
}

void VxRenderingMediator::modelItemConvertEvent(VxModelItemConvertEvent& event)
{
    ModelItem* item = event.getModelItem();
    bool matched = false;
    for (VxRenderingPainterGL* p : painters_) {
        // Painters whose model is unset are skipped, so a null old or new model matches none of
        // them.
        if (p->getModel() == nullptr) continue;
        if (p->getModel() == event.getOldModel()) {
            guarded(p, [p, item] { p->removeItem(item); });
            matched = true;
        } else if (p->getModel() == event.getNewModel()) {
            guarded(p, [p, item] { p->addItem(item); });
            matched = true;
        }
    }
    if (matched) refit();
}

void VxRenderingMediator::eventBatchEnd()
{
    if (!pendingRebuild_) return;
    // The flag is cleared before the rebuild, and one rebuild serves every event deferred in the
    // batch.
    pendingRebuild_ = false;
    reloadModels();
}

void VxRenderingMediator::export2AsciiSTL()
{
    if (stack_ == nullptr) return;
    QSettings settings;
    // The prompt starts in the last export directory. The chosen one is stored as an absolute path
    // before the export runs, so it is kept even when the export fails.
    const QString start = settings.value(QStringLiteral("exportDirectory")).toString();
    VxPromptRequest request;
    request.kind = VxPromptRequest::Kind::File;
    request.title = QStringLiteral("Select export directory");
    request.directory = start;
    request.filter = QStringLiteral("STL format (*.stl)");
    request.fileMode = QFileDialog::Directory;
    const VxPromptAnswer answer = VxPrompter::ask(request);
    if (!answer.accepted) return;
    const QString directory = QDir(answer.directory).absolutePath();
    settings.setValue(QStringLiteral("exportDirectory"), directory);

    int written = 0;
    try {
        // The directory is passed in the local 8-bit file name encoding; written is the count of
        // models the exporter returns.
        StackExporter exporter;
        written =
            exporter.export2AsciiSTL(*stack_, QFile::encodeName(directory).toStdString(), false);
    } catch (const FileWriteError& e) {
        // A file that exists is refused by name; any other failure says why.
        const std::string& what = e.getWhat();
        // An existing file is recognised by its message: exactly "File already exists", or any
        // text ending in the 12 characters " file exists", for example "Target file exists".
        const bool exists =
            what == "File already exists" ||
            (what.size() >= 12 && what.compare(what.size() - 12, 12, " file exists") == 0);
        const QString reason = exists ? QStringLiteral("file already exists.")
                                      : QString::fromStdString(what) + QStringLiteral(".");
        VxPrompter::warning(window_, QStringLiteral("STL export: write error"),
                            QFile::decodeName(e.getFileName().c_str()) + QStringLiteral(":\n\n") +
                                reason + QStringLiteral("\n\nExport to STL interrupted."));
        return;
    } catch (const Exception& e) {
        // Other program errors show where and what went wrong, and standard exceptions show their
        // text; every failure returns before the status note.
        VxPrompter::critical(window_, QStringLiteral("STL export"),
                             QString::fromStdString(e.getWhere() + "\n" + e.getWhat()));
        return;
    } catch (const std::exception& e) {
        VxPrompter::critical(window_, QStringLiteral("STL export"), QString::fromUtf8(e.what()));
        return;
    }

    showStatusNote(window_,
                   QStringLiteral("Exported ") +
                       countOf(written, QStringLiteral("model"), QStringLiteral("models")) +
                       QStringLiteral(" to ") + directory);

    QStringList notes;
    // Point models that hold items cannot be written, since STL carries only surfaces.
    if (stack_->hasNonEmptyModelWithPrimitive(Primitive::Polypoint))
        notes << QStringLiteral(
            "STL supports only surface objects\n Point models could not be saved");
    QStringList flat;
    for (int i = 0; i < stack_->getNumModels(); ++i) {
        const Model* m = stack_->getModel(i);
        // Only polygon and polyline models are checked. One with more than one item whose contours
        // lack distinct depths, as hasDistinctDepths reports, is listed as not exported.
        const int primitive = m->getProperties().getPrimitive();
        if (primitive != Primitive::Polygon && primitive != Primitive::Polyline) continue;
        // The reconstruction's shape is owned here by unique_ptr; a shape that is not a CurveStack
        // fails the cast and is skipped.
        std::unique_ptr<VertexStack<float>> shape(stack_->getReconstruction().getShape(*m));
        auto* curves = dynamic_cast<CurveStack<float>*>(shape.get());
        if (curves != nullptr && m->getNumItems() > 1 &&
            !VxRenderingModelPainter::hasDistinctDepths(*curves))
            flat << QString::fromStdString(m->getName());
    }
    if (!flat.isEmpty())
        notes << QStringLiteral("Not exported, contours at equal depths: ") +
                     flat.join(QStringLiteral(", "));
    // All notes go into one warning, one per line.
    if (!notes.isEmpty())
        VxPrompter::warning(window_, QStringLiteral("STL export"),
                            notes.join(QStringLiteral("\n")));
}

} // namespace voxira
