#pragma once

#include "core/foundation/Vector.h"
#include "core/imaging/PixelMatrix.h"
#include "core/linalg/SquareMatrix.h"

namespace voxira {

// The pixel values of an image taken as masses at the pixel positions (row, column), with
// no half-pixel offset: their inertia centre, their weighted covariance (the inertia matrix)
// and the angle of the axis of largest spread, in radians in (-pi/2, pi/2], read as the
// direction (cos angle, sin angle) in (row, column).
template <class T> class MatrixPrincipalAxesAnalysis {
public:
    MatrixPrincipalAxesAnalysis();
    ~MatrixPrincipalAxesAnalysis();

    // Replaces all results. An image without rows throws the SizeError of the vector sum
    // and one whose values sum to 0 or to a value that is not finite throws MathError; both
    // leave the angle and the analysed state as they were.
    void analyze(const PixelMatrix<T>& image);

    // UsageError until an image has been analysed.
    const Vector<T>& getInertiaCenter() const;
    const SquareMatrix<T>& getInertiaMatrix() const;
    T getAngle() const;

private:
    bool analyzed_ = false;
    Vector<T> inertiaCenter_;
    SquareMatrix<T> inertiaMatrix_;
    T angle_ = T(0);
};

#define VOXIRA_EXTERN_MATRIX_PRINCIPAL_AXES_ANALYSIS(T)                                            \
    extern template class MatrixPrincipalAxesAnalysis<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_MATRIX_PRINCIPAL_AXES_ANALYSIS)
#undef VOXIRA_EXTERN_MATRIX_PRINCIPAL_AXES_ANALYSIS

} // namespace voxira
