#include "core/filters/SeparableFilter.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/core/filters/OperatorTestSupport.h"

using namespace voxira;
using namespace voxira::optest;

namespace {
template <class T> class SeparableFilterTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(SeparableFilterTyped, FloatTypes);

// Location and message of the SizeError raised when a mask does not match the data size.
const char* const kMaskWhere = "Vector<T> Vector<T>::corr(const Vector&, const Vector&) const";
const char* const kMaskWhat = "The mask is not the same length as this vector";

// One 1-D pass: kernel, line, mask line (empty for none) and the result.
struct LineCase {
    // The expectations treat positions outside the line as zero when unmasked. With a mask, a
    // missing or masked-out neighbour takes the value of its mirror partner if that one is
    // available, else it contributes zero, and a masked-out element keeps its value.
    const char* name;
    std::vector<double> kernel, line, mask, expected;
};

const std::vector<LineCase>& lineCases()
{
    // Worked entries: "plain, ends lose weight" ends with 0.25·3 + 0.5·4 = 2.75; "masked-out end
    // keeps its value" starts with 0.25·2 + 0.5·1 + 0.25·2 = 1.5, the missing left neighbour
    // replaced by the right one; with kernel (1, 0, 0) each output is the next input, so tap 0
    // weights the following element.
    static const std::vector<LineCase> c = {
        {"plain, ends lose weight", {0.25, 0.5, 0.25}, {1, 2, 3, 4}, {}, {1, 2, 3, 2.75}},
        {"plain constant line", {0.25, 0.5, 0.25}, {1, 1, 1, 1, 1}, {}, {0.75, 1, 1, 1, 0.75}},
        {"full mask keeps a constant line",
         {0.25, 0.5, 0.25},
         {1, 1, 1, 1, 1},
         {1, 1, 1, 1, 1},
         {1, 1, 1, 1, 1}},
        {"masked-out end keeps its value",
         {0.25, 0.5, 0.25},
         {1, 2, 3, 4},
         {1, 1, 1, 0},
         {1.5, 2, 2.5, 4}},
        {"no available neighbour", {0.25, 0.5, 0.25}, {5, 7, 9}, {1, 0, 1}, {2.5, 7, 4.5}},
        {"asymmetric (1, 0, 0)", {1, 0, 0}, {1, 2, 3, 4, 5}, {}, {2, 3, 4, 5, 0}},
        {"asymmetric (1, 0, 0) masked",
         {1, 0, 0},
         {1, 2, 3, 4, 5},
         {1, 1, 1, 1, 1},
         {2, 3, 4, 5, 4}},
        {"asymmetric (0, 0, 1)", {0, 0, 1}, {1, 2, 3, 4, 5}, {}, {0, 1, 2, 3, 4}},
        {"asymmetric (0, 0, 1) masked",
         {0, 0, 1},
         {1, 2, 3, 4, 5},
         {1, 1, 1, 1, 1},
         {2, 1, 2, 3, 4}},
        {"one tap", {2}, {1, 2, 3, 4, 5}, {}, {2, 4, 6, 8, 10}},
        {"one tap masked", {2}, {1, 2, 3, 4, 5}, {1, 0, 1, 0, 1}, {2, 2, 6, 4, 10}},
    };
    return c;
}

template <class T> Vector<T> vec(const std::vector<double>& x)
{
    Vector<T> v(static_cast<int>(x.size()));
    for (int i = 0; i < v.getSize(); ++i)
        v[i] = T(x[i]);
    return v;
}

// The three kernels in one call.
template <class T>
void setKernels(SeparableFilter<T>& f, const Vector<T>& kI, const Vector<T>& kJ,
                const Vector<T>& kK)
{
    f.setKernelI(kI);
    f.setKernelJ(kJ);
    f.setKernelK(kK);
}

template <class T> Vector<T> smoothing()
{
    return vec<T>({0.25, 0.5, 0.25});
}

// The line laid along one axis of a volume: 0 rows, 1 columns, 2 planes.
template <class T> VoxelMatrix<T> along(int axis, const std::vector<double>& x)
{
    // Extent n on the chosen axis and 1 on the other two.
    const int n = static_cast<int>(x.size());
    VoxelMatrix<T> v(axis == 0 ? n : 1, axis == 1 ? n : 1, axis == 2 ? n : 1);
    for (int t = 0; t < n; ++t)
        v(axis == 0 ? t : 0, axis == 1 ? t : 0, axis == 2 ? t : 0) = T(x[t]);
    return v;
}

template <class T> std::vector<long double> expectedOf(const std::vector<double>& x)
{
    // Rounds each expected double through T so the comparison with elements() is exact at T's
    // precision.
    std::vector<long double> r;
    for (double d : x)
        r.push_back(static_cast<long double>(static_cast<T>(d)));
    return r;
}

template <class T> std::mt19937& engine()
{
    // One fixed-seed engine per element type, so each type draws a reproducible sequence that
    // carries on across calls.
    static std::mt19937 e(20240611u);
    return e;
}

template <class T> Vector<T> randomVector(int n, std::mt19937& e)
{
    std::uniform_real_distribution<double> d(-2.0, 2.0);
    Vector<T> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = T(d(e));
    return v;
}
} // namespace

