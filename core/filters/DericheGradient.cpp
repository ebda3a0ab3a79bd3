/*
 * Filters pixel matrices with two recursive filters that share the feedback coefficients b1 and
 * b2: a derivative along one axis and a smoothing across the other, giving the gradient component
 * along rows or along columns. The constructor derives every coefficient from alpha. gradient1 and
 * gradient2 hand the two sets to filterPlane in opposite orders, which filters every row with the
 * first set, then every column with the second, in parallel pieces of whole lines. Each line
 * becomes the sum of a forward and a backward recurrence, times the set's gain. The voxel
 * overloads only throw ProgramError.
 */
#include "core/filters/DericheGradient.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/foundation/Parallel.h"

namespace voxira {

namespace {
const char* const kNotAvailable = "Method not available yet";

// Lines per piece of a pass: about 32 Ki samples, so that small images run as one piece.
std::size_t dericheLinesPerPiece(int length)
{
    // The max with 1 avoids dividing by zero and empty pieces; rows of 1000 samples give 32 lines
    // per piece, while rows of 40000 give 0, raised to 1.
    return std::max<std::size_t>(1, (std::size_t(1) << 15) /
                                        static_cast<std::size_t>(std::max(length, 1)));
}

// One line filtered in place with the work vectors causal and antiCausal (as
// DericheGradient<T>::filterLine documents); the line's old storage becomes causal.
template <class T>
void dericheLine(Vector<T>& x, Vector<T>& causal, Vector<T>& antiCausal, const T a1, const T a2,
                 const T a3, const T a4, const T b1, const T b2, const T c)
{
    const int n = x.getSize();
    if (n == 0) return;
    causal.setSize(n);
    antiCausal.setSize(n);
    const T* in = x.getData();
    T* yp = causal.getData();
    T* ym = antiCausal.getData();

    // Samples outside the line count as zero, so yp[0] has no feedback terms, and ym[n - 1] is 0
    // because the backward recurrence reads only samples after i.
    yp[0] = a1 * in[0];
    ym[n - 1] = T(0);
    // A one-sample line stops here; longer lines also seed yp[1] and ym[n - 2], because the loops
    // read two earlier values.
    if (n >= 2) {
        yp[1] = a1 * in[1] + a2 * in[0] + b1 * yp[0];
        ym[n - 2] = a3 * in[n - 1];
    }
    // The derivative set (0, 1, -1, 0) needs no multiplication by its coefficients.
    if (a1 == T(0) && a2 == T(1)) {
        for (int j = 2; j < n; ++j)
            yp[j] = in[j - 1] + b1 * yp[j - 1] + b2 * yp[j - 2];
    } else {
        for (int j = 2; j < n; ++j)
            yp[j] = a1 * in[j] + a2 * in[j - 1] + b1 * yp[j - 1] + b2 * yp[j - 2];
    }
    // The derivative set has a3 = -1 and a4 = 0, so ym[i] takes -in[i + 1] without multiplying.
    if (a4 == T(0) && a3 == T(-1)) {
        for (int i = n - 3; i >= 0; --i)
            ym[i] = -in[i + 1] + b1 * ym[i + 1] + b2 * ym[i + 2];
    } else {
        for (int i = n - 3; i >= 0; --i)
            ym[i] = a3 * in[i + 1] + a4 * in[i + 2] + b1 * ym[i + 1] + b2 * ym[i + 2];
    }

    // The causal part becomes the line by an exchange of storage; the old line storage is
    // the next line's causal work vector.
    x.swap(causal);
    x += antiCausal;
    // The constructor's smoothing gain is 1, so only the derivative pass is scaled.
    if (c != T(1)) x *= c;
}

} // namespace

template <class T> DericheGradient<T>::DericheGradient(const T alpha)
{
    // The negated test also rejects a NaN alpha. For alpha = 1, b ≈ 0.368, so b1 ≈ 0.736 and b2 ≈
    // -0.135.
    if (!(alpha > T(0)) || !std::isfinite(alpha))
        throwError<ValueError>("DericheGradient<T>::DericheGradient(const T)",
                               "Alpha must be positive and finite");
    const T one(1);
    const T b = std::exp(-alpha);
    b1_ = T(2) * b;
    b2_ = -b * b;

    derivativeA1_ = T(0);
    derivativeA2_ = one;
    derivativeA3_ = -one;
    derivativeA4_ = T(0);
    // The two passes weigh earlier samples positively and later ones negatively, so this negative
    // gain, about -0.400 at alpha = 1, makes a rising line give a positive result.
    derivativeC_ = -(one - b) * (one - b);

    // The fourth power of (1 - b): the smoothing filter keeps the gain (1 - b)^2, which sets
    // the scale of the magnitudes that the callers' thresholds expect.
    const T q = (one - b) * (one - b);
    // At alpha = 1, q ≈ 0.3996 and k ≈ 0.1596 / 1.6005 ≈ 0.0997, so A2 = 0, A3 ≈ 0.0734 and A4 ≈
    // -0.0135.
    const T k = q * q / (one + T(2) * alpha * b - b * b);
    smoothingA1_ = k;
    smoothingA2_ = k * b * (alpha - one);
    smoothingA3_ = k * b * (alpha + one);
    smoothingA4_ = -k * b * b;
    smoothingC_ = one;
}

template <class T> DericheGradient<T>::~DericheGradient() = default;

template <class T>
void DericheGradient<T>::filterLine(Vector<T>& x, const T a1, const T a2, const T a3, const T a4,
                                    const T b1, const T b2, const T c)
{
    // Uses the member work vectors, so one object must not filter lines from several threads at
    // once; afterwards causal_ holds x's old storage.
    dericheLine(x, causal_, antiCausal_, a1, a2, a3, a4, b1, b2, c);
}

template <class T>
void DericheGradient<T>::filterPlane(PixelMatrix<T>& m, const T firstA1, const T firstA2,
                                     const T firstA3, const T firstA4, const T secondA1,
                                     const T secondA2, const T secondA3, const T secondA4,
                                     const T b1, const T b2, const T cFirst, const T cSecond)
{
    const int rows = m.getRows();
    const int cols = m.getCols();
    // Rows, then columns, in pieces of whole lines; each piece has its own work vectors.
    Parallel::forRanges(static_cast<std::size_t>(std::max(rows, 0)), dericheLinesPerPiece(cols),
                        [&](std::size_t begin, std::size_t end) {
                            Vector<T> causal(cols);
                            Vector<T> antiCausal(cols);
                            for (std::size_t i = begin; i < end; ++i)
                                dericheLine(m[static_cast<int>(i)], causal, antiCausal, firstA1,
                                            firstA2, firstA3, firstA4, b1, b2, cFirst);
                        });

    if (cols > 0) {
        Parallel::forRanges(static_cast<std::size_t>(cols), dericheLinesPerPiece(rows),
                            [&](std::size_t begin, std::size_t end) {
                                Vector<T> causal(rows);
                                Vector<T> antiCausal(rows);
                                // The column pass reads what the row pass wrote; each column is
                                // copied out, filtered in the copy and written back.
                                Vector<T> column(rows);
                                for (std::size_t j = begin; j < end; ++j) {
                                    m.getColumn(column, static_cast<int>(j));
                                    dericheLine(column, causal, antiCausal, secondA1, secondA2,
                                                secondA3, secondA4, b1, b2, cSecond);
                                    m.setColumn(static_cast<int>(j), column);
                                }
                            });
    }
    causal_.setSize(0);
    antiCausal_.setSize(0);
}

template <class T> void DericheGradient<T>::gradient1(PixelMatrix<T>& matrix)
{
    // Derivative along each row, then smoothing down each column.
    filterPlane(matrix, derivativeA1_, derivativeA2_, derivativeA3_, derivativeA4_, smoothingA1_,
                smoothingA2_, smoothingA3_, smoothingA4_, b1_, b2_, derivativeC_, smoothingC_);
}

template <class T> void DericheGradient<T>::gradient2(PixelMatrix<T>& matrix)
{
    // The reverse order: smoothing along rows, then the derivative down columns.
    filterPlane(matrix, smoothingA1_, smoothingA2_, smoothingA3_, smoothingA4_, derivativeA1_,
                derivativeA2_, derivativeA3_, derivativeA4_, b1_, b2_, smoothingC_, derivativeC_);
}

template <class T> void DericheGradient<T>::gradientAlongRows(PixelMatrix<T>& matrix)
{
    gradient1(matrix);
}

template <class T> void DericheGradient<T>::gradientAlongColumns(PixelMatrix<T>& matrix)
{
    gradient2(matrix);
}

template <class T> void DericheGradient<T>::gradient1(VoxelMatrix<T>&)
{
    throwError<ProgramError>("void DericheGradient<T>::gradient1(VolumeMatrix<T>&)", kNotAvailable);
}

template <class T> void DericheGradient<T>::gradient2(VoxelMatrix<T>&)
{
    throwError<ProgramError>("void DericheGradient<T>::gradient2(VolumeMatrix<T>&)", kNotAvailable);
}

template <class T> void DericheGradient<T>::gradient3(VoxelMatrix<T>&)
{
    throwError<ProgramError>("void DericheGradient<T>::gradient3(VolumeMatrix<T>&)", kNotAvailable);
}

#define VOXIRA_INSTANTIATE_DERICHE_GRADIENT(T) template class DericheGradient<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_DERICHE_GRADIENT)
#undef VOXIRA_INSTANTIATE_DERICHE_GRADIENT

} // namespace voxira
