#include "core/imaging/PixelMatrix.h"

#include "core/foundation/Exception.h"

namespace voxira {

template <class T>
PixelMatrix<T>::PixelMatrix(const int rows, const int cols) : Matrix<T>(rows, cols)
{
}

template <class T> PixelMatrix<T>::PixelMatrix(const Matrix<T>& matrix) : Matrix<T>(matrix) {}

template <class T> PixelMatrix<T>::PixelMatrix(const PixelMatrix& other) : Matrix<T>(other) {}

template <class T> PixelMatrix<T>::~PixelMatrix() = default;

template <class T> void PixelMatrix<T>::setBorder(const T value)
{
    setBorder(1, value);
}

template <class T> void PixelMatrix<T>::setBorder(const int width, const T value)
{
    const int rows = this->rows_;
    const int cols = this->cols_;
    // An empty matrix has no border; a band wider than the matrix would run outside it.
    if (width <= 0 || rows < 1 || cols < 1) return;
    if (width > rows || width > cols)
        throwError<SizeError>("void PixelMatrix<T>::setBorder(const int,const T)",
                              "The border is wider than the matrix");

    // Left and right bands, then top and bottom ones, each row through its storage.
    for (int r = 0; r < rows; ++r) {
        T* row = this->row_[r].getData();
        for (int i = 0; i < width; ++i) {
            row[i] = value;
            row[cols - 1 - i] = value;
        }
    }
    for (int i = 0; i < width; ++i) {
        T* top = this->row_[i].getData();
        T* bottom = this->row_[rows - 1 - i].getData();
        for (int j = 0; j < cols; ++j) {
            top[j] = value;
            bottom[j] = value;
        }
    }
}

#define VOXIRA_INSTANTIATE_PIXEL_MATRIX(T) template class PixelMatrix<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_PIXEL_MATRIX)
#undef VOXIRA_INSTANTIATE_PIXEL_MATRIX

} // namespace voxira
