#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/foundation/ElementTypes.h"
#include "core/linalg/Matrix.h"

namespace voxira {

// The symmetric linear system L C^T = B of a radial-basis fit, L of order M held as one
// contiguous M x M array (the same in row-major and column-major order, since L is symmetric).
// The right-hand sides and the solution are D x M matrices, M = N + D + 1: row i is the system
// of coordinate i, its first N columns the kernel part.
//
// float and double solve with LAPACK's symmetric-indefinite factorisation (Bunch-Kaufman) in
// double precision, which needs no second M x M array (a float system of thousands of points
// is too ill-conditioned for a float solve); its panels' updates run in pieces on several
// threads, OpenBLAS itself on one, so the bits are those of dsysv on one thread; long double, which LAPACK lacks, forms the inverse
// with the project's LU. A system whose factorisation meets an exact zero pivot, or whose
// reciprocal condition number is below the element type's rounding unit, is singular: MathError
// "This matrix is singular", and the right-hand sides are not changed.
template <class T> class RadialBasisSystem {
public:
    // The precision the system is held and solved in.
    using Element = std::conditional_t<std::is_same_v<T, float>, double, T>;

    // An order x order system of zeros.
    explicit RadialBasisSystem(int order);

    int order() const { return order_; }
    Element& operator()(int i, int j)
    {
        return elements_[static_cast<std::size_t>(i) * order_ + j];
    }
    const Element& operator()(int i, int j) const
    {
        return elements_[static_cast<std::size_t>(i) * order_ + j];
    }

    // The solution for rhs by the element type's own path; the system's storage is used up by
    // the factorisation, so a system is solved once.
    Matrix<T> solve(const Matrix<T>& rhs);
    // The solution through the full inverse: C^T = L^-1 B; any element type, the system kept.
    Matrix<T> solveByInverse(const Matrix<T>& rhs) const;

private:
    void checkRightHandSides(const Matrix<T>& rhs) const;

    int order_;
    // Not a vector: the zeros are written in pieces, so that the pages of a large system are
    // first touched by several threads.
    std::unique_ptr<Element[]> elements_;
};

#define VOXIRA_EXTERN_RADIAL_BASIS_SYSTEM(T) extern template class RadialBasisSystem<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_RADIAL_BASIS_SYSTEM)
#undef VOXIRA_EXTERN_RADIAL_BASIS_SYSTEM

} // namespace voxira
