#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/fusion/MarchingCubes.h"
#include "tests/core/fusion/MarchingCubesTestSupport.h"
#include "tests/core/imaging/VoxelTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::mctest;
using voxira::voxeltest::makeVolume;

namespace {

template <class T> class MarchingCubesExtract : public ::testing::Test {
};
TYPED_TEST_SUITE(MarchingCubesExtract, ElementTypes);

const char* const extractWhere =
    "TriMesh<float> MarchingCubes<T>::extract(const VoxelMatrix<T>&,T,bool)";

bool isInteger(float x)
{
    return std::floor(x) == x;
}

// How many times the mesh holds a vertex at exactly this position.
int verticesAt(TriMesh<float>& mesh, float x, float y, float z)
{
    int n = 0;
    for (int i = 0; i < mesh.size(); ++i) {
        const Vector<float>& v = mesh.vertex(i);
        n += v[0] == x && v[1] == y && v[2] == z;
    }
    return n;
}

// A 3 x 3 x 3 volume at -1 with node (i, j, k) set to value.
template <class T> VoxelMatrix<T> oneNode(int i, int j, int k, T value)
{
    VoxelMatrix<T> v = makeVolume<T>(3, 3, 3, [](int, int, int) { return -1; });
    v(i, j, k) = value;
    return v;
}

// The number of grid edges whose samples lie on different sides, with or without the border.
template <class T> int cutEdges(const VoxelMatrix<T>& v, T iso, bool closed)
{
    const int r = v.getRows(), c = v.getCols(), p = v.getPlanes(), s = closed ? -1 : 0;
    auto above = [&](int i, int j, int k) {
        if (!v.isInside(i, j, k)) return false;
        return v(i, j, k) - iso >= 0;
    };
    int n = 0;
    for (int i = s; i < r; ++i)
        for (int j = s; j < c; ++j)
            for (int k = s; k < p; ++k) {
                const bool a = above(i, j, k);
                if ((closed || i + 1 < r) && above(i + 1, j, k) != a) ++n;
                if ((closed || j + 1 < c) && above(i, j + 1, k) != a) ++n;
                if ((closed || k + 1 < p) && above(i, j, k + 1) != a) ++n;
            }
    return n;
}

} // namespace

// With the closing border, the random samples of every sign pattern of one cube give a closed
// surface whose every edge is used twice, in opposite directions.
TYPED_TEST(MarchingCubesExtract, EveryCaseIndexClosesWithTheBorder)
{
    using T = TypeParam;
    std::mt19937 random(2003);
    MarchingCubes<T> mc;
    for (unsigned int ci = 0; ci < 256; ++ci)
        for (int draw = 0; draw < 4; ++draw) {
            T s[8];
            randomSamples(ci, random, s);
            const VoxelMatrix<T> volume = cubeVolume(s);
            TriMesh<float> mesh = mc.extract(volume, 0, true);
            EXPECT_TRUE(isClosed(mesh)) << "case index " << ci << ", draw " << draw;
            EXPECT_EQ(mesh.nTriangles() == 0, ci == 0) << "case index " << ci;
        }
}

// Neighbouring ambiguous cubes agree on their shared faces, so the surface has no boundary.
// The tunnel subcases (6.1.2, 7.4.2, 10.1.2, 12.1.2) cover their ambiguous face with two
// triangles, so two such cubes side by side add a coincident pair of opposite triangles: edges
// are then used four times, but still as often in each direction.
TYPED_TEST(MarchingCubesExtract, RandomVolumesClose)
{
    using T = TypeParam;
    std::mt19937 random(7);
    MarchingCubes<T> mc;
    for (int draw = 0; draw < 12; ++draw) {
        const VoxelMatrix<T> volume = makeVolume<T>(5, 4, 6, [&](int, int, int) {
            const T m = magnitude<T>(random);
            return random() % 2 ? m : static_cast<T>(-m);
        });
        TriMesh<float> mesh = mc.extract(volume, 0, true);
        EXPECT_TRUE(isBalanced(mesh)) << "draw " << draw;
        EXPECT_GT(mesh.nTriangles(), 0);
    }
}

