/*
 * Checks the processing bases that filters derive from: the mask holders for 2-D and 3-D
 * operations and the progress reporting they share. TwoWayFilter inherits both mask bases, marks
 * each matrix it is applied to and sends progress events. Recorder turns those events into
 * strings, so tests can compare the exact sequence. LayeredFilter reaches every base along several
 * paths through virtual inheritance, to show that each base, and the ProgressSubject below them,
 * exists once. Masks are held as the pointers the caller passes in.
 */
#include "core/imaging/MaskPixelMatrixProcessing.h"
#include "core/imaging/MaskVoxelMatrixProcessing.h"
#include "core/imaging/VoxelMatrixProcessing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/foundation/ProgressMonitor.h"

using namespace voxira;

namespace {

// A filter with a masked 2-D and a masked 3-D operation, as the neighbourhood filters are.
template <class T>
class TwoWayFilter : public MaskPixelMatrixProcessing<T>, public MaskVoxelMatrixProcessing<T> {
public:
    void apply(PixelMatrix<T>& m) override
    {
        // The unqualified notify calls, and the casts of f to ProgressSubject in the tests, need a
        // single ProgressSubject in the object; with two copies the name would be ambiguous.
        this->notifyStarted("2-D");
        // The qualified hasMask reads only the 2-D form's mask, which lets a test tell the two
        // masks apart.
        usedPixelMask = MaskPixelMatrixProcessing<T>::hasMask();
        m(0, 0) = T(2);
        this->notifyFinished("2-D");
    }
    void apply(VoxelMatrix<T>& v) override
    {
        this->notifyStarted("3-D");
        usedVoxelMask = MaskVoxelMatrixProcessing<T>::hasMask();
        v(0, 0, 0) = T(3);
        this->notifyProgressed(1, 1);
        this->notifyFinished("3-D");
    }
    // Set by each apply, so a test can see which mask that operation saw.
    bool usedPixelMask = false;
    bool usedVoxelMask = false;
};

class Recorder : public ProgressMonitor {
public:
    // Each callback appends one string, so the whole order of events can be compared as one
    // vector.
    void subjectStarted(const std::string& m) override { events.push_back("started " + m); }
    void subjectFinished(const std::string& m) override { events.push_back("finished " + m); }
    void subjectProgressed(unsigned int done, unsigned int total) override
    {
        events.push_back("progressed " + std::to_string(done) + "/" + std::to_string(total));
    }
    std::vector<std::string> events;
};

template <class T> class ProcessingBasesTyped : public ::testing::Test {
};
using ProcessingTypes =
    ::testing::Types<short, unsigned short, int, unsigned int, float, double, long double>;
TYPED_TEST_SUITE(ProcessingBasesTyped, ProcessingTypes);

} // namespace

TYPED_TEST(ProcessingBasesTyped, MasksStartUnsetAndAreStoredAsGiven)
{
    using T = TypeParam;
    TwoWayFilter<T> f;
    MaskPixelMatrixProcessing<T>& pixel = f;
    MaskVoxelMatrixProcessing<T>& voxel = f;
    EXPECT_FALSE(pixel.hasMask());
    EXPECT_EQ(pixel.getMask(), nullptr);
    EXPECT_FALSE(voxel.hasMask());
    EXPECT_EQ(voxel.getMask(), nullptr);

    const PixelMatrix<T> pixelMask(2, 2);
    const VoxelMatrix<T> voxelMask(2, 2, 2);
    // setMask stores the address it is given, getMask returns that same address, and nullptr
    // brings back the unset state.
    pixel.setMask(&pixelMask);
    voxel.setMask(&voxelMask);
    EXPECT_TRUE(pixel.hasMask());
    EXPECT_EQ(pixel.getMask(), &pixelMask);
    EXPECT_TRUE(voxel.hasMask());
    EXPECT_EQ(voxel.getMask(), &voxelMask);

    pixel.setMask(nullptr);
    voxel.setMask(nullptr);
    EXPECT_FALSE(pixel.hasMask());
    EXPECT_FALSE(voxel.hasMask());
}

TYPED_TEST(ProcessingBasesTyped, UnsetMaskClearsBothForms)
{
    using T = TypeParam;
    TwoWayFilter<T> f;
    const PixelMatrix<T> pixelMask(1, 1);
    const VoxelMatrix<T> voxelMask(1, 1, 1);
    // Qualified calls are needed because both bases declare setMask, unsetMask, hasMask and
    // getMask, so lookup on f alone would be ambiguous.
    f.MaskPixelMatrixProcessing<T>::setMask(&pixelMask);
    f.MaskVoxelMatrixProcessing<T>::setMask(&voxelMask);
    f.MaskPixelMatrixProcessing<T>::unsetMask();
    f.MaskVoxelMatrixProcessing<T>::unsetMask();
    EXPECT_FALSE(f.MaskPixelMatrixProcessing<T>::hasMask());
    EXPECT_EQ(f.MaskPixelMatrixProcessing<T>::getMask(), nullptr);
    EXPECT_FALSE(f.MaskVoxelMatrixProcessing<T>::hasMask());
    EXPECT_EQ(f.MaskVoxelMatrixProcessing<T>::getMask(), nullptr);
}

