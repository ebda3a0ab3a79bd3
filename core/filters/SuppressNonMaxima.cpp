#include "core/filters/SuppressNonMaxima.h"

#include <cmath>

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
} // namespace

template <class T> void suppressNonMaxima(PixelMatrix<T>& gx, const PixelMatrix<T>& gy)
{
    const int rows = gx.getRows();
    const int cols = gx.getCols();
    if (gy.getRows() < rows || gy.getCols() < cols)
        throwError<SizeError>("void suppressNonMaxima(PixelMatrix<T>&,const PixelMatrix<T>&)",
                              "The second gradient component is smaller than the first");
    if (rows == 0 || cols == 0) return;

    // Five rows, allocated once and rotated by exchanging storage. The magnitudes always come
    // from the input values, so a suppressed element never feeds a later comparison.
    Vector<T> gxCurrent(cols), gxNext(cols);
    Vector<T> previous(cols), current(cols), next(cols);
    if (rows < 2) {
        magnitudes(gx[0], gy[0], current);
        copyRow(current, gx[0]);
        return;
    }
    magnitudes(gx[0], gy[0], current);
    magnitudes(gx[1], gy[1], next);
    copyRow(gx[0], gxCurrent);
    copyRow(gx[1], gxNext);
    copyRow(current, gx[0]);

    for (int i = 1; i + 1 < rows; ++i) {
        previous.swap(current);
        current.swap(next);
        gxCurrent.swap(gxNext);
        copyRow(gx[i + 1], gxNext);
        magnitudes(gxNext, gy[i + 1], next);
        copyRow(current, gx[i]);

        const T* ux0 = gxCurrent.getData();
        const T* uy0 = gy[i].getData();
        const T* mp = previous.getData();
        const T* mc = current.getData();
        const T* mn = next.getData();
        T* out = gx[i].getData();
        const T one(1);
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
    copyRow(next, gx[rows - 1]);
}

#define VOXIRA_INSTANTIATE_SUPPRESS_NON_MAXIMA(T)                                                  \
    template void suppressNonMaxima<T>(PixelMatrix<T>&, const PixelMatrix<T>&);
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_SUPPRESS_NON_MAXIMA)
#undef VOXIRA_INSTANTIATE_SUPPRESS_NON_MAXIMA

} // namespace voxira
