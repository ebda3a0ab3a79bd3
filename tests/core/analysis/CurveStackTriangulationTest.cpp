#include "core/analysis/CurveStackTriangulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/core/geometry/CurveTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

using Corners = std::array<unsigned int, 3>;
using Triangles = std::vector<Corners>;

// One contour per point list, on one server numbered layer by layer.
template <class T> CurveStack<T> contourStack(const std::vector<Points>& layers, bool open)
{
    CurveStack<T> stack;
    stack.setOpen(open);
    for (const Points& layer : layers)
        stack.appendLayer(makeCurve<T>(layer, open));
    stack.detach();
    return stack;
}

template <class T> Triangles trianglesOf(const TriMesh<T>& mesh)
{
    Triangles result;
    for (int t = 0; t < mesh.nTriangles(); ++t) {
        const Vector<unsigned int>& c = mesh.triangleIndices(t);
        result.push_back({c[0], c[1], c[2]});
    }
    return result;
}

// The unit square at height z, counter-clockwise.
Points unitSquareAt(double z)
{
    return {{0, 0, z}, {1, 0, z}, {1, 1, z}, {0, 1, z}};
}

// n vertices at increasing angles around the axis, each at its own radius, at height z.
Points randomStar(std::mt19937& random, int n, double z)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> angles;
    for (int k = 0; k < n; ++k)
        angles.push_back((k + 0.1 + 0.8 * unit(random)) * 2 * M_PI / n);
    Points points;
    for (double a : angles) {
        const double r = 0.5 + unit(random);
        points.push_back({r * std::cos(a), r * std::sin(a), z});
    }
    return points;
}

// A stack of one-element integer vertices, one layer per list, as print shows it.
std::string printed(const std::vector<std::vector<int>>& layers)
{
    VertexStack<int> stack;
    for (const std::vector<int>& layer : layers) {
        Vertices<int> v(1, 0, 0, 0);
        for (int n : layer)
            v.appendVertex(point<int>({static_cast<double>(n)}));
        stack.appendLayer(v);
    }
    stack.detach();
    // Vector values go to the standard output whatever stream the shape prints to.
    ::testing::internal::CaptureStdout();
    stack.print("", std::cout);
    return ::testing::internal::GetCapturedStdout();
}

// The vector lines ("    i: ...") printed after the last one-dimensional store.
std::vector<std::string> storedVectors(const std::string& text)
{
    const std::size_t start = text.rfind("  space    = 1\n");
    std::vector<std::string> lines;
    if (start == std::string::npos) return lines;
    std::istringstream is(text.substr(start));
    std::string line;
    while (std::getline(is, line))
        if (line.rfind("    ", 0) == 0 && line.find(':') != std::string::npos)
            lines.push_back(line);
    return lines;
}

const char* const constructorWhere =
    "CurveStackTriangulation<T>::CurveStackTriangulation(const CurveStack<T>&,int)";

template <class T> class CurveStackTriangulationTest : public ::testing::Test {
};
TYPED_TEST_SUITE(CurveStackTriangulationTest, FloatGeometryTypes);

} // namespace