TYPED_TEST(SeparableFilterTyped, LineTableAlongEveryAxis)
{
    using T = TypeParam;
    // Kernel {1} leaves the other two axes unchanged, so each run isolates the tested axis.
    const Vector<T> identity = vec<T>({1});
    for (const LineCase& c : lineCases()) {
        SCOPED_TRACE(c.name);
        const Vector<T> k = vec<T>(c.kernel);
        for (int axis = 0; axis < 3; ++axis) {
            SCOPED_TRACE(axis);
            // A new filter per axis, so a mask set in an earlier round does not carry over.
            SeparableFilter<T> f;
            setKernels(f, axis == 0 ? k : identity, axis == 1 ? k : identity,
                       axis == 2 ? k : identity);
            VoxelMatrix<T> v = along<T>(axis, c.line);
            VoxelMatrix<T> mask;
            if (!c.mask.empty()) {
                mask = along<T>(axis, c.mask);
                f.MaskVoxelMatrixProcessing<T>::setMask(&mask);
            }
            f.apply(v);
            EXPECT_EQ(elements(v), expectedOf<T>(c.expected));

            // The rows and the columns of a plane likewise.
            if (axis < 2) {
                // Plane 0 of the same volume, an n×1 or 1×n matrix, checked against the same
                // expectations with plane 0 of the mask.
                PixelMatrix<T> m = along<T>(axis, c.line)[0];
                PixelMatrix<T> pixelMask;
                if (!c.mask.empty()) {
                    pixelMask = mask[0];
                    // The voxel mask set above stays attached but does not restrict matrices, so
                    // only this pixel mask applies.
                    f.MaskPixelMatrixProcessing<T>::setMask(&pixelMask);
                }
                f.apply(m);
                EXPECT_EQ(elements(m), expectedOf<T>(c.expected));
            }
        }
    }
}

TYPED_TEST(SeparableFilterTyped, PlaneBorders)
{
    using T = TypeParam;
    SeparableFilter<T> f;
    f.setKernelX(smoothing<T>());
    f.setKernelY(smoothing<T>());
    PixelMatrix<T> m(4, 5);
    m.fill(T(1));
    f.apply(m);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 5; ++j) {
            // Counts the borders a pixel touches: each pass loses a quarter there, so an edge gets
            // 0.75 and a corner 0.75 · 0.75 = 0.5625.
            const int edges = (i == 0 || i == 3) + (j == 0 || j == 4);
            EXPECT_EQ(m(i, j), edges == 0 ? T(1) : edges == 1 ? T(0.75) : T(0.5625)) << i << j;
        }
}