TYPED_TEST(MarchingCubesExtract, EmptyVolumesGiveEmptyMeshes)
{
    using T = TypeParam;
    MarchingCubes<T> mc;
    const VoxelMatrix<T> none;
    const VoxelMatrix<T> noRows(0, 3, 3);
    const VoxelMatrix<T> noPlanes(3, 3, 0);
    for (const VoxelMatrix<T>* v : {&none, &noRows, &noPlanes})
        for (bool closed : {false, true}) {
            TriMesh<float> mesh = mc.extract(*v, 0, closed);
            EXPECT_EQ(mesh.size(), 0);
            EXPECT_EQ(mesh.nTriangles(), 0);
            EXPECT_EQ(mesh.dimension(), 3);
            EXPECT_EQ(mc.volume, v);
        }
}

TYPED_TEST(MarchingCubesExtract, AllBelowIsEmpty)
{
    using T = TypeParam;
    MarchingCubes<T> mc;
    const VoxelMatrix<T> volume = makeVolume<T>(3, 4, 2, [](int i, int j, int) { return i - j; });
    for (bool closed : {false, true}) {
        TriMesh<float> mesh = mc.extract(volume, 5, closed);
        EXPECT_EQ(mesh.size(), 0);
        EXPECT_EQ(mesh.nTriangles(), 0);
    }
}

// All nodes at or above the iso value: nothing without the border, the box through the
// outermost nodes with it, one vertex per border edge.
TYPED_TEST(MarchingCubesExtract, AllAboveGivesTheBoxWithTheBorder)
{
    using T = TypeParam;
    const int r = 3, c = 4, p = 5;
    MarchingCubes<T> mc;
    const VoxelMatrix<T> volume =
        makeVolume<T>(r, c, p, [](int i, int j, int k) { return 2 + i + 2 * j + k % 2; });
    TriMesh<float> open = mc.extract(volume, 2, false);
    EXPECT_EQ(open.size(), 0);
    EXPECT_EQ(open.nTriangles(), 0);

    TriMesh<float> box = mc.extract(volume, 2, true);
    EXPECT_EQ(box.size(), 2 * (c * p + r * p + r * c));
    EXPECT_TRUE(isClosed(box));
    const float last[3] = {r - 1, c - 1, p - 1};
    for (int i = 0; i < box.size(); ++i) {
        const Vector<float>& v = box.vertex(i);
        bool onFace = false;
        for (int a = 0; a < 3; ++a) {
            EXPECT_TRUE(isInteger(v[a])) << position(v);
            EXPECT_GE(v[a], 0) << position(v);
            EXPECT_LE(v[a], last[a]) << position(v);
            onFace = onFace || v[a] == 0 || v[a] == last[a];
        }
        EXPECT_TRUE(onFace) << position(v);
    }
    for (float x : {0.0f, last[0]})
        for (float y : {0.0f, last[1]})
            for (float z : {0.0f, last[2]})
                EXPECT_EQ(verticesAt(box, x, y, z), 3);
}

// One corner node above in a 3 x 3 x 3 volume.
TYPED_TEST(MarchingCubesExtract, OneCornerNodeAbove)
{
    using T = TypeParam;
    MarchingCubes<T> mc;
    const VoxelMatrix<T> volume = oneNode<T>(0, 0, 0, 1);

    TriMesh<float> open = mc.extract(volume, 0, false);
    EXPECT_EQ(open.size(), 3);
    EXPECT_EQ(open.nTriangles(), 1);

    TriMesh<float> closed = mc.extract(volume, 0, true);
    EXPECT_EQ(closed.size(), 6);
    EXPECT_EQ(closed.nTriangles(), 8);
    EXPECT_TRUE(isClosed(closed));
    // Three vertices on the node itself, three on its edges into the volume (on the node as
    // well for int, whose edge parameter 1 / 2 truncates to 0).
    if constexpr (std::is_same_v<T, int>) {
        EXPECT_EQ(verticesAt(closed, 0, 0, 0), 6);
    } else {
        EXPECT_EQ(verticesAt(closed, 0, 0, 0), 3);
        EXPECT_EQ(verticesAt(closed, 0.5f, 0, 0), 1);
        EXPECT_EQ(verticesAt(closed, 0, 0.5f, 0), 1);
        EXPECT_EQ(verticesAt(closed, 0, 0, 0.5f), 1);
    }
}

