/*
 * Frees a mask handle: first the mesh the record points to, then the record, and nothing for a
 * null handle. It is instantiated for each float type and for int.
 */
#include "core/fusion/DensityMask.h"

#include "core/geometry/TriMesh.h"

namespace voxira {

template <class T> void DensityMaskDeleter<T>::operator()(DensityMask<T>* mask) const
{
    if (!mask) return;
    // The record does not own its mesh, so it is freed here; deleting a null mesh pointer does
    // nothing.
    delete mask->getMesh();
    delete mask;
}

#define VOXIRA_INSTANTIATE_DENSITY_MASK(T)                                                         \
    template class DensityMask<T>;                                                                 \
    template struct DensityMaskDeleter<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_DENSITY_MASK)
VOXIRA_INSTANTIATE_DENSITY_MASK(int)
#undef VOXIRA_INSTANTIATE_DENSITY_MASK

} // namespace voxira
