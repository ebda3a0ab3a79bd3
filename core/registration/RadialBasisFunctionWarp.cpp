#include "core/registration/RadialBasisFunctionWarp.h"

#include <algorithm>

#include "core/foundation/Exception.h"
#include "core/foundation/Parallel.h"
#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/Shape.h"
#include "core/registration/RadialBasisSystem.h"

namespace voxira {

namespace {
const char* const rbfFitWhere = "void RadialBasisFunctionWarp<T>::fit(const Shape<T>&,const Shape<T>&)";
const char* const rbfDifferenceWhere = "Vector<T> Vector<T>::operator-(const Vector&) const";
const char* const sumWhere = "void Vector<T>::operator+=(const Vector&)";
const char* const rbfIncompatible = "Incompatible vector dimensions";

// Rows of the system per piece of its fill, and the side of the tiles it is mirrored in.
constexpr int systemRows = 64;

// The vertices of a shape in iteration order; valid while the shape's vertices stay.
template <class T> std::vector<const Vector<T>*> verticesOf(const Shape<T>& shape)
{
    std::vector<const Vector<T>*> result;
    result.reserve(shape.size());
    for (ConstVertexIterator<T> v(shape); *v; v++)
        result.push_back(*v);
    return result;
}
} // namespace

template <class T> RadialBasisFunctionWarp<T>::~RadialBasisFunctionWarp() = default;

template <class T>
void RadialBasisFunctionWarp<T>::fit(const Shape<T>& source, const Shape<T>& target)
{
    const int d = source.dimension();
    const int n = source.size();
    if (n == 0) throwError<SizeError>(rbfFitWhere, "The source shape has no vertex");
    if (target.size() < n)
        throwError<SizeError>(rbfFitWhere, "The target shape has fewer vertices than the source");

    // Steps up to the solve work on temporaries, so a failure keeps the previous fit.
    const int m = n + d + 1;
    const std::vector<const Vector<T>*> x = verticesOf(source);
    Matrix<T> displacements(d, m);
    displacements.setZeros();
    ConstVertexIterator<T> g(target);
    for (int k = 0; k < n; ++k, g++) {
        const Vector<T>& xk = *x[k];
        const Vector<T>& gk = **g;
        if (gk.getSize() != xk.getSize() || xk.getSize() != d)
            throwError<SizeError>(rbfDifferenceWhere, rbfIncompatible);
        for (int i = 0; i < d; ++i)
            displacements(i, k) = gk[i] - xk[i];
    }

    // L = [K P; P^T 0]: kernel values off the diagonal of K, each pair evaluated once; row i
    // of P is (x_i, 1). Pieces of rows fill the upper triangle, then the lower one is mirrored
    // in tiles; every element is written by one piece.
    RadialBasisSystem<T> system(m);
    Parallel::forRanges(static_cast<std::size_t>(n), systemRows, [&](std::size_t begin,
                                                                      std::size_t end) {
        for (int i = static_cast<int>(begin); i < static_cast<int>(end); ++i) {
            for (int j = i + 1; j < n; ++j)
                system(i, j) = kernel(*x[i], *x[j]);
            for (int k = 0; k < d; ++k)
                system(i, n + k) = (*x[i])[k];
            system(i, n + d) = T(1);
        }
    });
    Parallel::forRanges(static_cast<std::size_t>(m), systemRows, [&](std::size_t begin,
                                                                      std::size_t end) {
        const int first = static_cast<int>(begin);
        const int last = static_cast<int>(end);
        for (int c0 = 0; c0 < last; c0 += systemRows)
            for (int r = first; r < last; ++r)
                for (int c = c0, stop = std::min(c0 + systemRows, r); c < stop; ++c)
                    system(r, c) = system(c, r);
    });
    Matrix<T> coefficients = system.solve(displacements);

    // A private copy of the source, so that later changes of it do not move the centres.
    std::unique_ptr<Shape<T>> controlPoints(source.clone());
    controlPoints->detach();
    std::vector<const Vector<T>*> centres = verticesOf(*controlPoints);

    controlPoints_ = std::move(controlPoints);
    centres_.swap(centres);
    coefficients_ = coefficients;
}

template <class T> Vector<T> RadialBasisFunctionWarp<T>::displacement(const Vector<T>& x) const
{
    if (!controlPoints_) {
        Vector<T> zero(x.getSize());
        zero.setZeros();
        return zero;
    }
    const int d = controlPoints_->dimension();
    const int n = coefficients_.getCols() - d - 1;
    Vector<T> v(d);
    v.setZeros();
    T* u = v.getData();
    // The kernel refuses a point of another size before x is read below.
    for (int i = 0; i < n; ++i) {
        const T k = kernel(x, *centres_[i]);
        for (int j = 0; j < d; ++j)
            u[j] += k * coefficients_(j, i);
    }
    for (int j = 0; j < d; ++j)
        for (int r = 0; r < d; ++r)
            u[r] += x[j] * coefficients_(r, n + j);
    for (int r = 0; r < d; ++r)
        u[r] += coefficients_(r, n + d);
    return v;
}

template <class T> void RadialBasisFunctionWarp<T>::transform(Vector<T>& x)
{
    if (!controlPoints_) return;
    const Vector<T> v = displacement(x);
    if (v.getSize() != x.getSize()) throwError<SizeError>(sumWhere, rbfIncompatible);
    for (int i = 0; i < v.getSize(); ++i)
        x[i] += v[i];
}

template <class T> void RadialBasisFunctionWarp<T>::apply(Shape<T>& shape)
{
    if (!controlPoints_) {
        ShapeTransform<T>::apply(shape);
        return;
    }
    // Pieces of about 2^16 kernel values.
    const std::size_t centres = centres_.size() + 1;
    const std::size_t grain = std::clamp<std::size_t>((std::size_t(1) << 16) / centres, 16, 4096);
    this->applyInPieces(shape, grain, controlPoints_->dimension(),
                        [this](Vector<T>* const* vertices, std::size_t count) {
                            for (std::size_t i = 0; i < count; ++i)
                                transform(*vertices[i]);
                        });
}

#define VOXIRA_INSTANTIATE_RADIAL_BASIS_FUNCTION_WARP(T) template class RadialBasisFunctionWarp<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_RADIAL_BASIS_FUNCTION_WARP)
#undef VOXIRA_INSTANTIATE_RADIAL_BASIS_FUNCTION_WARP

} // namespace voxira
