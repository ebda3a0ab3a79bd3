/*
 * Drives a fusion window through three states: Idle, Running while a VxFusion worker computes in
 * its own QThread, and Results once its shapes are shown. newFusion asks for a configuration, lets
 * the worker take the stacks' shapes in the GUI thread, then moves it to the thread and starts it.
 * Completion and failure arrive as queued signals tagged with a run number, so late signals from a
 * stopped run do nothing. On completion each non-empty shape gets an owned painter, a table row
 * and a canvas entry, and the table selection drives the attribute editor. clearFusion and the
 * destructor stop the worker and delete the painters.
 */
#include "gui/windows/fusion/VxFusionWindowMediator.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QTableWidgetItem>
#include <QThread>
#include <QWidget>

#include <exception>

#include "core/geometry/Curve.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/TriMesh.h"
#include "core/geometry/VertexStack.h"
#include "core/geometry/Vertices.h"
#include "core/gl/CurvePainterGL.h"
#include "core/gl/CurveStackPainterGL.h"
#include "core/gl/QuadMeshPainterGL.h"
#include "core/gl/ShapePainterAttributesGL.h"
#include "core/gl/TriMeshPainterGL.h"
#include "core/gl/VertexStackPainterGL.h"
#include "core/gl/VerticesPainterGL.h"
#include "core/imaging/Colormap.h"
#include "core/stack/ModelItemProperties.h"
#include "gui/shell/VxExceptionBox.h"
#include "gui/shell/VxPrompter.h"
#include "gui/shell/VxStatusBar.h"
#include "gui/shell/WaitCursor.h"
#include "gui/windows/density/VxDensityMappingWidget.h"
#include "gui/windows/fusion/VxFusion.h"
#include "gui/windows/fusion/VxFusionConfigDialog.h"
#include "gui/windows/fusion/VxFusionSummaryDialog.h"
#include "gui/windows/fusion/VxFusionWindow.h"
#include "gui/windows/viewer/ShapeViewerAttributesEditor.h"
#include "gui/windows/viewer/ViewerCanvasGL.h"
#include "gui/windows/viewer/ViewerPosePanel.h"
#include "gui/windows/viewer/VxFusionShapeViewerPainterGL.h"
#include "gui/windows/viewer/VxFusionWindowShapeTable.h"

