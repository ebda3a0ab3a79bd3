/*
 * Checks the isotropy measure of IsotropyFilter, which maps ten weighted moment sums of a voxel's
 * window to one number. The tests check mode 0 against the ratio of covariance eigenvalues, mode 1
 * against 27 det / trace^3, and mode 2, which gives 0. The helpers measure and bruteForce build
 * those ten sums either from a list of point masses or from each voxel's window clipped to the
 * volume. The typed tests check the formula on hand-worked neighbourhoods. The apply tests check
 * in-place results against the brute-force sums, by position, with progress, empty volumes, no
 * radius and cancellation.
 */
#include "core/filters/IsotropyFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "core/linalg/SquareMatrix.h"
#include "tests/core/filters/OperatorTestSupport.h"

using namespace voxira;
using namespace voxira::optest;

namespace {
// Typed fixture: every TYPED_TEST below runs once for each type in FloatTypes.
template <class T> class IsotropyTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(IsotropyTyped, FloatTypes);

// A point mass of weight w at an integer offset (x, y, z) from the window centre, in the same
// coordinates the brute-force sums use.
struct Mass {
    double w;
    int x, y, z;
};

// The ten weighted sums of the masses, in the argument order of isotropy.
template <class T> T measure(const IsotropyFilter<T>& f, const std::vector<Mass>& masses)
{
    // Zero-initialised sums in the order: total weight, the three first moments, the squares xx,
    // yy, zz, then the cross terms xy, xz, yz.
    std::array<T, 10> s{};
    for (const Mass& m : masses) {
        const T w = T(m.w), x = T(m.x), y = T(m.y), z = T(m.z);
        const T terms[10] = {w,         w * x,     w * y,     w * z,     w * x * x,
                             w * y * y, w * z * z, w * x * y, w * x * z, w * y * z};
        for (int i = 0; i < 10; ++i)
            s[i] += terms[i];
    }
    // The sums go straight to isotropy, so the table tests the formula without any window sweeping
    // from apply.
    return f.isotropy(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9]);
}

// Unit masses on the box [x0, x1] x [y0, y1] x [z0, z1].
std::vector<Mass> box(int x0, int x1, int y0, int y1, int z0, int z1)
{
    // For example, box(-1, 1, -1, 1, -1, 1) gives 27 masses and box(-1, 1, 0, 0, 0, 0) gives three
    // masses on one line.
    std::vector<Mass> m;
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            for (int z = z0; z <= z1; ++z)
                m.push_back({1, x, y, z});
    return m;
}

// A named set of masses with the expected results in mode 0 and mode 1.
struct Neighbourhood {
    const char* name;
    std::vector<Mass> masses;
    double mode0, mode1;
};

const std::vector<Neighbourhood>& table()
{
    // Worked row: the flattened star has variances 8/6, 8/6 and 2/6 on x, y and z. Mode 0 is
    // (1/3)/(4/3) = 0.25. Mode 1 is 27 * (16/27) / 3^3 = 16/27. The clipped face has det 1/9 and
    // trace 19/12, so mode 1 is 5184/6859 ≈ 0.7557953. A flat or linear set has a zero variance,
    // so both modes give 0.
    static const std::vector<Neighbourhood> t = {
        {"the full cube", box(-1, 1, -1, 1, -1, 1), 1, 1},
        {"six voxels on the axes",
         {{1, 1, 0, 0}, {1, -1, 0, 0}, {1, 0, 1, 0}, {1, 0, -1, 0}, {1, 0, 0, 1}, {1, 0, 0, -1}},
         1,
         1},
        {"a flattened star",
         {{1, 2, 0, 0}, {1, -2, 0, 0}, {1, 0, 2, 0}, {1, 0, -2, 0}, {1, 0, 0, 1}, {1, 0, 0, -1}},
         0.25,
         16.0 / 27},
        {"a square of one plane", box(-1, 1, -1, 1, 0, 0), 0, 0},
        {"three voxels on a line", box(-1, 1, 0, 0, 0, 0), 0, 0},
        {"one voxel", {{1, 0, 0, 0}}, 1, 0},
        // Windows of a constant volume clipped at a face, an edge and a corner: variances
        // (2/3, 2/3, 1/4), (2/3, 1/4, 1/4) and (1/4, 1/4, 1/4).
        {"clipped at a face", box(-1, 1, -1, 1, 0, 1), 0.375, 0.7557953},
        {"clipped at an edge", box(-1, 1, 0, 1, 0, 1), 0.375, 0.7084548},
        {"clipped at a corner", box(0, 1, 0, 1, 0, 1), 1, 1},
        {"no weight", {{0, 1, 0, 0}, {0, 0, 1, 0}}, 0, 0},
    };
    return t;
}
} // namespace

