/*
 * Rescales every voxel of a volume in place from its current [min, max] onto the configured [low,
 * high]. apply reads the range first, then picks one per-voxel lambda by element type and by the
 * size of the products, and forEachVoxel runs it over every row of every plane in parallel pieces.
 * A flat volume is filled with the low value instead.
 */
#include "core/filters/VolumeHistogramExpansion.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/foundation/Parallel.h"

namespace voxira {

namespace {

// Applies fn to every voxel, row by row, in pieces of whole rows of every plane.
template <class T, class F> void forEachVoxel(VoxelMatrix<T>& v, F fn)
{
    const int cols = v.getCols();
    const int rows = v.getRows();
    // No rows or columns means no voxel to touch; a negative plane count is clamped to 0 below,
    // which gives no lines.
    if (rows <= 0 || cols <= 0) return;
    const std::size_t lines =
        static_cast<std::size_t>(rows) * static_cast<std::size_t>(std::max(v.getPlanes(), 0));
    // About 65536 voxels per piece: 1000 columns give 65 lines, and rows of more than 65536
    // elements go one line per piece.
    const std::size_t linesPerPiece =
        std::max<std::size_t>(1, (std::size_t(1) << 16) / static_cast<std::size_t>(cols));
    Parallel::forRanges(lines, linesPerPiece, [&](std::size_t begin, std::size_t end) {
        for (std::size_t line = begin; line < end; ++line) {
            T* x = v[static_cast<int>(line / static_cast<std::size_t>(rows))]
                    [static_cast<int>(line % static_cast<std::size_t>(rows))]
                        .getData();
            for (int j = 0; j < cols; ++j)
                x[j] = fn(x[j]);
        }
    });
}

} // namespace

template <class T> VolumeHistogramExpansion<T>::~VolumeHistogramExpansion() = default;

template <class T>
VolumeHistogramExpansion<T>& VolumeHistogramExpansion<T>::setRange(const T lowValue,
                                                                   const T highValue)
{
    lowValue_ = lowValue;
    highValue_ = highValue;
    return *this;
}

template <class T> void VolumeHistogramExpansion<T>::apply(VoxelMatrix<T>& volume)
{
    const Vector<T> range = volume.range();
    const T min = range[0];
    const T max = range[1];
    const T low = lowValue_;
    if (max == min) {
        // Every voxel equals min: no span to divide by.
        forEachVoxel(volume, [low](T) { return low; });
        return;
    }
    if constexpr (std::is_floating_point_v<T>) {
        using X = long double;
        const X scale = static_cast<T>(highValue_ - lowValue_);
        const X span = static_cast<T>(max - min);
        forEachVoxel(volume, [=](T v) {
            return static_cast<T>((static_cast<X>(v) - static_cast<X>(min)) * scale / span +
                                  static_cast<X>(low));
        });
    } else {
        // Exact integer arithmetic: 64 bits unless the largest product of a difference and the
        // scale needs more. The quotient is truncated toward zero and narrowed to T.
        const long long scale = static_cast<long long>(highValue_) - lowValue_;
        const long long span = static_cast<long long>(max) - min;
        const unsigned long long magnitude = scale < 0 ? -scale : scale;
        // The 64-bit path requires span * |scale| to fit in INT64_MAX, the largest product any
        // voxel reaches; the zero test comes first so the division cannot be by zero. An int
        // volume spanning 4294967295 with scale 255 fits.
        if (magnitude == 0 || static_cast<unsigned long long>(span) <= INT64_MAX / magnitude) {
            forEachVoxel(volume, [=](T v) {
                // The division truncates toward zero: an offset of 3 with scale -10 and span 4
                // gives -30 / 4 = -7, then low is added.
                return static_cast<T>((static_cast<long long>(v) - min) * scale / span + low);
            });
        } else {
            using W = __int128;
            forEachVoxel(volume, [=](T v) {
                const W q = static_cast<W>(static_cast<long long>(v) - min) * scale / span;
                // No offset exceeds span, so the quotient's magnitude is at most |scale| and fits
                // in long long before low is added.
                return static_cast<T>(static_cast<long long>(q) + low);
            });
        }
    }
}

#define VOXIRA_INSTANTIATE_VOLUME_HISTOGRAM_EXPANSION(T) template class VolumeHistogramExpansion<T>;
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_INSTANTIATE_VOLUME_HISTOGRAM_EXPANSION)
#undef VOXIRA_INSTANTIATE_VOLUME_HISTOGRAM_EXPANSION

} // namespace voxira