namespace voxira {

namespace {

// Runs started by all fusion windows; only the GUI thread counts.
int fusionRunCounter = 0;

const QString idleTitle = QStringLiteral("Voxira - Fusion");

// A new painter of the shape's type, drawing the shape.
ShapePainterGL<float>* newShapePainter(Shape<float>* shape)
{
    // Any shape that matches none of the casts falls through to a vertex-stack painter, and the
    // first matching cast wins.
    ShapePainterGL<float>* painter = nullptr;
    if (dynamic_cast<Curve<float>*>(shape))
        painter = new CurvePainterGL<float>;
    else if (dynamic_cast<TriMesh<float>*>(shape))
        painter = new TriMeshPainterGL<float>;
    else if (dynamic_cast<Vertices<float>*>(shape))
        painter = new VerticesPainterGL<float>;
    else if (dynamic_cast<QuadMesh<float>*>(shape))
        painter = new QuadMeshPainterGL<float>;
    else if (dynamic_cast<CurveStack<float>*>(shape))
        painter = new CurveStackPainterGL<float>;
    else
        painter = new VertexStackPainterGL<float>;
    painter->setShape(shape);
    return painter;
}

VxFusionShapeViewerPainterGL* painterOf(const QTableWidgetItem* item)
{
    // Callers pass column-0 items only; the painter pointer is read back from Qt::UserRole, which
    // relies on the metatype registered in the constructor.
    return item->data(Qt::UserRole).value<VxFusionShapeViewerPainterGL*>();
}

// Colours of different lengths count as different, so a 3-component colour never equals a
// 4-component one.
bool colorsDiffer(const Vector<int>& a, const Vector<int>& b)
{
    if (a.getSize() != b.getSize()) return true;
    for (int i = 0; i < a.getSize(); ++i)
        if (a[i] != b[i]) return true;
    return false;
}

// The report holds names from stack files: never read as rich text.
void showFailure(QWidget* window, const QString& report)
{
    VxPrompter::message(QMessageBox::Critical, window, QStringLiteral("Normalization failed"),
                        report, QMessageBox::Ok, QMessageBox::NoButton, true);
}

} // namespace

VxFusionWindowMediator::VxFusionWindowMediator(QWidget* window)
    : ViewerMediator(window), window(window),
      normalizationAction(new QAction(QStringLiteral("Normalization..."), this)),
      summaryAction(new QAction(QStringLiteral("Summary"), this)),
      newWindowAction(new QAction(QStringLiteral("New window"), this)),
      closeWindowAction(new QAction(QStringLiteral("Close window"), this)),
      exportAction(new QAction(QStringLiteral("Export results..."), this))
{
    registerFusionShapeViewerPainterPointer();
    closeWindowAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(normalizationAction, &QAction::triggered, this, &VxFusionWindowMediator::newFusion);
    connect(summaryAction, &QAction::triggered, this, &VxFusionWindowMediator::fusionSummary);
    connect(closeWindowAction, &QAction::triggered, window, &QWidget::close);
    connect(newWindowAction, &QAction::triggered, this, &VxFusionWindowMediator::newWindow);
    connect(exportAction, &QAction::triggered, this,
            qOverload<>(&VxFusionWindowMediator::exportResults));
}

// stopFusion comes first so the worker thread is no longer running, and the density widget is
// emptied before deletePainters so it keeps no pointers to deleted painters.
VxFusionWindowMediator::~VxFusionWindowMediator()
{
    stopFusion();
    if (densityMappingWidget) densityMappingWidget->setShapePainters({});
    deletePainters();
}

void VxFusionWindowMediator::setAttributesEditor(ShapeViewerAttributesEditor* editor)
{
    attributesEditor = editor;
    connect(editor, &ShapeViewerAttributesEditor::attributesChanged, this,
            &VxFusionWindowMediator::processAttributesChange);
}

void VxFusionWindowMediator::setShapeTable(VxFusionWindowShapeTable* table)
{
    shapeTable = table;
    connect(table, &QTableWidget::itemSelectionChanged, this,
            &VxFusionWindowMediator::processSelectionChange);
}

void VxFusionWindowMediator::setDensityMappingWidget(VxDensityMappingWidget* widget)
{
    densityMappingWidget = widget;
    // The widget is attached to the same progress proxy that newFusion later connects each
    // worker's progress signals to.
    widget->attach(&progressProxy);
}

void VxFusionWindowMediator::setStatusBar(VxStatusBar* bar)
{
    statusBar = bar;
}

void VxFusionWindowMediator::initialize()
{
    ViewerMediator::initialize();
    // The density widget is given the canvas; then the Idle state disables the table, editor,
    // canvas and pose panel until a result exists.
    densityMappingWidget->setViewerCanvas(getCanvas());
    enterState(State::Idle);
}

void VxFusionWindowMediator::addNormalizeActions(QMenu* menu)
{
    menu->addAction(normalizationAction);
    menu->addAction(summaryAction);
    menu->addAction(exportAction);
    menu->addAction(getAction(QStringLiteral("Snapshot")));
    menu->addAction(getAction(QStringLiteral("Record")));
    menu->addSeparator();
    menu->addAction(newWindowAction);
    menu->addAction(closeWindowAction);
}

void VxFusionWindowMediator::setConfiguration(const VxFusionConfig<float>& config)
{
    configuration = config;
}

bool VxFusionWindowMediator::isRunning() const
{
    return fusionThread != nullptr && fusionThread->isRunning();
}

int VxFusionWindowMediator::getRunCount()
{
    return fusionRunCounter;
}

// Only Results enables the result widgets, summary and export, and Normalization stays available
// in every state except Running. Results leaves the title untouched, so after a run it keeps the
// configuration name set on entering Running.
void VxFusionWindowMediator::enterState(State state)
{
    const bool results = state == State::Results;
    shapeTable->setEnabled(results);
    attributesEditor->setEnabled(results);
    getCanvas()->setEnabled(results);
    getPosePanel()->setEnabled(results);
    normalizationAction->setEnabled(state != State::Running);
    summaryAction->setEnabled(results);
    exportAction->setEnabled(results);
    if (state == State::Idle) window->setWindowTitle(idleTitle);
    if (state == State::Running) window->setWindowTitle(configuration.getName());
}

void VxFusionWindowMediator::newFusion()
{
    // Clearing first stops any run and discards old results, so a window holds at most one worker.
    // The default name counts the runs of all windows; for example, after two runs it is
    // normalization3.
    clearFusion();
    VxFusionConfigDialog dialog;
    configuration.setName(QStringLiteral("normalization") + QString::number(fusionRunCounter + 1));
    dialog.setConfiguration(configuration);
    if (dialog.exec() != QDialog::Accepted) return;
    configuration = dialog.getConfiguration();

    // The worker stays in the unique_ptr until setConfiguration succeeds, so a throw deletes it;
    // after release the fusion member owns it until stopFusion.
    auto worker = std::make_unique<VxFusion>();
    try {
        // Takes the stacks' shapes here, in the GUI thread that owns the stacks.
        worker->setConfiguration(configuration);
    } catch (...) {
        showFailure(window, VxExceptionBox::report(std::current_exception()));
        return;
    }
    fusion = worker.release();
    VxProgressProxy::connectProgressSignals(fusion, &progressProxy);
    if (statusBar) progressProxy.attach(statusBar);
    // Each connection captures this run's number. stopFusion increments runId, so a signal queued
    // by a stopped worker sees run != runId and is dropped.
    const int run = ++runId;
    connect(
        fusion, &VxFusion::completed, this,
        [this, run] {
            if (run == runId) fusionComplete();
        },
        Qt::QueuedConnection);
    connect(
        fusion, &VxFusion::failed, this,
        [this, run](const QString& message) {
            if (run == runId) fusionFailed(message);
        },
        Qt::QueuedConnection);
    ++fusionRunCounter;
    enterState(State::Running);

    // The worker is moved to the new thread before start, so VxFusion::run, connected to started,
    // executes in that thread.
    fusionThread = std::make_unique<QThread>();
    fusion->moveToThread(fusionThread.get());
    connect(fusionThread.get(), &QThread::started, fusion, &VxFusion::run);
    fusionThread->start(QThread::InheritPriority);
}

void VxFusionWindowMediator::fusionComplete()
{
    if (fusion == nullptr) return;
    const std::vector<ShapeSet<float>*>& sets = fusion->getShapeSets();
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const ShapeSet<float>& set = *sets[i];
        for (int j = 0; j < set.size(); ++j) {
            Shape<float>* shape = set.at(j);
            // Null and empty shapes get no painter; properties are looked up by set index and
            // shape name, and default properties are used when none are found.
            if (shape == nullptr || shape->size() == 0) continue;
            const ModelItemProperties* properties =
                fusion->getItemProperties(static_cast<int>(i), shape->name());
            addResultShape(shape, set.name(), properties ? *properties : ModelItemProperties());
        }
    }
    // Of the mean set, only quad meshes are shown.
    if (const ShapeSet<float>* mean = fusion->getMeanShapeSet()) {
        for (int j = 0; j < mean->size(); ++j)
            if (auto* mesh = dynamic_cast<QuadMesh<float>*>(mean->at(j)))
                addResultShape(mesh, mean->name(), ModelItemProperties());
    }
    shapeTable->setSortingEnabled(true);
    shapeTable->resizeColumnsToContents();
    // The density widget receives the full painter list only after every shape has been added.
    densityMappingWidget->setShapePainters(painters);
    rebuildScene();
    enterState(State::Results);
}

