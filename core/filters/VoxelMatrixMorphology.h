#pragma once

#include "core/foundation/ProgressSubject.h"
#include "core/imaging/VoxelMatrix.h"

namespace voxira::detail {

// Refuses an element whose sizes add up to 0, or any of whose sizes is even or negative,
// with the where text of the calling setter.
template <class T> void checkStructuringElement(const VoxelMatrix<T>& element, const char* where);

// Grey-level erosion (Erode) or dilatation of volume by element, in place: every voxel becomes
// the minimum of the neighbour minus the weight (or the maximum of the neighbour plus the
// weight) over the element's box, and `start` when that is smaller (larger). Positions
// outside the volume count as `start`. `padded` holds the padded rows in use, and is
// released at the end.
// Integer types saturate each difference and sum at the range of T; a NaN never wins.
template <bool Erode, class T>
void greyMorphology(VoxelMatrix<T>& volume, const VoxelMatrix<T>& element, VoxelMatrix<T>& padded,
                    T start, ProgressSubject& progress);

} // namespace voxira::detail