TYPED_TEST(SeparableFilterTyped, KernelSettersAndAccessors)
{
    using T = TypeParam;
    SeparableFilter<T> f;
    // Unset kernels are empty and the kernel matrix is 0×0.
    EXPECT_EQ(f.getRowKernel().getSize(), 0);
    EXPECT_EQ(f.getKernelMatrix().getRows(), 0);
    EXPECT_EQ(f.getKernelMatrix().getCols(), 0);

    setKernels(f, vec<T>({1, 2, 1}), vec<T>({1, 0, -1}), vec<T>({3}));
    EXPECT_EQ(elements(f.getRowKernel()), expectedOf<T>({1, 2, 1}));
    EXPECT_EQ(elements(f.getYKernel()), expectedOf<T>({1, 2, 1}));
    EXPECT_EQ(elements(f.getColumnKernel()), expectedOf<T>({1, 0, -1}));
    EXPECT_EQ(elements(f.getXKernel()), expectedOf<T>({1, 0, -1}));
    EXPECT_EQ(elements(f.getPlaneKernel()), expectedOf<T>({3}));
    EXPECT_EQ(elements(f.getKernelMatrix()), expectedOf<T>({1, 0, -1, 2, 0, -2, 1, 0, -1}));

    // X is the column kernel and Y the row kernel; handing back its own kernel changes nothing.
    f.setKernelX(vec<T>({4, 5, 6}));
    f.setKernelY(f.getYKernel());
    EXPECT_EQ(elements(f.getColumnKernel()), expectedOf<T>({4, 5, 6}));
    EXPECT_EQ(elements(f.getRowKernel()), expectedOf<T>({1, 2, 1}));

    // One empty kernel makes the whole matrix 0×0, not 0×3.
    f.setKernelI(Vector<T>());
    EXPECT_EQ(f.getKernelMatrix().getRows(), 0);
    EXPECT_EQ(f.getKernelMatrix().getCols(), 0);
}

TYPED_TEST(SeparableFilterTyped, FactorAndDivisor)
{
    using T = TypeParam;
    SeparableFilter<T> f;
    // Identity kernels, so only the scaling changes the values.
    setKernels(f, vec<T>({1}), vec<T>({1}), vec<T>({1}));
    const struct {
        bool divide;
        double factor, expected;
    } cases[] = {{true, 2, 3}, {false, 2, 12}, {true, 1, 6}, {false, 1, 6}};
    // The cases run in turn on one filter, and each setFactor or setDivisor replaces the previous
    // scaling: factor 2 after divisor 2 gives 6 · 2 = 12, not 6. The volume passes through three
    // kernels but is scaled once, like the matrix.
    for (const auto& c : cases) {
        if (c.divide)
            f.setDivisor(T(c.factor));
        else
            f.setFactor(T(c.factor));
        PixelMatrix<T> m(2, 3);
        m.fill(T(6));
        f.apply(m);
        VoxelMatrix<T> v(2, 3, 2);
        v.fill(T(6));
        f.apply(v);
        for (long double x : elements(m))
            EXPECT_EQ(x, c.expected) << c.divide << c.factor;
        for (long double x : elements(v))
            EXPECT_EQ(x, c.expected) << c.divide << c.factor;
    }

    // The masked applications do not scale.
    f.setFactor(T(2));
    PixelMatrix<T> m(2, 2);
    m.fill(T(6));
    PixelMatrix<T> ones(2, 2);
    ones.fill(T(1));
    // A full mask with kernel {1}, so any change could only come from the factor.
    f.MaskPixelMatrixProcessing<T>::setMask(&ones);
    f.apply(m);
    for (long double x : elements(m))
        EXPECT_EQ(x, 6);
}

TYPED_TEST(SeparableFilterTyped, VolumeProgress)
{
    using T = TypeParam;
    SeparableFilter<T> f;
    setKernels(f, smoothing<T>(), smoothing<T>(), smoothing<T>());
    Recorder r;
    f.attach(&r);
    VoxelMatrix<T> v(4, 5, 3);
    v.fill(T(1));
    f.apply(v);
    // 47 = 3 planes × (4 + 5) + 4 × 5: the reports add 9 once per plane, then 5 at a time for the
    // remaining 20.
    EXPECT_EQ(r.events, (std::vector<std::string>{"started", "9/47", "18/47", "27/47", "32/47",
                                                  "37/47", "42/47", "47/47", "finished"}));

    r.events.clear();
    VoxelMatrix<T> empty;
    // An empty volume still starts and finishes, with no steps between.
    f.apply(empty);
    EXPECT_EQ(r.events, (std::vector<std::string>{"started", "finished"}));

    // The masked application reports nothing.
    r.events.clear();
    VoxelMatrix<T> mask(4, 5, 3);
    mask.fill(T(1));
    f.MaskVoxelMatrixProcessing<T>::setMask(&mask);
    f.apply(v);
    EXPECT_TRUE(r.events.empty());
}

