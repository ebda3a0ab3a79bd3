/*
 * Fits the warp x -> x + P(x) and applies it. fit checks each source/target vertex pair, collects
 * the source points and their displacements, and orthogonalises a monomial basis of total degree
 * degree_ over those points. It then fits one polynomial per coordinate against that basis and
 * takes each polynomial's partial derivatives; the new state is swapped in only at the end.
 * transform and apply add every polynomial's value at the unmoved point. isInvertibleAt builds I +
 * dP from the stored derivatives in the shared jacobian_ work matrix, and dimension_ 0 marks the
 * unfitted identity.
 */
#include "core/registration/PolynomialWarp.h"

#include "core/foundation/Exception.h"
#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/Shape.h"
#include "core/linalg/Matrix.h"

namespace voxira {

namespace {
// Signatures reported as the place of each SizeError; a mismatched vertex pair is reported under
// Vector subtraction's signature.
const char* const polynomialFitWhere = "void PolynomialWarp<T>::fit(const Shape<T>&,const Shape<T>&)";
const char* const transformWhere = "void PolynomialWarp<T>::transform(Vector<T>&)";
const char* const invertibleWhere = "bool PolynomialWarp<T>::isInvertibleAt(const Vector<T>&)";
const char* const differenceWhere = "Vector<T> Vector<T>::operator-(const Vector&) const";
const char* const incompatibleMessage = "Incompatible vector dimensions";
} // namespace

template <class T> PolynomialWarp<T>::~PolynomialWarp() = default;

template <class T> void PolynomialWarp<T>::checkPoint(const Vector<T>& x, const char* where) const
{
    if (x.getSize() != dimension_) throwError<SizeError>(where, incompatibleMessage);
}

template <class T> void PolynomialWarp<T>::fit(const Shape<T>& source, const Shape<T>& target)
{
    const int n = source.size();
    const int d = source.dimension();
    if (n == 0) throwError<SizeError>(polynomialFitWhere, "The source shape has no vertex");
    // Only the first n target vertices are paired; any extra ones are ignored.
    if (target.size() < n)
        throwError<SizeError>(polynomialFitWhere, "The target shape has fewer vertices than the source");

    // Every pair is checked before anything of the warp changes.
    std::vector<Vector<T>> points;
    points.reserve(n);
    // Column k holds target k minus source k: source (1, 2) paired with target (3, 5) gives column
    // (2, 3).
    Matrix<T> displacements(d, n);
    ConstVertexIterator<T> s(source);
    ConstVertexIterator<T> g(target);
    for (int k = 0; k < n; ++k, s++, g++) {
        const Vector<T>& sk = **s;
        const Vector<T>& gk = **g;
        if (sk.getSize() != gk.getSize() || sk.getSize() != d)
            throwError<SizeError>(differenceWhere, incompatibleMessage);
        points.push_back(sk);
        for (int i = 0; i < d; ++i)
            displacements(i, k) = gk[i] - sk[i];
    }

    std::vector<Polynomial<T>> basis;
    std::vector<Polynomial<T>> orthogonal;
    Polynomial<T>::monomialBasis(degree_, d, basis);
    Polynomial<T>::gramSchmidt(basis, points, orthogonal);

    std::vector<Polynomial<T>> polynomials(d);
    std::vector<std::vector<Polynomial<T>>> derivatives(d);
    for (int i = 0; i < d; ++i) {
        polynomials[i].approximate(orthogonal, points, displacements[i]);
        derivatives[i].reserve(d);
        for (int j = 0; j < d; ++j)
            derivatives[i].push_back(polynomials[i].derivative(j));
    }
    // Resized only when the dimension changes; the matrix is only scratch space for
    // isInvertibleAt.
    if (jacobian_.getSize() != d) jacobian_.setSize(d);

    // The swaps come after all the fitting steps, so a failed fit keeps the previous warp;
    // dimension_ goes last because it gates the other methods.
    polynomials_.swap(polynomials);
    derivatives_.swap(derivatives);
    dimension_ = d;
}

template <class T> void PolynomialWarp<T>::transform(Vector<T>& x)
{
    if (dimension_ == 0) return;
    checkPoint(x, transformWhere);
    // Every polynomial sees the point as it was on entry: updating x in place would feed the new
    // x[0] into P[1].
    const Vector<T> x0(x);
    for (int i = 0; i < dimension_; ++i)
        x[i] = x0[i] + polynomials_[i].evaluate(x0);
}

template <class T> void PolynomialWarp<T>::apply(Shape<T>& shape)
{
    if (dimension_ == 0) {
        ShapeTransform<T>::apply(shape);
        return;
    }
    // The polynomials' scratch storage is theirs, so each piece evaluates copies.
    this->applyInPieces(shape, 1024, dimension_,
                        [this](Vector<T>* const* vertices, std::size_t count) {
                            const std::vector<Polynomial<T>> polynomials(polynomials_);
                            for (std::size_t k = 0; k < count; ++k) {
                                Vector<T>& x = *vertices[k];
                                const Vector<T> x0(x);
                                for (int i = 0; i < dimension_; ++i)
                                    x[i] = x0[i] + polynomials[static_cast<std::size_t>(i)].evaluate(x0);
                            }
                        });
}

template <class T> bool PolynomialWarp<T>::isInvertibleAt(const Vector<T>& x)
{
    if (dimension_ == 0) return true;
    checkPoint(x, invertibleWhere);
    for (int i = 0; i < dimension_; ++i)
        for (int j = 0; j < dimension_; ++j)
            jacobian_(i, j) = static_cast<double>(derivatives_[i][j].evaluate(x)) + (i == j ? 1.0 : 0.0);
    // A zero or negative determinant, as for a fold or a reflection, counts as not invertible.
    return jacobian_.determinant() > 0.0;
}

#define VOXIRA_INSTANTIATE_POLYNOMIAL_WARP(T) template class PolynomialWarp<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_POLYNOMIAL_WARP)
#undef VOXIRA_INSTANTIATE_POLYNOMIAL_WARP

} // namespace voxira