void VxFusionWindowMediator::fusionFailed(const QString& message)
{
    // stopFusion runs before the message is shown, so the thread and the worker are gone by then.
    stopFusion();
    enterState(State::Idle);
    showFailure(window, message);
}

void VxFusionWindowMediator::addResultShape(Shape<float>* shape, const std::string& stackName,
                                            const ModelItemProperties& properties)
{
    ShapePainterGL<float>* shapePainter = newShapePainter(shape);
    ShapePainterAttributesGL attributes = shapePainter->getAttributes();
    if (properties.hasColor()) {
        attributes.setColor(properties.getColor());
    } else {
        // Black and white, the table's first two entries, are left out.
        const Colormap colors = Colormap::distinctColors();
        // Index k cycles through entries 2 to size-1. Example: with 10 colours and 9 painters
        // already present, 9 % 8 = 1, so k = 3.
        const int k = static_cast<int>(painters.size() % (colors.getSize() - 2)) + 2;
        Vector<int> color(3);
        color[0] = colors.getRed()[k];
        color[1] = colors.getGreen()[k];
        color[2] = colors.getBlue()[k];
        attributes.setColor(color);
    }
    // The point size defaults to 3 when the properties give none.
    attributes.setSymbolSize(properties.hasPointSize() ? properties.getPointSize() : 3.0f);
    attributes.setSymbolType(3);
    shapePainter->setAttributes(attributes);

    auto* painter = new VxFusionShapeViewerPainterGL;
    painter->setPainter(shapePainter);
    painter->setStackName(stackName);
    painters.push_back(painter);
    shapeTable->addShapePainter(painter);
    getCanvas()->addPainter(painter);
    // The selection is re-read after each added row so the editor matches the rows currently
    // selected.
    processSelectionChange();
}

