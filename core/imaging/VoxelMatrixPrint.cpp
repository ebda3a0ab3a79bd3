/*
 * Prints the volume to standard output: the title line when not empty, then, for each plane, a
 * header with its index and the plane's rows.
 */
#include <iostream>

#include "core/imaging/VoxelMatrix.h"

namespace voxira {

template <class T> void VoxelMatrix<T>::print(const std::string& title) const
{
    if (!title.empty()) std::cout << title << std::endl;
    for (int k = 0; k < planes_; ++k) {
        std::cout << "-- Plane " << k << std::endl;
        planeArray_[k].print("", std::cout); // one line per row
    }
}

#define VOXIRA_INSTANTIATE_VOXEL_MATRIX(T) template class VoxelMatrix<T>;
VOXIRA_FOR_EACH_VOXEL_TYPE(VOXIRA_INSTANTIATE_VOXEL_MATRIX)
#undef VOXIRA_INSTANTIATE_VOXEL_MATRIX

} // namespace voxira
