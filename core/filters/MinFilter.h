#pragma once

#include "core/filters/NeighbourhoodFilter.h"
#include "core/imaging/MaskPixelMatrixProcessing.h"
#include "core/imaging/MaskVoxelMatrixProcessing.h"

namespace voxira {

// Grey-level erosion: every element becomes the smallest value of the square (cube) of
// 2 radius + 1 elements per axis around it, clipped at the borders, computed axis by axis
// (rows, columns, planes) with a running minimum. With a mask set, only elements inside it
// (non-zero) change and contribute, each axis pass scanning the masked elements of its line
// window; the pixel mask steers the 2-D and the voxel mask the 3-D operation. A radius below
// 1 does nothing. The 3-D operation reports progress: two steps per plane, one per row.
template <class T>
class MinFilter : public MaskPixelMatrixProcessing<T>,
                  public MaskVoxelMatrixProcessing<T>,
                  public NeighbourhoodFilter {
public:
    MinFilter();
    ~MinFilter() override;

    // A mask with fewer rows, columns or planes than the data is refused with SizeError.
    void apply(PixelMatrix<T>& image) override;
    void apply(VoxelMatrix<T>& volume) override;

    // The line's running minimum into result, which needs at least the line's length.
    void filterLine(const Vector<T>& line, Vector<T>& result) const;
    // The masked minimum of the line; the mask needs at least the line's length.
    void filterLineMasked(const Vector<T>& line, Vector<T>& result, const Vector<T>& mask) const;

private:
    void applyMasked(PixelMatrix<T>& image, const PixelMatrix<T>& mask);
    void applyMasked(VoxelMatrix<T>& volume, const VoxelMatrix<T>& mask);
};

#define VOXIRA_EXTERN_MIN_FILTER(T) extern template class MinFilter<T>;
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_EXTERN_MIN_FILTER)
#undef VOXIRA_EXTERN_MIN_FILTER

} // namespace voxira
