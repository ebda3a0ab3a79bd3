#pragma once

#include "core/filters/Thresholding.h"

namespace voxira {

// Thresholding whose threshold is found in the data at every application: the occupied bins
// of a histogram are split into two classes and the split is moved to the midpoint of the
// class means until it stays (the isodata iteration). The threshold is the lower edge of the
// bin found. Thresholding<T>::apply, called qualified, thresholds at a preset threshold.
template <class T> class IsodataThresholding : public Thresholding<T> {
public:
    IsodataThresholding() = default;
    ~IsodataThresholding() override;

    // Bin k starts at origin + k * binWidth; nothing is checked.
    IsodataThresholding& setHistogramParameters(const T& origin, const T& binWidth,
                                                const int nBins);

    T computeThreshold(const PixelMatrix<T>& matrix) const;
    T computeThreshold(const VoxelMatrix<T>& volume) const;
    // The bin of the isodata split; 0 when no bin is occupied.
    unsigned int computeThresholdBin(const Vectorui& histogram) const;

    // Computes and stores the threshold, then thresholds as the base does.
    void apply(PixelMatrix<T>& matrix) override;
    void apply(VoxelMatrix<T>& volume) override;

private:
    T thresholdOfBin(unsigned int bin) const;

    // Floating types centre bin k on the integer k.
    T origin_ = isFloating<T> ? static_cast<T>(-0.5) : T(0);
    T binWidth_ = T(1);
    int nBins_ = 256;
};

#define VOXIRA_EXTERN_ISODATA_THRESHOLDING(T) extern template class IsodataThresholding<T>;
VOXIRA_FOR_EACH_THRESHOLDING_TYPE(VOXIRA_EXTERN_ISODATA_THRESHOLDING)
#undef VOXIRA_EXTERN_ISODATA_THRESHOLDING

} // namespace voxira
