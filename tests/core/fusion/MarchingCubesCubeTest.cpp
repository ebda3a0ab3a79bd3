#include <gtest/gtest.h>

#include <cfloat>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "core/fusion/MarchingCubes.h"
#include "core/fusion/MarchingCubesTables.h"
#include "tests/core/fusion/MarchingCubesTestSupport.h"

using namespace voxira;
using namespace voxira::mctest;

namespace {

template <class T> class MarchingCubesCube : public ::testing::Test {
};
TYPED_TEST_SUITE(MarchingCubesCube, ElementTypes);

template <class T> class MarchingCubesCubeFloating : public ::testing::Test {
};
using FloatingTypes = ::testing::Types<double, long double, float>;
TYPED_TEST_SUITE(MarchingCubesCubeFloating, FloatingTypes);

} // namespace

TYPED_TEST(MarchingCubesCube, CaseOneIsTheTriangleOnEdges0_8_3)
{
    CubeRig<TypeParam> rig;
    TypeParam s[8];
    fillSamples<TypeParam>(s, {1, -1, -1, -1, -1, -1, -1, -1});
    rig.run(s);
    ASSERT_EQ(rig.triangles.size(), 1u);
    EXPECT_EQ(rig.triangle(0), (std::vector<int>{0, 8, 3}));
    EXPECT_EQ(rig.centres.size(), 0);

    // A corner exactly at the iso value counts as above.
    fillSamples<TypeParam>(s, {0, -1, -1, -1, -1, -1, -1, -1});
    rig.run(s);
    ASSERT_EQ(rig.triangles.size(), 1u);
    EXPECT_EQ(rig.triangle(0), (std::vector<int>{0, 8, 3}));
}

TYPED_TEST(MarchingCubesCube, AllBelowOrAllAboveEmitsNothing)
{
    CubeRig<TypeParam> rig;
    TypeParam s[8];
    fillSamples<TypeParam>(s, {-1, -2, -1, -3, -1, -1, -4, -1});
    rig.run(s);
    EXPECT_TRUE(rig.triangles.empty());
    fillSamples<TypeParam>(s, {0, 2, 1, 0, 1, 5, 1, 0});
    rig.run(s);
    EXPECT_TRUE(rig.triangles.empty());
    EXPECT_EQ(rig.centres.size(), 0);
}

// Face 3 has the corners A = 2, B = 6, C = 7, D = 3.
TYPED_TEST(MarchingCubesCube, FaceTestSignRules)
{
    using T = TypeParam;
    MarchingCubes<T> mc;
    T s[8] = {};
    struct Case {
        const char* name;
        T a, b, c, d;
        bool plus, minus; // results for the codes +3 and -3
    };
    const Case table[] = {
        // A zero determinant is read by the code's sign alone, so neighbours agree.
        {"determinant 0", 2, 1, -1, -2, true, false},
        {"all four zero", 0, 0, 0, 0, true, false},
        // A zero corner A with a non-zero determinant gives true for both codes.
        {"corner A zero", 0, 1, -1, 1, true, true},
        {"A above, determinant positive", 2, -1, 3, -1, true, false},
        {"A above, determinant negative", 1, -3, 1, -2, false, true},
        {"A below, determinant positive", -2, 1, -3, 1, false, true},
        {"A below, determinant negative", -1, 2, -1, 3, true, false},
    };
    for (const Case& k : table) {
        s[2] = k.a;
        s[6] = k.b;
        s[7] = k.c;
        s[3] = k.d;
        EXPECT_EQ(mc.faceTest(3, s), k.plus) << k.name;
        EXPECT_EQ(mc.faceTest(-3, s), k.minus) << k.name;
    }
}

TYPED_TEST(MarchingCubesCubeFloating, FaceTestDeterminantBelowEpsilonCountsAsZero)
{
    using T = TypeParam;
    MarchingCubes<T> mc;
    T s[8] = {};
    // det = 1 * (-1) - 1 * -(1 - 2^-24) = -2^-24, just below 2^-23 in magnitude.
    s[2] = 1;
    s[6] = 1;
    s[7] = -1;
    s[3] = -(1 - static_cast<T>(FLT_EPSILON) / 2);
    EXPECT_TRUE(mc.faceTest(3, s));
    EXPECT_FALSE(mc.faceTest(-3, s));
    // At twice that the determinant counts: A > 0 and det < 0 give false for +3.
    s[3] = -(1 - static_cast<T>(FLT_EPSILON) * 2);
    EXPECT_FALSE(mc.faceTest(3, s));
    EXPECT_TRUE(mc.faceTest(-3, s));
}

