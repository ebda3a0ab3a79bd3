#include "core/filters/MatrixResize.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/filters/LineResampling.h"
#include "core/filters/SumFilter.h"
#include "core/foundation/Parallel.h"

namespace voxira {

namespace {

using detail::enlargeLine;
using detail::Sample;
using detail::sampleAt;
using detail::shrinkLine;
using detail::spacingFactor;

const char* const applyWhere = "void MatrixResize<T>::apply(PixelMatrix<T>&)";
const char* const setModeWhere = "void MatrixResize<T>::setMode(int)";

// Spacing of the samples when enlarging an axis of n old to k new samples: (n - 1) / (k - 1),
// corner to corner (shrinking spaces them n / k apart from sample 0).
float enlargeFactor(int n, int k)
{
    return k == 1 ? 0.0f : static_cast<float>(n - 1) / static_cast<float>(k - 1);
}

// A piece covers about this many elements (whole rows, or bands of columns over every row),
// so that small matrices run as one piece.
constexpr std::size_t matrixPieceElements = std::size_t(1) << 15;

// Rows per piece for rows of `cols` elements.
std::size_t matrixRowsPerPiece(int cols)
{
    return std::max<std::size_t>(1,
                                 matrixPieceElements / static_cast<std::size_t>(std::max(cols, 1)));
}

// Rows [0, rows) of `cols` elements each in pieces of whole rows: body(first, end).
template <class Body> void forRowBands(int rows, int cols, Body body)
{
    Parallel::forRanges(static_cast<std::size_t>(std::max(rows, 0)), matrixRowsPerPiece(cols),
                        [&](std::size_t begin, std::size_t end) {
                            body(static_cast<int>(begin), static_cast<int>(end));
                        });
}

// Columns [0, cols) over `rows` rows in pieces of whole columns: body(first, end). A band of
// columns resampled across the rows in place keeps the rows' order within the band.
template <class Body> void forColumnBands(int rows, int cols, Body body)
{
    const std::size_t grain = std::max<std::size_t>(
        64, matrixPieceElements / static_cast<std::size_t>(std::max(rows, 1)));
    Parallel::forRanges(static_cast<std::size_t>(std::max(cols, 0)), grain,
                        [&](std::size_t begin, std::size_t end) {
                            body(static_cast<int>(begin), static_cast<int>(end));
                        });
}

// Row i of m from its rows of sample s, over columns [c0, c1).
template <class T>
void sampleRowBand(PixelMatrix<T>& m, int i, const Sample& s, int c0, int c1, bool linear)
{
    const T* a = m[s.i0].getData() + c0;
    const T* b = s.last ? a : m[s.i0 + 1].getData() + c0;
    detail::sampleLines(m[i].getData() + c0, a, b, c1 - c0, s, linear);
}

// Result row of a halving from rows a and b: the truncated means of the 2 x 2 blocks.
void halveMatrixRow(const unsigned char* a, const unsigned char* b, unsigned char* out, int cols)
{
    for (int k = 0; k < cols; ++k)
        out[k] =
            static_cast<unsigned char>((a[2 * k] + a[2 * k + 1] + b[2 * k] + b[2 * k + 1]) >> 2);
}

// The matrix becomes its top-left block of rows x cols.
template <class U> void keepTopLeft(PixelMatrix<U>& m, int rows, int cols)
{
    if (m.getRows() == rows && m.getCols() == cols) return;
    PixelMatrix<U> block(rows, cols);
    forRowBands(rows, cols, [&](int first, int end) {
        for (int i = first; i < end; ++i) {
            const U* src = m[i].getData();
            std::copy(src, src + cols, block[i].getData());
        }
    });
    m.swap(block);
}

} // namespace

template <class T> MatrixResize<T>::MatrixResize() : size_(2)
{
    size_[0] = 0;
    size_[1] = 0;
}

template <class T> MatrixResize<T>::MatrixResize(const MatrixResize& other) = default;

template <class T> MatrixResize<T>::~MatrixResize() = default;

template <class T> void MatrixResize<T>::setSize(const Vector<int>& size)
{
    size_ = size;
}

template <class T> void MatrixResize<T>::setMode(int mode)
{
    if (mode != Nearest && mode != Linear)
        throwError<ValueError>(setModeWhere, "Invalid interpolation mode");
    mode_ = mode;
}

template <class T> void MatrixResize<T>::apply(PixelMatrix<T>& matrix)
{
    if (size_.getSize() != 2)
        throwError<SizeError>(applyWhere, "The target size must hold two values");
    const int newRows = size_[0];
    const int newCols = size_[1];
    if (newRows < 0 || newCols < 0) throwError<SizeError>(applyWhere, "Invalid target size");
    const int oldRows = matrix.getRows();
    const int oldCols = matrix.getCols();
    if (newRows == oldRows && newCols == oldCols) return;

    if (newRows == 0 || newCols == 0) {
        matrix.setSize(newRows, newCols);
        return;
    }
    if (oldRows == 0 || oldCols == 0)
        throwError<SizeError>(applyWhere, "Cannot enlarge an empty matrix");

    if (newRows <= oldRows && newCols <= oldCols)
        shrink(matrix, oldRows, oldCols, newRows, newCols);
    else if (newRows >= oldRows && newCols >= oldCols)
        enlarge(matrix, oldRows, oldCols, newRows, newCols);
    else
        resizeMixed(matrix, oldRows, oldCols, newRows, newCols);
}

template <class T>
void MatrixResize<T>::shrink(PixelMatrix<T>& m, int oldRows, int oldCols, int newRows, int newCols)
{
    long double window = 1.0L;
    if (prefilter_) {
        const float ratio =
            std::max(spacingFactor(oldRows, newRows), spacingFactor(oldCols, newCols));
        const int r = static_cast<int>(std::floor(ratio));
        // Lines shorter than the window are scaled by its width, as the sum filter does at
        // line ends, so that the division below leaves them unfiltered along that axis.
        SumFilter<T> sum;
        sum.setRadius(r);
        sum.apply(m);
        window = (2.0L * r + 1.0L) * (2.0L * r + 1.0L);
    }

    const bool linear = mode_ == Linear;
    if (newCols < oldCols) {
        const float f = spacingFactor(oldCols, newCols);
        forRowBands(oldRows, oldCols, [&](int first, int end) {
            for (int i = first; i < end; ++i)
                shrinkLine(m[i].getData(), oldCols, newCols, f, linear);
        });
    }
    if (newRows < oldRows) {
        const float f = spacingFactor(oldRows, newRows);
        forColumnBands(oldRows, newCols, [&](int c0, int c1) {
            for (int i = 0; i < newRows; ++i)
                sampleRowBand(m, i, sampleAt(i, f, oldRows), c0, c1, linear);
        });
    }
    keepTopLeft(m, newRows, newCols);

    if (prefilter_)
        forRowBands(newRows, newCols, [&](int first, int end) {
            for (int i = first; i < end; ++i) {
                T* row = m[i].getData();
                for (int j = 0; j < newCols; ++j)
                    row[j] = static_cast<T>(row[j] / window);
            }
        });
}

template <class T>
void MatrixResize<T>::enlarge(PixelMatrix<T>& m, int oldRows, int oldCols, int newRows, int newCols)
{
    {
        PixelMatrix<T> grown(newRows, newCols);
        forRowBands(oldRows, newCols, [&](int first, int end) {
            for (int i = first; i < end; ++i) {
                const T* src = m[i].getData();
                std::copy(src, src + oldCols, grown[i].getData());
            }
        });
        m.swap(grown);
    }

    const bool linear = mode_ == Linear;
    const unsigned int total =
        static_cast<unsigned int>(oldRows) + static_cast<unsigned int>(newCols);
    this->notifyStarted("");

    const float fc = enlargeFactor(oldCols, newCols);
    PieceProgress progress(this, total, 0);
    forRowBands(oldRows, newCols, [&](int first, int end) {
        for (int i = first; i < end; ++i) {
            if (newCols > oldCols) enlargeLine(m[i].getData(), oldCols, newCols, fc, linear);
            progress.add(1);
        }
    });
    progress.finish();

    // The columns are resampled side by side, row after row from the last, and then
    // reported one by one.
    if (newRows > oldRows) {
        const float fr = enlargeFactor(oldRows, newRows);
        forColumnBands(newRows, newCols, [&](int c0, int c1) {
            int i = newRows - 1;
            if (linear) {
                sampleRowBand(m, i, Sample{oldRows - 1, 0.0L, true}, c0, c1, false);
                --i;
            }
            for (; i >= 0; --i)
                sampleRowBand(m, i, sampleAt(i, fr, oldRows), c0, c1, linear);
        });
    }
    for (int j = 0; j < newCols; ++j)
        this->notifyProgressed(
            static_cast<unsigned int>(oldRows) + static_cast<unsigned int>(j + 1), total);
    this->notifyFinished("");
}

template <class T>
void MatrixResize<T>::resizeMixed(PixelMatrix<T>& m, int oldRows, int oldCols, int newRows,
                                  int newCols)
{
    // A shrink to the smaller size on each axis, then an enlargement, by copies that carry
    // the settings but none of the monitors.
    Vector<int> between(2);
    between[0] = std::min(oldRows, newRows);
    between[1] = std::min(oldCols, newCols);
    MatrixResize first(*this);
    first.setSize(between);
    first.apply(m);
    MatrixResize second(*this);
    second.apply(m);
}

template <class T> void MatrixResize<T>::halve(PixelMatrix<unsigned char>& m)
{
    this->notifyStarted("");
    const int rows = m.getRows() / 2;
    const int cols = m.getCols() / 2;
    // Result row t comes from rows 2t and 2t + 1; a row not reached before a cancel request
    // keeps the first cols values of row t, as if halved over itself in place.
    PixelMatrix<unsigned char> half(rows, cols);
    forRowBands(rows, 2 * cols, [&](int first, int end) {
        bool stopped = false;
        for (int t = first; t < end; ++t) {
            unsigned char* out = half[t].getData();
            if (!stopped && this->isCanceled()) stopped = true;
            if (stopped)
                std::copy(m[t].getData(), m[t].getData() + cols, out);
            else
                halveMatrixRow(m[2 * t].getData(), m[2 * t + 1].getData(), out, cols);
        }
    });
    if (m.getRows() != rows || m.getCols() != cols) m.swap(half);
    if (this->isCanceled())
        this->notifyCanceled("");
    else
        this->notifyFinished("");
}

#define VOXIRA_INSTANTIATE_MATRIX_RESIZE(T) template class MatrixResize<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_MATRIX_RESIZE)
#undef VOXIRA_INSTANTIATE_MATRIX_RESIZE

} // namespace voxira
