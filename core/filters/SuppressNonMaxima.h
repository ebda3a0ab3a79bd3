#pragma once

#include "core/foundation/ElementTypes.h"
#include "core/imaging/PixelMatrix.h"

namespace voxira {

// Thins the edges of an image gradient in place: gx (the derivative along x, the column index)
// becomes the gradient magnitude sqrt(gx^2 + gy^2) where it is a local maximum along the
// gradient direction and 0 elsewhere. Ahead and behind, the magnitude is interpolated
// bilinearly over the 2 x 2 neighbourhood in the direction's quadrant; a tie ahead suppresses,
// a tie behind keeps. The first and last rows and columns keep the plain magnitude, and so
// does a matrix of fewer than three rows or columns. gy (the derivative along y) is read only,
// at gx's positions: SizeError before gx changes when gy is smaller.
template <class T> void suppressNonMaxima(PixelMatrix<T>& gx, const PixelMatrix<T>& gy);

#define VOXIRA_EXTERN_SUPPRESS_NON_MAXIMA(T)                                                       \
    extern template void suppressNonMaxima<T>(PixelMatrix<T>&, const PixelMatrix<T>&);
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_SUPPRESS_NON_MAXIMA)
#undef VOXIRA_EXTERN_SUPPRESS_NON_MAXIMA

} // namespace voxira
