// The resampling computations of the fusion configuration dialog: the error of given values
// and the search for the fewest vertices per curve that keep an error.
#include <QGuiApplication>

#include <algorithm>
#include <exception>
#include <map>

#include "core/geometry/BoundingBox.h"
#include "core/geometry/QuadMesh.h"
#include "core/linalg/ScalarFunctions.h"
#include "core/stack/Model.h"
#include "core/stack/StackReconstruction.h"
#include "gui/shell/VxExceptionBox.h"
#include "gui/shell/VxPrompter.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackListWidget.h"
#include "gui/shell/WaitCursor.h"
#include "gui/windows/fusion/VxFusionConfigDialogMediator.h"
#include "gui/windows/fusion/VxFusionConfigDialogStructurePanel.h"
#include "gui/windows/fusion/VxFusionStructureTable.h"

namespace voxira {

namespace {

const char* const unreachableTitle = "Resampling error";
const char* const unreachableText =
    "The requested error cannot be reached with at most 1000 vertices per curve.";

// The largest distance from a contour vertex of the shape to its surface of curves x size.
float resamplingError(const CurveStack<float>& shape, int curves, int size)
{
    return shape.resamplingErrors(shape.resampleToQuadMesh(curves, size)).max();
}

// The number of curves that spaces them along the stacking axis about as far apart as the
// vertices of the first contour resampled to size; at least 2 (a level needs two curves to
// bracket it) and at most what the table accepts, which also bounds the surface's memory.
int curvesFor(const CurveStack<float>& shape, int size)
{
    const Curve<float> first = shape.getCurve(0).resample(size);
    const float spacing = first.vertex(0).distance(first.vertex(1));
    const float depth = shape.boundingBox().extent(2);
    // A spacing of 0 gives an infinite or undefined ratio, which rounds to the minimum.
    return std::clamp(round(depth / spacing), 2, VxFusionStructureTable::maxSize);
}

// The error of one number of vertices per curve over all shapes, each with its own number of
// curves; curves is that of the first shape that makes the error.
struct Candidate {
    float error = 0;
    int curves = 2;
};

class ResamplingSearch {
public:
    explicit ResamplingSearch(const std::vector<std::unique_ptr<CurveStack<float>>>& shapes)
        : shapes_(shapes)
    {
    }

    const Candidate& at(int size)
    {
        const auto found = candidates_.find(size);
        if (found != candidates_.end()) return found->second;
        Candidate candidate;
        bool first = true;
        for (const auto& shape : shapes_) {
            const int curves = curvesFor(*shape, size);
            const float error = resamplingError(*shape, curves, size);
            if (first || error > candidate.error) {
                candidate.error = error;
                candidate.curves = curves;
                first = false;
            }
        }
        return candidates_.emplace(size, candidate).first->second;
    }