// Face 1 has the corners A = 0, B = 4, C = 5, D = 1; 50000^2 leaves 32 bits.
TEST(MarchingCubesCubeInt, FaceTestProductsDoNotOverflow)
{
    MarchingCubes<int> mc;
    int s[8] = {};
    s[0] = 50000;
    s[4] = 10;
    s[5] = 50000;
    s[1] = 10;
    EXPECT_TRUE(mc.faceTest(1, s));
    EXPECT_FALSE(mc.faceTest(-1, s));
    s[4] = -50000;
    s[1] = 50000;
    EXPECT_TRUE(mc.faceTest(1, s));
    s[0] = -2000000000;
    s[5] = -2000000000;
    s[4] = 2000000000;
    s[1] = -2000000000;
    // det = 2 * 4e18 > 0 and A < 0: false for +1.
    EXPECT_FALSE(mc.faceTest(1, s));
    EXPECT_TRUE(mc.faceTest(-1, s));
}

TYPED_TEST(MarchingCubesCube, InvalidFaceCodeIsReportedAsADecimalNumber)
{
    using T = TypeParam;
    MarchingCubes<T> mc;
    T s[8];
    fillSamples<T>(s, {1, -1, 1, -1, 1, -1, 1, -1});
    bool result = false;
    EXPECT_EQ(stdoutOf([&] { result = mc.faceTest(9, s); }), "Invalid face code 9\n");
    EXPECT_TRUE(result);
    EXPECT_EQ(stdoutOf([&] { result = mc.faceTest(-9, s); }), "Invalid face code -9\n");
    EXPECT_FALSE(result);
    EXPECT_EQ(stdoutOf([&] { result = mc.faceTest(0, s); }), "Invalid face code 0\n");
    EXPECT_TRUE(result);
}

// Cases 4 and 10 look at the interpolant along the plane axis; a saddle height t outside
// [0, 1], or a = 0, answers s > 0 at once.
TYPED_TEST(MarchingCubesCube, InteriorTestAlongThePlaneAxis)
{
    using T = TypeParam;
    MarchingCubes<T> mc;
    T s[8];
    // a = -4, b = -10: t = -1.25 (-1 in integers).
    fillSamples<T>(s, {1, -1, -1, -2, -1, -8, 1, -2});
    for (unsigned char caseNumber : {4, 10}) {
        EXPECT_TRUE(mc.interiorTest(7, s, caseNumber, 0, 0));
        EXPECT_FALSE(mc.interiorTest(-7, s, caseNumber, 0, 0));
    }
    // a = (c4 - c0)(c6 - c2) - (c7 - c3)(c5 - c1) = (-2)(2) - (2)(-2) = 0.
    fillSamples<T>(s, {1, -1, -1, -3, -1, -3, 1, -1});
    EXPECT_TRUE(mc.interiorTest(7, s, 4, 0, 0));
    EXPECT_FALSE(mc.interiorTest(-7, s, 4, 0, 0));
}

TYPED_TEST(MarchingCubesCubeFloating, InteriorTestWithTheSaddleInside)
{
    using T = TypeParam;
    MarchingCubes<T> mc;
    T s[8];
    // Corners 0 and 6 at 5, the rest at -1: t = 0.5, At = Ct = 2, Bt = Dt = -1 (pattern 5)
    // with At Ct - Bt Dt = 3: the interior joins them, s < 0.
    fillSamples<T>(s, {5, -1, -1, -1, -1, -1, 5, -1});
    EXPECT_FALSE(mc.interiorTest(7, s, 4, 0, 0));
    EXPECT_TRUE(mc.interiorTest(-7, s, 4, 0, 0));
    // With corners at 1 the section is At = Ct = 0, Bt = Dt = -1: det = -1, s > 0.
    fillSamples<T>(s, {1, -1, -1, -1, -1, -1, 1, -1});
    EXPECT_TRUE(mc.interiorTest(7, s, 4, 0, 0));
}