void VxFusionWindowMediator::processSelectionChange()
{
    // The editor shows the intersection of the attributes of every selected row, read from column
    // 0 only so each row counts once. With no selection it gets default attributes and is
    // disabled.
    ShapePainterAttributesGL shown;
    bool any = false;
    for (const QTableWidgetItem* item : shapeTable->selectedItems()) {
        if (item->column() != 0) continue;
        const ShapePainterAttributesGL& attributes = painterOf(item)->getPainter()->getAttributes();
        shown = any ? shown.intersection(attributes) : attributes;
        any = true;
    }
    attributesEditor->setAttributes(shown);
    attributesEditor->setEnabled(any);
}

void VxFusionWindowMediator::processAttributesChange()
{
    const ShapePainterAttributesGL edited = attributesEditor->getUserAttributes();
    const QList<QTableWidgetItem*> selected = shapeTable->selectedItems();
    for (QTableWidgetItem* item : selected) {
        if (item->column() != 0) continue;
        ShapePainterGL<float>* shapePainter = painterOf(item)->getPainter();
        ShapePainterAttributesGL attributes = shapePainter->getAttributes();
        // The colour change is checked before merge overwrites the colour, so a row's icon is
        // redrawn only when its colour really changed.
        const bool colorChanged = attributes.hasColor() && edited.hasColor() &&
                                  colorsDiffer(*attributes.getColor(), *edited.getColor());
        attributes.merge(edited);
        shapePainter->setAttributes(attributes);
        if (colorChanged) shapeTable->updateIcon(item);
    }
    getCanvas()->update();
}

void VxFusionWindowMediator::clearFusion()
{
    // Rows and canvas entries are removed before deletePainters deletes the painters they point
    // to.
    shapeTable->removeAllRows();
    attributesEditor->clearAttributes();
    getCanvas()->clearPainters();
    rebuildScene();
    densityMappingWidget->setShapePainters({});
    deletePainters();
    stopFusion();
    enterState(State::Idle);
}

void VxFusionWindowMediator::deletePainters()
{
    for (VxFusionShapeViewerPainterGL* painter : painters) {
        // Each painter leaves the canvas before deletion, and both the wrapper and the shape
        // painter created in addResultShape are deleted here.
        if (getCanvas()) getCanvas()->removePainter(painter);
        delete painter->getPainter();
        delete painter;
    }
    painters.clear();
}

void VxFusionWindowMediator::stopFusion()
{
    // runId is raised even when there is no thread, so any completion or failure still queued from
    // an old worker is ignored.
    ++runId;
    if (fusionThread) {
        if (fusionThread->isRunning()) {
            // The worker is asked to cancel, then waited for under a wait cursor; the thread
            // object is destroyed only after it has stopped.
            fusion->cancel();
            const WaitCursor wait;
            fusionThread->wait();
        }
        fusionThread.reset();
    }
    delete fusion;
    fusion = nullptr;
}

void VxFusionWindowMediator::rebuildScene()
{
    getCanvas()->refit();
    getCanvas()->update();
}

void VxFusionWindowMediator::newWindow()
{
    // The new window deletes itself on close and starts with this window's configuration.
    auto* next = new VxFusionWindow;
    next->setConfiguration(configuration);
    next->show();
}

void VxFusionWindowMediator::fusionSummary()
{
    // With no worker, because nothing has run or the results were cleared, no summary is shown.
    if (fusion == nullptr) return;
    auto* dialog = new VxFusionSummaryDialog(window);
    dialog->setWindowTitle(fusion->getConfiguration().getName() + QStringLiteral(" - Summary"));
    dialog->setText(fusion->getSummary());
    dialog->show();
    // Each dialog closes when a new normalization starts or the window's close action fires; being
    // parented to the window, it is deleted with it.
    connect(normalizationAction, &QAction::triggered, dialog, &QWidget::close);
    connect(closeWindowAction, &QAction::triggered, dialog, &QWidget::close);
}

} // namespace voxira
