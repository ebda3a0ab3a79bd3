#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "core/fusion/MarchingCubes.h"
#include "tests/core/fusion/MarchingCubesTestSupport.h"
#include "tests/support/MarchingCubesReference.h"

using namespace voxira;
using namespace voxira::mctest;
using voxira::mcref::extractNodeByNode;

namespace {

// Bit for bit, but any NaN equals any NaN: the sign of a NaN normal follows the order in which
// the arithmetic met its NaN operands.
bool sameFloat(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// Vertices and triangles of a equal to b's bit for bit, and a's normals and incidence lists
// to the per-vertex forms over b.
::testing::AssertionResult sameMesh(TriMesh<float>& a, TriMesh<float>& b)
{
    if (a.size() != b.size() || a.nTriangles() != b.nTriangles() || a.nNormals() != b.nNormals())
        return ::testing::AssertionFailure() << "sizes " << a.size() << '/' << a.nTriangles()
                                             << " and " << b.size() << '/' << b.nTriangles();
    const std::vector<Vector<float>> normals = mcref::perVertexNormals(b);
    for (int v = 0; v < a.size(); ++v)
        for (int q = 0; q < 3; ++q)
            if (!sameFloat(a.vertex(v)[q], b.vertex(v)[q]) ||
                !sameFloat(a.normal(v)[q], normals[v][q]))
                return ::testing::AssertionFailure()
                       << "vertex " << v << ": " << a.vertex(v)[q] << " and " << b.vertex(v)[q]
                       << ", normal " << a.normal(v)[q] << " and " << normals[v][q];
    for (int t = 0; t < a.nTriangles(); ++t)
        for (int q = 0; q < 3; ++q)
            if (a.triangleIndices(t)[q] != b.triangleIndices(t)[q])
                return ::testing::AssertionFailure() << "triangle " << t;
    const std::vector<std::list<unsigned int>> lists = mcref::perVertexIncidence(b);
    for (int v = 0; v < a.size(); ++v)
        if (a.incidentTriangles(v) != lists[v])
            return ::testing::AssertionFailure() << "incidence of vertex " << v;
    return ::testing::AssertionSuccess();
}

template <class T>
void expectSameExtraction(const VoxelMatrix<T>& volume, T iso, const std::string& name)
{
    for (bool closed : {true, false}) {
        SCOPED_TRACE(name + (closed ? ", closed" : ", open"));
        MarchingCubes<T> fast, reference;
        TriMesh<float> a, b;
        const std::string saidFast = stdoutOf([&] { a = fast.extract(volume, iso, closed); });
        const std::string saidReference =
            stdoutOf([&] { b = extractNodeByNode(reference, volume, iso, closed); });
        EXPECT_EQ(saidFast, saidReference);
        EXPECT_TRUE(sameMesh(a, b));
    }
}

template <class T> class MarchingCubesSweep : public ::testing::Test {
};
TYPED_TEST_SUITE(MarchingCubesSweep, ElementTypes);

// Every case index in a single cube (twice, with other samples), and the cube inside larger
// volumes where its neighbours and the border meet it.
TYPED_TEST(MarchingCubesSweep, EveryCaseIndexAsTheNodeByNodeExtraction)
{
    using T = TypeParam;
    std::mt19937 random(11);
    for (unsigned int caseIndex = 0; caseIndex < 256; ++caseIndex)
        for (int draw = 0; draw < 2; ++draw) {
            T s[8];
            randomSamples(caseIndex, random, s);
            expectSameExtraction(cubeVolume(s), T(0), "case index " + std::to_string(caseIndex));
        }
}

// Random volumes of several shapes, thin ones included, with ties at the iso value; for the
// floating types NaN, -0 and infinities among the samples.
TYPED_TEST(MarchingCubesSweep, RandomVolumesAsTheNodeByNodeExtraction)
{
    using T = TypeParam;
    std::mt19937 random(5);
    const int shapes[][3] = {{1, 1, 1}, {1, 4, 3}, {5, 1, 2}, {3, 4, 1}, {6, 7, 5}, {9, 8, 10}};
    for (const auto& shape : shapes) {
        VoxelMatrix<T> v(shape[0], shape[1], shape[2]);
        std::uniform_int_distribution<int> level(-3, 3);
        for (int k = 0; k < shape[2]; ++k)
            for (int i = 0; i < shape[0]; ++i)
                for (int j = 0; j < shape[1]; ++j) {
                    T x = static_cast<T>(level(random));
                    if constexpr (std::numeric_limits<T>::has_quiet_NaN) {
                        const int special = std::uniform_int_distribution<int>(0, 30)(random);
                        if (special == 0) x = std::numeric_limits<T>::quiet_NaN();
                        if (special == 1) x = -T(0);
                        if (special == 2) x = std::numeric_limits<T>::infinity();
                        if (special == 3) x = static_cast<T>(0.37);
                    }
                    v(i, j, k) = x;
                }
        expectSameExtraction(v, T(0),
                             "random " + std::to_string(shape[0]) + "x" + std::to_string(shape[1]) +
                                 "x" + std::to_string(shape[2]));
    }
}

// Smaller forms of the benchmark volumes: a noisy sphere and five blobs.
TYPED_TEST(MarchingCubesSweep, BenchmarkVolumesAsTheNodeByNodeExtraction)
{
    using T = TypeParam;
    const int n = 24;
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0, 0.6);
    VoxelMatrix<T> sphere(n, n, n), blobs(n, n, n);
    const double centres[5][4] = {
        {8, 9, 11, 3}, {15, 14, 10, 2.2}, {12, 6, 17, 1.8}, {7, 18, 6, 2.6}, {18, 8, 7, 1.4}};
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const double d = std::sqrt((i - 11.5) * (i - 11.5) + (j - 12.2) * (j - 12.2) +
                                           (k - 11.8) * (k - 11.8));
                sphere(i, j, k) = static_cast<T>(100 * (9 - d + noise(random)));
                double sum = 0;
                for (const auto& b : centres)
                    sum += std::exp(-((i - b[0]) * (i - b[0]) + (j - b[1]) * (j - b[1]) +
                                      (k - b[2]) * (k - b[2])) /
                                    (2 * b[3] * b[3]));
                blobs(i, j, k) = static_cast<T>(1000 * sum);
            }
    expectSameExtraction(sphere, T(0), "noisy sphere");
    expectSameExtraction(blobs, T(500), "five blobs");
}

