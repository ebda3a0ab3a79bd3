#pragma once

#include "core/foundation/Vector.h"
#include "core/imaging/VoxelMatrixProcessing.h"

namespace voxira {

// Resizes a voxel matrix in place to a target (rows, cols, planes), one axis after the other,
// by nearest-neighbour (mode 0, the sample at or before the position) or linear (mode 1)
// resampling. Along every axis the new samples are spaced old / new apart from sample 0, so
// the last samples of an enlarged axis repeat the last old one. With the prefilter set (the
// default), shrinking first takes a box mean over a cube as wide as the largest reduction
// ratio. Scale factors and positions are floats. Shrinking keeps the voxel calibration;
// enlarging leaves the default one. The cancel flag is never polled.
template <class T> class VolumeResize : public virtual VoxelMatrixProcessing<T> {
public:
    enum Mode : int { Nearest = 0, Linear = 1 };

    VolumeResize();
    // Settings only; the copy starts without monitors and not cancelled.
    VolumeResize(const VolumeResize& other);
    ~VolumeResize() override;

    // (rows, cols, planes); SizeError for a vector of another length.
    void setSize(const Vector<int>& size);
    const Vector<int>& getSize() const { return size_; }
    // ValueError for a mode other than Nearest and Linear.
    void setMode(int mode);
    int getMode() const { return mode_; }
    void setPrefilter(bool on) { prefilter_ = on; }
    bool getPrefilter() const { return prefilter_; }

    // Nothing at the volume's own size. A target below 1 on any axis gives ValueError and an
    // empty axis to enlarge gives SizeError, both before the volume changes.
    void apply(VoxelMatrix<T>& volume) override;

private:
    // (rows, cols, planes) before and after.
    struct Sizes {
        int oldRows, oldCols, oldPlanes;
        int newRows, newCols, newPlanes;
        // Progress counts one step per old plane, then one per new row.
        unsigned int steps() const
        {
            return static_cast<unsigned int>(oldPlanes) + static_cast<unsigned int>(newRows);
        }
        unsigned int afterRow(int i) const
        {
            return static_cast<unsigned int>(oldPlanes) + static_cast<unsigned int>(i + 1);
        }
    };

    void shrink(VoxelMatrix<T>& v, const Sizes& s);
    void enlarge(VoxelMatrix<T>& v, const Sizes& s);
    void resizeMixed(VoxelMatrix<T>& v, const Sizes& s);
    void shrinkNearest(VoxelMatrix<T>& v, const Sizes& s) { shrinkPasses(v, s, false); }
    void shrinkLinear(VoxelMatrix<T>& v, const Sizes& s) { shrinkPasses(v, s, true); }
    void enlargeNearest(VoxelMatrix<T>& v, const Sizes& s) { enlargePasses(v, s, false); }
    void enlargeLinear(VoxelMatrix<T>& v, const Sizes& s) { enlargePasses(v, s, true); }
    void shrinkPasses(VoxelMatrix<T>& v, const Sizes& s, bool linear);
    void enlargePasses(VoxelMatrix<T>& v, const Sizes& s, bool linear);

    int mode_ = Nearest;
    Vector<int> size_;
    bool prefilter_ = true;
};

#define VOXIRA_EXTERN_VOLUME_RESIZE(T) extern template class VolumeResize<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_VOLUME_RESIZE)
#undef VOXIRA_EXTERN_VOLUME_RESIZE

} // namespace voxira