    int largestContour() const
    {
        int largest = 0;
        for (const auto& shape : shapes_)
            for (int i = 0; i < shape->height(); ++i)
                largest = std::max(largest, shape->getCurve(i).size());
        return largest;
    }

private:
    const std::vector<std::unique_ptr<CurveStack<float>>>& shapes_;
    std::map<int, Candidate> candidates_;
};

void store(VxFusionSurfaceStructure<float>& structure, int curves, int size, float error)
{
    structure.setWidth(curves);
    structure.setHeight(size);
    structure.setError(error);
}

// Finds the values for the requested error held by the structure and stores them; false when
// even the largest size misses the request (its values are stored then).
bool searchValues(VxFusionSurfaceStructure<float>& structure,
                  const std::vector<std::unique_ptr<CurveStack<float>>>& shapes)
{
    const int maxSize = VxFusionStructureTable::maxSize;
    const float requested = structure.getError();
    ResamplingSearch search(shapes);

    int lo = 3;
    int hi = std::min(maxSize, std::max(3, search.largestContour()));
    while (search.at(hi).error > requested) {
        if (hi >= maxSize) {
            store(structure, search.at(hi).curves, hi, search.at(hi).error);
            return false;
        }
        lo = hi;
        hi = std::min(2 * hi, maxSize);
    }
    if (lo == hi) {
        store(structure, search.at(hi).curves, hi, search.at(hi).error);
        return true;
    }
    while (hi > lo + 1) {
        const int mid = (lo + hi) / 2;
        const Candidate& c = search.at(mid);
        if (c.error < requested)
            hi = mid;
        else if (c.error > requested)
            lo = mid;
        else {
            store(structure, c.curves, mid, c.error);
            return true;
        }
    }
    // Two neighbours left: the smaller error, the fewer vertices on a tie.
    const Candidate low = search.at(lo);
    const Candidate high = search.at(hi);
    if (high.error < low.error)
        store(structure, high.curves, hi, high.error);
    else
        store(structure, low.curves, lo, low.error);
    return true;
}

} // namespace

std::vector<std::unique_ptr<CurveStack<float>>> VxFusionConfigDialogMediator::getStructureShapes(
    const VxFusionSurfaceStructure<float>& structure) const
{
    std::vector<std::unique_ptr<CurveStack<float>>> shapes;
    StackReconstruction<float> reconstruction;
    for (const VxStack* stack : stackList_->getSelectedStacks()) {
        reconstruction.setStack(*stack);
        for (int i = 0; i < stack->getNumModels(); ++i) {
            const Model& model = *stack->getModel(i);
            if (model.getName() != structure.getName()) continue;
            std::unique_ptr<VertexStack<float>> shape(reconstruction.getShape(model));
            auto* curves = dynamic_cast<CurveStack<float>*>(shape.get());
            if (curves && curves->height() > 0) {
                shape.release();
                shapes.emplace_back(curves);
            }
        }
    }
    return shapes;
}

void VxFusionConfigDialogMediator::computeErrorFromValues(
    VxFusionSurfaceStructure<float>& structure)
{
    // Only records the table filled can be resampled; others are left as they are.
    if (structure.getWidth() < 1 || structure.getHeight() < 1) return;
    std::vector<std::unique_ptr<CurveStack<float>>> shapes = getStructureShapes(structure);
    float largest = 0;
    for (auto& shape : shapes) {
        largest =
            std::max(largest, resamplingError(*shape, structure.getWidth(), structure.getHeight()));
        shape.reset();
    }
    structure.setError(largest);
}

void VxFusionConfigDialogMediator::computeResamplingErrorFromValues(
    VxFusionSurfaceStructure<float>& structure)
{
    try {
        computeErrorFromValues(structure);
    } catch (...) {
        reportFailure(structure, std::current_exception());
    }
}

void VxFusionConfigDialogMediator::computeResamplingErrors()
{
    const std::vector<VxFusionSurfaceStructure<float>*> selected =
        structurePanel_->getSelectedStructures();
    VxFusionSurfaceStructure<float>* failed = nullptr;
    std::exception_ptr failure;
    {
        const WaitCursor cursor;
        for (VxFusionSurfaceStructure<float>* structure : selected) {
            if (structure->getError() >= 0) continue;
            try {
                computeErrorFromValues(*structure);
            } catch (...) {
                failed = structure;
                failure = std::current_exception();
                break;
            }
            structurePanel_->updateStructure(*structure);
        }
    }
    if (failed) reportFailure(*failed, failure);
}

void VxFusionConfigDialogMediator::computeResamplingValuesFromError(
    VxFusionSurfaceStructure<float>& structure)
{
    bool reached = true;
    std::exception_ptr failure;
    {
        const WaitCursor cursor;
        try {
            const std::vector<std::unique_ptr<CurveStack<float>>> shapes =
                getStructureShapes(structure);
            reached = searchValues(structure, shapes);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) structurePanel_->updateStructure(structure);
    }
    if (failure) {
        reportFailure(structure, failure);
        return;
    }
    if (!reached)
        VxPrompter::warning(dialogWidget(), QString::fromLatin1(unreachableTitle),
                            QString::fromLatin1(unreachableText));
}

void VxFusionConfigDialogMediator::reportFailure(VxFusionSurfaceStructure<float>& structure,
                                                 std::exception_ptr failure)
{
    restoreDiscovered(structure);
    structurePanel_->updateStructure(structure);
    VxExceptionBox::show(dialogWidget(), failure);
}

} // namespace voxira
