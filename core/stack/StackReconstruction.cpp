/*
 * Computes, for each slice of a stack, an affine map from pixel coordinates to plane coordinates
 * plus a depth, and uses those rows to lift model items into 3-D. update() walks the slices in
 * order and carries the accumulated angle and shift from one slice to the next, so each row
 * depends on every slice above it. reconstructItem applies one slice's row to an item's integer
 * vertices. getCurve and getShape choose a container from the model's primitive and fill it
 * through reconstructItem, so they are only as current as the last update().
 */
#include "core/stack/StackReconstruction.h"

#include <cmath>
#include <iostream>
#include <memory>

#include "core/geometry/Curve.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/VertexServer.h"
#include "core/geometry/VertexStack.h"
#include "core/geometry/Vertices.h"
#include "core/imaging/ImageSource.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"

namespace voxira {

namespace {

// Used only to turn each slice's angle from degrees to radians in update().
constexpr double pi = 3.141592653589793;

// The closed or open curve, or the point set, of a primitive; null for another primitive.
template <class T> std::unique_ptr<Vertices<T>> newLayer(int primitive)
{
    // The last Curve argument is true only for Polyline, the open curve; Polypoint gets a plain
    // Vertices, and any other primitive gets null, which callers treat as "no shape".
    switch (primitive) {
    case Primitive::Polygon:
        return std::make_unique<Curve<T>>(3, 0, 0, 0, false);
    case Primitive::Polyline:
        return std::make_unique<Curve<T>>(3, 0, 0, 0, true);
    case Primitive::Polypoint:
        return std::make_unique<Vertices<T>>(3, 0, 0, 0);
    default:
        return nullptr;
    }
}

} // namespace

template <class T> StackReconstruction<T>::StackReconstruction(const Stack& stack)
{
    setStack(stack);
}

template <class T> void StackReconstruction<T>::setStack(const Stack& stack)
{
    // The pointer is stored and the rows recomputed at once, so the transforms never describe a
    // stack other than the one held.
    stack_ = &stack;
    update();
}

template <class T> void StackReconstruction<T>::update()
{
    // A null stack gives n = 0, which leaves empty transforms and depths.
    const int n = stack_ ? stack_->getNumSlices() : 0;
    // Zeroing every row first means that if the walk stops at a slice, the rows from that slice on
    // read as zeros rather than as values left from an earlier update.
    transforms_.setSize(n, 6);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < 6; ++j)
            transforms_(i, j) = 0;
    depths_.setSize(n);
    depths_.fill(0);

    // The accumulated angle, the cosine and sine of the previous slice's angle, and the
    // position of the previous image centre.
    T theta = 0;
    T cp = 1;
    T sp = 0;
    T tx = 0;
    T ty = 0;
    for (int i = 0; i < n; ++i) {
        const StackSlice& slice = *stack_->getSlice(i);
        const PixelCalibration& calibration = slice.getPixelCalibration();
        const T pw = calibration.getPixelWidth();
        const T ph = calibration.getPixelHeight();
        const ImageSource& source = slice.getImageSource();
        const T cols = static_cast<T>(source.getCols());
        const T rows = static_cast<T>(source.getRows());
        const SliceTransform& transform = slice.getTransform();

        // The shift, in length units with y upwards, turned by the angle of the slices above.
        const T u = static_cast<T>(transform.getShiftX()) * pw;
        const T v = static_cast<T>(transform.getShiftY()) * ph;
        // The shift is turned by the previous slice's angle (cp, sp), not this slice's own; the
        // first slice sees cp = 1 and sp = 0, so its shift is taken unturned with v negated, since
        // rows grow downwards.
        tx = tx + cp * u + sp * v;
        ty = ty + sp * u - cp * v;
        // Angles accumulate with their sign reversed: a first slice with angle 90 gives theta =
        // -pi/2, and every later slice adds its own angle on top.
        theta = theta - static_cast<T>(transform.getAngle()) * static_cast<T>(pi) / T(180);
        const T c = std::cos(theta);
        const T s = std::sin(theta);
        // The absolute position may walk back through the slices above it when this slice is
        // relative.
        depths_[i] = static_cast<T>(slice.getAbsolutePosition());

        const T hw = cols * static_cast<T>(0.5);
        const T hh = rows * static_cast<T>(0.5);
        // The linear part sends a column step to (pw c, pw s) and a row step to (ph s, -ph c), so
        // y turns upwards. The translation puts the image centre (cols/2, rows/2) at (tx, ty).
        // Example: pw = ph = 1, no angle or shift, 100 x 50 pixels gives (1, 0, -50, 0, -1, 25),
        // so pixel (0, 0) maps to (-50, 25).
        transforms_(i, 0) = pw * c;
        transforms_(i, 1) = ph * s;
        transforms_(i, 2) = c * (-pw * hw) + s * (-ph * hh) + tx;
        transforms_(i, 3) = pw * s;
        transforms_(i, 4) = -ph * c;
        transforms_(i, 5) = s * (-pw * hw) - c * (-ph * hh) + ty;
        // The cosine and sine are kept so that the next slice turns its shift by this slice's
        // accumulated angle.
        cp = c;
        sp = s;
    }
}

