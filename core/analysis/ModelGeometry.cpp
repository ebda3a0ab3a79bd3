#include "core/analysis/ModelGeometry.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/analysis/CurveStackTriangulation.h"
#include "core/foundation/Exception.h"
#include "core/geometry/Curve.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/VertexStack.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/Stack.h"
#include "core/stack/StackReconstruction.h"
#include "core/stack/StackSlice.h"

namespace voxira {

namespace {

const char* const modelGeometryWhere = "void ModelGeometry::compute()";
// The model table's surface comes from this joining of closed contours.
const int triangulationMethod = 2;

// Consecutive contours at the same depth cannot be joined by a band; contours without
// vertices have no depth and are passed over.
bool depthsDiffer(const CurveStack<double>& contours)
{
    bool havePrevious = false;
    double previous = 0;
    for (int l = 0; l < contours.height(); ++l) {
        const Curve<double>& c = contours.getCurve(l);
        if (c.size() == 0) continue;
        const double z = c.vertex(0)[2];
        if (havePrevious && z == previous) return false;
        previous = z;
        havePrevious = true;
    }
    return true;
}

// Each contour slice's area times the distance to the next contour slice; the last one's
// times its own distance to the slice before it. Opposite orientations on a slice subtract.
double slabVolume(const Stack& stack, const Model& model,
                  const StackReconstruction<double>& reconstruction)
{
    double volume = 0;
    double previousDepth = 0;
    double previousArea = 0;
    double previousSpacing = 0;
    for (int s = 0; s < stack.getNumSlices(); ++s) {
        const StackSlice& slice = *stack.getSlice(s);
        const double z = static_cast<float>(slice.getAbsolutePosition());
        double area = 0;
        for (int i = 0; i < slice.getNumItems(); ++i) {
            const ModelItem& item = *slice.getItem(i);
            if (item.getModel() != &model) continue;
            std::unique_ptr<Vertices<double>> shape(reconstruction.getCurve(item));
            if (const auto* curve = dynamic_cast<const Curve<double>*>(shape.get()))
                area += 0.5 * curve->signedArea(0, 1);
        }
        if (area == 0) continue;
        volume += std::abs((z - previousDepth) * previousArea);
        // The first slice has no slice before it.
        previousSpacing = s == 0 ? 0.0 : static_cast<double>(slice.getRelativePosition());
        previousDepth = z;
        previousArea = area;
    }
    return volume + std::abs(previousArea * previousSpacing);
}

} // namespace

ModelGeometry::ModelGeometry()
{
    reset();
}

ModelGeometry::~ModelGeometry() = default;

void ModelGeometry::setModel(const Model* model)
{
    if (model == model_) return;
    model_ = model;
    reset();
}

void ModelGeometry::reset()
{
    numVertices_ = 0;
    numItems_ = 0;
    cog_.setSize(3);
    cog_.fill(0);
    area_ = 0;
    volume_ = 0;
}

double ModelGeometry::getEquivalentRadius() const
{
    return std::pow(3.0 * volume_ / 12.566370614359172, 0.3333333333333333);
}

void ModelGeometry::compute()
{
    reset();
    if (!model_) throwError<UsageError>(modelGeometryWhere, "No model is set");
    const Model& model = *model_;
    numItems_ = model.getNumItems();
    for (int i = 0; i < numItems_; ++i)
        numVertices_ += model.getItem(i)->getNumVertices();
    if (numVertices_ < 1) return;

    const StackSlice* first = model.getItem(0)->getSlice();
    const Stack* stack = first ? first->getStack() : nullptr;
    if (!stack) throwError<UsageError>(modelGeometryWhere, "The model's first item lies on no stack");
    const StackReconstruction<double> reconstruction(*stack);
    std::unique_ptr<VertexStack<double>> shape(reconstruction.getShape(model));
    if (!shape) return;

    const Vector<double> centre = shape->cog();
    for (int c = 0; c < 3; ++c)
        cog_[c] = centre[c];

    SquareMatrix<double> covariance = shape->inertia();
    covariance /= static_cast<double>(shape->size());
    covariance.eigenJacobi(deviations_, axes_, true);
    // A flat model has an eigenvalue of 0 that rounding may leave slightly negative.
    for (int i = 0; i < deviations_.getSize(); ++i)
        deviations_[i] = std::sqrt(std::max(deviations_[i], 0.0));
    const int d = shape->dimension();
    axisCoordinates_.setSize(d);
    for (int i = 0; i < d; ++i) {
        Vector<double> column = axes_.getColumn(i);
        for (int k = 0; k < column.getSize(); ++k)
            column[k] = std::abs(column[k]);
        axisCoordinates_[i] = column.maxPos();
    }

    const int primitive = model.getProperties().getPrimitive();
    if (primitive == Primitive::Polypoint) return;
    auto& contours = dynamic_cast<CurveStack<double>&>(*shape);
    // The band walk pairs the vertices of neighbouring contours in their stored order, so
    // contours that turn different ways would give crossing bands.
    for (int i = 0; i < contours.height(); ++i)
        contours.getCurve(i).setOrientation(false, 0, 1);
    if (depthsDiffer(contours)) {
        const CurveStackTriangulation<double> surface(contours, triangulationMethod);
        area_ = surface.getMesh().area();
    } else {
        area_ = -1;
    }
    if (primitive == Primitive::Polygon) volume_ = slabVolume(*stack, model, reconstruction);
}

} // namespace voxira
