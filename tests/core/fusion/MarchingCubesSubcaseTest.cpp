#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "core/fusion/MarchingCubes.h"
#include "core/fusion/MarchingCubesTables.h"
#include "tests/core/fusion/MarchingCubesTestSupport.h"

using namespace voxira;
using namespace voxira::mctest;

namespace {

template <class T> class MarchingCubesSubcase : public ::testing::Test {
};
TYPED_TEST_SUITE(MarchingCubesSubcase, ElementTypes);

// float and int cover the two sample rules.
template <class T> class MarchingCubesIsoValue : public ::testing::Test {
};
using IsoValueTypes = ::testing::Types<float, int>;
TYPED_TEST_SUITE(MarchingCubesIsoValue, IsoValueTypes);

// One cube and what the cube stage makes of it. Triangle counts of -1 mark a row that does not
// apply to the element types of that column.
struct SubcaseCube {
    const char* name;
    double samples[8];
    int caseNumber;
    int floatingTriangles;
    int intTriangles;
    bool centre;
    const char* output;
};

const double justBelowOne = 1 - FLT_EPSILON / 2; // 1 - 2^-24
const double furtherBelowOne = 1 - FLT_EPSILON * 2;

// Face 5 of case 3 (corners 0 and 2 above) reads A = c0, B = c3, C = c2, D = c1. Case 4 with
// the saddle height t = -b / 2a outside [0, 1] answers s > 0: 2 triangles for +7, 6 for -7.
const SubcaseCube subcaseCubes[] = {
    {"case 3, face determinant 0", {1, -1, 1, -1, -1, -1, -1, -1}, 3, 4, 4, false, ""},
    {"case 3, face determinant -2^-24 counts as 0",
     {justBelowOne, -1, 1, -1, -1, -1, -1, -1},
     3,
     4,
     -1,
     false,
     ""},
    {"case 3, face determinant -2^-22 counts",
     {furtherBelowOne, -1, 1, -1, -1, -1, -1, -1},
     3,
     2,
     -1,
     false,
     ""},
    {"case 4, +7, t > 1", {3, -8, -1, -3, -2, -1, 1, -4}, 4, 2, 2, false, ""},
    {"case 4, +7, t < 0", {1, -8, -5, -1, -2, -3, 5, -6}, 4, 2, 2, false, ""},
    {"case 4, -7, t > 1", {-1, 7, 2, 8, 1, 7, -3, 2}, 4, 6, 6, false, ""},
    {"case 4, -7, t < 0", {1, 1, 8, -4, 8, -7, 2, 2}, 4, 6, 6, false, ""},
    {"case 7, three true faces, interior false", {-6, 7, -7, 8, -6, -2, 7, -2}, 7, 5, 5, false, ""},
    {"case 7, three true faces, interior true", {0, -2, 1, -3, -2, 2, -1, -3}, 7, 9, 5, false, ""},
    {"case 10, first face only", {-1, 5, -2, 7, -2, 1, -8, 1}, 10, 8, 8, true, ""},
    {"case 10, second face only", {5, 7, -8, -3, -2, -3, 3, 5}, 10, 8, 8, true, ""},
    {"case 12, first face only", {2, -3, 6, 5, -6, 8, -4, -3}, 12, 8, 8, true, ""},
    {"case 12, second face only", {7, -6, -6, -4, -5, 1, 2, 8}, 12, 8, 8, true, ""},
    {"case 13 with face tests no trilinear function gives",
     {-1, 1, -1, 1, 0, -2, 0, -2},
     13,
     0,
     0,
     false,
     "Marching Cubes: impossible case 13?\n"},
    // Reference edge 3 runs from corner 3 (-5) to corner 0 (5): t = -5 / -10 is 0 in integers,
    // so the section is read at corner 3 and the tunnel 6.1.2 is taken; t = 0.5 gives 6.1.1.
    {"case 6, int section at t = 0", {5, -2, 1, -5, -5, -2, 4, -5}, 6, 3, 7, false, ""},
};

} // namespace

TYPED_TEST(MarchingCubesSubcase, SingleCubes)
{
    using T = TypeParam;
    constexpr bool isInt = std::is_same_v<T, int>;
    // Two centres made before this cube: its own is number 12 + 2.
    const int earlier = 2;
    CubeRig<T> rig;
    for (const SubcaseCube& cube : subcaseCubes) {
        SCOPED_TRACE(cube.name);
        const int triangles = isInt ? cube.intTriangles : cube.floatingTriangles;
        if (triangles < 0) continue;
        T s[8];
        for (int p = 0; p < 8; ++p)
            s[p] = static_cast<T>(cube.samples[p]);
        ASSERT_EQ(mc33::cases[CubeRig<T>::caseIndex(s)][0], cube.caseNumber);

        EXPECT_EQ(stdoutOf([&] { rig.run(s, earlier); }), cube.output);
        EXPECT_EQ(static_cast<int>(rig.triangles.size()), triangles);
        EXPECT_EQ(rig.centres.size(), earlier + (cube.centre ? 1 : 0));
        for (int t = 0; t < static_cast<int>(rig.triangles.size()); ++t) {
            const std::vector<int> v = rig.triangle(t);
            if (cube.centre) {
                EXPECT_EQ(std::count(v.begin(), v.end(), 12 + earlier), 1) << "triangle " << t;
            }
            for (int code : v) {
                if (code < 12) {
                    EXPECT_TRUE(CubeRig<T>::isCut(CubeRig<T>::caseIndex(s), code));
                }
            }
        }
    }
}

// Volumes whose samples are never 0 give surfaces that close across every shared cube face:
// each directed edge is used as often as its reverse. Floats about a fractional iso value; int
// with even values and an odd iso value.
TYPED_TEST(MarchingCubesIsoValue, RandomVolumesClose)
{
    using T = TypeParam;
    constexpr bool isInt = std::is_same_v<T, int>;
    const T iso = isInt ? static_cast<T>(7) : static_cast<T>(0.37);
    std::mt19937 random(91);
    MarchingCubes<T> mc;
    for (int draw = 0; draw < 16; ++draw) {
        const int rows = 3 + draw % 4, cols = 4 + draw % 3, planes = 3 + draw % 5;
        VoxelMatrix<T> volume(rows, cols, planes);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                for (int k = 0; k < planes; ++k) {
                    if constexpr (isInt) {
                        volume(i, j, k) = 2 * static_cast<int>(random() % 9);
                    } else {
                        // Values on a grid of 1/64: never 0.37.
                        volume(i, j, k) = static_cast<float>(random() % 64) / 64.0f;
                    }
                }
        TriMesh<float> mesh = mc.extract(volume, iso, true);
        EXPECT_GT(mesh.nTriangles(), 0) << "draw " << draw;
        EXPECT_TRUE(isBalanced(mesh)) << "draw " << draw;
    }
}