template <class T>
void StackReconstruction<T>::reconstructItem(Vertices<T>& output, const ModelItem& item) const
{
    // getSliceIndex gives -1 for a slice the stack does not list, and that case is caught by the
    // check below.
    const int i = stack_ ? stack_->getSliceIndex(item.getSlice()) : -1;
    // A slice added since the last update has no row yet.
    if (i < 0 || i >= transforms_.getRows()) {
        std::cerr << "invalid stack/item pair in StackReconstruction (ignored)" << std::endl;
        return;
    }
    const int k = item.getNumVertices();
    output.setServer(new VertexServer<T>(3, k, 0, 0));
    output.resize(0, false);
    output.resize(k, true);
    // Row i holds the six coefficients m0 to m5 for the item's slice.
    const Vector<T>& m = transforms_[i];
    const Vertices<int>& vertices = item.getVertices();
    for (int j = 0; j < k; ++j) {
        // Read in place: handing out a slot would change the item's store.
        const int* const p = vertices.coordinatesOf(j);
        const T x = static_cast<T>(p[0]);
        const T y = static_cast<T>(p[1]);
        Vector<T>& q = output.vertex(j);
        q[0] = m[0] * x + m[1] * y + m[2];
        q[1] = m[3] * x + m[4] * y + m[5];
        // Every vertex of an item takes the single depth of its slice.
        q[2] = depths_[i];
    }
}

template <class T> Vertices<T>* StackReconstruction<T>::getCurve(const ModelItem& item) const
{
    const Model* model = item.getModel();
    if (!model) return nullptr;
    // An unhandled primitive gives a null layer; release() then returns that null to the caller.
    std::unique_ptr<Vertices<T>> shape = newLayer<T>(model->getProperties().getPrimitive());
    if (shape) reconstructItem(*shape, item);
    return shape.release();
}

template <class T> VertexStack<T>* StackReconstruction<T>::getShape(const Model& model) const
{
    const int primitive = model.getProperties().getPrimitive();
    // One layer object is refilled for each item and then appended, rather than a new one being
    // made per item.
    std::unique_ptr<Vertices<T>> layer = newLayer<T>(primitive);
    if (!layer) return nullptr;
    std::unique_ptr<VertexStack<T>> shape;
    // Polypoint builds a plain vertex stack; the other two primitives build a curve stack, open
    // only for Polyline.
    if (primitive == Primitive::Polypoint)
        shape = std::make_unique<VertexStack<T>>(3, 0, 0, 0, 0);
    else
        shape = std::make_unique<CurveStack<T>>(3, 0, 0, 0, 0, primitive == Primitive::Polyline);
    const int n = stack_ ? stack_->getNumSlices() : 0;
    // Layers follow the slice order from the top, then each slice's item order. Items of other
    // models are skipped, and items on slices past the last computed row are reported by
    // reconstructItem and left out.
    for (int s = 0; s < n; ++s) {
        const StackSlice& slice = *stack_->getSlice(s);
        for (int j = 0; j < slice.getNumItems(); ++j) {
            const ModelItem& item = *slice.getItem(j);
            if (item.getModel() != &model) continue;
            reconstructItem(*layer, item);
            shape->appendLayer(*layer);
        }
    }
    shape->detach();
    return shape.release();
}

template <class T> bool StackReconstruction<T>::coversAllSlices() const
{
    // A null stack counts as covered; more slices than rows means that slices were added since the
    // last update().
    return stack_ == nullptr || stack_->getNumSlices() <= transforms_.getRows();
}

#define VOXIRA_INSTANTIATE_STACK_RECONSTRUCTION(T) template class StackReconstruction<T>;
// Explicit instantiation for each floating type that the macro lists, matching the extern
// declarations in the header.
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_STACK_RECONSTRUCTION)
#undef VOXIRA_INSTANTIATE_STACK_RECONSTRUCTION

} // namespace voxira
