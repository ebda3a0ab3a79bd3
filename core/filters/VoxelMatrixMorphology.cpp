#include "core/filters/VoxelMatrixMorphology.h"

#include <limits>
#include <type_traits>
#include <vector>

#include "core/foundation/Parallel.h"
#include "core/imaging/VoxelMatrixProcessing.h"

namespace voxira::detail {

namespace {

template <class T> inline T saturate(long long x)
{
    constexpr long long lo = std::numeric_limits<T>::min();
    constexpr long long hi = std::numeric_limits<T>::max();
    return static_cast<T>(x < lo ? lo : x > hi ? hi : x);
}

template <class T> inline T weighted(T value, T weight, std::true_type /*erode*/)
{
    if constexpr (std::is_floating_point_v<T>)
        return value - weight;
    else
        return saturate<T>(static_cast<long long>(value) - static_cast<long long>(weight));
}

template <class T> inline T weighted(T value, T weight, std::false_type /*dilate*/)
{
    if constexpr (std::is_floating_point_v<T>)
        return value + weight;
    else
        return saturate<T>(static_cast<long long>(value) + static_cast<long long>(weight));
}

// acc[j] takes the weighted w[j] when strictly smaller (larger); a NaN compares false.
template <bool Erode, class T> void accumulate(T* acc, const T* w, T weight, int n)
{
    using Kind = std::integral_constant<bool, Erode>;
    for (int j = 0; j < n; ++j) {
        const T d = weighted(w[j], weight, Kind());
        if constexpr (Erode)
            acc[j] = d < acc[j] ? d : acc[j];
        else
            acc[j] = d > acc[j] ? d : acc[j];
    }
}

// Output voxels of one row's piece of planes, at least.
constexpr long long morphologyPieceVoxels = 2048;

// Row i of planes [first, end) of the results, from the ring of padded rows.
template <bool Erode, class T>
void resultRows(VoxelMatrix<T>& volume, const VoxelMatrix<T>& element, const VoxelMatrix<T>& padded,
                T start, int i, int first, int end)
{
    const int cols = volume.getCols();
    const int a = element.getRows();
    const int b = element.getCols();
    const int c = element.getPlanes();
    std::vector<T> acc(cols > 0 ? cols : 0);
    for (int k = first; k < end; ++k) {
        for (int j = 0; j < cols; ++j)
            acc[j] = start;
        for (int kk = 0; kk < c; ++kk)
            for (int ii = 0; ii < a; ++ii) {
                const T* w = padded[k + kk][(i + ii) % a].getData();
                const T* weights = element[kk][ii].getData();
                for (int jj = 0; jj < b; ++jj)
                    accumulate<Erode>(acc.data(), w + jj, weights[jj], cols);
            }
        T* out = volume[k][i].getData();
        for (int j = 0; j < cols; ++j)
            out[j] = acc[j];
    }
}

} // namespace

template <class T> void checkStructuringElement(const VoxelMatrix<T>& element, const char* where)
{
    const int a = element.getRows();
    const int b = element.getCols();
    const int c = element.getPlanes();
    if (a + b + c == 0) throwError<SizeError>(where, "Empty structuring element");
    auto odd = [](int n) { return n > 0 && n % 2 == 1; };
    if (!odd(a) || !odd(b) || !odd(c))
        throwError<SizeError>(where, "Structuring element with even size(s)");
}

template <bool Erode, class T>
void greyMorphology(VoxelMatrix<T>& volume, const VoxelMatrix<T>& element, VoxelMatrix<T>& padded,
                    T start, ProgressSubject& progress)
{
    const int rows = volume.getRows();
    const int cols = volume.getCols();
    const int planes = volume.getPlanes();
    const int a = element.getRows();
    const int b = element.getCols();
    const int c = element.getPlanes();
    const int ha = (a - 1) / 2;
    const int hb = (b - 1) / 2;
    const int hc = (c - 1) / 2;

    progress.notifyStarted("");
    // The working copy is the volume padded with `start` by ha rows, hb columns and hc planes
    // on each side. Only the a padded rows that the current row of results reads are held, in
    // a ring: padded row r lives in slot r % a. Every row is copied in before the volume row
    // it came from is overwritten, and the padding removes every bounds test below.
    const int paddedCols = cols + b;
    const int paddedPlanes = planes + c;
    padded.setSize(a, paddedCols, paddedPlanes);
    padded.fill(start);
    auto load = [&](int r) {
        const int row = r - ha;
        const int slot = r % a;
        for (int kp = 0; kp < paddedPlanes; ++kp) {
            T* dst = padded[kp][slot].getData();
            const int k = kp - hc;
            if (row >= 0 && row < rows && k >= 0 && k < planes) {
                // The padding columns of a slot only ever hold `start`.
                const T* src = volume[k][row].getData();
                for (int j = 0; j < cols; ++j)
                    dst[hb + j] = src[j];
            } else {
                for (int j = 0; j < paddedCols; ++j)
                    dst[j] = start;
            }
        }
    };
    if (rows > 0)
        for (int r = 0; r + 1 < a; ++r)
            load(r);

    // A whole row of results at a time: each element entry sweeps a contiguous run of a
    // padded row. The order of the entries does not change a minimum or maximum. The planes
    // of a row are done in pieces at once, which read the ring only.
    const unsigned int total = static_cast<unsigned int>(rows) * static_cast<unsigned int>(cols);
    const std::size_t grain =
        cols > 0 ? static_cast<std::size_t>((morphologyPieceVoxels + cols - 1) / cols) : 1;
    for (int i = 0; i < rows; ++i) {
        if (a > 0) load(i + a - 1);
        Parallel::forRanges(static_cast<std::size_t>(planes), grain,
                            [&](std::size_t first, std::size_t end) {
                                resultRows<Erode>(volume, element, padded, start, i,
                                                  static_cast<int>(first), static_cast<int>(end));
                            });
        for (int j = 0; j < cols; ++j)
            progress.notifyProgressed(static_cast<unsigned int>(i) * cols + j + 1, total);
    }
    progress.notifyFinished("");
    padded.setSize(0, 0, 0);
}

#define VOXIRA_INSTANTIATE_GREY_MORPHOLOGY(T)                                                      \
    template void checkStructuringElement(const VoxelMatrix<T>&, const char*);                     \
    template void greyMorphology<true, T>(VoxelMatrix<T>&, const VoxelMatrix<T>&, VoxelMatrix<T>&, \
                                          T, ProgressSubject&);                                    \
    template void greyMorphology<false, T>(VoxelMatrix<T>&, const VoxelMatrix<T>&,                 \
                                           VoxelMatrix<T>&, T, ProgressSubject&);
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_INSTANTIATE_GREY_MORPHOLOGY)
#undef VOXIRA_INSTANTIATE_GREY_MORPHOLOGY

} // namespace voxira::detail