TEST(MarchingCubesCubeInt, InteriorTestDividesInIntegers)
{
    MarchingCubes<int> mc;
    int s[8] = {5, -1, -1, -1, -1, -1, 5, -1};
    // t = 36 / 72 = 0: At = c0, Bt = c3, Ct = c2, Dt = c1 (pattern 1), s > 0.
    EXPECT_TRUE(mc.interiorTest(7, s, 4, 0, 0));

    // Case 6, configuration 0 (case index 67), reference edge 10 from corner 2 (-5) to corner
    // 6 (5): t = -5 / -10 = 0, so Bt, Ct, Dt are the samples at corners 1, 0, 3 (pattern 7,
    // s < 0). In floating point t = 0.5 gives pattern 1 and s > 0.
    int c[8] = {1, 1, -5, -1, -5, -5, 5, -1};
    EXPECT_FALSE(mc.interiorTest(7, c, 6, 0, 0));
    MarchingCubes<float> mf;
    float f[8] = {1, 1, -5, -1, -5, -5, 5, -1};
    EXPECT_TRUE(mf.interiorTest(7, f, 6, 0, 0));
}

TYPED_TEST(MarchingCubesCube, InteriorTestDiagnostics)
{
    using T = TypeParam;
    MarchingCubes<T> mc;
    T s[8] = {};
    bool result = true;
    // Nothing is computed: all four section values 0, pattern 15, s < 0.
    EXPECT_EQ(stdoutOf([&] { result = mc.interiorTest(7, s, 5, 0, 0); }),
              "Invalid ambiguous case 5\n");
    EXPECT_FALSE(result);
    EXPECT_EQ(stdoutOf([&] { result = mc.interiorTest(-7, s, 200, 0, 0); }),
              "Invalid ambiguous case 200\n");
    EXPECT_TRUE(result);
    // A configuration beyond the test table has no reference edge.
    EXPECT_EQ(stdoutOf([&] { result = mc.interiorTest(7, s, 6, 48, 0); }), "Invalid edge -1\n");
    EXPECT_FALSE(result);
    EXPECT_EQ(stdoutOf([&] { result = mc.interiorTest(7, s, 13, 1, 4); }), "Invalid edge -1\n");
    EXPECT_FALSE(result);
}

TYPED_TEST(MarchingCubesCube, CentreVertexIsTheMeanOfTheCutEdges)
{
    using T = TypeParam;
    CubeRig<T> rig;
    // Case index 1 cuts edges 0, 3 and 8: (0.5, 0, 0), (0, 0.5, 0), (0, 0, 0.5).
    T s[8];
    fillSamples<T>(s, {1, -1, -1, -1, -1, -1, -1, -1});
    rig.run(s);
    EXPECT_EQ(
        rig.mc.addCubeCentre(rig.centres, rig.edges, rig.index[0], rig.index[1], rig.index[2], 12),
        12);
    EXPECT_EQ(
        rig.mc.addCubeCentre(rig.centres, rig.edges, rig.index[0], rig.index[1], rig.index[2], 40),
        41);
    ASSERT_EQ(rig.centres.size(), 2);
    for (int n = 0; n < 2; ++n) {
        EXPECT_FLOAT_EQ(rig.centres.vertex(n)[0], 0.5f / 3);
        EXPECT_FLOAT_EQ(rig.centres.vertex(n)[1], 0.5f / 3);
        EXPECT_FLOAT_EQ(rig.centres.vertex(n)[2], 0.5f / 3);
    }
}

