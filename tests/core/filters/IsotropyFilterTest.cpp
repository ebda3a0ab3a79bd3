#include "core/filters/IsotropyFilter.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "core/linalg/SquareMatrix.h"
#include "tests/core/filters/OperatorTestSupport.h"

using namespace voxira;
using namespace voxira::optest;

namespace {
template <class T> class IsotropyTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(IsotropyTyped, FloatTypes);

// The filter's volume application is not under test here.
template <class T> class Measure : public IsotropyFilter<T> {
public:
    void apply(VoxelMatrix<T>&) override {}
};

struct Mass {
    double w;
    int x, y, z;
};

// The ten weighted sums of the masses, in the argument order of isotropy.
template <class T> T measure(const IsotropyFilter<T>& f, const std::vector<Mass>& masses)
{
    std::array<T, 10> s{};
    for (const Mass& m : masses) {
        const T w = T(m.w), x = T(m.x), y = T(m.y), z = T(m.z);
        const T terms[10] = {w,         w * x,     w * y,     w * z,     w * x * x,
                             w * y * y, w * z * z, w * x * y, w * x * z, w * y * z};
        for (int i = 0; i < 10; ++i)
            s[i] += terms[i];
    }
    return f.isotropy(s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9]);
}

// Unit masses on the box [x0, x1] x [y0, y1] x [z0, z1].
std::vector<Mass> box(int x0, int x1, int y0, int y1, int z0, int z1)
{
    std::vector<Mass> m;
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            for (int z = z0; z <= z1; ++z)
                m.push_back({1, x, y, z});
    return m;
}

struct Neighbourhood {
    const char* name;
    std::vector<Mass> masses;
    double mode0, mode1;
};

const std::vector<Neighbourhood>& table()
{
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
    Measure<T> f;
    EXPECT_EQ(f.getMode(), 1);
    for (const Neighbourhood& n : table()) {
        SCOPED_TRACE(n.name);
        f.setMode(0);
        EXPECT_NEAR(static_cast<double>(measure(f, n.masses)), n.mode0, 5e-7);
        f.setMode(1);
        EXPECT_NEAR(static_cast<double>(measure(f, n.masses)), n.mode1, 5e-7);
        // Neither the origin nor the order of the axes matters.
        std::vector<Mass> moved;
        for (const Mass& m : n.masses)
            moved.push_back({m.w, m.z + 3, m.x - 2, m.y + 5});
        EXPECT_NEAR(static_cast<double>(measure(f, moved)), n.mode1, 5e-6);
        f.setMode(2);
        EXPECT_EQ(measure(f, n.masses), T(0));
    }
}

// The tolerance (2r + 1)^3 epsilon decides whether a single voxel has weight enough.
TYPED_TEST(IsotropyTyped, RadiusSetsTheTolerance)
{
    using T = TypeParam;
    Measure<T> f;
    f.setMode(0);
    const long double eps = Vector<T>::epsilon();
    auto single = [&](long double squared) {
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
    Measure<T> f;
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
    std::mt19937 e(3u);
    std::uniform_real_distribution<double> weight(0.05, 1.0);
    Measure<double> f;
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<Mass> masses;
        for (const Mass& m : box(-1, 1, -1, 1, -1, 1))
            masses.push_back({weight(e), m.x, m.y, m.z});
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
        cov.eigenJacobi(values, vectors, true);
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
