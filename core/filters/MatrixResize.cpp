#include "core/filters/MatrixResize.h"

#include <algorithm>
#include <cmath>

#include "core/filters/LineResampling.h"
#include "core/filters/SumFilter.h"

namespace voxira {

namespace {

using detail::enlargeLine;
using detail::Sample;
using detail::sampleAt;
using detail::sampleRow;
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

// The matrix becomes its top-left block of rows x cols.
template <class U> void keepTopLeft(PixelMatrix<U>& m, int rows, int cols)
{
    if (m.getRows() == rows && m.getCols() == cols) return;
    PixelMatrix<U> block(rows, cols);
    for (int i = 0; i < rows; ++i) {
        const U* src = m[i].getData();
        std::copy(src, src + cols, block[i].getData());
    }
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
        for (int i = 0; i < oldRows; ++i)
            shrinkLine(m[i].getData(), oldCols, newCols, f, linear);
    }
    if (newRows < oldRows) {
        const float f = spacingFactor(oldRows, newRows);
        for (int i = 0; i < newRows; ++i)
            sampleRow(m, i, sampleAt(i, f, oldRows), newCols, linear);
    }
    keepTopLeft(m, newRows, newCols);

    if (prefilter_)
        for (int i = 0; i < newRows; ++i) {
            T* row = m[i].getData();
            for (int j = 0; j < newCols; ++j)
                row[j] = static_cast<T>(row[j] / window);
        }
}

template <class T>
void MatrixResize<T>::enlarge(PixelMatrix<T>& m, int oldRows, int oldCols, int newRows, int newCols)
{
    {
        PixelMatrix<T> grown(newRows, newCols);
        for (int i = 0; i < oldRows; ++i) {
            const T* src = m[i].getData();
            std::copy(src, src + oldCols, grown[i].getData());
        }
        m.swap(grown);
    }

    const bool linear = mode_ == Linear;
    const unsigned int total =
        static_cast<unsigned int>(oldRows) + static_cast<unsigned int>(newCols);
    this->notifyStarted("");

    const float fc = enlargeFactor(oldCols, newCols);
    for (int i = 0; i < oldRows; ++i) {
        if (newCols > oldCols) enlargeLine(m[i].getData(), oldCols, newCols, fc, linear);
        this->notifyProgressed(static_cast<unsigned int>(i + 1), total);
    }

    // The columns are resampled side by side, row after row from the last, and then
    // reported one by one.
    if (newRows > oldRows) {
        const float fr = enlargeFactor(oldRows, newRows);
        int i = newRows - 1;
        if (linear) {
            sampleRow(m, i, Sample{oldRows - 1, 0.0L, true}, newCols, false);
            --i;
        }
        for (; i >= 0; --i)
            sampleRow(m, i, sampleAt(i, fr, oldRows), newCols, linear);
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
    // Row t is written over itself from rows 2t and 2t + 1, at or after it.
    for (int t = 0; t < rows; ++t) {
        if (this->isCanceled()) break;
        const unsigned char* a = m[2 * t].getData();
        const unsigned char* b = m[2 * t + 1].getData();
        unsigned char* out = m[t].getData();
        for (int k = 0; k < cols; ++k)
            out[k] = static_cast<unsigned char>(
                (a[2 * k] + a[2 * k + 1] + b[2 * k] + b[2 * k + 1]) >> 2);
    }
    keepTopLeft(m, rows, cols);
    if (this->isCanceled())
        this->notifyCanceled("");
    else
        this->notifyFinished("");
}

#define VOXIRA_INSTANTIATE_MATRIX_RESIZE(T) template class MatrixResize<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_MATRIX_RESIZE)
#undef VOXIRA_INSTANTIATE_MATRIX_RESIZE

} // namespace voxira
