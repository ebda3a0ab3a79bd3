#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/fusion/MarchingCubes.h"
#include "tests/core/fusion/MarchingCubesTestSupport.h"
#include "tests/support/MarchingCubesReference.h"
#include "tests/support/ThreadCounts.h"

using namespace voxira;
using namespace voxira::mctest;

namespace {

// Everything an extraction gives, to be compared exactly: coordinates and normals bit for
// bit, the triangles, the incidence lists and what it wrote to the standard output.
struct ExtractedMesh {
    std::vector<float> coordinates, normals;
    std::vector<unsigned int> corners;
    std::vector<std::vector<unsigned int>> incidence;
    std::string said;

    ExtractedMesh(const TriMesh<float>& mesh, std::string output) : said(std::move(output))
    {
        for (int v = 0; v < mesh.size(); ++v) {
            const float* x = mesh.coordinatesOf(v);
            coordinates.insert(coordinates.end(), x, x + 3);
            const float* n = mesh.normalCoordinatesOf(v);
            normals.insert(normals.end(), n, n + 3);
            const std::list<unsigned int> list = mesh.incidentTriangles(v);
            incidence.emplace_back(list.begin(), list.end());
        }
        for (int t = 0; t < mesh.nTriangles(); ++t)
            for (int q = 0; q < 3; ++q)
                corners.push_back(mesh.triangleIndices(t)[q]);
    }

    bool operator==(const ExtractedMesh& o) const
    {
        return coordinates.size() == o.coordinates.size() && normals.size() == o.normals.size() &&
               voxira::testing::sameBits(coordinates.data(), o.coordinates.data(),
                                         coordinates.size()) &&
               voxira::testing::sameBits(normals.data(), o.normals.data(), normals.size()) &&
               corners == o.corners && incidence == o.incidence && said == o.said;
    }

    // The same, but any NaN equals any NaN: the node-by-node pass fills and sums in another
    // order, and the sign of a NaN follows the order in which the arithmetic met its NaN
    // operands.
    bool sameUpToNaNSigns(const ExtractedMesh& o) const
    {
        auto same = [](const std::vector<float>& a, const std::vector<float>& b) {
            if (a.size() != b.size()) return false;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (!(std::isnan(a[i]) && std::isnan(b[i])) &&
                    !voxira::testing::sameBits(&a[i], &b[i], 1))
                    return false;
            return true;
        };
        return same(coordinates, o.coordinates) && same(normals, o.normals) &&
               corners == o.corners && incidence == o.incidence && said == o.said;
    }
};

template <class T> using Fill = std::function<T(int, int, int)>;

template <class T> VoxelMatrix<T> volumeOf(int r, int c, int p, const Fill<T>& fill)
{
    VoxelMatrix<T> v(r, c, p);
    for (int k = 0; k < p; ++k)
        for (int i = 0; i < r; ++i)
            for (int j = 0; j < c; ++j)
                v(i, j, k) = fill(i, j, k);
    return v;
}

// The extraction at every thread count, with and without the border, equal to the one-thread
// result and that to the node-by-node extraction.
template <class T> void expectSameSlabbedExtraction(const VoxelMatrix<T>& volume, T iso)
{
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        const std::vector<ExtractedMesh> meshes = voxira::testing::atEveryThreadCount([&] {
            MarchingCubes<T> mc;
            TriMesh<float> mesh;
            const std::string said = stdoutOf([&] { mesh = mc.extract(volume, iso, closed); });
            return ExtractedMesh(mesh, said);
        });
        for (std::size_t q = 1; q < meshes.size(); ++q)
            EXPECT_TRUE(meshes[q] == meshes[0])
                << "differs at " << voxira::testing::kThreadCounts[q] << " threads";
        MarchingCubes<T> reference;
        TriMesh<float> expected;
        const std::string said = stdoutOf(
            [&] { expected = mcref::extractNodeByNode(reference, volume, iso, closed); });
        EXPECT_TRUE(meshes[0].sameUpToNaNSigns(ExtractedMesh(expected, said)))
            << "differs from the node-by-node pass";
    }
}

// Random levels -3 to 3 (ties with the iso value 0 among them, and ambiguous faces and
// interiors across every slab seam); for the floating types also NaN, -0, infinities and a
// fraction.
template <class T> Fill<T> randomLevels(unsigned int seed)
{
    auto random = std::make_shared<std::mt19937>(seed);
    return [random](int, int, int) {
        T x = static_cast<T>(std::uniform_int_distribution<int>(-3, 3)(*random));
        if constexpr (std::numeric_limits<T>::has_quiet_NaN) {
            const int special = std::uniform_int_distribution<int>(0, 30)(*random);
            if (special == 0) x = std::numeric_limits<T>::quiet_NaN();
            if (special == 1) x = -T(0);
            if (special == 2) x = std::numeric_limits<T>::infinity();
            if (special == 3) x = static_cast<T>(0.37);
        }
        return x;
    };
}