TYPED_TEST(IsotropyTyped, NeighbourhoodTable)
{
    using T = TypeParam;
    IsotropyFilter<T> f;
    // The default mode is 1, before any setMode call.
    EXPECT_EQ(f.getMode(), 1);
    for (const Neighbourhood& n : table()) {
        SCOPED_TRACE(n.name);
        f.setMode(0);
        EXPECT_NEAR(static_cast<double>(measure(f, n.masses)), n.mode0, 5e-7);
        f.setMode(1);
        EXPECT_NEAR(static_cast<double>(measure(f, n.masses)), n.mode1, 5e-7);
        // Neither the origin nor the order of the axes matters.
        std::vector<Mass> moved;
        // Shifting the origin and rotating the axes (x, y, z) to (z, x, y) keeps the covariance
        // eigenvalues. The check uses a tolerance ten times looser than the direct one.
        for (const Mass& m : n.masses)
            moved.push_back({m.w, m.z + 3, m.x - 2, m.y + 5});
        EXPECT_NEAR(static_cast<double>(measure(f, moved)), n.mode1, 5e-6);
        f.setMode(2);
        // Mode 2 gives exactly 0 for every neighbourhood in the table.
        EXPECT_EQ(measure(f, n.masses), T(0));
    }
}

// The tolerance (2r + 1)^3 epsilon decides whether a single voxel has weight enough.
TYPED_TEST(IsotropyTyped, RadiusSetsTheTolerance)
{
    using T = TypeParam;
    IsotropyFilter<T> f;
    f.setMode(0);
    // With the default radius 1 the tolerance is 27 eps, and with radius 2 it is 125 eps. Each
    // pair of checks brackets it: 20 and 30 eps, then 100 and 130 eps.
    const long double eps = Vector<T>::epsilon();
    auto single = [&](long double squared) {
        // The weight is the square root of the given amount, so the square of the total weight
        // equals that multiple of epsilon.
        return measure(f, {{static_cast<double>(std::sqrt(squared)), 0, 0, 0}});
    };
    EXPECT_EQ(f.getRadius(), 1);
    EXPECT_EQ(single(20 * eps), T(0));
    EXPECT_EQ(single(30 * eps), T(1));
    f.setRadius(2);
    EXPECT_EQ(f.getRadius(), 2);
    EXPECT_EQ(single(100 * eps), T(0));
    EXPECT_EQ(single(130 * eps), T(1));
}

TYPED_TEST(IsotropyTyped, NegativeWeightsStayFinite)
{
    using T = TypeParam;
    // In the default mode 1, trace 0 would put a zero in the denominator of 27 det / trace^3. The
    // expected result is 0, and mode 0 must only stay finite.
    IsotropyFilter<T> f;
    // Covariance (-2, -2, 4): trace 0, determinant 16.
    const std::vector<Mass> masses = {{1, 0, 0, 0},   {-1, 1, 0, 0}, {-1, -1, 0, 0}, {-1, 0, 1, 0},
                                      {-1, 0, -1, 0}, {2, 0, 0, 1},  {2, 0, 0, -1}};
    EXPECT_EQ(measure(f, masses), T(0));
    f.setMode(0);
    EXPECT_TRUE(std::isfinite(static_cast<double>(measure(f, masses))));
}