// Only the centre node above, without the border: the octahedron around it, whose normals point
// inwards (toward the high side).
TYPED_TEST(MarchingCubesExtract, CentreNodeAboveGivesAnOctahedron)
{
    using T = TypeParam;
    MarchingCubes<T> mc;
    const VoxelMatrix<T> volume = oneNode<T>(1, 1, 1, 1);
    TriMesh<float> mesh = mc.extract(volume, 0, false);
    ASSERT_EQ(mesh.size(), 6);
    EXPECT_EQ(mesh.nTriangles(), 8);
    EXPECT_TRUE(isClosed(mesh));
    EXPECT_EQ(eulerCharacteristic(mesh), 2);
    if constexpr (!std::is_same_v<T, int>) {
        for (float d : {0.5f, 1.5f}) {
            EXPECT_EQ(verticesAt(mesh, d, 1, 1), 1);
            EXPECT_EQ(verticesAt(mesh, 1, d, 1), 1);
            EXPECT_EQ(verticesAt(mesh, 1, 1, d), 1);
        }
        for (int t = 0; t < mesh.nTriangles(); ++t) {
            double n[3];
            faceNormal(mesh, t, n);
            const Vector<float>& a = mesh.vertex(int(mesh.triangleIndices(t)[0]));
            const double outward = (a[0] - 1) * n[0] + (a[1] - 1) * n[1] + (a[2] - 1) * n[2];
            EXPECT_LT(outward, 0) << "triangle " << t;
        }
        EXPECT_LT(signedVolume(mesh), 0);
        for (int i = 0; i < mesh.size(); ++i) {
            const Vector<float>& v = mesh.vertex(i);
            const Vector<float>& n = mesh.normal(i);
            EXPECT_LT((v[0] - 1) * n[0] + (v[1] - 1) * n[1] + (v[2] - 1) * n[2], 0);
        }
    }
}

// A node exactly at the iso value with six lower neighbours: six vertices on the node and
// eight triangles of zero area.
TYPED_TEST(MarchingCubesExtract, NodeAtTheIsoValue)
{
    using T = TypeParam;
    MarchingCubes<T> mc;
    const VoxelMatrix<T> volume = oneNode<T>(1, 1, 1, 3);
    TriMesh<float> mesh = mc.extract(volume, 3, false);
    ASSERT_EQ(mesh.size(), 6);
    EXPECT_EQ(verticesAt(mesh, 1, 1, 1), 6);
    EXPECT_EQ(mesh.nTriangles(), 8);
    for (int t = 0; t < mesh.nTriangles(); ++t) {
        double n[3];
        faceNormal(mesh, t, n);
        EXPECT_EQ(n[0], 0);
        EXPECT_EQ(n[1], 0);
        EXPECT_EQ(n[2], 0);
    }
}

