/*
 * Turns a model item's integer pixel vertices into a calibrated 2-D shape and measures it. compute
 * checks that the item, its slice and its model are present, then builds a point set or a curve
 * according to the model's primitive. Each vertex is scaled by the slice's pixel width and height.
 * It then takes the centre of gravity, with the slice depth as z, and for curves the length and
 * signed area. reset clears the shape and measures between items.
 */
#include "core/analysis/ModelItemGeometry.h"

#include "core/foundation/Exception.h"
#include "core/geometry/Curve.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"

namespace voxira {

namespace {
const char* const itemGeometryWhere = "void ModelItemGeometry::compute()";
} // namespace

ModelItemGeometry::ModelItemGeometry()
{
    reset();
}

ModelItemGeometry::~ModelItemGeometry() = default;

void ModelItemGeometry::reset()
{
    shape_.reset();
    // reset leaves a 2-element centre, which compute widens to 3 so the slice depth can be added
    // as z.
    cog_.setSize(2);
    cog_.fill(0);
    length_ = 0;
    area_ = 0;
}

void ModelItemGeometry::compute()
{
    const ModelItem* item = getModelItem();
    if (!item) throwError<UsageError>(itemGeometryWhere, "No model item is set");
    const StackSlice* slice = item->getSlice();
    if (!slice) throwError<UsageError>(itemGeometryWhere, "The model item lies on no slice");
    const Model* model = item->getModel();
    if (!model) throwError<UsageError>(itemGeometryWhere, "The model item belongs to no model");
    const int primitive = model->getProperties().getPrimitive();

    const double w = slice->getPixelCalibration().getPixelWidth();
    const double h = slice->getPixelCalibration().getPixelHeight();
    const int n = item->getNumVertices();
    // Stays null for point sets, which is what makes the curve measures below return early.
    Curve<double>* curve = nullptr;
    if (primitive == Primitive::Polypoint) {
        shape_ = std::make_unique<Vertices<double>>(2, n, 0, 0);
    } else {
        auto c = std::make_unique<Curve<double>>(2, n, 0, 0, false);
        curve = c.get();
        shape_ = std::move(c);
    }
    const Vertices<int>& pixels = item->getVertices();
    for (int i = 0; i < n; ++i) {
        shape_->vertex(i)[0] = pixels.vertex(i)[0] * w;
        shape_->vertex(i)[1] = pixels.vertex(i)[1] * h;
    }

    const Vector<double> mean = shape_->cog();
    cog_.setSize(3);
    cog_[0] = mean[0];
    cog_[1] = mean[1];
    cog_[2] = slice->getAbsolutePosition();

    // Cleared again because compute does not call reset, so a point set reports zero length and
    // area even after a curve was measured.
    length_ = 0;
    area_ = 0;
    if (!curve) return;
    if (primitive == Primitive::Polyline) {
        curve->setOpen(true);
        length_ = curve->length();
    } else {
        curve->setOpen(false);
        area_ = 0.5 * curve->signedArea(0, 1);
        length_ = curve->length();
    }
}

} // namespace voxira