// Over random samples of every case index, the subcases 7.3, 10.2, 12.2, 13.3 and 13.4 add
// exactly one centre vertex (the mean of the cut edges) and every other subcase none; every
// triangle lies on cut edges or the centre. (The interior tests of cases 6, 7, 12 and 13 choose
// their tunnel subcases only at ties, so random floating samples do not reach them; the int test
// below does.)
TYPED_TEST(MarchingCubesCube, SubcasesAndTheirCentreVertices)
{
    using T = TypeParam;
    using Outcome = std::pair<int, bool>; // triangles, centre added
    const std::map<int, std::set<Outcome>> expected = {
        {1, {{1, false}}},
        {2, {{2, false}}},
        {3, {{2, false}, {4, false}}},
        {4, {{2, false}, {6, false}}},
        {5, {{3, false}}},
        {6, {{3, false}, {5, false}, {7, false}}},
        {7, {{3, false}, {5, false}, {9, true}, {9, false}}},
        {8, {{2, false}}},
        {9, {{4, false}}},
        {10, {{4, false}, {8, true}, {8, false}}},
        {11, {{4, false}}},
        {12, {{4, false}, {8, true}, {8, false}}},
        {13, {{4, false}, {6, false}, {10, true}, {12, true}, {10, false}}},
        {14, {{4, false}}},
    };
    const std::set<std::pair<int, Outcome>> centreSubcases = {
        {7, {9, true}}, {10, {8, true}}, {12, {8, true}}, {13, {10, true}}, {13, {12, true}}};
    std::set<std::pair<int, Outcome>> seen;
    std::mt19937 random(33);
    CubeRig<T> rig;
    for (int ci = 1; ci < 255; ++ci) {
        const int caseNumber = mc33::cases[ci][0];
        const int draws = caseNumber == 13 ? 600 : caseNumber == 7 ? 100 : 20;
        for (int d = 0; d < draws; ++d) {
            T s[8];
            randomSamples(ci, random, s);
            rig.run(s);
            const bool centre = rig.centres.size() == 1;
            ASSERT_LE(rig.centres.size(), 1);
            const Outcome outcome = {int(rig.triangles.size()), centre};
            EXPECT_EQ(expected.at(caseNumber).count(outcome), 1u)
                << "case index " << ci << ": " << outcome.first << " triangles";
            seen.insert({caseNumber, outcome});
            int usesCentre = 0;
            for (int t = 0; t < int(rig.triangles.size()); ++t) {
                bool uses = false;
                for (int v : rig.triangle(t)) {
                    if (centre && v == 12) {
                        uses = true;
                        continue;
                    }
                    ASSERT_LT(v, 12) << "case index " << ci;
                    ASSERT_TRUE(rig.isCut(ci, v)) << "case index " << ci << " edge " << v;
                }
                usesCentre += uses;
            }
            if (!centre) continue;
            EXPECT_GT(usesCentre, 0);
            if (caseNumber == 10 || caseNumber == 12) {
                EXPECT_EQ(usesCentre, 8);
            }
            float mean[3] = {0, 0, 0};
            int cut = 0;
            for (int e = 0; e < 12; ++e) {
                if (!rig.isCut(ci, e)) continue;
                ++cut;
                for (int a = 0; a < 3; ++a)
                    mean[a] += rig.edges.vertex(e)[a];
            }
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(rig.centres.vertex(0)[a], mean[a] / cut, 1e-6);
        }
    }
    for (const auto& subcase : centreSubcases)
        EXPECT_EQ(seen.count(subcase), 1u) << "case " << subcase.first << " never added a centre";
}

// Integer section values make the tunnel subcases common; none adds a centre vertex.
TEST(MarchingCubesCubeInt, TunnelSubcasesAddNoCentre)
{
    struct Case {
        const char* name;
        int samples[8];
        int triangles;
    };
    const Case table[] = {
        {"6.1.2", {1, -2, 1, -1, 1, -1, -1, -1}, 7},
        {"12.1.2", {-2, 1, 1, 1, 1, -1, -1, -1}, 8},
        {"13.5.2", {-2, 2, -2, 1, 1, -1, 1, -1}, 10},
    };
    CubeRig<int> rig;
    for (const Case& k : table) {
        rig.run(k.samples);
        EXPECT_EQ(int(rig.triangles.size()), k.triangles) << k.name;
        EXPECT_EQ(rig.centres.size(), 0) << k.name;
        for (int t = 0; t < int(rig.triangles.size()); ++t)
            for (int v : rig.triangle(t))
                EXPECT_LT(v, 12) << k.name;
    }
}

// Corners exactly at the iso value can give face tests that no trilinear function gives; the
// cube is reported and left without triangles.
TYPED_TEST(MarchingCubesCube, ImpossibleCase13IsReported)
{
    using T = TypeParam;
    CubeRig<T> rig;
    T s[8];
    fillSamples<T>(s, {-1, 1, -1, 1, 0, -2, 0, -2});
    ASSERT_EQ(mc33::cases[CubeRig<T>::caseIndex(s)][0], 13);
    EXPECT_EQ(stdoutOf([&] { rig.run(s); }), "Marching Cubes: impossible case 13?\n");
    EXPECT_TRUE(rig.triangles.empty());
    EXPECT_EQ(rig.centres.size(), 0);
}