// The single triangle of case index 1 lies on the x-, z- and y-edge vertices of the corner node
// (edge codes 0, 8, 3), and its normal points toward that corner.
TYPED_TEST(MarchingCubesExtract, CaseIndexOneNormalPointsTowardCorner0)
{
    using T = TypeParam;
    MarchingCubes<T> mc;
    VoxelMatrix<T> volume = makeVolume<T>(2, 2, 2, [](int, int, int) { return -3; });
    volume(0, 0, 0) = 5;
    TriMesh<float> mesh = mc.extract(volume, 0, false);
    ASSERT_EQ(mesh.size(), 3);
    ASSERT_EQ(mesh.nTriangles(), 1);
    const Vector<unsigned int>& t = mesh.triangleIndices(0);
    EXPECT_EQ(t[0], 0u); // x-edge
    EXPECT_EQ(t[1], 2u); // z-edge
    EXPECT_EQ(t[2], 1u); // y-edge
    if constexpr (!std::is_same_v<T, int>) {
        double n[3];
        faceNormal(mesh, 0, n);
        EXPECT_LT(n[0], 0);
        EXPECT_LT(n[1], 0);
        EXPECT_LT(n[2], 0);
        const float expected = -1 / std::sqrt(3.0f);
        for (int i = 0; i < 3; ++i)
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(mesh.normal(i)[a], expected, 1e-6);
    }
}

// Without the border, a volume of one node along an axis has no cubes: only the vertices of the
// cut edges along the other axes.
TYPED_TEST(MarchingCubesExtract, OneNodeThickVolume)
{
    using T = TypeParam;
    MarchingCubes<T> mc;
    const VoxelMatrix<T> slab =
        makeVolume<T>(3, 3, 1, [](int i, int j, int) { return i == 1 && j == 1 ? 1 : -1; });
    TriMesh<float> open = mc.extract(slab, 0, false);
    EXPECT_EQ(open.size(), 4);
    EXPECT_EQ(open.nTriangles(), 0);
    for (int i = 0; i < open.size(); ++i)
        EXPECT_EQ(open.vertex(i)[2], 0);

    TriMesh<float> closed = mc.extract(slab, 0, true);
    EXPECT_EQ(closed.size(), cutEdges(slab, T(0), true));
    EXPECT_TRUE(isClosed(closed));
    EXPECT_EQ(eulerCharacteristic(closed), 2);
}

// Vertices come in the order x-edges, y-edges, z-edges, each in pass order (rows outermost,
// planes innermost), at node index + |c0 / (cn - c0)| along the edge.
TEST(MarchingCubesExtractOrder, VertexOrder)
{
    std::mt19937 random(11);
    const VoxelMatrix<double> volume = makeVolume<double>(4, 3, 5, [&](int, int, int) {
        const double m = magnitude<double>(random);
        return random() % 2 ? m : -m;
    });
    MarchingCubes<double> mc;
    TriMesh<float> mesh = mc.extract(volume, 0, false);

    std::vector<std::vector<float>> expected;
    const int size[3] = {4, 3, 5};
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 5; ++k) {
                    int n[3] = {i, j, k};
                    if (n[axis] + 1 >= size[axis]) continue;
                    const double c0 = volume(i, j, k);
                    ++n[axis];
                    const double cn = volume(n[0], n[1], n[2]);
                    if ((c0 >= 0) == (cn >= 0)) continue;
                    std::vector<float> v = {float(i), float(j), float(k)};
                    v[axis] += static_cast<float>(std::abs(c0 / (cn - c0)));
                    expected.push_back(v);
                }
    const int e = static_cast<int>(expected.size());
    ASSERT_GE(mesh.size(), e);
    for (int i = 0; i < e; ++i)
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(mesh.vertex(i)[a], expected[i][a]) << "vertex " << i;
    // Centre vertices come last and lie inside their cubes.
    for (int i = e; i < mesh.size(); ++i)
        for (int a = 0; a < 3; ++a) {
            EXPECT_GT(mesh.vertex(i)[a], 0);
            EXPECT_LT(mesh.vertex(i)[a], size[a] - 1);
        }

    // The extractor may be used again and gives the same mesh.
    TriMesh<float> again = mc.extract(volume, 0, false);
    ASSERT_EQ(again.size(), mesh.size());
    ASSERT_EQ(again.nTriangles(), mesh.nTriangles());
    for (int t = 0; t < mesh.nTriangles(); ++t)
        for (int q = 0; q < 3; ++q)
            EXPECT_EQ(again.triangleIndices(t)[q], mesh.triangleIndices(t)[q]);
}

