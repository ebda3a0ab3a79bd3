/*
 * Runs spatial normalization of the configured stacks' shapes, meant for a worker thread, and
 * builds an HTML summary of each stage. setConfiguration copies the stacks' models into stackData.
 * run() then executes the steps in order: build one shape set per stack, optionally align,
 * optionally register rigidly, average into a mean set, optionally warp towards it. The sets are
 * shared by fusion, group and shapeSets, and clearResults unlinks and frees them when the job
 * fails, is cancelled or is destroyed. cancel() may come from another thread; a mutex and
 * ActiveScope let it reach whichever computation is running.
 */
#include "gui/windows/fusion/VxFusion.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <memory>

#include "core/foundation/Exception.h"
#include "core/foundation/ProgressProxy.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/VertexStack.h"
#include "core/registration/GlobalShapeSetGroupRegistration.h"
#include "core/registration/PrincipalAxesShapeRegistration.h"
#include "core/registration/ShapeSetGroupRegistration.h"
#include "core/registration/TargetShapeSetGroupRegistration.h"
#include "core/registration/TargetShapeSetGroupWarping.h"
#include "core/stack/ModelProperties.h"
#include "gui/shell/VxExceptionBox.h"
#include "gui/shell/VxStack.h"

namespace voxira {

namespace {

const char* const initializeWhere = "void VxFusion::initializeShapeSets()";
const char* const registerWhere = "void VxFusion::registerShapes(ProgressProxy&)";

// Six significant digits. Example: 0.0001234567 is shown as "0.000123457".
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

// The closed surfaces of every set after the first take the vertex order of the first's.
void matchSets(const std::vector<ShapeSet<float>*>& sets, bool referencesOnly)
{
    // With one set there is nothing to match against, so only sets after the first change.
    if (sets.empty()) return;
    if (referencesOnly) {
        // In reference-only mode, only the reference shapes of each later set are matched, against
        // a copy of the first set's references.
        const ShapeSet<float> anchor = sets[0]->references();
        for (std::size_t i = 1; i < sets.size(); ++i) {
            ShapeSet<float> view = sets[i]->references();
            view.findMatch(anchor);
        }
    } else {
        for (std::size_t i = 1; i < sets.size(); ++i)
            sets[i]->findMatch(*sets[0]);
    }
}

// The contours of a model resampled into a capped mesh of that many curves of that many
// vertices, named after the model.
std::unique_ptr<QuadMesh<float>> resampledSurface(const VxFusionStackData::Model& model, int curves,
                                                  int vertices)
{
    // Only contour stacks can be resampled. Any other model shape makes the whole initialization
    // fail with a UsageError.
    const auto* contours = dynamic_cast<const CurveStack<float>*>(model.shape.get());
    if (contours == nullptr)
        throwError<UsageError>(initializeWhere, "Model " + model.name + " has no contours");
    auto mesh = std::make_unique<QuadMesh<float>>(contours->resampleToQuadMesh(curves, vertices));
    mesh->setName(model.name);
    // Both ends are capped, which closes the resampled tube.
    mesh->buildBeginCap();
    mesh->buildEndCap();
    return mesh;
}

} // namespace

VxFusion::VxFusion() = default;

VxFusion::~VxFusion()
{
    clearResults();
}

void VxFusion::setConfiguration(const VxFusionConfig<float>& config)
{
    // stackData is replaced only after every stack has been captured, so a failing capture leaves
    // the old data in place.
    configuration = config;
    std::vector<VxFusionStackData> data;
    for (VxStack* stack : configuration.getStacks())
        data.push_back(VxFusionStackData::capture(*stack));
    stackData = std::move(data);
}

const ModelItemProperties* VxFusion::getItemProperties(int stack, const std::string& model) const
{
    // Returns null for a stack index out of range or a model the stack lacks. The pointer refers
    // into stackData and is valid until the next setConfiguration.
    if (stack < 0 || stack >= static_cast<int>(stackData.size())) return nullptr;
    const VxFusionStackData::Model* found = stackData[static_cast<std::size_t>(stack)].find(model);
    return found ? &found->itemProperties : nullptr;
}

void VxFusion::run()
{
    // A job cancelled before it started skips the steps but still clears its results and releases
    // its thread.
    if (!isCanceled()) {
        try {
            execute();
        } catch (...) {
            // Nothing thrown here may reach the worker thread's event loop.
            const QString message = VxExceptionBox::report(std::current_exception());
            clearResults();
            // A failure after a cancel is not reported, since the cancel explains it.
            if (!isCanceled()) emit failed(message);
        }
    } else {
        clearResults();
    }
    // Runs on every path so that the worker thread always ends.
    finishThread();
}

void VxFusion::execute()
{
    const VxFusionStrategy& strategy = configuration.getStrategy();
    // Steps run in the order they are added. Initializing and averaging are always present, and
    // the other three steps depend on the strategy.
    steps.addStep("Initializing shape sets...", [this](ProgressProxy&) { initializeShapeSets(); });
    if (strategy.getAlignment())
        steps.addStep(
            "Aligning shapes...", [this](ProgressProxy& progress) { alignShapes(progress); }, true);
    if (strategy.getRegistration())
        steps.addStep(
            "Registering shapes...", [this](ProgressProxy& progress) { registerShapes(progress); },
            true);
    steps.addStep("Averaging shapes...", [this](ProgressProxy&) { averageShapes(); });
    if (strategy.getWarping())
        steps.addStep(
            "Warping shapes...", [this](ProgressProxy& progress) { warpShapes(progress); }, true);
    steps.progress().attach(this);
    steps.attach(this);

    writeSummaryHead();
    steps.run();
    if (isCanceled()) {
        clearResults();
        return;
    }
    // The base class's notifyFinished is called directly, because this class's own override does
    // nothing.
    VxProgressProxy::notifyFinished("Normalization completed");
    emit completed();
}

void VxFusion::finishThread()
{
    QThread* own = QThread::currentThread();
    QThread* application = QCoreApplication::instance()->thread();
    // moveToThread must be called from the object's current thread. That is why the object is
    // handed back to the application thread here, before the worker's event loop is told to quit.
    if (own == application) return;
    moveToThread(application);
    own->quit();
}

void VxFusion::cancel()
{
    // The lock is shared with setActiveComputation, so the computation pointer cannot change while
    // it is being cancelled.
    const QMutexLocker lock(&mutex);
    VxProgressProxy::cancel();
    steps.cancel();
    fusion.cancel();
    if (activeComputation) activeComputation->cancel();
}

// Publishes a computation to cancel() for one scope, also when the computation throws.
class VxFusion::ActiveScope {
public:
    ActiveScope(VxFusion& fusion, ProgressSubject* computation) : fusion_(fusion)
    {
        fusion_.setActiveComputation(computation);
    }
    ~ActiveScope() { fusion_.setActiveComputation(nullptr); }
    ActiveScope(const ActiveScope&) = delete;
    ActiveScope& operator=(const ActiveScope&) = delete;

private:
    VxFusion& fusion_;
};

void VxFusion::setActiveComputation(ProgressSubject* computation)
{
    const QMutexLocker lock(&mutex);
    activeComputation = computation;
    // A cancel that came just before the computation started reaches it here.
    if (computation && isCanceled()) computation->cancel();
}

// Finished notifications from the steps are ignored here; execute reports completion once, through
// the base class.
void VxFusion::notifyFinished(const std::string&) {}

void VxFusion::writeSummaryHead()
{
    summary = QStringLiteral("<b>Spatial normalization summary</b><br >");
    summary += QStringLiteral("Name: <i>") + configuration.getName() + QStringLiteral("</i><br >");
    summary += QStringLiteral("<br ><b>Stacks</b><br >");
    for (const VxFusionStackData& data : stackData)
        summary += QStringLiteral("<i>") + text(data.getName()) + QStringLiteral("</i><br >");
    summary += QStringLiteral("Total ") + QString::number(stackData.size()) +
               QStringLiteral(" stacks<br >");
    summary += QStringLiteral("<br ><b>Reference structures</b><br >");
    // Only reference structures are listed. When there are none, "None (N/A)" is written.
    int listed = 0;
    for (const VxFusionSurfaceStructure<float>& record : configuration.getStructures()) {
        if (!record.getReferenceFlag()) continue;
        summary += QStringLiteral("<i>") + text(record.getName()) +
                   QStringLiteral("</i> - Resampling: ") + QString::number(record.getWidth()) +
                   QStringLiteral(" x ") + QString::number(record.getHeight()) +
                   QStringLiteral("<br >");
        ++listed;
    }
    if (listed > 0)
        summary +=
            QStringLiteral("Total ") + QString::number(listed) + QStringLiteral(" references<br >");
    else
        summary += QStringLiteral("None (N/A)<br >");
}

std::vector<std::string> VxFusion::collectModelNames() const
{
    std::vector<std::string> names;
    for (const VxFusionStackData& data : stackData)
        for (const VxFusionStackData::Model& model : data.getModels())
            names.push_back(model.name);
    // Sorted and deduplicated. Example: stacks with models {a, b} and {b, c} give a, b, c, so
    // every set gets one slot per name in the same order.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void VxFusion::initializeShapeSets()
{
    // Progress is reported as 0 done out of the number of stacks.
    notifyProgressed(0u, static_cast<unsigned int>(stackData.size()));
    const std::vector<std::string> names = collectModelNames();
    for (VxFusionStackData& data : stackData) {
        // Listed at once, so that a failure below leaves nothing unowned.
        shapeSets.push_back(new ShapeSet<float>);
        ShapeSet<float>* set = shapeSets.back();
        set->setName(data.getName());
        for (const std::string& name : names) {
            VxFusionStackData::Model* model = data.find(name);
            if (model == nullptr || model->shape == nullptr) {
                // A null placeholder keeps positions aligned across sets when a stack lacks a
                // model.
                set->add(nullptr, false);
                continue;
            }
            bool structure = false;
            // Every structure record with this name adds one resampled surface. Its width gives
            // the curve count, its height the vertex count, and its flag decides whether the
            // surface is a reference.
            for (const VxFusionSurfaceStructure<float>& record : configuration.getStructures()) {
                if (record.getName() != name) continue;
                structure = true;
                set->add(resampledSurface(*model, record.getWidth(), record.getHeight()).release(),
                         record.getReferenceFlag());
            }
            if (!structure) {
                const ModelProperties& properties = model->properties;
                if (properties.hasPrimitive() &&
                    properties.getPrimitive() == Primitive::Polypoint) {
                    auto points = std::make_unique<VertexStack<float>>(*model->shape);
                    points->detach();
                    points->setName(name);
                    set->add(points.release(), false);
                } else {
                    // Without a structure record, the model's quad-mesh height gives the curve
                    // count and its width the vertex count.
                    set->add(resampledSurface(*model, properties.getQuadMeshHeight(),
                                              properties.getQuadMeshWidth())
                                 .release(),
                             false);
                }
            }
            // The captured shape is no longer needed once it has been converted into the set.
            model->shape.reset();
        }
        fusion.addShapeSet(set);
        group.add(set);
    }
}

QString VxFusion::errorFigures() const
{
    // Empty residuals give "NA NA". A single residual gives its mean with "NA", since a standard
    // error needs two values. Example: residuals {1, 3} give a mean of "2".
    const Vector<float> errors = ShapeSetGroupRegistration<float>::residuals(group);
    if (errors.getSize() == 0) return QStringLiteral("NA NA");
    const QString sem = errors.getSize() < 2 ? QStringLiteral("NA") : number(errors.sem(true));
    return number(errors.mean()) + QStringLiteral(" ") + sem;
}

void VxFusion::alignShapes(ProgressProxy&)
{
    // References are matched before the first error is measured, and matched again after the sets
    // have moved.
    matchSets(shapeSets, true);
    summary += QStringLiteral("<br ><b>Alignment</b><br >");
    summary += QStringLiteral("Method: principal axes alignement<br ><br >");
    summary +=
        QStringLiteral("Error before alignment: ") + errorFigures() + QStringLiteral("<br >");
    for (ShapeSet<float>* set : shapeSets) {
        PrincipalAxesShapeRegistration<float> axes;
        // The principal axes are fitted to the set's references only, but the transform is applied
        // to the whole set.
        axes.fit(set->references());
        axes.apply(*set);
    }
    matchSets(shapeSets, true);
    summary += QStringLiteral("Error after alignment: ") + errorFigures() + QStringLiteral("<br >");
}

void VxFusion::registerShapes(ProgressProxy& progress)
{
    summary += QStringLiteral("<br ><b>Rigid registration</b><br >");
    const VxFusionStrategy& strategy = configuration.getStrategy();
    std::vector<float> means;
    std::vector<float> errors;
    // Mode 0 registers all sets jointly, and mode 2 registers each set on a named template stack.
    // Any other mode writes only the heading.
    if (strategy.getRegistrationMode() == 0) {
        GlobalShapeSetGroupRegistration<float> registration;
        registration.attach(&progress);
        {
            const ActiveScope active(*this, &registration);
            registration.apply(group);
        }
        registration.getHistories(means, errors);
        summary += QStringLiteral("Method: joint registration/averaging global registration<br >");
        summary += QStringLiteral("Convergence reached at iteration ") +
                   QString::number(static_cast<long long>(means.size()) - 1) +
                   QStringLiteral("<br ><br >");
        for (std::size_t k = 0; k < means.size(); ++k)
            summary += QStringLiteral("Registration error at step ") + QString::number(k) +
                       QStringLiteral(": ") + number(means[k]) + QStringLiteral(" ") +
                       number(errors[k]) + QStringLiteral("<br >");
    } else if (strategy.getRegistrationMode() == 2) {
        const std::string name = strategy.getTemplateStack().toUtf8().toStdString();
        ShapeSet<float>* target = nullptr;
        for (int i = 0; i < group.size() && target == nullptr; ++i)
            if (group.at(i)->name() == name) target = group.at(i);
        // The template is looked up by set name, which is the stack's name given in
        // initializeShapeSets.
        if (target == nullptr) throwError<UsageError>(registerWhere, "Template stack not found");
        TargetShapeSetGroupRegistration<float> registration;
        registration.attach(&progress);
        registration.setTarget(target);
        {
            const ActiveScope active(*this, &registration);
            registration.apply(group);
        }
        registration.getHistories(means, errors);
        summary += QStringLiteral("Method: registration of each stack on a template<br >");
        summary += QStringLiteral("Template stack: <i>") + strategy.getTemplateStack() +
                   QStringLiteral("</i><br ><br >");
        // Only the first two history entries are reported, as the error before and after
        // registration.
        if (means.size() >= 2 && errors.size() >= 2) {
            summary += QStringLiteral("Error before registration ") + number(means[0]) +
                       QStringLiteral(" ") + number(errors[0]) + QStringLiteral("<br >");
            summary += QStringLiteral("Error after registration  ") + number(means[1]) +
                       QStringLiteral(" ") + number(errors[1]) + QStringLiteral("<br >");
        }
    }
}

void VxFusion::averageShapes()
{
    // All shapes are matched here, not only references, so that the mean is taken over
    // corresponding vertices.
    matchSets(shapeSets, false);
    // The mean set is owned here and freed in clearResults.
    meanShapeSet = new ShapeSet<float>(ShapeSet<float>::mean(shapeSets));
}

void VxFusion::warpShapes(ProgressProxy& progress)
{
    summary += QStringLiteral("<br ><b>Warping</b><br >");
    const VxFusionStrategy& strategy = configuration.getStrategy();
    if (strategy.getWarpingMethod() == 0) {
        const QString before = errorFigures();
        TargetShapeSetGroupWarping<float> warping;
        warping.attach(&progress);
        warping.setTarget(meanShapeSet);
        {
            const ActiveScope active(*this, &warping);
            warping.apply(group, strategy.getDegree());
        }
        const int evaluations = warping.getEvaluationCount();
        const int jacobianErrors = warping.getJacobianErrorCount();
        // Example: 3 Jacobian errors in 120 evaluations give 3 × 100 / 120 = 2.5. With no
        // evaluations the percentage is 0.
        const float percentage =
            evaluations > 0 ? static_cast<float>(jacobianErrors * 100.0 / evaluations) : 0.0f;
        summary += QStringLiteral("Method: polynomial deformations of degree ") +
                   QString::number(strategy.getDegree()) + QStringLiteral("<br >") +
                   QStringLiteral("Evaluations: ") + QString::number(evaluations) +
                   QStringLiteral("<br>") + QStringLiteral("Jacobian errors: ") +
                   QString::number(jacobianErrors) + QStringLiteral("<br>") +
                   QStringLiteral("Percentage error: ") + number(percentage) +
                   QStringLiteral("<br><br>") + QStringLiteral("Error before warping: ") + before +
                   QStringLiteral("<br >");
        summary +=
            QStringLiteral("Error after warping: ") + errorFigures() + QStringLiteral("<br >");
    } else if (strategy.getWarpingMethod() == 1) {
        // Method 1 warps through the fusion object, using the mean set's references. Any other
        // method writes only the heading.
        fusion.warpThinPlateSpline(meanShapeSet->references());
    }
}

void VxFusion::clearResults()
{
    // The sets are unlinked from fusion and group before they are deleted, so neither keeps freed
    // pointers.
    for (ShapeSet<float>* set : shapeSets)
        fusion.removeShapeSet(set);
    group = ShapeSetGroup<float>();
    if (meanShapeSet) {
        meanShapeSet->clear();
        delete meanShapeSet;
        meanShapeSet = nullptr;
    }
    for (ShapeSet<float>* set : shapeSets) {
        set->clear();
        delete set;
    }
    shapeSets.clear();
    // The summary is cleared with the results, so a failed or cancelled run leaves no partial
    // report.
    summary.clear();
}

} // namespace voxira
