#pragma once

#include "core/foundation/ElementTypes.h"
#include "core/linalg/Matrix.h"

namespace voxira {

class Image;
class RandomGenerator;

// One image plane as numbers of type T: element (i, j) is row i, column j of the image.
// Constructors take the row count first, whereas an Image is made as (cols, rows, depth).
// Incoming values are converted to T by the plain numeric conversion of T (integers wrap
// to the width of T, bool is "not zero").
template <class T> class PixelMatrix : public Matrix<T> {
public:
    // --- Storage and image import ---
    PixelMatrix() = default;
    // Elements not initialised.
    PixelMatrix(const int rows, const int cols);
    PixelMatrix(const Matrix<T>& matrix);
    PixelMatrix(const PixelMatrix& other);
    explicit PixelMatrix(const Image& image);
    ~PixelMatrix() override;

    PixelMatrix& operator=(const PixelMatrix& other)
    {
        Matrix<T>::operator=(other);
        return *this;
    }

    // The image's size and its samples: 8-bit bytes (raw indices of an indexed image) or
    // 16-bit samples. 24- and 32-bit images need the channel form (DepthError).
    void setImage(const Image& image);
    // One channel: the colormap table of channel 0, 1, 2 for an indexed image, the byte of the
    // channel for 24- and 32-bit images (any channel but 1, 2, 3 reads byte 0), the samples
    // of other 8-bit and 16-bit images whatever the channel.
    void setImage(const Image& image, const int channel);

    // Sets a band of the given width along all four sides; a width below 1 changes nothing.
    void setBorder(const T value);
    void setBorder(const int width, const T value);
    // --- End of storage and image import ---

    // --- Random fill ---
    // Each element, row by row, takes the next uniform integer on [min, max].
    void randomFill();
    void randomFill(const int max);
    // Through a generator made for the call and seeded from the clock in whole seconds.
    void randomFill(const int min, const int max);
    void randomFill(const int min, const int max, RandomGenerator& generator);
    // --- End of random fill ---

    // --- Conversion to images ---
    // The image becomes cols x rows at depth 8 (keeping its header and colormap when it has
    // that geometry already). Plain copy: each element as the low 8 bits of its integer value.
    void getImage(Image& image) const;
    // Window [min, max] onto [low, high]: low at or below min, high at or above max, between
    // them low + scale x (v - min) modulo 256 with scale (high - low) / (max - min) in T.
    void getImage(Image& image, const T min, const T max, const unsigned char low,
                  const unsigned char high) const;
    // The same mapping from the matrix's own smallest-to-largest interval, without clamping.
    void getImage(Image& image, const unsigned char low, const unsigned char high) const;
    bool isInside(const int row, const int col) const
    {
        return row >= 0 && row < this->rows_ && col >= 0 && col < this->cols_;
    }
    // --- End of conversion to images ---

    // --- Histograms ---
    // Counts in nBins bins of the elements where a mask of the same rows and cols is non-zero;
    // bin k from origin + k binWidth, outliers in the first or last bin.
    Vectorui histogram(T origin, T binWidth, int nBins, const PixelMatrix& mask) const;
    // The unmasked form of the matrix: all elements.
    using Matrix<T>::histogram;
    // --- End of histograms ---
};

#define VOXIRA_EXTERN_PIXEL_MATRIX(T) extern template class PixelMatrix<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_EXTERN_PIXEL_MATRIX)
#undef VOXIRA_EXTERN_PIXEL_MATRIX

} // namespace voxira
