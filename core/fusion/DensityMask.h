#pragma once

#include <memory>

#include "core/foundation/ElementTypes.h"

namespace voxira {

template <class T> class TriMesh;

// A region that cuts a density map down: with inside set the map survives only inside the
// mesh, otherwise it is cleared inside the mesh. The record does not own its mesh; the
// estimator that lists the record owns both.
template <class T> class DensityMask {
public:
    DensityMask() = default;

    bool isInside() const { return inside_; }
    void setInside(bool inside) { inside_ = inside; }
    TriMesh<T>* getMesh() const { return mesh_; }
    void setMesh(TriMesh<T>* mesh) { mesh_ = mesh; }

private:
    bool inside_ = true;
    TriMesh<T>* mesh_ = nullptr;
};

// Deletes a mask record together with its mesh: the form in which an estimator hands back
// the records it owned.
template <class T> struct DensityMaskDeleter {
    void operator()(DensityMask<T>* mask) const;
};

template <class T> using OwnedDensityMask = std::unique_ptr<DensityMask<T>, DensityMaskDeleter<T>>;

#define VOXIRA_EXTERN_DENSITY_MASK(T)                                                              \
    extern template class DensityMask<T>;                                                          \
    extern template struct DensityMaskDeleter<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_DENSITY_MASK)
VOXIRA_EXTERN_DENSITY_MASK(int)
#undef VOXIRA_EXTERN_DENSITY_MASK

} // namespace voxira
