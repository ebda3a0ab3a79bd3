#pragma once

#include <QMutex>
#include <QString>

#include <string>
#include <vector>

#include "core/fusion/Fusion.h"
#include "core/fusion/FusionRun.h"
#include "core/geometry/ShapeSet.h"
#include "core/registration/ShapeSetGroup.h"
#include "gui/shell/VxProgressProxy.h"
#include "gui/windows/fusion/VxFusionConfig.h"
#include "gui/windows/fusion/VxFusionStackData.h"

namespace voxira {

class ModelItemProperties;
class ProgressProxy;

// One fusion run, made to live in a worker thread of its own: it builds one shape set per
// configured stack from the data taken of the stacks beforehand, optionally aligns, registers
// and warps the sets, averages them into a mean set and writes an HTML summary. Progress and
// status texts leave through the signals of its base, the end through completed(), and a run
// stopped by an error through failed(). The worker owns its shape sets, their shapes and the
// mean set. The steps run as a FusionRun; this host configures them, writes the summary and
// shows the progress.
class VxFusion : public VxProgressProxy {
    Q_OBJECT

public:
    VxFusion();
    ~VxFusion() override;

    // Copies the configuration and takes what the run reads of its stacks. Called once, in
    // the thread that owns the stacks, before the run; the reconstruction's errors pass
    // through.
    void setConfiguration(const VxFusionConfig<float>& config);
    VxFusionConfig<float>& getConfiguration() { return configuration; }
    const VxFusionConfig<float>& getConfiguration() const { return configuration; }

    const std::vector<ShapeSet<float>*>& getShapeSets() const { return shapeSets; }
    // Null before averaging.
    ShapeSet<float>* getMeanShapeSet() const { return meanShapeSet; }
    const QString& getSummary() const { return summary; }
    // The data of the configured stacks, in their order.
    const std::vector<VxFusionStackData>& getStackData() const { return stackData; }
    // The item properties of the model of that name in configured stack i; null when the
    // stack has no such model.
    const ModelItemProperties* getItemProperties(int stack, const std::string& model) const;

signals:
    void completed();
    void failed(const QString& message);

public slots:
    // The whole run; called once, in the worker's thread. When it returns, the worker is back
    // in the application's thread and its own thread has been told to quit.
    void run();
    // May be called from any thread: the step under way stops at its next check.
    void cancel() override;
    // Sub-steps' ends do not reach the window; run() sends the one end notification itself.
    void notifyFinished(const std::string& message = std::string()) override;

private:
    void execute();
    void writeSummaryHead();
    std::vector<std::string> collectModelNames() const;
    void initializeShapeSets();
    void alignShapes(ProgressProxy& progress);
    void registerShapes(ProgressProxy& progress);
    void warpShapes(ProgressProxy& progress);
    void averageShapes();
    void clearResults();
    // The mean and the standard error of the group's reference errors, "NA" where they are
    // not defined.
    QString errorFigures() const;
    class ActiveScope;
    // The computation that a cancel must reach while it runs; null between computations.
    void setActiveComputation(ProgressSubject* computation);
    void finishThread();

    VxFusionConfig<float> configuration;
    std::vector<VxFusionStackData> stackData;
    std::vector<ShapeSet<float>*> shapeSets;
    ShapeSet<float>* meanShapeSet = nullptr;
    ShapeSetGroup<float> group;
    Fusion<float> fusion;
    // Its status texts and its chain's progress reach the window through this worker.
    FusionRun steps;
    QString summary;
    QMutex mutex;
    ProgressSubject* activeComputation = nullptr;
};

} // namespace voxira
