#pragma once

#include <vector>

#include "core/foundation/Vector.h"
#include "core/linalg/Polynomial.h"
#include "core/linalg/SquareMatrix.h"
#include "core/registration/ShapeWarp.h"

namespace voxira {

template <class T> class Shape;

// The warp x -> x + P(x), P one polynomial of total degree `degree` per coordinate, fitted by
// least squares to the displacements from the source vertices to the target vertices paired
// with them in iteration order. Unfitted, it is the identity. It is locally invertible where
// the determinant of its Jacobian is positive; the Jacobian is a work member, so even the
// queries of one warp run in one thread at a time (apply runs its own pieces).
template <class T> class PolynomialWarp : public ShapeWarp<T> {
public:
    PolynomialWarp() = default;
    ~PolynomialWarp() override;

    // Takes effect at the next fit.
    void setDegree(int degree) { degree_ = degree; }
    int getDegree() const { return degree_; }
    // The space dimension of the last fit; 0 before the first.
    int getDimension() const { return dimension_; }
    // Entry i: the displacement of coordinate i.
    const std::vector<Polynomial<T>>& getPolynomials() const { return polynomials_; }

    // x[i] += P[i](x) for every i, each polynomial evaluated at x as it was on entry. A point
    // whose size is not the fitted dimension gives SizeError and stays as it was.
    void transform(Vector<T>& x) override;
    // As ShapeTransform::apply, the vertices moved in pieces on several threads, each piece
    // with its own copies of the polynomials.
    using ShapeTransform<T>::apply;
    void apply(Shape<T>& shape) override;
    // det(I + dP(x)) > 0, computed in double precision; true before any fit. SizeError for a
    // point whose size is not the fitted dimension.
    bool isInvertibleAt(const Vector<T>& x) override;
    // Replaces the whole result, or throws and leaves the previous one: SizeError for a source
    // without vertices, a target with fewer vertices than the source, or paired vertices of
    // different sizes.
    void fit(const Shape<T>& source, const Shape<T>& target) override;

private:
    void checkPoint(const Vector<T>& x, const char* where) const;

    int degree_ = 1;
    int dimension_ = 0;
    std::vector<Polynomial<T>> polynomials_;
    // [i][j]: the derivative of polynomial i along coordinate j.
    std::vector<std::vector<Polynomial<T>>> derivatives_;
    SquareMatrix<double> jacobian_;
};

#define VOXIRA_EXTERN_POLYNOMIAL_WARP(T) extern template class PolynomialWarp<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_POLYNOMIAL_WARP)
#undef VOXIRA_EXTERN_POLYNOMIAL_WARP

} // namespace voxira
