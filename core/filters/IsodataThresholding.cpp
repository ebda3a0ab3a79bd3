/*
 * Finds a threshold in the data with the isodata iteration, stores it, then lets Thresholding
 * apply it. The stored histogram parameters shape the histogram of the matrix or volume.
 * computeThresholdBin works on bin counts alone, and thresholdOfBin maps the chosen bin back to an
 * intensity at its lower edge.
 */
#include "core/filters/IsodataThresholding.h"

namespace voxira {

template <class T> IsodataThresholding<T>::~IsodataThresholding() = default;

template <class T>
IsodataThresholding<T>&
IsodataThresholding<T>::setHistogramParameters(const T& origin, const T& binWidth, const int nBins)
{
    origin_ = origin;
    binWidth_ = binWidth;
    nBins_ = nBins;
    return *this;
}

template <class T> T IsodataThresholding<T>::computeThreshold(const PixelMatrix<T>& matrix) const
{
    return thresholdOfBin(computeThresholdBin(matrix.histogram(origin_, binWidth_, nBins_)));
}

template <class T> T IsodataThresholding<T>::computeThreshold(const VoxelMatrix<T>& volume) const
{
    return thresholdOfBin(computeThresholdBin(volume.histogram(origin_, binWidth_, nBins_)));
}

template <class T> T IsodataThresholding<T>::thresholdOfBin(unsigned int bin) const
{
    // Floating types form origin + bin * width in long double and round once; with the defaults
    // origin -0.5 and width 1, bin 128 gives 127.5. Integer types compute it in their own
    // arithmetic.
    if constexpr (isFloating<T>)
        return static_cast<T>(static_cast<long double>(origin_) +
                              static_cast<long double>(bin) * static_cast<long double>(binWidth_));
    else
        return origin_ + static_cast<int>(bin) * binWidth_;
}

template <class T>
unsigned int IsodataThresholding<T>::computeThresholdBin(const Vectorui& histogram) const
{
    const int n = histogram.getSize();
    const unsigned int* h = histogram.getData();
    int first = 0;
    while (first < n && h[first] == 0)
        ++first;
    // An empty histogram gives bin 0.
    if (first == n) return 0;
    int last = n - 1;
    // This loop needs no bound check, since bin first is occupied and first is at most last.
    while (h[last] == 0)
        --last;
    // A single occupied bin is returned as the split.
    if (first == last) return static_cast<unsigned int>(first);

    // The mean of bins from..to (both included); the products are exact, the sums extended.
    auto classMean = [h](int from, int to) {
        unsigned long long count = 0;
        long double weighted = 0;
        for (int k = from; k <= to; ++k) {
            count += h[k];
            weighted += static_cast<long double>(static_cast<unsigned long long>(k) * h[k]);
        }
        // The count is never zero: the lower class always holds bin first and the upper class bin
        // last, both occupied.
        return weighted / static_cast<long double>(count);
    };

    // The split bin belongs to the upper class. A split at `first` would leave the lower class
    // empty, so the smallest split used is first + 1; the splits then move monotonically and
    // the iteration ends.
    int t = (first + last) / 2;
    for (;;) {
        // Stops the split from reaching first, where the lower class would be empty.
        if (t <= first) return static_cast<unsigned int>(first + 1);
        const long double mean1 = classMean(first, t - 1);
        const long double mean2 = classMean(t, last);
        // The cast truncates, and the means are non-negative, so this is the floor. Example: one
        // count each in bins 10 and 20 gives t = 15, means 10 and 20, and next = 15, so 15 is
        // returned (14.5 with the floating defaults).
        const int next = static_cast<int>((mean1 + mean2) * 0.5L);
        if (next == t) return static_cast<unsigned int>(t);
        t = next;
    }
}

template <class T> void IsodataThresholding<T>::apply(PixelMatrix<T>& matrix)
{
    // The threshold goes into the base's member before the base apply runs, so the base thresholds
    // at it; a later qualified base call reuses it.
    this->threshold_ = computeThreshold(matrix);
    Thresholding<T>::apply(matrix);
}

template <class T> void IsodataThresholding<T>::apply(VoxelMatrix<T>& volume)
{
    this->threshold_ = computeThreshold(volume);
    Thresholding<T>::apply(volume);
}

// Instantiates the class for the thresholding types named in the header's extern declarations.
#define VOXIRA_INSTANTIATE_ISODATA_THRESHOLDING(T) template class IsodataThresholding<T>;
VOXIRA_FOR_EACH_THRESHOLDING_TYPE(VOXIRA_INSTANTIATE_ISODATA_THRESHOLDING)
#undef VOXIRA_INSTANTIATE_ISODATA_THRESHOLDING

} // namespace voxira
