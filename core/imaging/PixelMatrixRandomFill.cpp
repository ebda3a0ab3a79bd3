/*
 * Fills a pixel matrix with uniform integers. The shorter forms default the bounds to 0 and 255,
 * or to 0 and max, and each ends in the generator form.
 */
#include "core/imaging/PixelMatrix.h"

#include "core/linalg/RandomGenerator.h"

namespace voxira {

template <class T> void PixelMatrix<T>::randomFill()
{
    randomFill(0, 255);
}

template <class T> void PixelMatrix<T>::randomFill(const int max)
{
    randomFill(0, max);
}

template <class T> void PixelMatrix<T>::randomFill(const int min, const int max)
{
    // A new generator is made on each call, so two calls within the same second repeat the same
    // sequence.
    RandomGenerator generator;
    randomFill(min, max, generator);
}

template <class T>
void PixelMatrix<T>::randomFill(const int min, const int max, RandomGenerator& generator)
{
    const int rows = this->rows_;
    const int cols = this->cols_;
    for (int i = 0; i < rows; ++i) {
        T* row = this->row_[i].getData();
        // Each drawn int is converted to T, so for integer types, bounds outside the range of T
        // wrap.
        for (int j = 0; j < cols; ++j)
            row[j] = static_cast<T>(generator.uniformInt(min, max));
    }
}

#define VOXIRA_INSTANTIATE_PIXEL_MATRIX(T) template class PixelMatrix<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_PIXEL_MATRIX)
#undef VOXIRA_INSTANTIATE_PIXEL_MATRIX

} // namespace voxira
