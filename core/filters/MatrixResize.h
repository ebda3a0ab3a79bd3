#pragma once

#include "core/foundation/Vector.h"
#include "core/imaging/PixelMatrixProcessing.h"

namespace voxira {

// Resizes a pixel matrix in place to a target (rows, cols), one axis after the other, by
// nearest-neighbour (mode 0, the sample at or before the position) or linear (mode 1)
// resampling. Shrinking spaces the samples old / new apart from sample 0; enlarging places
// them corner to corner. With the prefilter set, shrinking first takes a box mean over a
// window as wide as the larger reduction ratio. Scale factors and positions are floats.
// Only enlarging reports progress; only halve polls the cancel flag.
template <class T> class MatrixResize : public virtual PixelMatrixProcessing<T> {
public:
    enum Mode : int { Nearest = 0, Linear = 1 };

    MatrixResize();
    // Settings only; the copy starts without monitors and not cancelled.
    MatrixResize(const MatrixResize& other);
    ~MatrixResize() override;

    // (rows, cols). apply refuses a vector of another length or a negative size.
    void setSize(const Vector<int>& size);
    const Vector<int>& getSize() const { return size_; }
    // ValueError for a mode other than Nearest and Linear.
    void setMode(int mode);
    int getMode() const { return mode_; }
    void setPrefilter(bool on) { prefilter_ = on; }
    bool getPrefilter() const { return prefilter_; }

    // An empty matrix can only be resized to an empty size (SizeError otherwise).
    void apply(PixelMatrix<T>& matrix) override;

    // Each value of the half-size result is the mean, rounded down, of a 2 x 2 block; an odd
    // last row or column is dropped. Polls the cancel flag before each result row; the
    // matrix takes the half size even when cancelled.
    void halve(PixelMatrix<unsigned char>& matrix);

private:
    void shrink(PixelMatrix<T>& m, int oldRows, int oldCols, int newRows, int newCols);
    void enlarge(PixelMatrix<T>& m, int oldRows, int oldCols, int newRows, int newCols);
    void resizeMixed(PixelMatrix<T>& m, int oldRows, int oldCols, int newRows, int newCols);

    Vector<int> size_;
    int mode_ = Nearest;
    bool prefilter_ = false;
};

#define VOXIRA_EXTERN_MATRIX_RESIZE(T) extern template class MatrixResize<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_MATRIX_RESIZE)
#undef VOXIRA_EXTERN_MATRIX_RESIZE

} // namespace voxira