// Random neighbourhoods: mode 0 against the eigenvalues of the covariance matrix found by
// Jacobi rotations, mode 1 against 27 det / trace^3.
TEST(IsotropyRandom, MatchesTheCovarianceEigenvalues)
{
    // A fixed seed keeps the 200 trials the same on every run.
    std::mt19937 e(3u);
    // Weights stay at least 0.05, so the total weight and the trace are positive and both
    // reference ratios are defined.
    std::uniform_real_distribution<double> weight(0.05, 1.0);
    IsotropyFilter<double> f;
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<Mass> masses;
        for (const Mass& m : box(-1, 1, -1, 1, -1, 1))
            masses.push_back({weight(e), m.x, m.y, m.z});
        // s is the total weight, m holds the first moments, and c the raw second moments. The
        // covariance is c/s minus the product of the means.
        double s = 0, m[3] = {0, 0, 0}, c[3][3] = {};
        for (const Mass& p : masses) {
            const double x[3] = {double(p.x), double(p.y), double(p.z)};
            s += p.w;
            for (int a = 0; a < 3; ++a)
                m[a] += p.w * x[a];
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b)
                    c[a][b] += p.w * x[a] * x[b];
        }
        SquareMatrix<double> cov(3);
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b)
                cov(a, b) = c[a][b] / s - (m[a] / s) * (m[b] / s);
        Vector<double> values;
        SquareMatrix<double> vectors;
        // The test takes values[2] / values[0] from this eigen decomposition as the mode 0
        // reference.
        cov.eigenJacobi(values, vectors, true);
        // The determinant by cofactor expansion along the first row.
        const double det = cov(0, 0) * (cov(1, 1) * cov(2, 2) - cov(1, 2) * cov(2, 1)) -
                           cov(0, 1) * (cov(1, 0) * cov(2, 2) - cov(1, 2) * cov(2, 0)) +
                           cov(0, 2) * (cov(1, 0) * cov(2, 1) - cov(1, 1) * cov(2, 0));
        const double trace = cov(0, 0) + cov(1, 1) + cov(2, 2);

        f.setMode(0);
        EXPECT_NEAR(measure(f, masses), values[2] / values[0], 1e-9) << trial;
        f.setMode(1);
        EXPECT_NEAR(measure(f, masses), 27 * det / (trace * trace * trace), 1e-9) << trial;
    }
}

namespace {

// The measure of every voxel from the ten sums of its clipped window, summed from scratch in
// long double.
template <class T> VoxelMatrix<T> bruteForce(const IsotropyFilter<T>& f, const VoxelMatrix<T>& v)
{
    // Reference for apply: for each nonzero voxel, sums over its window clipped to the volume,
    // with offsets taken from that voxel.
    const int R = v.getRows(), C = v.getCols(), P = v.getPlanes(), r = f.getRadius();
    VoxelMatrix<T> out(R, C, P);
    // Zero voxels are skipped, so their output stays at the 0 set here.
    out.setZeros();
    for (int p = 0; p < P; ++p)
        for (int i = 0; i < R; ++i)
            for (int c = 0; c < C; ++c) {
                if (v(i, c, p) == T(0)) continue;
                std::array<long double, 10> s{};
                // max and min clip the window on each side. For example, a voxel at plane 0 with r
                // = 2 sums planes 0 to 2 only.
                for (int pp = std::max(p - r, 0); pp <= std::min(p + r, P - 1); ++pp)
                    for (int ii = std::max(i - r, 0); ii <= std::min(i + r, R - 1); ++ii)
                        for (int cc = std::max(c - r, 0); cc <= std::min(c + r, C - 1); ++cc) {
                            const long double w = v(ii, cc, pp);
                            const long double dr = ii - i, dc = cc - c, dp = pp - p;
                            const long double terms[10] = {
                                w,           w * dr,      w * dc,      w * dp,      w * dr * dr,
                                w * dc * dc, w * dp * dp, w * dr * dc, w * dr * dp, w * dc * dp};
                            for (int k = 0; k < 10; ++k)
                                s[k] += terms[k];
                        }
                // The sums are made in long double, then cast to T before isotropy, as apply works
                // in T.
                T t[10];
                for (int k = 0; k < 10; ++k)
                    t[k] = static_cast<T>(s[k]);
                out(i, c, p) =
                    f.isotropy(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9]);
            }
    return out;
}

template <class T> double applyTolerance()
{
    // Per-type tolerance for apply against bruteForce: 2e-4 for float, 1e-10 for double, 1e-13
    // otherwise.
    if constexpr (std::is_same_v<T, float>)
        return 2e-4;
    else if constexpr (std::is_same_v<T, double>)
        return 1e-10;
    else
        return 1e-13;
}

// How many axes clip the radius-1 window of voxel (i, c, p) in a rows x cols x planes volume.
int clippedAxes(int i, int c, int p, int rows, int cols, int planes)
{
    // With radius 1, a voxel at index 0 or n - 1 loses one side of the window on that axis. The 4
    // x 5 x 3 volume below has voxels with 0, 1, 2 and 3 clipped axes.
    const auto atEnd = [](int x, int n) { return x == 0 || x == n - 1 ? 1 : 0; };
    return atEnd(i, rows) + atEnd(c, cols) + atEnd(p, planes);
}

} // namespace