TYPED_TEST(CurveStackTriangulationTest, TriangleCounts)
{
    using T = TypeParam;
    const Points triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Points pair = {{0, 0, 1}, {1, 1, 1}};
    const Points pentagon = {{0, 0, 2}, {2, 0, 2}, {3, 1, 2}, {1, 3, 2}, {-1, 1, 2}};
    const Points single = {{0.2, 0.2, 1}};
    struct Case {
        const char* name;
        std::vector<Points> layers;
        bool open;
        int triangles;
    };
    const std::vector<Case> cases = {
        {"open 3 and 2", {triangle, pair}, true, 3},
        {"closed 3 and 2", {triangle, pair}, false, 5},
        // Closed: 2N - n(0) - n(L-1); open: 2(L-1) fewer.
        {"closed 4, 3, 5", {unitSquareAt(0), triangle, pentagon}, false, 2 * 12 - 4 - 5},
        {"open 4, 3, 5", {unitSquareAt(0), triangle, pentagon}, true, 2 * 12 - 4 - 5 - 4},
        {"open fan of a single vertex", {single, unitSquareAt(0)}, true, 3},
        {"closed single vertex", {triangle, single}, false, 4},
        {"one contour", {unitSquareAt(0)}, false, 0},
        {"no contour", {}, false, 0},
        {"an empty contour in the middle", {unitSquareAt(0), {}, unitSquareAt(1)}, false, 0},
        {"an empty last contour", {unitSquareAt(0), unitSquareAt(1), {}}, false, 8},
        {"open, an empty last contour", {unitSquareAt(0), unitSquareAt(1), {}}, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CurveStack<T> stack = contourStack<T>(c.layers, c.open);
        for (int method = 1; method <= 4; ++method) {
            SCOPED_TRACE(method);
            CurveStackTriangulation<T> t(stack, method);
            const TriMesh<T>& mesh = t.getMesh();
            EXPECT_EQ(mesh.nTriangles(), c.triangles);
            if (c.layers.size() < 2) {
                EXPECT_EQ(mesh.size(), 0);
                continue;
            }
            // The mesh holds the stack's vertices in layer order, with one normal each.
            EXPECT_EQ(coordinates(mesh), coordinates(stack));
            EXPECT_EQ(mesh.nNormals(), stack.size());
        }
    }
}

TYPED_TEST(CurveStackTriangulationTest, OpenJoiningIgnoresTheMethod)
{
    using T = TypeParam;
    // The far ends are closer than the first vertices; the joining still starts at vertex 0.
    const CurveStack<T> stack =
        contourStack<T>({{{0, 0, 0}, {1, 0, 0}, {5, 0, 0}}, {{0, 3, 1}, {5, 0, 1}}}, true);
    const Triangles expected = {{3, 0, 1}, {3, 1, 4}, {4, 1, 2}};
    for (int method : {1, 4, 0, 99}) {
        SCOPED_TRACE(method);
        CurveStackTriangulation<T> t(stack, method);
        EXPECT_EQ(trianglesOf(t.getMesh()), expected);
    }
}

TYPED_TEST(CurveStackTriangulationTest, ClosedStackRefusesAnUnknownMethod)
{
    using T = TypeParam;
    for (const std::vector<Points>& layers :
         {std::vector<Points>{unitSquareAt(0), unitSquareAt(1)}, std::vector<Points>{}})
        for (int method : {0, 5, -1}) {
            SCOPED_TRACE(method);
            const CurveStack<T> stack = contourStack<T>(layers, false);
            expectError<ValueError>([&] { CurveStackTriangulation<T> t(stack, method); },
                                    constructorWhere, "no such method");
        }
}

TYPED_TEST(CurveStackTriangulationTest, BandsOfExactTriangles)
{
    using T = TypeParam;
    // Two unit squares, vertex i above vertex i: every first choice is a tie.
    const std::vector<Points> squares = {unitSquareAt(0), unitSquareAt(1)};
    // The first choice of method 3 is between an acute upper candidate and an obtuse lower
    // one whose score is larger: the obtuse one is taken. Method 1 goes up there.
    const std::vector<Points> shapes = {{{1, 2, 0}, {-1, 1, 0}, {-1, 0, 0}},
                                        {{3, 2, 1}, {2, -1, 1}, {-3, 0, 1}}};
    // Vertex 1 of the lower contour and vertex 0 of the upper lie as close as vertex 0 of the
    // lower and vertex 1 of the upper: the scan order decides the start pair.
    const std::vector<Points> twoPairs = {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}},
                                          {{10, 0, 1}, {0, 0, 1}, {0, 10, 1}}};
    // A lower contour of length 0: method 2 cannot compare and goes down.
    const std::vector<Points> flat = {{{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}, unitSquareAt(1)};
    struct Case {
        const char* name;
        const std::vector<Points>& layers;
        int method;
        Triangles triangles;
    };
    const std::vector<Case> cases = {
        {"squares, method 1 goes up first",
         squares,
         1,
         {{4, 0, 5}, {5, 0, 1}, {5, 1, 6}, {6, 1, 2}, {6, 2, 7}, {7, 2, 3}, {3, 4, 7}, {3, 0, 4}}},
        {"squares, method 2 goes down first",
         squares,
         2,
         {{4, 0, 1}, {4, 1, 5}, {5, 1, 2}, {5, 2, 6}, {6, 2, 3}, {6, 3, 7}, {3, 4, 7}, {3, 0, 4}}},
        {"squares, method 3 goes down first",
         squares,
         3,
         {{4, 0, 1}, {4, 1, 5}, {5, 1, 2}, {5, 2, 6}, {6, 2, 3}, {6, 3, 7}, {3, 4, 7}, {3, 0, 4}}},
        {"squares, method 4 walks back from an upper step with the other winding",
         squares,
         4,
         {{4, 0, 7}, {7, 0, 3}, {7, 3, 6}, {6, 3, 2}, {6, 2, 5}, {5, 2, 1}, {5, 1, 4}, {4, 1, 0}}},
        {"method 3 takes the candidate that is not acute", shapes, 3, {{3, 0, 1}}},
        {"method 1 on the same band", shapes, 1, {{3, 0, 4}}},
        {"methods 1 to 3 scan the lower contour first", twoPairs, 1, {{4, 0, 5}}},
        {"method 4 scans the upper contour first", twoPairs, 4, {{3, 1, 0}}},
        {"method 2 on a contour of length 0", flat, 2, {{5, 0, 1}, {5, 1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurveStackTriangulation<T> t(contourStack<T>(c.layers, false), c.method);
        const Triangles got = trianglesOf(t.getMesh());
        ASSERT_GE(got.size(), c.triangles.size());
        // Cases of one or two triangles check how the band begins.
        EXPECT_EQ(Triangles(got.begin(), got.begin() + c.triangles.size()), c.triangles);
    }
}

TYPED_TEST(CurveStackTriangulationTest, MinimalAreaBandOfSquares)
{
    using T = TypeParam;
    CurveStackTriangulation<T> t(contourStack<T>({unitSquareAt(0), unitSquareAt(1)}, false), 4);
    const TriMesh<T>& mesh = t.getMesh();
    ASSERT_EQ(mesh.nTriangles(), 8);
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(static_cast<double>(mesh.triangle(k).normal(false).norm()), 1.0, 1e-6) << k;
    // The other winding: the normals point into the prism.
    CurveStackTriangulation<T> first(contourStack<T>({unitSquareAt(0), unitSquareAt(1)}, false), 1);
    EXPECT_NEAR(static_cast<double>(first.getMesh().normal(0)[0]), -std::sqrt(0.2), 1e-6);
    EXPECT_NEAR(static_cast<double>(mesh.normal(0)[0]), 2 / std::sqrt(5.0), 1e-6);
}

// On random star-shaped pairs every contour edge lies in exactly one triangle of the band,
// every triangle has a contour edge, and the least-area band is not larger than the others.
TEST(CurveStackTriangulationProperties, BandsCoverEveryEdgeOnce)
{
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> sizes(3, 12);
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        const int nL = sizes(random);
        const int nU = sizes(random);
        const CurveStack<double> stack =
            contourStack<double>({randomStar(random, nL, 0), randomStar(random, nU, 0.7)}, false);
        std::map<int, double> areas;
        for (int method = 1; method <= 4; ++method) {
            SCOPED_TRACE(method);
            CurveStackTriangulation<double> t(stack, method);
            const Triangles triangles = trianglesOf(t.getMesh());
            ASSERT_EQ(static_cast<int>(triangles.size()), nL + nU);
            std::map<std::pair<unsigned int, unsigned int>, int> uses;
            for (const Corners& c : triangles)
                for (int e = 0; e < 3; ++e) {
                    const unsigned int a = c[e];
                    const unsigned int b = c[(e + 1) % 3];
                    ++uses[{std::min(a, b), std::max(a, b)}];
                }
            for (int k = 0; k < nL; ++k) {
                const unsigned int a = k;
                const unsigned int b = (k + 1) % nL;
                EXPECT_EQ((uses[{std::min(a, b), std::max(a, b)}]), 1) << "lower edge " << k;
            }
            for (int k = 0; k < nU; ++k) {
                const unsigned int a = nL + k;
                const unsigned int b = nL + (k + 1) % nU;
                EXPECT_EQ((uses[{std::min(a, b), std::max(a, b)}]), 1) << "upper edge " << k;
            }
            areas[method] = t.getMesh().area();
        }
        for (int method = 1; method <= 3; ++method)
            EXPECT_LE(areas[4], areas[method] * (1 + 1e-12)) << method;
    }
}

// The first upper triangle of the least-area band, U(0) U(1) L(0), is flat, and Heron's
// formula on squared sides rounds below 0 for it. Counted as area 0 it leaves the table
// sound; as NaN it would force a fan of area 11.25.
TEST(CurveStackTriangulationProperties, FlatTriangleInTheLeastAreaBand)
{
    const CurveStack<double> stack = contourStack<double>(
        {{{2.9, 0, 0}, {3, 3, 0}, {1, 3, 0}}, {{1.1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 0}}},
        false);
    CurveStackTriangulation<double> least(stack, 4);
    EXPECT_NEAR(least.getMesh().area(), 9.65, 1e-9);
}

TYPED_TEST(CurveStackTriangulationTest, ConvexVertices)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        Points contour;
        std::vector<bool> flags;
    };
    const std::vector<Case> cases = {
        {"counter-clockwise square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {true, true, true, true}},
        {"clockwise square", {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, {false, false, false, false}},
        {"L shape",
         {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},
         {true, true, true, false, true, true}},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, {true, true, true}},
        {"two vertices", {{0, 0}, {3, 1}}, {true, true}},
        {"only coordinates 0 and 1 count", {{0, 0, 5}, {1, 0, -3}, {0, 1, 7}}, {true, true, true}},
        {"one vertex", {{4, 4}}, {true}},
        {"no vertex", {}, {}},
    };
    const CurveStackTriangulation<T> t(contourStack<T>({}, false), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The open flag is not consulted.
        for (bool open : {false, true}) {
            const Vector<bool> flags = t.convexVertices(makeCurve<T>(c.contour, open));
            ASSERT_EQ(flags.getSize(), static_cast<int>(c.flags.size()));
            for (int k = 0; k < flags.getSize(); ++k)
                EXPECT_EQ(flags[k], c.flags[k]) << "vertex " << k;
        }
    }
}

TYPED_TEST(CurveStackTriangulationTest, HasEnoughLayers)
{
    using T = TypeParam;
    const CurveStackTriangulation<T> t(contourStack<T>({}, false), 1);
    EXPECT_FALSE(t.hasEnoughLayers(contourStack<T>({}, false)));
    EXPECT_FALSE(t.hasEnoughLayers(contourStack<T>({unitSquareAt(0)}, false)));
    EXPECT_TRUE(t.hasEnoughLayers(contourStack<T>({unitSquareAt(0), unitSquareAt(1)}, true)));
}

TYPED_TEST(CurveStackTriangulationTest, PrintWritesLabelsAndData)
{
    using T = TypeParam;
    // A triangle below a single vertex: the closing pair repeats that vertex, which still
    // counts once per triangle.
    const CurveStack<T> stack =
        contourStack<T>({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}}}, false);
    const CurveStackTriangulation<T> t(stack, 1);
    ASSERT_EQ(trianglesOf(t.getMesh()), (Triangles{{3, 0, 1}, {3, 1, 2}, {2, 0, 3}, {0, 3, 3}}));

    const std::string expectedCounts = printed({{3, 2, 2}, {4}});
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    t.print("Band");
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(err, "Band\nNormals:\nNFacets:\n");
    // The views in mesh order, then the normals and the counts, one layer per contour.
    std::size_t at = 0;
    for (const Corners& c : trianglesOf(t.getMesh())) {
        const std::string view = " Size = 3\n Indexes = \n   " + std::to_string(c[0]) + "\n   " +
                                 std::to_string(c[1]) + "\n   " + std::to_string(c[2]) + "\n";
        at = out.find(view, at);
        ASSERT_NE(at, std::string::npos) << c[0] << c[1] << c[2];
    }
    EXPECT_EQ(storedVectors(out), storedVectors(expectedCounts));
    // A second print shows the same.
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    t.print("Band");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), err);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), out);
}

TYPED_TEST(CurveStackTriangulationTest, PrintWithoutTitleOrTriangles)
{
    using T = TypeParam;
    const CurveStackTriangulation<T> t(contourStack<T>({unitSquareAt(0)}, false), 2);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    t.print("");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Normals:\nNFacets:\n");
    const std::string out = ::testing::internal::GetCapturedStdout();
    // Only the two stacks: no triangle view, whose print lists three indices.
    EXPECT_EQ(out.find(" Size = 3"), std::string::npos);
    EXPECT_NE(out.find(" Size = 4"), std::string::npos);
}
