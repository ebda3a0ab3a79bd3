#include "core/filters/SuppressNonMaxima.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/foundation/Parallel.h"

namespace voxira {

namespace {
template <class T>
void magnitudes(const Vector<T>& gxRow, const Vector<T>& gyRow, Vector<T>& result)
{
    const T* x = gxRow.getData();
    const T* y = gyRow.getData();
    T* r = result.getData();
    for (int c = 0; c < result.getSize(); ++c)
        r[c] = std::sqrt(x[c] * x[c] + y[c] * y[c]);
}

// Copies without reallocating: both rows have cols elements.
template <class T> void copyRow(const Vector<T>& from, Vector<T>& to)
{
    const T* f = from.getData();
    T* t = to.getData();
    for (int c = 0; c < to.getSize(); ++c)
        t[c] = f[c];
}

// Rows [r0, r1) of the result, in place. The magnitudes of the input rows r0 - 1 and r1,
// which neighbouring pieces overwrite, come from before and after when they exist.
template <class T>
void suppressBand(PixelMatrix<T>& gx, const PixelMatrix<T>& gy, int r0, int r1,
                  const Vector<T>* before, const Vector<T>* after)
{
    const int rows = gx.getRows();
    const int cols = gx.getCols();
    // Five rows, allocated once and rotated by exchanging storage. The magnitudes always come
    // from the input values, so a suppressed element never feeds a later comparison.
    Vector<T> gxCurrent(cols), gxNext(cols);
    Vector<T> previous(cols), current(cols), next(cols);
    if (before) copyRow(*before, current);
    copyRow(gx[r0], gxNext);
    magnitudes(gxNext, gy[r0], next);
    const T one(1);
    for (int i = r0; i < r1; ++i) {
        previous.swap(current);
        current.swap(next);
        gxCurrent.swap(gxNext);
        if (i + 1 < rows) {
            if (i + 1 < r1) {
                copyRow(gx[i + 1], gxNext);
                magnitudes(gxNext, gy[i + 1], next);
            } else {
                copyRow(*after, next);
            }
        }
        copyRow(current, gx[i]);
        if (i == 0 || i + 1 == rows) continue;

        const T* ux0 = gxCurrent.getData();
        const T* uy0 = gy[i].getData();
        const T* mp = previous.getData();
        const T* mc = current.getData();
        const T* mn = next.getData();
        T* out = gx[i].getData();
        for (int c = 1; c + 1 < cols; ++c) {
            const T m = mc[c];
            if (m == T(0)) continue;
            const T ux = ux0[c] / m;
            const T uy = uy0[c] / m;
            const int sx = ux >= T(0) ? 1 : -1;
            const T* ahead = uy >= T(0) ? mn : mp;
            const T* behind = uy >= T(0) ? mp : mn;
            const T ax = std::fabs(ux);
            const T ay = std::fabs(uy);
            const T w0 = (one - ax) * (one - ay) * m;
            const T forward = w0 + ax * (one - ay) * mc[c + sx] + (one - ax) * ay * ahead[c] +
                              ax * ay * ahead[c + sx];
            const T backward = w0 + ax * (one - ay) * mc[c - sx] + (one - ax) * ay * behind[c] +
                               ax * ay * behind[c - sx];
            if (m <= forward || m < backward) out[c] = T(0);
        }
    }
}

} // namespace

template <class T> void suppressNonMaxima(PixelMatrix<T>& gx, const PixelMatrix<T>& gy)
{
    const int rows = gx.getRows();
    const int cols = gx.getCols();
    if (gy.getRows() < rows || gy.getCols() < cols)
        throwError<SizeError>("void suppressNonMaxima(PixelMatrix<T>&,const PixelMatrix<T>&)",
                              "The second gradient component is smaller than the first");
    if (rows == 0 || cols == 0) return;

    // Bands of whole rows; the magnitudes of the rows on either side of each band are taken
    // from the input before any band writes.
    const std::size_t bandRows =
        std::max<std::size_t>(2, (std::size_t(1) << 15) / static_cast<std::size_t>(cols));
    const std::size_t bands = Parallel::pieceCount(static_cast<std::size_t>(rows), bandRows);
    std::vector<Vector<T>> edges(bands > 1 ? 2 * (bands - 1) : 0);
    for (std::size_t k = 0; k + 1 < bands; ++k) {
        const int last = static_cast<int>((k + 1) * bandRows) - 1;
        edges[2 * k].setSize(cols);
        edges[2 * k + 1].setSize(cols);
        magnitudes(gx[last], gy[last], edges[2 * k]);
        magnitudes(gx[last + 1], gy[last + 1], edges[2 * k + 1]);
    }
    Parallel::forEach(bands, [&](std::size_t k) {
        const int r0 = static_cast<int>(k * bandRows);
        const int r1 =
            static_cast<int>(std::min(static_cast<std::size_t>(rows), (k + 1) * bandRows));
        const Vector<T>* before = k > 0 ? &edges[2 * (k - 1)] : nullptr;
        const Vector<T>* after = k + 1 < bands ? &edges[2 * k + 1] : nullptr;
        suppressBand(gx, gy, r0, r1, before, after);
    });
}

#define VOXIRA_INSTANTIATE_SUPPRESS_NON_MAXIMA(T)                                                  \
    template void suppressNonMaxima<T>(PixelMatrix<T>&, const PixelMatrix<T>&);
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_SUPPRESS_NON_MAXIMA)
#undef VOXIRA_INSTANTIATE_SUPPRESS_NON_MAXIMA

} // namespace voxira
