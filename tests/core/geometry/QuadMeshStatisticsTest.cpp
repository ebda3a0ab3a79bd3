/*
 * Typed tests of QuadMesh arithmetic and statistics: curvewise += and -=, the vertexwise mean and
 * variance over lists of meshes, how caps follow these operations, and vertex colours
 * (setVertexColors, makeVertexColors). Small meshes come from band, cappedSquares and the support
 * header's helpers. indexMap builds a colormap whose entries encode their own index, so indicesOf
 * can turn each colour back into an index and check that it is a real entry. Cap cases run only
 * over floating types, the others over all four.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/geometry/QuadMesh.h"
#include "core/imaging/Colormap.h"
#include "tests/core/geometry/QuadMeshTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class QuadMeshStatisticsTest : public ::testing::Test {
};
TYPED_TEST_SUITE(QuadMeshStatisticsTest, GeometryTypes);

template <class T> class QuadMeshCapStatisticsTest : public ::testing::Test {
};
TYPED_TEST_SUITE(QuadMeshCapStatisticsTest, FloatGeometryTypes);

// Two closed curves of two vertices: (x, y, z) and (x + 1, y, z) at the levels z and z + 1.
template <class T> QuadMesh<T> band(double x, double y, double z)
{
    return meshOf<T>({{{x, y, z}, {x + 1, y, z}}, {{x, y, z + 1}, {x + 1, y, z + 1}}}, false);
}

// The squares of half side h about the origin at the levels 0 and 4, with both caps.
template <class T> QuadMesh<T> cappedSquares(double h)
{
    // Adds both caps. The tests read ten curves from each cap.
    QuadMesh<T> mesh = meshOf<T>({squareAt(0, 0, h, 0), squareAt(0, 0, h, 4)}, false);
    mesh.buildCaps();
    return mesh;
}

// Entry i of the map is (i, 255 - i, i / 2), so a colour tells the index.
Colormap indexMap(int size)
{
    Colormap map(size);
    for (int i = 0; i < size; ++i) {
        map.getRed()[i] = static_cast<unsigned char>(i);
        map.getGreen()[i] = static_cast<unsigned char>(255 - i);
        map.getBlue()[i] = static_cast<unsigned char>(i / 2);
    }
    return map;
}

// The colormap index each colour vertex names, curve by curve.
std::vector<std::vector<int>> indicesOf(const QuadMesh<int>& colors)
{
    std::vector<std::vector<int>> rows;
    for (int i = 0; i < colors.height(); ++i) {
        std::vector<int> row;
        for (int j = 0; j < colors.getCurve(i).size(); ++j) {
            const Vector<int>& c = colors.getCurve(i).vertex(j);
            EXPECT_EQ(c[1], 255 - c[0]);
            EXPECT_EQ(c[2], c[0] / 2);
            row.push_back(c[0]);
        }
        rows.push_back(row);
    }
    return rows;
}

// The column count is taken from the first row, so at least one row is needed.
template <class T> Matrix<T> matrixOf(const std::vector<std::vector<double>>& rows)
{
    Matrix<T> m(static_cast<int>(rows.size()), static_cast<int>(rows[0].size()));
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j)
            m(static_cast<int>(i), static_cast<int>(j)) = static_cast<T>(rows[i][j]);
    return m;
}

} // namespace

TYPED_TEST(QuadMeshStatisticsTest, AdditionAndSubtractionAreCurvewise)
{
    using T = TypeParam;
    QuadMesh<T> a = band<T>(1, 2, 3);
    const QuadMesh<T> b = band<T>(10, 20, 30);
    // Vertexwise sums: (1, 2, 3) + (10, 20, 30) = (11, 22, 33).
    a += b;
    expectNear(coordinates(a), {{11, 22, 33}, {13, 22, 33}, {11, 22, 35}, {13, 22, 35}}, 0);
    a -= b;
    expectNear(coordinates(a), coordinates(band<T>(1, 2, 3)), 0);

    // A height of 3 against 2 is refused by both operators.
    const QuadMesh<T> taller = threeSquares<T>();
    expectError<SizeError>([&] { a += taller; }, "void QuadMesh<T>::operator+=(const QuadMesh&)",
                           "Incompatible mesh heights");
    expectError<SizeError>([&] { a -= taller; }, "void QuadMesh<T>::operator-=(const QuadMesh&)",
                           "Incompatible mesh heights");
    const CurveStack<T> stack = curvesOf<T>({{{0, 0, 0}}, {{0, 0, 0}}}, false);
    // The argument must really be a QuadMesh. A plain CurveStack fails with std::bad_cast.
    EXPECT_THROW(a += stack, std::bad_cast);

    // A curve error comes back as a plain exception with the mesh's where text in its trace;
    // the curves before it keep their new values.
    QuadMesh<T> uneven = meshOf<T>({{{1, 1, 1}, {1, 1, 1}}}, false);
    // uneven has a's height, but its second curve has one vertex instead of two. Curve 0 is added,
    // giving (1, 2, 3) + (1, 1, 1) = (2, 3, 4), before curve 1 fails.
    uneven.appendLayer(makeCurve<T>({{0, 0, 0}}, false));
    const Exception e =
        expectError<Exception>([&] { a += uneven; }, "void Shape<T>::operator+=(const Shape&)",
                               "Shapes are not compatible for addition");
    EXPECT_NE(e.getTrace().find("void QuadMesh<T>::operator+=(const QuadMesh&)"),
              std::string::npos);
    expectNear(coordinates(a.getCurve(0)), {{2, 3, 4}, {3, 3, 4}}, 0);
}

TYPED_TEST(QuadMeshCapStatisticsTest, AdditionFollowsTheCapsOfBothMeshes)
{
    using T = TypeParam;
    QuadMesh<T> a = cappedSquares<T>(1);
    QuadMesh<T> b = cappedSquares<T>(2);
    // b keeps only its begin cap, so the two meshes differ in which caps they have.
    b.removeEndCap();
    const Points beginA = coordinates(a.getBeginCap()->getCurve(9));
    const Points beginB = coordinates(b.getBeginCap()->getCurve(9));
    a += b;
    // The begin caps add up; an end cap that b lacks is removed.
    Points sum;
    for (std::size_t k = 0; k < beginA.size(); ++k)
        sum.push_back({beginA[k][0] + beginB[k][0], beginA[k][1] + beginB[k][1],
                       beginA[k][2] + beginB[k][2]});
    expectNear(coordinates(a.getBeginCap()->getCurve(9)), sum, closeTolerance<T>());
    // a's end cap is dropped because b has none, which leaves one child, the begin cap.
    EXPECT_FALSE(a.hasEndCap());
    EXPECT_EQ(a.children().size(), 1);

    // A cap that only the other mesh has is not taken.
    QuadMesh<T> bare = meshOf<T>({squareAt(0, 0, 1, 0), squareAt(0, 0, 1, 4)}, false);
    // Caps are only ever combined, never copied over from the other mesh.
    bare += cappedSquares<T>(1);
    EXPECT_FALSE(bare.hasBeginCap() || bare.hasEndCap());
}

TYPED_TEST(QuadMeshStatisticsTest, MeanIsVertexwise)
{
    using T = TypeParam;
    // The mean of no meshes is an empty mesh.
    EXPECT_EQ(QuadMesh<T>::mean({}).height(), 0);

    QuadMesh<T> a = band<T>(0, 0, 0);
    QuadMesh<T> b = band<T>(1, 2, 4);
    const QuadMesh<T> mean = QuadMesh<T>::mean({&a, &b});
    // Integer division for int: 1 / 2 gives 0, 3 / 2 gives 1.
    const double half = std::is_same_v<T, int> ? 0 : 0.5;
    expectNear(coordinates(mean), {{half, 1, 2}, {1 + half, 1, 2}, {half, 1, 3}, {1 + half, 1, 3}},
               closeTolerance<T>());

    // One mesh: a copy on a server of its own.
    a.setVertexColors(new QuadMesh<int>(3, 2, 2, 0, 0, false));
    const QuadMesh<T> single = QuadMesh<T>::mean({&a});
    EXPECT_NE(single.server(), a.server());
    EXPECT_FALSE(single.hasVertexColors());
    expectNear(coordinates(single), coordinates(a), 0);

    // A failed addition gets the mean's where text in its trace.
    QuadMesh<T> taller = threeSquares<T>();
    const Exception e = expectError<Exception>(
        [&] {
            // The mean is built with +=, so the height error comes from there, with the mean's
            // where text added to its trace.
            QuadMesh<T>::mean({&a, &taller});
        },
        "void QuadMesh<T>::operator+=(const QuadMesh&)", "Incompatible mesh heights");
    EXPECT_NE(e.getTrace().find("QuadMesh<T> QuadMesh<T>::mean(...)"), std::string::npos);
}

TYPED_TEST(QuadMeshCapStatisticsTest, MeanAveragesTheCapsEveryMeshHas)
{
    using T = TypeParam;
    QuadMesh<T> small = cappedSquares<T>(1);
    QuadMesh<T> large = cappedSquares<T>(3);
    // Averaging half sides 1 and 3 gives half side 2 at the same levels. The mean's caps must
    // therefore match those built for cappedSquares(2).
    const QuadMesh<T> mean = QuadMesh<T>::mean({&small, &large});
    ASSERT_TRUE(mean.hasBeginCap() && mean.hasEndCap());
    const QuadMesh<T> twos = cappedSquares<T>(2);
    for (int i = 0; i < 10; ++i) {
        expectNear(coordinates(mean.getBeginCap()->getCurve(i)),
                   coordinates(twos.getBeginCap()->getCurve(i)), closeTolerance<T>());
        expectNear(coordinates(mean.getEndCap()->getCurve(i)),
                   coordinates(twos.getEndCap()->getCurve(i)), closeTolerance<T>());
    }
    // The mean's caps are its own: the sources keep their coordinates.
    EXPECT_NE(mean.getEndCap()->server(), small.getEndCap()->server());
    expectNear(coordinates(small.getEndCap()->getCurve(0)), squareAt(0, 0, 1, 4), 0);

    QuadMesh<T> single = cappedSquares<T>(1);
    QuadMesh<T> bare = meshOf<T>({squareAt(0, 0, 1, 0), squareAt(0, 0, 1, 4)}, false);
    const QuadMesh<T> mixed = QuadMesh<T>::mean({&single, &bare});
    // When any mesh in the list lacks a cap, the mean has neither cap, and no children.
    EXPECT_FALSE(mixed.hasBeginCap() || mixed.hasEndCap());
    EXPECT_EQ(mixed.children().size(), 0);
}

TYPED_TEST(QuadMeshStatisticsTest, VarianceIsTheMeanSquaredDistance)
{
    using T = TypeParam;
    QuadMesh<T> a = band<T>(0, 0, 0);
    QuadMesh<T> b = band<T>(1, 2, 4);
    QuadMesh<T> c = band<T>(0, 0, 1);
    // Squared distances to a: 0, then 1 + 4 + 16 = 21, then 1 for every vertex.
    const Matrix<T> v = a.variance({&a, &b, &c});
    ASSERT_EQ(v.getRows(), 2);
    ASSERT_EQ(v.getCols(), 2);
    const double want = std::is_same_v<T, int> ? 7 : 22.0 / 3;
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k)
            EXPECT_NEAR(static_cast<double>(v(j, k)), want, closeTolerance<T>());

    QuadMesh<T> none;
    // An empty mesh gives a matrix with no rows.
    EXPECT_EQ(none.variance({&none}).getRows(), 0);

    const char* where = "Matrix<T> QuadMesh<T>::variance(...) const";
    expectError<SizeError>([&] { a.variance({}); }, where, "The list of meshes is empty");
    // lower has height 1 against 2, a dimension error. flat has the right shape but two-coordinate
    // vertices, so it fails later, in the squared-distance call.
    QuadMesh<T> lower = meshOf<T>({{{0, 0, 0}, {1, 0, 0}}}, false);
    expectError<SizeError>(
        [&] {
            a.variance({&b, &lower});
        },
        where, "Incompatible mesh dimensions");
    QuadMesh<T> flat = meshOf<T>({{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}}, false);
    expectError<SizeError>([&] { a.variance({&flat}); },
                           "T Vector<T>::sdistance(const Vector&) const",
                           "The two vectors have different sizes");
}

TYPED_TEST(QuadMeshStatisticsTest, VertexColorsMustFitTheMesh)
{
    using T = TypeParam;
    QuadMesh<T> mesh = threeSquares<T>();
    // The mesh takes this raw pointer. A colour mesh of height 3 with 4 vertices per curve fits
    // threeSquares.
    QuadMesh<int>* colors = new QuadMesh<int>(3, 3, 4, 0, 0, false);
    mesh.setVertexColors(colors);
    EXPECT_EQ(mesh.getVertexColors(), colors);
    // Handing over the held object again keeps it.
    mesh.setVertexColors(colors);
    EXPECT_EQ(mesh.getVertexColors(), colors);
    mesh.setVertexColors(nullptr);
    EXPECT_FALSE(mesh.hasVertexColors());

    const char* where = "void QuadMesh<T>::setVertexColors(...)";
    // A colour mesh of the wrong height or curve size is refused, and the colours held before the
    // call are gone afterwards.
    for (const auto& [height, size] : std::vector<std::pair<int, int>>{{2, 4}, {3, 5}}) {
        mesh.setVertexColors(new QuadMesh<int>(3, 3, 4, 0, 0, false));
        QuadMesh<int> wrong(3, height, size, 0, 0, false);
        expectError<SizeError>([&] { mesh.setVertexColors(&wrong); }, where,
                               "Incompatible color array dimensions");
        EXPECT_FALSE(mesh.hasVertexColors());
    }
}

TYPED_TEST(QuadMeshStatisticsTest, MakeVertexColorsScalesValuesOntoTheColormap)
{
    using T = TypeParam;
    // Values are mapped from their minimum to their maximum onto colormap indices. In "two rows",
    // min 0 and max 2 put 1 in the middle: index 127 for floats, while int's quotient 1 / 2 gives
    // 0. With a 16-entry map the middle value gives 15 for floats. Equal values all give index 0.
    constexpr bool integral = std::is_same_v<T, int>;
    struct Case {
        const char* name;
        std::vector<std::vector<double>> values;
        int mapSize;
        std::vector<std::vector<int>> indices;
    };
    std::vector<Case> cases = {
        {"two rows", {{2, 0}, {1, 2}}, 256, {{255, 0}, {integral ? 0 : 127, 255}}},
        {"all values equal", {{3, 3, 3}}, 256, {{0, 0, 0}}},
        {"a short colormap", {{0, 1, 2}}, 16, {{0, integral ? 0 : 15, 15}}},
    };
    if (integral)
        cases.push_back({"integer quotients", {{0, 5, 10}}, 256, {{0, 0, 255}}});
    else
        cases.push_back({"the middle rounds down", {{0, 0.5, 1}}, 256, {{0, 127, 255}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QuadMesh<int> colors =
            QuadMesh<T>::makeVertexColors(matrixOf<T>(c.values), indexMap(c.mapSize));
        EXPECT_EQ(colors.dimension(), 3);
        EXPECT_FALSE(colors.isOpen());
        EXPECT_EQ(indicesOf(colors), c.indices);
    }

    if constexpr (!integral) {
        Matrix<T> values = matrixOf<T>({{0, 0, 1}});
        // A NaN entry gets index 0, and the other values still span 0 to 1.
        values(0, 1) = std::numeric_limits<T>::quiet_NaN();
        EXPECT_EQ(indicesOf(QuadMesh<T>::makeVertexColors(values, indexMap(256))),
                  (std::vector<std::vector<int>>{{0, 0, 255}}));
    }

    // An empty matrix fails in max() on an empty vector, and an empty colormap is refused with a
    // ColormapError.
    expectError<SizeError>([&] { QuadMesh<T>::makeVertexColors(Matrix<T>(), indexMap(256)); },
                           "T Vector<T>::max() const", "This vector is empty.");
    expectError<ColormapError>(
        [&] {
            QuadMesh<T>::makeVertexColors(matrixOf<T>({{0, 1}}), Colormap());
        },
        "QuadMesh<int> QuadMesh<T>::makeVertexColors(...)", "The colormap is empty");
}
