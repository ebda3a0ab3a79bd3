#include "core/filters/VoxelMatrixMorphology.h"

#include <algorithm>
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

namespace {

// Output voxels of a slab of planes of a parallel run, at least.
constexpr long long morphologySlabVoxels = 1 << 15;
// Slabs of a parallel run, at most.
constexpr long long morphologyMaxSlabs = 32;

int morphologySlab(int planes, long long planeSize)
{
    const long long bySize = (morphologySlabVoxels + planeSize - 1) / planeSize;
    const long long byCount = (planes + morphologyMaxSlabs - 1) / morphologyMaxSlabs;
    return static_cast<int>(std::min<long long>(planes, std::max(bySize, byCount)));
}

// The results of planes [first, end) of the volume, in place: `source` holds, for each of
// the planes first - hc to end + hc - 1, the input plane (null outside the volume). Planes
// of the slab are read before they are overwritten. rowDone(i) follows each row.
template <bool Erode, class T>
void morphologyPlanes(VoxelMatrix<T>& volume, const VoxelMatrix<T>& element, VoxelMatrix<T>& padded,
                      T start, int first, int end, const std::vector<const PixelMatrix<T>*>& source,
                      FunctionRef<void(int)> rowDone)
{
    const int rows = volume.getRows();
    const int cols = volume.getCols();
    const int a = element.getRows();
    const int b = element.getCols();
    const int c = element.getPlanes();
    const int ha = (a - 1) / 2;
    const int hb = (b - 1) / 2;

    // The working copy is the slab padded with `start` by ha rows, hb columns and hc planes
    // on each side. Only the a padded rows that the current row of results reads are held, in
    // a ring: padded row r lives in slot r % a. Every row is copied in before the volume row
    // it came from is overwritten, and the padding removes every bounds test below.
    const int paddedCols = cols + b;
    const int paddedPlanes = end - first + c;
    padded.setSize(a, paddedCols, paddedPlanes);
    padded.fill(start);
    auto load = [&](int r) {
        const int row = r - ha;
        const int slot = r % a;
        for (int kp = 0; kp < paddedPlanes; ++kp) {
            T* dst = padded[kp][slot].getData();
            const PixelMatrix<T>* plane = source[static_cast<std::size_t>(kp)];
            if (row >= 0 && row < rows && plane != nullptr) {
                // The padding columns of a slot only ever hold `start`.
                const T* src = (*plane)[row].getData();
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
    // padded row. The order of the entries does not change a minimum or maximum.
    std::vector<T> acc(cols > 0 ? cols : 0);
    for (int i = 0; i < rows; ++i) {
        if (a > 0) load(i + a - 1);
        for (int k = first; k < end; ++k) {
            for (int j = 0; j < cols; ++j)
                acc[j] = start;
            for (int kk = 0; kk < c; ++kk)
                for (int ii = 0; ii < a; ++ii) {
                    const T* w = padded[k - first + kk][(i + ii) % a].getData();
                    const T* weights = element[kk][ii].getData();
                    for (int jj = 0; jj < b; ++jj)
                        accumulate<Erode>(acc.data(), w + jj, weights[jj], cols);
                }
            T* out = volume[k][i].getData();
            for (int j = 0; j < cols; ++j)
                out[j] = acc[j];
        }
        rowDone(i);
    }
}

} // namespace

template <bool Erode, class T>
void greyMorphology(VoxelMatrix<T>& volume, const VoxelMatrix<T>& element, VoxelMatrix<T>& padded,
                    T start, ProgressSubject& progress)
{
    const int rows = volume.getRows();
    const int cols = volume.getCols();
    const int planes = volume.getPlanes();
    const int hc = (element.getPlanes() - 1) / 2;
    const int c = element.getPlanes();
    // The input plane k, or null outside the volume.
    auto inputPlane = [&](int k) -> const PixelMatrix<T>* {
        return k >= 0 && k < planes ? &volume[k] : nullptr;
    };

    progress.notifyStarted("");
    const long long planeSize = static_cast<long long>(rows) * cols;
    const int slab = planeSize > 0 && planes > 0 ? morphologySlab(planes, planeSize) : planes;
    const int slabs = slab > 0 ? (planes + slab - 1) / slab : 1;
    if (slabs <= 1) {
        std::vector<const PixelMatrix<T>*> source(static_cast<std::size_t>(planes + c));
        for (int kp = 0; kp < planes + c; ++kp)
            source[static_cast<std::size_t>(kp)] = inputPlane(kp - hc);
        const unsigned int total =
            static_cast<unsigned int>(rows) * static_cast<unsigned int>(cols);
        morphologyPlanes<Erode>(volume, element, padded, start, 0, planes, source, [&](int i) {
            for (int j = 0; j < cols; ++j)
                progress.notifyProgressed(static_cast<unsigned int>(i) * cols + j + 1, total);
        });
        progress.notifyFinished("");
        padded.setSize(0, 0, 0);
        return;
    }

    // Slabs of planes at once: the input planes next to a slab that another slab overwrites
    // are copied first.
    std::vector<std::vector<PixelMatrix<T>>> halo(static_cast<std::size_t>(slabs));
    Parallel::forEach(halo.size(), [&](std::size_t s) {
        const int first = static_cast<int>(s) * slab;
        const int end = std::min(planes, first + slab);
        for (int k = std::max(0, first - hc); k < first; ++k)
            halo[s].push_back(volume[k]);
        for (int k = end; k < std::min(planes, end + hc); ++k)
            halo[s].push_back(volume[k]);
    });
    PieceProgress done(&progress,
                       static_cast<unsigned int>(slabs) * static_cast<unsigned int>(rows));
    Parallel::forEach(halo.size(), [&](std::size_t s) {
        const int first = static_cast<int>(s) * slab;
        const int end = std::min(planes, first + slab);
        std::vector<const PixelMatrix<T>*> source(static_cast<std::size_t>(end - first + c));
        std::size_t copied = 0;
        for (int kp = 0; kp < end - first + c; ++kp) {
            // The last padded plane is never read.
            const int k = first + kp - hc;
            const PixelMatrix<T>* plane = k < end + hc ? inputPlane(k) : nullptr;
            if (plane != nullptr && (k < first || k >= end)) plane = &halo[s][copied++];
            source[static_cast<std::size_t>(kp)] = plane;
        }
        VoxelMatrix<T> ring;
        morphologyPlanes<Erode>(volume, element, ring, start, first, end, source,
                                [&](int) { done.pieceDone(); });
    });
    done.finish();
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
