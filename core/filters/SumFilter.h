#pragma once

#include "core/filters/NeighbourhoodFilter.h"
#include "core/imaging/PixelMatrixProcessing.h"
#include "core/imaging/VoxelMatrixProcessing.h"

namespace voxira {

// Replaces every element, in place, by the sum of its neighbourhood: the square (cube) of
// 2 radius + 1 elements per axis, computed axis by axis with running sums, or in ball mode the
// disc (ball) of that radius. Along an axis, an element within radius of either end of its
// line takes (2 radius + 1) times its own value instead of a window sum. Floating sums run in
// long double along the square's lines and in T over a disc or ball; integer sums wrap at the
// width of T. The square and cube paths report progress and do nothing below radius 1.
template <class T>
class SumFilter : public NeighbourhoodFilter,
                  public PixelMatrixProcessing<T>,
                  public VoxelMatrixProcessing<T> {
public:
    SumFilter();
    ~SumFilter() override;

    void apply(PixelMatrix<T>& matrix) override;
    // The ball path keeps the volume's voxel calibration.
    void apply(VoxelMatrix<T>& volume) override;

private:
    void applySquare(PixelMatrix<T>& matrix);
    void applyCube(VoxelMatrix<T>& volume);
    void applyDisc(PixelMatrix<T>& matrix) const;
    void applyBall(VoxelMatrix<T>& volume) const;
};

#define VOXIRA_EXTERN_SUM_FILTER(T) extern template class SumFilter<T>;
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_EXTERN_SUM_FILTER)
#undef VOXIRA_EXTERN_SUM_FILTER

} // namespace voxira
