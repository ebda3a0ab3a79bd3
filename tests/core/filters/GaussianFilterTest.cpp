/*
 * Tests GaussianFilter for each floating type: its tabulated kernel taps and their sum, the
 * single-tap identity kernel for small sigmas, constant data staying constant where the full
 * kernel fits, and refusal of sigmas that give no kernel. MarkedGaussian overwrites all three
 * kernels with a marker, so a later setSigma shows whether the kernels were rebuilt or kept. A
 * refused sigma must leave both the sigma and the kernels as they were.
 */
#include "core/filters/GaussianFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/core/filters/OperatorTestSupport.h"
#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::optest;
using voxira::testing::make;
using voxira::testing::throwsWith;

namespace {

// The message every refused sigma must carry, from both the constructor and setSigma.
const char* const invalidSigma = "Invalid standard deviation";

// Exposes the kernel setters, to tell a rebuilt kernel from a kept one.
template <class T> class MarkedGaussian : public GaussianFilter<T> {
public:
    explicit MarkedGaussian(T sigma) : GaussianFilter<T>(sigma) {}
    // The same marker goes into all three axes, so a rebuild of any single axis makes
    // expectKernelsEqual fail.
    void mark(const Vector<T>& marker)
    {
        this->setKernelI(marker);
        this->setKernelJ(marker);
        this->setKernelK(marker);
    }
};

template <class T> void expectKernelsEqual(const GaussianFilter<T>& f, const Vector<T>& kernel)
{
    EXPECT_EQ(elements(f.getRowKernel()), elements(kernel));
    EXPECT_EQ(elements(f.getColumnKernel()), elements(kernel));
    EXPECT_EQ(elements(f.getPlaneKernel()), elements(kernel));
}

struct KernelCase {
    double sigma;
    std::vector<double> taps;
};

const std::vector<KernelCase> kernelCases = {
    {0.25, {0.00034, 0.99933, 0.00034}},
    {0.5, {0.10651, 0.78699, 0.10651}},
    {1, {0.05449, 0.24420, 0.40262, 0.24420, 0.05449}},
    {1.5, {0.03663, 0.11128, 0.21675, 0.27068, 0.21675, 0.11128, 0.03663}},
    {2, {0.02763, 0.06628, 0.12383, 0.18017, 0.20416, 0.18017, 0.12383, 0.06628, 0.02763}},
};

} // namespace

template <class T> class GaussianTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(GaussianTyped, FloatTypes);

TYPED_TEST(GaussianTyped, KernelsAreTruncatedAtTwoSigmaAndSumToOne)
{
    using T = TypeParam;
    for (const KernelCase& c : kernelCases) {
        SCOPED_TRACE(c.sigma);
        const GaussianFilter<T> f(static_cast<T>(c.sigma));
        EXPECT_EQ(f.getSigma(), static_cast<T>(c.sigma));
        const Vector<T>& kernel = f.getRowKernel();
        ASSERT_EQ(kernel.getSize(), static_cast<int>(c.taps.size()));
        // Summing in long double keeps the rounding of the accumulation out of the 1e-6 check for
        // float.
        long double sum = 0;
        for (int t = 0; t < kernel.getSize(); ++t) {
            EXPECT_NEAR(static_cast<double>(kernel[t]), c.taps[t], 5e-6) << t;
            sum += kernel[t];
        }
        EXPECT_NEAR(static_cast<double>(sum), 1.0, 1e-6);
        // All three axes share the row kernel.
        expectKernelsEqual(f, kernel);
    }
}

// A sigma in (-0.5, 0] gives the single tap 1, which returns the data unchanged.
TYPED_TEST(GaussianTyped, SigmaZeroLeavesTheDataUnchanged)
{
    using T = TypeParam;
    for (double sigma : {0.0, -0.25, -0.49}) {
        SCOPED_TRACE(sigma);
        GaussianFilter<T> f(static_cast<T>(sigma));
        expectKernelsEqual(f, make<T>({1}));
        const PixelMatrix<T> image = pixels<T>({{1, 5, -2}, {7.5, 0, 3}});
        PixelMatrix<T> m = image;
        f.apply(m);
        EXPECT_EQ(elements(m), elements(image));
        const VoxelMatrix<T> volume =
            makeVolume<T>(3, 2, 4, [](int i, int j, int q) { return 9 * q - 3 * i + j; });
        VoxelMatrix<T> v = volume;
        f.apply(v);
        EXPECT_TRUE(sameValues(v, volume));
    }
}

// Where the whole kernel lies inside, a constant stays constant.
TYPED_TEST(GaussianTyped, ConstantStaysConstantInside)
{
    using T = TypeParam;
    GaussianFilter<T> f(T(1));
    PixelMatrix<T> m(8, 9);
    m.fill(T(6));
    f.apply(m);
    VoxelMatrix<T> v = makeVolume<T>(6, 5, 7, [](int, int, int) { return 6; });
    f.apply(v);
    // Sigma 1 has 5 taps, half-width 2, so the full kernel fits only in rows 2..5 and columns 2..6
    // of the 8x9 matrix; in the 6x5x7 volume that leaves rows 2..3, column 2 and planes 2..4.
    for (int i = 2; i < 6; ++i)
        for (int j = 2; j < 7; ++j)
            EXPECT_NEAR(static_cast<double>(m(i, j)), 6.0, 1e-5) << i << ", " << j;
    for (int q = 2; q < 5; ++q)
        for (int i = 2; i < 4; ++i)
            EXPECT_NEAR(static_cast<double>(v(i, 2, q)), 6.0, 1e-5) << i << ", " << q;
}

TYPED_TEST(GaussianTyped, OnlyAChangedSigmaRebuildsTheKernels)
{
    using T = TypeParam;
    MarkedGaussian<T> f(T(1));
    const Vector<T> marker = make<T>({4, 5});
    f.mark(marker);
    // Setting the sigma it already has must keep the marker in place, showing that no rebuild
    // happened.
    f.setSigma(T(1));
    expectKernelsEqual(f, marker);

    f.setSigma(T(0.5));
    EXPECT_EQ(f.getSigma(), T(0.5));
    // A freshly built filter with the new sigma gives the kernels expected after a rebuild.
    expectKernelsEqual(f, GaussianFilter<T>(T(0.5)).getRowKernel());
}

// Sigmas that give no kernel size are refused, and the filter keeps its sigma and kernels.
TYPED_TEST(GaussianTyped, RefusesSigmasWithoutAKernel)
{
    using T = TypeParam;
    using L = std::numeric_limits<T>;
    // 536870912 gives a half-width of 2^30: 2^31 + 1 taps do not fit in an int.
    const std::vector<T> refused = {L::quiet_NaN(), L::infinity(),  -L::infinity(), T(-0.5),
                                    T(-3),          T(536870912.0), L::max()};
    GaussianFilter<T> f(T(1.5));
    // A copy is taken so that it still holds the original taps after each refused call.
    const Vector<T> kernel = f.getRowKernel();
    for (T sigma : refused) {
        SCOPED_TRACE(static_cast<double>(sigma));
        EXPECT_TRUE(throwsWith<ValueError>([&] { f.setSigma(sigma); },
                                           "void GaussianFilter<T>::setSigma(T)", invalidSigma));
        EXPECT_EQ(f.getSigma(), T(1.5));
        expectKernelsEqual(f, kernel);
        // The constructor refuses the same values, naming its own signature in the error.
        EXPECT_TRUE(throwsWith<ValueError>([&] { GaussianFilter<T> g(sigma); },
                                           "GaussianFilter<T>::GaussianFilter(T)", invalidSigma));
    }
}