TYPED_TEST(SeparableFilterTyped, EachDimensionUsesItsOwnMask)
{
    using T = TypeParam;
    SeparableFilter<T> f;
    // Kernel K is {1}, so only the row and column passes change values.
    setKernels(f, smoothing<T>(), smoothing<T>(), vec<T>({1}));

    // A pixel mask does not restrict volumes: the ends of a row and the one-element
    // columns lose weight.
    PixelMatrix<T> zeros(1, 3);
    zeros.fill(T(0));
    f.MaskPixelMatrixProcessing<T>::setMask(&zeros);
    VoxelMatrix<T> v(1, 3, 1);
    v.fill(T(1));
    f.apply(v);
    // Unmasked, the pass along the row gives 0.75, 1, 0.75 and each one-element column pass halves
    // them; had the zero mask applied, every value would have stayed 1.
    EXPECT_EQ(elements(v), expectedOf<T>({0.375, 0.5, 0.375}));

    // A voxel mask does not restrict matrices.
    f.MaskPixelMatrixProcessing<T>::unsetMask();
    VoxelMatrix<T> voxelZeros(1, 3, 1);
    voxelZeros.fill(T(0));
    f.MaskVoxelMatrixProcessing<T>::setMask(&voxelZeros);
    PixelMatrix<T> m(1, 3);
    m.fill(T(1));
    f.apply(m);
    EXPECT_EQ(elements(m), expectedOf<T>({0.375, 0.5, 0.375}));
}

TYPED_TEST(SeparableFilterTyped, MaskSizesAreCheckedFirst)
{
    using T = TypeParam;
    SeparableFilter<T> f;
    setKernels(f, smoothing<T>(), smoothing<T>(), smoothing<T>());
    // A distinct value at each position, so any partial pass would show.
    const auto data = [](int i, int j, int k) { return 1 + i + 2 * j + 3 * k; };

    // Shorter rows, and more rows (the column pass would meet it after the row pass).
    for (const auto& size : {std::pair{3, 4}, std::pair{4, 5}, std::pair{2, 5}}) {
        // Masks of 3×4, 4×5 and 2×5 against 3×5 data.
        PixelMatrix<T> m = makeVolume<T>(3, 5, 1, data)[0];
        const PixelMatrix<T> before = m;
        PixelMatrix<T> mask(size.first, size.second);
        mask.fill(T(1));
        f.MaskPixelMatrixProcessing<T>::setMask(&mask);
        // The error comes before any pass writes, so the data comes back unchanged.
        expectError<SizeError>([&] { f.apply(m); }, kMaskWhere, kMaskWhat);
        EXPECT_EQ(elements(m), elements(before));
    }

    // Volume masks that differ in rows or columns, or that have fewer planes, fail the same way
    // and leave v bit-for-bit untouched.
    for (const auto& size :
         {std::vector<int>{3, 4, 2}, std::vector<int>{4, 5, 2}, std::vector<int>{3, 5, 1}}) {
        VoxelMatrix<T> v = makeVolume<T>(3, 5, 2, data);
        const VoxelMatrix<T> before = v;
        VoxelMatrix<T> mask(size[0], size[1], size[2]);
        mask.fill(T(1));
        f.MaskVoxelMatrixProcessing<T>::setMask(&mask);
        expectError<SizeError>([&] { f.apply(v); }, kMaskWhere, kMaskWhat);
        EXPECT_TRUE(sameValues(v, before));
    }

    // A voxel mask with more planes is accepted; its extra planes are not used.
    VoxelMatrix<T> v = makeVolume<T>(3, 5, 2, data);
    VoxelMatrix<T> w = v;
    VoxelMatrix<T> mask =
        makeVolume<T>(3, 5, 4, [](int i, int j, int) { return (i + j) % 3 != 0; });
    // The leading 3×5×2 block of the larger mask, taken with inclusive bounds; both masks must
    // give identical results.
    VoxelMatrix<T> sameMask = mask.getBlock(0, 2, 0, 4, 0, 1);
    f.MaskVoxelMatrixProcessing<T>::setMask(&mask);
    f.apply(v);
    f.MaskVoxelMatrixProcessing<T>::setMask(&sameMask);
    f.apply(w);
    EXPECT_TRUE(sameValues(v, w));
}

