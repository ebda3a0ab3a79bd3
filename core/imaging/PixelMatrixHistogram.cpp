/*
 * Counts the elements of a pixel matrix that a same-sized mask selects, by summing the histograms
 * of the matrix rows, each taken with its mask row.
 */
#include "core/imaging/PixelMatrix.h"

namespace voxira {

template <class T>
Vectorui PixelMatrix<T>::histogram(T origin, T binWidth, int nBins, const PixelMatrix& mask) const
{
    const char* where = "Vectorui PixelMatrix<T>::histogram(...)";
    const int rows = this->getRows();
    // The size is checked before the bin count, so a mismatched mask is reported even when nBins
    // is also negative.
    if (mask.getRows() != rows || mask.getCols() != this->getCols())
        throwError<SizeError>(where, "Incompatible mask size");
    if (nBins < 0) throwError<UsageError>(where, "The number of bins is negative");
    Vectorui counts(nBins);
    counts.setZeros();
    if (nBins == 0) {
        // Nothing to count in: refused unless the mask selects nothing.
        for (int i = 0; i < rows; ++i) {
            const T* m = mask[i].getData();
            for (int j = 0; j < mask[i].getSize(); ++j)
                if (!(m[j] == T(0)))
                    throwError<UsageError>(where, "There is no bin to count the elements in");
        }
        return counts;
    }
    // The row lengths match because the sizes were checked above; each row adds its own counts
    // into the zeroed total.
    for (int i = 0; i < rows; ++i)
        counts += (*this)[i].histogram(origin, binWidth, nBins, mask[i]);
    return counts;
}

#define VOXIRA_INSTANTIATE_PIXEL_MATRIX(T) template class PixelMatrix<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_PIXEL_MATRIX)
#undef VOXIRA_INSTANTIATE_PIXEL_MATRIX

} // namespace voxira
