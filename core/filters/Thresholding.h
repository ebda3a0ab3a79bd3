#pragma once

#include "core/imaging/PixelMatrixProcessing.h"
#include "core/imaging/VoxelMatrixProcessing.h"

namespace voxira {

template <class T> class Curve;

// Two-level thresholding in place: an element below the threshold becomes the low value and
// any other element (a NaN too) the high value, the two outputs exchanged when highAbove is
// false. Progress is reported once per row (in a volume, per row index over all planes).
// Large matrices are thresholded in bands of rows at once; the rows done are then reported
// from the calling thread only, so some counts may be skipped.
template <class T>
class Thresholding : public PixelMatrixProcessing<T>, public VoxelMatrixProcessing<T> {
public:
    Thresholding() = default;
    ~Thresholding() override;

    void setThreshold(const T& threshold) { threshold_ = threshold; }
    void setLowValue(const T& value) { lowValue_ = value; }
    void setHighValue(const T& value) { highValue_ = value; }
    void setHighAbove(const bool highAbove) { highAbove_ = highAbove; }
    const T& getThreshold() const { return threshold_; }
    const T& getLowValue() const { return lowValue_; }
    const T& getHighValue() const { return highValue_; }
    bool isHighAbove() const { return highAbove_; }
    // The same flag, under the name the boundary operations use.
    bool getPolarity() const { return highAbove_; }

    void apply(PixelMatrix<T>& matrix) override;
    void apply(VoxelMatrix<T>& volume) override;

    // Every element equal to value becomes the high value and every other the low value;
    // highAbove plays no part and nothing is notified.
    void applyEqual(PixelMatrix<T>& matrix, const T value);
    void applyEqual(VoxelMatrix<T>& volume, const T value);

    // Every high pixel off the border whose eight neighbours are high becomes low, judged on
    // the values before the call: the regions shrink to their 8-neighbourhood boundary.
    void removeInterior(PixelMatrix<T>& image) const;
    // Walks the boundary of the high region from the start pixel, keeping the region on the
    // left, and appends the walk's (row, column) vertices to curve: straight runs become one
    // segment, and with a positive tolerance bends whose doubled triangle area is at most the
    // tolerance are merged. The curve needs a server and two coordinates. ValueError "No
    // closed contour found" when the start pixel is not high or the walk cannot return to
    // it; the curve is then left as it was.
    void traceContour(Curve<int>& curve, int row, int column, const PixelMatrix<T>& image,
                      int tolerance) const;

protected:
    T threshold_ = T(0);
    T highValue_ = T(255);
    T lowValue_ = T(0);
    bool highAbove_ = true;
};

} // namespace voxira

// X(T) for the element types of the thresholding operations.
#define VOXIRA_FOR_EACH_THRESHOLDING_TYPE(X)                                                       \
    X(int)                                                                                         \
    X(float)                                                                                       \
    X(double)                                                                                      \
    X(long double)

namespace voxira {
#define VOXIRA_EXTERN_THRESHOLDING(T) extern template class Thresholding<T>;
VOXIRA_FOR_EACH_THRESHOLDING_TYPE(VOXIRA_EXTERN_THRESHOLDING)
#undef VOXIRA_EXTERN_THRESHOLDING
} // namespace voxira