template <class T> class MarchingCubesParallel : public ::testing::Test {
};
TYPED_TEST_SUITE(MarchingCubesParallel, ElementTypes);

// Reduced forms of the benchmark volumes and random levels, over several slabs whose last one
// is short.
TYPED_TEST(MarchingCubesParallel, BenchmarkAndRandomVolumesAtEveryThreadCount)
{
    using T = TypeParam;
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 0.6);
    {
        SCOPED_TRACE("noisy sphere");
        expectSameSlabbedExtraction(volumeOf<T>(26, 22, 20,
                                                [&](int i, int j, int k) {
                                                    const double d = std::sqrt(
                                                        (i - 12.5) * (i - 12.5) +
                                                        (j - 10.2) * (j - 10.2) +
                                                        (k - 9.1) * (k - 9.1));
                                                    return static_cast<T>(
                                                        100 * (8 - d + noise(random)));
                                                }),
                                    T(0));
    }
    {
        SCOPED_TRACE("five blobs");
        const double blobs[5][4] = {{7, 6, 8, 2.6},
                                    {15, 14, 9, 2.1},
                                    {12, 5, 13, 1.8},
                                    {6, 16, 5, 2.3},
                                    {19, 8, 6, 1.6}};
        expectSameSlabbedExtraction(volumeOf<T>(25, 21, 19,
                                                [&](int i, int j, int k) {
                                                    double sum = 0;
                                                    for (const auto& b : blobs)
                                                        sum += std::exp(
                                                            -((i - b[0]) * (i - b[0]) +
                                                              (j - b[1]) * (j - b[1]) +
                                                              (k - b[2]) * (k - b[2])) /
                                                            (2 * b[3] * b[3]));
                                                    return static_cast<T>(1000 * sum);
                                                }),
                                    T(500));
    }
    {
        SCOPED_TRACE("random levels");
        expectSameSlabbedExtraction(volumeOf<T>(23, 20, 19, randomLevels<T>(3)), T(0));
    }
}

// Shapes that meet the slab seams: surfaces lying on the first and last rows of slabs, values
// equal to the iso value there, fewer rows than a slab holds, one and two rows, thin lines and
// planes, and volumes that give no triangle or no vertex at all.
TEST(MarchingCubesParallelSeams, SeamShapesAtEveryThreadCount)
{
    const auto randomFloat = randomLevels<float>(9);
    const struct {
        const char* name;
        int r, c, p;
        Fill<float> fill;
    } cases[] = {
        // Open slabs start at rows 0, 8, 16, ..., closed ones at -1, 7, 15, ...
        {"iso value on the seam rows", 33, 16, 16,
         [](int i, int j, int k) {
             const int m = i % 8;
             if (m == 0 || m == 7) return 0.0f;
             return (i + j + k) % 3 == 0 ? 1.0f : -1.0f;
         }},
        {"planar surfaces through the seam rows", 34, 16, 16,
         [](int i, int j, int k) {
             return static_cast<float>((i % 8) - 7) + 0.001f * static_cast<float>(j - k);
         }},
        {"random levels with seam rows at the iso value", 40, 15, 14,
         [&](int i, int j, int k) {
             const float x = randomFloat(i, j, k);
             return i % 8 == 0 ? 0.0f : x;
         }},
        {"fewer rows than a slab", 3, 60, 50, randomLevels<float>(4)},
        {"one row", 1, 100, 90, randomLevels<float>(5)},
        {"two rows", 2, 70, 60, randomLevels<float>(6)},
        {"one row beyond a slab", 9, 33, 30, randomLevels<float>(10)},
        {"two rows beyond two slabs", 18, 22, 21, randomLevels<float>(11)},
        {"one column", 300, 1, 30, randomLevels<float>(12)},
        {"one plane", 300, 30, 1, randomLevels<float>(13)},
        {"all below", 24, 20, 18, [](int, int, int) { return -1.0f; }},
        {"all above", 24, 20, 18, [](int, int, int) { return 2.0f; }},
        {"all NaN", 24, 20, 18,
         [](int, int, int) { return std::numeric_limits<float>::quiet_NaN(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameSlabbedExtraction(volumeOf<float>(c.r, c.c, c.p, c.fill), 0.0f);
    }
}

} // namespace
