#pragma once

#include "core/foundation/ElementTypes.h"
#include "core/foundation/Vector.h"
#include "core/linalg/Matrix.h"

namespace voxira {

class Model;
class ModelItem;
class Stack;
template <class T> class Vertices;
template <class T> class VertexStack;

// Places the items of a stack's slices in one 3-D frame. For every slice a 2 x 3 affine
// transform takes a pixel (x = column, y = row, growing downwards) to plane coordinates in
// the stack's length unit: scaled by the pixel size with y turned upwards, taken about the
// image centre, rotated by the angles accumulated down the stack and shifted by the
// accumulated registration shifts. The slice's depth is the third coordinate.
//
// The transforms describe the stack as it was at the last update(); the owner calls it again
// after any change of slices, positions, spacing, calibrations or registrations.
template <class T> class StackReconstruction {
public:
    // No stack; nothing computed.
    StackReconstruction() = default;
    // Stores the stack (not owned) and updates.
    explicit StackReconstruction(const Stack& stack);

    void setStack(const Stack& stack);
    // Recomputes transforms and depths. ProgramError for a slice without an image source;
    // the rows of the slices before it stay computed.
    void update();

    // Row i: (m0, m1, m2, m3, m4, m5) with X = m0 x + m1 y + m2 and Y = m3 x + m4 y + m5.
    const Matrix<T>& getTransforms() const { return transforms_; }
    const Vector<T>& getDepths() const { return depths_; }

    // Writes the item's vertices in 3-D into output, on a new store of its own. An item whose
    // slice is not one of the transformed slices leaves output unchanged, with a warning on
    // the standard error stream.
    void reconstructItem(Vertices<T>& output, const ModelItem& item) const;
    // A new 3-D shape owned by the caller: a closed curve for a Polygon model, an open curve
    // for a Polyline model, a point set for a Polypoint model; null for an item without a
    // model or another primitive.
    Vertices<T>* getCurve(const ModelItem& item) const;
    // A new layered shape owned by the caller, one layer per item of the model on the
    // stack's slices, by slice and then by the slice's item order: curve stacks for Polygon
    // and Polyline models, a vertex stack for Polypoint; null for another primitive.
    VertexStack<T>* getShape(const Model& model) const;

    // Whether every slice of the stack has its row as of the last update: no item then warns,
    // and getShape may run for several models at once (each item is only read).
    bool coversAllSlices() const;

private:
    const Stack* stack_ = nullptr;
    Matrix<T> transforms_;
    Vector<T> depths_;
};

#define VOXIRA_EXTERN_STACK_RECONSTRUCTION(T) extern template class StackReconstruction<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_STACK_RECONSTRUCTION)
#undef VOXIRA_EXTERN_STACK_RECONSTRUCTION

} // namespace voxira
