#include <iostream>

#include "core/foundation/PrintSettings.h"
#include "core/imaging/VoxelMatrix.h"

namespace voxira {

template <class T> void VoxelMatrix<T>::print(const std::string& title) const
{
    if (!title.empty()) std::cout << title << std::endl;
    for (int k = 0; k < planes_; ++k) {
        std::cout << "-- Plane " << k << std::endl;
        // One line per row, whatever the one-value-per-line setting of vector printing.
        const bool column = getPrintColumn();
        setPrintColumn(false);
        const PixelMatrix<T>& plane = planeArray_[k];
        for (int i = 0; i < plane.getRows(); ++i)
            plane[i].print("", std::cout);
        setPrintColumn(column);
    }
}

#define VOXIRA_INSTANTIATE_VOXEL_MATRIX(T) template class VoxelMatrix<T>;
VOXIRA_FOR_EACH_VOXEL_TYPE(VOXIRA_INSTANTIATE_VOXEL_MATRIX)
#undef VOXIRA_INSTANTIATE_VOXEL_MATRIX

} // namespace voxira