// Radius 1 on a constant volume: by the number of axes that clip the window, interior,
// face, edge and corner voxels.
TYPED_TEST(IsotropyTyped, ConstantVolumeByPosition)
{
    using T = TypeParam;
    // Indexed by the clipped-axis count: interior, face, edge, corner. A constant 2.5 gives the
    // same values as the unit-mass table rows, so a uniform weight drops out.
    const double mode1[4] = {1, 0.7557953, 0.7084548, 1};
    const double mode0[4] = {1, 0.375, 0.375, 1};
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        VoxelMatrix<T> v = makeVolume<T>(4, 5, 3, [](int, int, int) { return 2.5; });
        IsotropyFilter<T> f;
        f.setMode(mode);
        f.apply(v);
        for (int p = 0; p < 3; ++p)
            for (int i = 0; i < 4; ++i)
                for (int c = 0; c < 5; ++c) {
                    const int k = clippedAxes(i, c, p, 4, 5, 3);
                    EXPECT_NEAR(static_cast<double>(v(i, c, p)), mode == 1 ? mode1[k] : mode0[k],
                                5e-7)
                        << i << ", " << c << ", " << p;
                }

        // A dark voxel among bright ones stays 0.
        VoxelMatrix<T> hole = makeVolume<T>(
            4, 5, 3, [](int i, int c, int p) { return i == 2 && c == 2 && p == 1 ? 0 : 2.5; });
        // The hole at (2, 2, 1) is an interior voxel. (1, 2, 1) next to it still has weight and
        // stays positive.
        f.apply(hole);
        EXPECT_EQ(hole(2, 2, 1), T(0));
        EXPECT_GT(hole(1, 2, 1), T(0));
    }
}

// A lone unit voxel has no spread: below the tolerance in mode 1, three equal eigenvalues in
// mode 0. The window is clipped to the volume, down to one voxel.
TYPED_TEST(IsotropyTyped, LoneVoxel)
{
    using T = TypeParam;
    struct Case {
        int rows, cols, planes, radius;
    };
    // The 3 x 2 x 4 case uses radius 3, which is longer than every axis, so the window is the
    // whole volume. The 1 x 1 x 1 case clips it to the voxel alone.
    for (const Case& c : {Case{5, 5, 5, 1}, Case{1, 1, 1, 1}, Case{3, 2, 4, 3}})
        for (int mode : {0, 1}) {
            SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols) + " x " +
                         std::to_string(c.planes) + ", mode " + std::to_string(mode));
            // The centre is found by integer halving: 5 x 5 x 5 gives (2, 2, 2) and 3 x 2 x 4
            // gives (1, 1, 2).
            const int ci = c.rows / 2, cc = c.cols / 2, cp = c.planes / 2;
            VoxelMatrix<T> v = makeVolume<T>(c.rows, c.cols, c.planes, [&](int i, int j, int p) {
                return i == ci && j == cc && p == cp ? 1 : 0;
            });
            IsotropyFilter<T> f;
            f.setRadius(c.radius);
            f.setMode(mode);
            f.apply(v);
            for (int p = 0; p < c.planes; ++p)
                for (int i = 0; i < c.rows; ++i)
                    for (int j = 0; j < c.cols; ++j) {
                        const bool centre = i == ci && j == cc && p == cp;
                        // Only the lone voxel in mode 0 gives 1. Dark voxels stay 0, and mode 1
                        // falls below the tolerance.
                        EXPECT_EQ(v(i, j, p), T(centre && mode == 0 ? 1 : 0))
                            << i << ", " << j << ", " << p;
                    }
        }
}

// Random volumes against the window sums taken from scratch: windows clipped on every side,
// axes shorter than the window, and lines swept in blocks of columns.
TYPED_TEST(IsotropyTyped, ApplyMatchesTheWindowSums)
{
    using T = TypeParam;
    struct Case {
        int rows, cols, planes, radius;
    };
    // The cases include axes shorter than the window (2 rows at radius 3, 1 x 3 x 1), and 37 and
    // 34 columns for sweeps in blocks of columns.
    const std::vector<Case> cases = {{7, 6, 5, 1},  {6, 5, 7, 2},  {2, 9, 4, 3},
                                     {4, 37, 3, 2}, {9, 34, 2, 3}, {1, 3, 1, 1}};
    std::mt19937 e(5u);
    std::uniform_real_distribution<double> value(0.1, 1.0);
    // About one voxel in five is 0, so the bruteForce skip path is exercised. The others lie in
    // [0.1, 1).
    std::bernoulli_distribution dark(0.2);
    for (const Case& c : cases) {
        const VoxelMatrix<T> source = makeVolume<T>(
            c.rows, c.cols, c.planes, [&](int, int, int) { return dark(e) ? 0 : value(e); });
        // Mode 0 jumps between its closed forms where eigenvalues nearly coincide; float sums
        // are too coarse to stay on one side.
        for (int mode : {0, 1}) {
            if (mode == 0 && std::is_same_v<T, float>) continue;
            SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.cols) + " x " +
                         std::to_string(c.planes) + ", radius " + std::to_string(c.radius) +
                         ", mode " + std::to_string(mode));
            IsotropyFilter<T> f;
            f.setRadius(c.radius);
            f.setMode(mode);
            // The reference is taken from the untouched source, because apply overwrites v in
            // place.
            const VoxelMatrix<T> expected = bruteForce(f, source);
            VoxelMatrix<T> v = source;
            f.apply(v);
            const std::vector<long double> got = elements(v), want = elements(expected);
            ASSERT_EQ(got.size(), want.size());
            for (std::size_t k = 0; k < got.size(); ++k)
                EXPECT_NEAR(static_cast<double>(got[k]), static_cast<double>(want[k]),
                            applyTolerance<T>())
                    << "voxel " << k;
        }
    }
}

