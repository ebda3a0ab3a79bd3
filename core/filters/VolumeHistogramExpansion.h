#pragma once

#include "core/imaging/VoxelMatrixProcessing.h"

namespace voxira {

// Stretches the values of a volume linearly in place so that its smallest voxel becomes the
// low value and its largest the high value: v := (v - min) * (high - low) / (max - min) + low.
// The floating types compute in extended precision. The integer types compute exactly, with
// the division truncated toward zero, and store the result's low bits. A volume whose voxels
// are all equal becomes the low value.
template <class T> class VolumeHistogramExpansion : public VoxelMatrixProcessing<T> {
public:
    VolumeHistogramExpansion() = default;
    ~VolumeHistogramExpansion() override;

    // Nothing is checked; low may exceed high, which reverses the order of the values.
    VolumeHistogramExpansion& setRange(const T lowValue, const T highValue);

    // An empty volume throws the SizeError of VoxelMatrix<T>::range and stays as it was.
    void apply(VoxelMatrix<T>& volume) override;

private:
    T highValue_ = T(255);
    T lowValue_ = T(0);
};

#define VOXIRA_EXTERN_VOLUME_HISTOGRAM_EXPANSION(T)                                                \
    extern template class VolumeHistogramExpansion<T>;
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_EXTERN_VOLUME_HISTOGRAM_EXPANSION)
#undef VOXIRA_EXTERN_VOLUME_HISTOGRAM_EXPANSION

} // namespace voxira