// The volume application against per-line Vector<T>::conv, bit for bit, with kernels of odd,
// even and over-long lengths, masked and unmasked.
TYPED_TEST(SeparableFilterTyped, VolumeMatchesLineByLineConvolution)
{
    using T = TypeParam;
    std::mt19937& e = engine<T>();
    // Includes even kernel lengths (4, 2), kernels longer than their lines (9 and 11 against 5 and
    // 1) and an empty plane kernel.
    const int sizes[][3] = {{7, 19, 5}, {1, 4, 3}, {5, 1, 1}, {20, 3, 18}};
    const int kernelLengths[][3] = {{5, 3, 7}, {4, 1, 2}, {9, 11, 1}, {3, 5, 0}};
    for (int s = 0; s < 4; ++s) {
        const int rows = sizes[s][0], cols = sizes[s][1], planes = sizes[s][2];
        SCOPED_TRACE(s);
        const Vector<T> kI = randomVector<T>(kernelLengths[s][0], e);
        const Vector<T> kJ = randomVector<T>(kernelLengths[s][1], e);
        const Vector<T> kK = randomVector<T>(kernelLengths[s][2], e);
        // A mask element is 0 only when the draw is 0, so about three in four are on.
        std::uniform_int_distribution<int> bit(0, 3);
        VoxelMatrix<T> v(rows, cols, planes);
        VoxelMatrix<T> mask(rows, cols, planes);
        for (int k = 0; k < planes; ++k) {
            for (int i = 0; i < rows; ++i) {
                v[k][i] = randomVector<T>(cols, e);
                for (int j = 0; j < cols; ++j)
                    mask(i, j, k) = T(bit(e) != 0);
            }
        }

        for (bool masked : {false, true}) {
            SCOPED_TRACE(masked);
            // Reference: rows, columns, depth lines, each through conv.
            VoxelMatrix<T> ref = v;
            for (int k = 0; k < planes; ++k) {
                for (int i = 0; i < rows; ++i)
                    ref[k][i] = masked ? ref[k][i].conv(kJ, mask[k][i]) : ref[k][i].conv(kJ);
                for (int j = 0; j < cols; ++j) {
                    const Vector<T> col = ref[k].getColumn(j);
                    ref[k].setColumn(j, masked ? col.conv(kI, mask[k].getColumn(j)) : col.conv(kI));
                }
            }
            for (int i = 0; i < rows; ++i)
                for (int j = 0; j < cols; ++j) {
                    Vector<T> line(planes), maskLine(planes);
                    for (int k = 0; k < planes; ++k) {
                        line[k] = ref(i, j, k);
                        maskLine[k] = mask(i, j, k);
                    }
                    const Vector<T> w = masked ? line.conv(kK, maskLine) : line.conv(kK);
                    for (int k = 0; k < planes; ++k)
                        ref(i, j, k) = w[k];
                }

            SeparableFilter<T> f;
            setKernels(f, kI, kJ, kK);
            if (masked) f.MaskVoxelMatrixProcessing<T>::setMask(&mask);
            VoxelMatrix<T> out = v;
            f.apply(out);
            // The comparison is bit for bit, so a change to the filter's pass order or arithmetic
            // order fails here even when the result is mathematically equal.
            EXPECT_TRUE(sameValues(out, ref));
        }
    }
}