// The bulk-built incidence lists and normals equal the forms built triangle by triangle, on an
// empty volume, one without a crossing, one cube cut and a volume whose vertices and triangle
// corners fill several storage chunks; the last also as the node-by-node extraction.
TEST(MarchingCubesSweepStorage, BulkListsAndNormalsAsBuiltTriangleByTriangle)
{
    std::mt19937 random(17);
    std::uniform_int_distribution<int> level(-3, 3);
    VoxelMatrix<float> many(34, 33, 35);
    for (int k = 0; k < many.getPlanes(); ++k)
        for (int i = 0; i < many.getRows(); ++i)
            for (int j = 0; j < many.getCols(); ++j)
                many(i, j, k) = static_cast<float>(level(random));
    VoxelMatrix<float> below(3, 3, 3), oneCube(2, 2, 2), centre(3, 3, 3);
    below.fill(-1);
    oneCube.fill(-1);
    oneCube(1, 0, 1) = 2;
    centre.fill(-1);
    centre(1, 1, 1) = 1;
    const struct {
        const char* name;
        VoxelMatrix<float> volume;
    } volumes[] = {{"empty", VoxelMatrix<float>()},
                   {"all below", below},
                   {"one cube cut", oneCube},
                   {"centre node above", centre},
                   {"several chunks", many}};
    for (const auto& v : volumes)
        for (bool closed : {true, false}) {
            SCOPED_TRACE(std::string(v.name) + (closed ? ", closed" : ", open"));
            MarchingCubes<float> mc;
            TriMesh<float> mesh;
            stdoutOf([&] { mesh = mc.extract(v.volume, 0.0f, closed); });
            EXPECT_EQ(mesh.nNormals(), mesh.size());
            // The coordinates were filled in one array and no vertex was handed out.
            if (mesh.size() > 0) {
                EXPECT_EQ(mesh.server()->freshCoordinates(), mesh.coordinatesOf(0));
            }
            EXPECT_TRUE(sameMesh(mesh, mesh));
        }
    // More than one chunk of every axis's vertices and of the corners.
    MarchingCubes<float> mc;
    TriMesh<float> mesh;
    stdoutOf([&] { mesh = mc.extract(many, 0.0f, false); });
    EXPECT_GT(mesh.size(), 3 * 8192);
    EXPECT_GT(mesh.nTriangles(), 8192);
    expectSameExtraction(many, 0.0f, "several chunks");
}

} // namespace
