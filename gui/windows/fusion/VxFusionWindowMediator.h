#pragma once

#include <QDir>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "core/geometry/Shape.h"
#include "gui/shell/VxProgressProxy.h"
#include "gui/windows/fusion/VxFusionConfig.h"
#include "gui/windows/viewer/ViewerMediator.h"

class QAction;
class QMenu;
class QThread;
class QWidget;

namespace voxira {

class ModelItemProperties;
class ShapeViewerAttributesEditor;
class VxDensityMappingWidget;
class VxFusion;
class VxFusionShapeViewerPainterGL;
class VxFusionWindowShapeTable;
class VxStatusBar;

// The mediator of a fusion window: its fusion commands and configuration, the run of a fusion
// in a worker thread, the result's painters in the viewer and rows in the shape table, the
// attribute editor kept in step with the selected rows, summary dialogs, further windows and
// the export of the result's shapes. It owns the painters and the worker of the last run.
class VxFusionWindowMediator : public ViewerMediator {
    Q_OBJECT

public:
    // The parent is the fusion window.
    explicit VxFusionWindowMediator(QWidget* window);
    // Stops a run under way and waits for its thread, then deletes painters and worker.
    ~VxFusionWindowMediator() override;

    void setAttributesEditor(ShapeViewerAttributesEditor* editor);
    void setShapeTable(VxFusionWindowShapeTable* table);
    void setDensityMappingWidget(VxDensityMappingWidget* widget);
    void setStatusBar(VxStatusBar* bar);
    void initialize() override;

    // "Normalization...", "Summary", "Export results...", "Snapshot", "Record", a separator,
    // "New window", "Close window".
    void addNormalizeActions(QMenu* menu);

    VxFusionConfig<float>& getConfiguration() { return configuration; }
    void setConfiguration(const VxFusionConfig<float>& config);

    // One painter, row and viewer entry for a result shape, coloured by the item properties
    // or else by the next colour of the distinct-colour cycle.
    void addResultShape(Shape<float>* shape, const std::string& stackName,
                        const ModelItemProperties& properties);
    // Writes the painter's shape into the directory, asking before it replaces a file;
    // answer carries the last answer (a QMessageBox::StandardButton) from file to file, and
    // written counts the files written. False when the file could not be written (the user
    // has been told).
    bool exportPainterShape(VxFusionShapeViewerPainterGL& painter, const QDir& directory,
                            int& answer, int& written);

    const std::vector<VxFusionShapeViewerPainterGL*>& getPainters() const { return painters; }
    VxFusion* getFusion() const { return fusion; }
    // A worker thread is under way.
    bool isRunning() const;
    ShapeViewerAttributesEditor* getAttributesEditor() const { return attributesEditor; }
    VxFusionWindowShapeTable* getShapeTable() const { return shapeTable; }
    VxDensityMappingWidget* getDensityMappingWidget() const { return densityMappingWidget; }
    VxStatusBar* getStatusBar() const { return statusBar; }
    QAction* getNormalizationAction() const { return normalizationAction; }
    QAction* getSummaryAction() const { return summaryAction; }
    QAction* getNewWindowAction() const { return newWindowAction; }
    QAction* getCloseWindowAction() const { return closeWindowAction; }
    QAction* getExportAction() const { return exportAction; }
    // The runs started by all fusion windows since the program started.
    static int getRunCount();

public slots:
    void newFusion();
    void clearFusion();
    void fusionComplete();
    // The worker stopped on an error: the message is shown and the window left idle.
    void fusionFailed(const QString& message);
    void fusionSummary();
    void newWindow();
    void processSelectionChange();
    void processAttributesChange();
    void exportResults();
    void exportResults(const QDir& directory);

private:
    enum class State { Idle, Running, Results };
    void enterState(State state);
    // Cancels a run under way, waits for its thread and deletes thread and worker.
    void stopFusion();
    void deletePainters();
    void rebuildScene();

    QWidget* window;
    ShapeViewerAttributesEditor* attributesEditor = nullptr;
    VxFusionWindowShapeTable* shapeTable = nullptr;
    std::vector<VxFusionShapeViewerPainterGL*> painters;
    VxDensityMappingWidget* densityMappingWidget = nullptr;
    VxStatusBar* statusBar = nullptr;
    QAction* normalizationAction;
    QAction* summaryAction;
    QAction* newWindowAction;
    QAction* closeWindowAction;
    QAction* exportAction;
    VxFusionConfig<float> configuration;
    VxFusion* fusion = nullptr;
    std::unique_ptr<QThread> fusionThread;
    // Numbers the runs of this window, so that signals of a discarded worker are ignored.
    int runId = 0;
    VxProgressProxy progressProxy;
};

} // namespace voxira