TEST(MarchingCubesExtractInt, EdgeVerticesLieOnNodes)
{
    std::mt19937 random(5);
    const VoxelMatrix<int> volume = makeVolume<int>(5, 4, 5, [&](int, int, int) {
        return std::uniform_int_distribution<int>(-50, 50)(random);
    });
    MarchingCubes<int> mc;
    for (bool closed : {false, true}) {
        TriMesh<float> mesh = mc.extract(volume, 3, closed);
        const int e = cutEdges(volume, 3, closed);
        ASSERT_GE(mesh.size(), e);
        ASSERT_GT(e, 0);
        for (int i = 0; i < e; ++i)
            for (int a = 0; a < 3; ++a)
                EXPECT_TRUE(isInteger(mesh.vertex(i)[a])) << position(mesh.vertex(i));
        if (closed) {
            EXPECT_TRUE(isClosed(mesh));
        }
    }
}

// A NaN node counts as below: the surface stays closed.
TEST(MarchingCubesExtractFloat, NanNodeCountsAsBelow)
{
    VoxelMatrix<float> volume = makeVolume<float>(3, 3, 3, [](int, int, int) { return 1; });
    volume(1, 1, 1) = std::numeric_limits<float>::quiet_NaN();
    MarchingCubes<float> mc;
    TriMesh<float> mesh = mc.extract(volume, 0.5f, true);
    EXPECT_TRUE(isClosed(mesh));
    EXPECT_EQ(eulerCharacteristic(mesh), 4); // the box with a hollow around the node
}

// A ball of radius 10.3 off the grid nodes: a closed sphere whose signed volume is that of the
// ball, negative because the normals point to the high side (inwards).
TEST(MarchingCubesExtractFloat, Ball)
{
    const double r = 10.3, cx = 16.2, cy = 15.7, cz = 16.45;
    const VoxelMatrix<float> volume = makeVolume<float>(33, 33, 33, [&](int i, int j, int k) {
        return r - std::sqrt((i - cx) * (i - cx) + (j - cy) * (j - cy) + (k - cz) * (k - cz));
    });
    MarchingCubes<float> mc;
    TriMesh<float> mesh = mc.extract(volume, 0, true);
    EXPECT_TRUE(isClosed(mesh));
    EXPECT_EQ(eulerCharacteristic(mesh), 2);
    const double ball = 4.0 / 3.0 * M_PI * r * r * r;
    EXPECT_NEAR(signedVolume(mesh), -ball, 0.03 * ball);
    for (int i = 0; i < mesh.size(); ++i) {
        const Vector<float>& v = mesh.vertex(i);
        const double d = std::sqrt((v[0] - cx) * (v[0] - cx) + (v[1] - cy) * (v[1] - cy) +
                                   (v[2] - cz) * (v[2] - cz));
        EXPECT_NEAR(d, r, 0.1) << position(v);
    }
}

// A volume whose vertex numbers would not fit in an int is refused before anything is
// allocated or read. The header is read from a sparse file, so the volume has sizes but no
// values.
TEST(MarchingCubesExtractFloat, TooLargeVolumeIsRefused)
{
    const std::int32_t header[3] = {240000000, 2, 2};
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / "marching-cubes-header.vm";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header), sizeof header);
    }
    std::filesystem::resize_file(file, sizeof header + 4ULL * header[0] * header[1] * header[2]);
    VoxelMatrix<float> volume;
    volume.loadHeader(file.string());
    std::filesystem::remove(file);
    ASSERT_EQ(volume.getRows(), header[0]);

    MarchingCubes<float> mc;
    for (bool closed : {false, true})
        voxira::testing::expectError<SizeError>(
            [&] { mc.extract(volume, 0, closed); }, extractWhere,
            "The volume is too large for the edge index arrays");
}
