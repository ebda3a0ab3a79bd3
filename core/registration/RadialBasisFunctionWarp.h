#pragma once

#include <memory>
#include <vector>

#include "core/foundation/Vector.h"
#include "core/geometry/Shape.h"
#include "core/linalg/Matrix.h"
#include "core/registration/ShapeWarp.h"

namespace voxira {



// The interpolating warp x -> x + u(x), u a weighted sum of a radial kernel centred on each
// source vertex (the control points) plus an affine part, fitted so that every source vertex
// lands on the target vertex paired with it in iteration order. Row i of the coefficients
// holds what coordinate i needs: N kernel weights, D linear coefficients, the constant.
// Unfitted, the warp leaves vertices unchanged.
template <class T> class RadialBasisFunctionWarp : public ShapeWarp<T> {
public:
    RadialBasisFunctionWarp() = default;
    ~RadialBasisFunctionWarp() override;

    // x += displacement(x); SizeError for a point of another size than the control points.
    void transform(Vector<T>& x) override;
    // As ShapeTransform::apply, the vertices moved in pieces on several threads (kernel and
    // transform must allow that).
    using ShapeTransform<T>::apply;
    void apply(Shape<T>& shape) override;
    // Solves the symmetric system [K P; P^T 0] C^T = [Y; 0] of order N + D + 1. Replaces the
    // whole result, or throws and leaves the previous one: SizeError for a source without
    // vertices, a target with fewer vertices than the source or paired vertices of different
    // sizes; MathError "This matrix is singular" for a singular system (two equal source
    // vertices, too few points to fix the affine part).
    void fit(const Shape<T>& source, const Shape<T>& target) override;
    // The value of the radial kernel between the two points.
    virtual T kernel(const Vector<T>& a, const Vector<T>& b) const = 0;

    // The displacement field at the point, of the control points' dimension; the zero vector
    // of the point's size before any fit.
    Vector<T> displacement(const Vector<T>& x) const;

    // A private copy of the last source; null before the first fit.
    const Shape<T>* getControlPoints() const { return controlPoints_.get(); }
    const Matrix<T>& getCoefficients() const { return coefficients_; }

private:
    std::unique_ptr<Shape<T>> controlPoints_;
    Matrix<T> coefficients_;
    // The control points' vertices in iteration order, held by controlPoints_.
    std::vector<const Vector<T>*> centres_;
};

#define VOXIRA_EXTERN_RADIAL_BASIS_FUNCTION_WARP(T) extern template class RadialBasisFunctionWarp<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_RADIAL_BASIS_FUNCTION_WARP)
#undef VOXIRA_EXTERN_RADIAL_BASIS_FUNCTION_WARP

} // namespace voxira