TYPED_TEST(ProcessingBasesTyped, OneProgressSubjectServesBothOperations)
{
    using T = TypeParam;
    TwoWayFilter<T> f;
    Recorder recorder;
    PixelMatrixProcessing<T>& pixelView = f;
    VoxelMatrixProcessing<T>& voxelView = f;
    // Attaching through the pixel view is enough for the voxel operation's events to arrive as
    // well. The events come in call order, 3-D first.
    pixelView.attach(&recorder);

    VoxelMatrix<T> v(1, 1, 1);
    voxelView.apply(v);
    PixelMatrix<T> m(1, 1);
    pixelView.apply(m);
    EXPECT_EQ(v(0, 0, 0), T(3));
    EXPECT_EQ(m(0, 0), T(2));
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"started 3-D", "progressed 1/1", "finished 3-D",
                                        "started 2-D", "finished 2-D"}));

    EXPECT_FALSE(pixelView.isCanceled());
    voxelView.cancel();
    // Cancelling through the voxel view must be seen through the pixel view and through the
    // ProgressSubject itself.
    EXPECT_TRUE(pixelView.isCanceled());
    EXPECT_TRUE(static_cast<ProgressSubject&>(f).isCanceled());
}

TYPED_TEST(ProcessingBasesTyped, ApplyingDoesNotChangeTheMaskState)
{
    using T = TypeParam;
    TwoWayFilter<T> f;
    VoxelMatrix<T> voxelMask(1, 1, 1);
    f.MaskVoxelMatrixProcessing<T>::setMask(&voxelMask);
    VoxelMatrix<T> v(1, 1, 1);
    PixelMatrix<T> m(1, 1);
    // Only the voxel mask is set. Each apply must see only its own mask, and applying must not
    // change the stored pointer.
    static_cast<VoxelMatrixProcessing<T>&>(f).apply(v);
    static_cast<PixelMatrixProcessing<T>&>(f).apply(m);
    EXPECT_TRUE(f.usedVoxelMask);
    EXPECT_FALSE(f.usedPixelMask);
    EXPECT_EQ(f.MaskVoxelMatrixProcessing<T>::getMask(), &voxelMask);
}

namespace {
// Reaches each processing base along several paths, as the separable filters do.
template <class T>
class LayeredFilter : public virtual MaskPixelMatrixProcessing<T>,
                      public virtual MaskVoxelMatrixProcessing<T>,
                      public virtual PixelMatrixProcessing<T>,
                      public virtual VoxelMatrixProcessing<T> {
public:
    // The operations do nothing, so only the layout of the bases is under test.
    void apply(PixelMatrix<T>&) override {}
    void apply(VoxelMatrix<T>&) override {}
};
} // namespace

TYPED_TEST(ProcessingBasesTyped, BasesReachedAlongSeveralPathsAreHeldOnce)
{
    using T = TypeParam;
    LayeredFilter<T> f;
    PixelMatrixProcessing<T>& pixel = f;
    VoxelMatrixProcessing<T>& voxel = f;
    MaskPixelMatrixProcessing<T>& maskedPixel = f;
    // The PixelMatrixProcessing reached through MaskPixelMatrixProcessing must be the same object
    // as the one reached directly, and both views must lead to one ProgressSubject.
    EXPECT_EQ(&static_cast<PixelMatrixProcessing<T>&>(maskedPixel), &pixel);
    EXPECT_EQ(&static_cast<ProgressSubject&>(pixel), &static_cast<ProgressSubject&>(voxel));
    pixel.cancel();
    EXPECT_TRUE(voxel.isCanceled());
}

TEST(ProcessingBases, DestroyingAMaskedObjectLeavesTheMask)
{
    VoxelMatrix<float> mask(2, 2, 1);
    mask.fill(1.0f);
    PixelMatrix<float> pixelMask(2, 2);
    pixelMask(1, 1) = 4.0f;
    {
        TwoWayFilter<float> f;
        f.MaskVoxelMatrixProcessing<float>::setMask(&mask);
        f.MaskPixelMatrixProcessing<float>::setMask(&pixelMask);
    }
    // After f's scope ends, the masks keep their values and sizes and stay usable for arithmetic,
    // so destroying the filter leaves them untouched.
    EXPECT_EQ(mask(1, 1, 0), 1.0f);
    EXPECT_EQ(mask.getPlanes(), 1);
    EXPECT_EQ(pixelMask(1, 1), 4.0f);
    mask += mask;
    EXPECT_EQ(mask(0, 0, 0), 2.0f);
}