TEST(IsotropyApply, ReportsEveryLineAndKeepsTheCalibration)
{
    // apply must leave the voxel calibration as it was set.
    const VoxelCalibration set = voxeltest::calibration(-3, 2.0f, 2.0f, 5.0f);
    VoxelMatrix<double> v =
        makeVolume<double>(4, 3, 2, [](int i, int j, int p) { return 1 + i + 2 * j + 3 * p; });
    v.setVoxelCalibration(set);
    IsotropyFilter<double> f;
    Recorder recorder;
    f.attach(&recorder);
    f.apply(v);
    // 4 x 3 x 2 has cols * planes = 6 lines, one step reported for each.
    EXPECT_EQ(recorder.events, steps(6));
    EXPECT_TRUE(voxeltest::sameCalibration(v.getVoxelCalibration(), set));

    // Empty volumes: no line, or lines without rows.
    for (const std::array<int, 3>& size : {std::array<int, 3>{0, 0, 0}, {0, 3, 2}}) {
        VoxelMatrix<double> empty(size[0], size[1], size[2]);
        Recorder r;
        f.attach(&r);
        f.apply(empty);
        // The step count is cols * planes even with zero rows: 0 for {0, 0, 0} and 6 for {0, 3,
        // 2}.
        EXPECT_EQ(r.events, steps(static_cast<unsigned int>(size[1] * size[2])));
        EXPECT_EQ(empty.getSize()[1], size[1]);
        f.detach(&r);
    }
}

TEST(IsotropyApply, NoRadiusNoChange)
{
    // A radius of 0 or below leaves the volume as it was and reports nothing, not even a start.
    for (int radius : {0, -2}) {
        VoxelMatrix<float> v =
            makeVolume<float>(3, 4, 2, [](int i, int j, int p) { return i * j - p; });
        const VoxelMatrix<float> before = v;
        IsotropyFilter<float> f;
        f.setRadius(radius);
        Recorder recorder;
        f.attach(&recorder);
        f.apply(v);
        EXPECT_TRUE(sameValues(v, before));
        EXPECT_TRUE(recorder.events.empty());
    }
}

// A cancel request seen after a line leaves the volume as it was, and no end is reported.
TEST(IsotropyApply, CancelLeavesTheVolumeUnchanged)
{
    struct Case {
        int rows, cols, planes;
        unsigned int at;
    };
    for (const Case& c : {Case{4, 3, 2, 1}, Case{4, 3, 2, 6}, Case{3, 40, 2, 33}}) {
        SCOPED_TRACE(c.at);
        VoxelMatrix<double> v = makeVolume<double>(
            c.rows, c.cols, c.planes, [](int i, int j, int p) { return (i + 3 * j + 7 * p) % 5; });
        const VoxelMatrix<double> before = v;
        const double* row0 = v[0][0].getData();
        IsotropyFilter<double> f;
        CancelAt recorder(c.at);
        f.attach(&recorder);
        f.apply(v);
        EXPECT_TRUE(sameValues(v, before));
        // The first row keeps the same buffer address after a cancelled apply.
        EXPECT_EQ(v[0][0].getData(), row0);
        const unsigned int total = static_cast<unsigned int>(c.cols * c.planes);
        std::vector<std::string> expected = steps(total, false);
        // The expected events stop at the cancelling step: "started" plus at step reports, with no
        // end.
        expected.resize(c.at + 1);
        EXPECT_EQ(recorder.events, expected);
    }
}
