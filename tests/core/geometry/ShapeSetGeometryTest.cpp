/*
 * Tests ShapeSet, an indexed list of shape pointers with a per-entry flag that isReference reports
 * back; entries may be null. The tests cover cloning, the average of one set and the
 * index-by-index mean of several, findMatch and gathering into a VertexStack. They also cover the
 * index-by-index distance methods and errors that name the set, the index and the sizes. The
 * float-only suite checks set-wide principal axes and rigid transforms, using turned to build a
 * known turn about z and expectTurn to compare the recovered translation and rotation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include <cmath>

#include "core/geometry/Curve.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/ShapeSet.h"
#include "core/geometry/TriMesh.h"
#include "core/geometry/VertexStack.h"
#include "core/geometry/Vertices.h"
#include "core/linalg/Matrix.h"
#include "core/linalg/SquareMatrix.h"
#include "tests/core/geometry/GeometryTestSupport.h"
#include "tests/core/geometry/MeshTestSupport.h"
#include "tests/core/geometry/QuadMeshTestSupport.h"
#include "tests/core/geometry/StackTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class ShapeSetGeometryTest : public ::testing::Test {
};
TYPED_TEST_SUITE(ShapeSetGeometryTest, GeometryTypes);

template <class T> class FloatShapeSetGeometryTest : public ::testing::Test {
};
TYPED_TEST_SUITE(FloatShapeSetGeometryTest, FloatGeometryTypes);

// Adds each pointer, null included, with the flag set to true; the set holds the pointers and the
// caller keeps the shapes alive.
template <class T> ShapeSet<T> setOf(std::initializer_list<Shape<T>*> shapes)
{
    ShapeSet<T> set;
    for (Shape<T>* s : shapes)
        set.add(s, true);
    return set;
}

// The points turned by angle about the z axis, then moved by (dx, dy, dz).
inline Points turned(const Points& points, double angle, double dx, double dy, double dz)
{
    Points result;
    const double c = std::cos(angle), s = std::sin(angle);
    for (const auto& p : points)
        result.push_back({c * p[0] - s * p[1] + dx, s * p[0] + c * p[1] + dy, p[2] + dz});
    return result;
}

template <class T>
void expectTurn(const Vector<T>& translation, const SquareMatrix<T>& rotation, double angle,
                double dx, double dy, double dz)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // The rotation matrix that turned applies, against which a recovered rotation is compared
    // entry by entry; float gets a looser tolerance.
    const double r[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
    const double t[3] = {dx, dy, dz};
    const double tolerance = std::is_same_v<T, float> ? 1e-3 : 1e-6;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(static_cast<double>(translation[i]), t[i], tolerance) << i;
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(static_cast<double>(rotation(i, j)), r[i][j], tolerance) << i << j;
    }
}

// Three well separated layers of an irregular body.
inline std::vector<Points> bodyLayers()
{
    // The layers have 3, 2 and 3 vertices and sit far apart, so each vertex's nearest neighbour
    // under a small turn is its own image.
    return {{{0, 0, 0}, {10, 1, 0}, {3, 12, 1}},
            {{20, 5, 10}, {25, 15, 12}},
            {{-8, 30, 20}, {5, 40, 25}, {30, -10, 30}}};
}

TYPED_TEST(ShapeSetGeometryTest, EmptySet)
{
    using T = TypeParam;
    ShapeSet<T> set;
    set.setName("none");
    // A set with no entries is not all of type 6, counts no vertices, and averages to null rather
    // than throwing.
    EXPECT_FALSE(set.allOfType(6));
    EXPECT_EQ(set.numberOfVertices(), 0);
    EXPECT_EQ(set.average(), nullptr);
    std::unique_ptr<ShapeSet<T>> copy(set.clone());
    EXPECT_EQ(copy->size(), 0);
    EXPECT_EQ(copy->name(), "none");
}

TYPED_TEST(ShapeSetGeometryTest, CloneCopiesEveryShapeAndKeepsMeshes)
{
    using T = TypeParam;
    Vertices<T> list = makeVertices<T>({{1, 2, 3}, {4, 5, 6}});
    TriMesh<T> mesh = makeMesh<T>(tetrahedronVertices(), tetrahedronTriangles());
    ShapeSet<T> set;
    set.setName("s");
    set.add(&list, true);
    set.add(nullptr, true);
    set.add(&mesh, false);
    // The null entry adds no vertices; the count is the list's 2 plus the mesh's vertices.
    EXPECT_EQ(set.numberOfVertices(), 6);
    EXPECT_FALSE(set.allOfType(6));

    std::unique_ptr<ShapeSet<T>> copy(set.clone());
    ASSERT_EQ(copy->size(), 3);
    EXPECT_EQ(copy->name(), "s");
    // The clone holds new shapes with the same coordinates, keeps null entries as null, keeps the
    // mesh's dynamic type and keeps each entry's flag.
    EXPECT_NE(copy->at(0), &list);
    EXPECT_EQ(coordinates(*copy->at(0)), coordinates(list));
    EXPECT_EQ(copy->at(1), nullptr);
    auto* meshCopy = dynamic_cast<TriMesh<T>*>(copy->at(2));
    ASSERT_NE(meshCopy, nullptr);
    EXPECT_EQ(trianglesOf(*meshCopy), tetrahedronTriangles());
    EXPECT_TRUE(copy->isReference(0));
    EXPECT_TRUE(copy->isReference(1));
    EXPECT_FALSE(copy->isReference(2));
    copy->clear();
}

TYPED_TEST(ShapeSetGeometryTest, AverageIsADetachedMeanOfTheShapes)
{
    using T = TypeParam;
    Vertices<T> a = makeVertices<T>({{1, 0}, {2, 4}});
    Vertices<T> b = makeVertices<T>({{2, 3}, {4, 4}});
    ShapeSet<T> set;
    set.add(&a, true);
    set.add(&b, true);
    EXPECT_TRUE(set.allOfType(6));
    // average returns a new shape that the caller owns. Per coordinate, (1 + 2)/2 = 1.5 truncates
    // to 1 for int, and (0 + 3)/2 likewise; (2 + 4)/2 = 3 and (4 + 4)/2 = 4.
    std::unique_ptr<Shape<T>> mean(set.average());
    ASSERT_NE(mean, nullptr);
    if constexpr (std::is_same_v<T, int>)
        EXPECT_EQ(coordinates(*mean), (Points{{1, 1}, {3, 4}})); // truncated
    else
        EXPECT_EQ(coordinates(*mean), (Points{{1.5, 1.5}, {3, 4}}));
    // The inputs are left unchanged by averaging.
    EXPECT_EQ(coordinates(a), (Points{{1, 0}, {2, 4}}));
}

TYPED_TEST(ShapeSetGeometryTest, AverageRefusesShapesOfDifferentTypes)
{
    using T = TypeParam;
    const Vertices<T> points = makeVertices<T>({{0, 0}, {1, 1}});
    // The two curves share their points and differ only in the constructor flag, and that is
    // enough to count as different types.
    Curve<T> closed(points, false);
    Curve<T> open(points, true);
    ShapeSet<T> set;
    set.add(&closed, true);
    set.add(&open, true);
    // The result is deleted in case average returns instead of throwing.
    expectError<UsageError>([&] { delete set.average(); }, "Shape<T>& ShapeSet<T>::average() const",
                            "Shapes in this set are not of the same type");
    EXPECT_EQ(coordinates(closed), coordinates(points));
}

TYPED_TEST(ShapeSetGeometryTest, MeanOfQuadMeshesIndexByIndex)
{
    using T = TypeParam;
    QuadMesh<T> a = meshOf<T>({{{0, 0, 0}, {2, 0, 0}}, {{0, 2, 1}, {2, 2, 1}}}, false);
    QuadMesh<T> b = meshOf<T>({{{2, 2, 0}, {4, 0, 0}}, {{0, 4, 3}, {3, 2, 1}}}, false);
    QuadMesh<T> lone = meshOf<T>({{{1, 1, 1}, {2, 2, 2}}}, true);
    a.setName("a");
    lone.setName("lone");
    Vertices<T> list = makeVertices<T>({{1, 1, 1}});
    ShapeSet<T> first;
    first.add(&a, true);
    first.add(nullptr, true);
    first.add(&list, true);
    ShapeSet<T> second;
    second.add(&b, false);
    second.add(&lone, false);
    second.add(nullptr, true);
    // Entry 0 averages a and b vertex by vertex. For example, (2, 2, 1) and (3, 2, 1) give 2.5,
    // which is 2 for int. The result is a new mesh with a's name and the first set's flag.
    ShapeSet<T> mean = ShapeSet<T>::mean({&first, &second});
    EXPECT_EQ(mean.name(), "mean");
    ASSERT_EQ(mean.size(), 3);
    auto* m0 = dynamic_cast<QuadMesh<T>*>(mean.at(0));
    ASSERT_NE(m0, nullptr);
    EXPECT_NE(m0, &a);
    EXPECT_EQ(m0->name(), "a");
    EXPECT_TRUE(mean.isReference(0));
    if constexpr (std::is_same_v<T, int>)
        EXPECT_EQ(coordinates(*m0), (Points{{1, 1, 0}, {3, 0, 0}, {0, 3, 2}, {2, 2, 1}}));
    else
        EXPECT_EQ(coordinates(*m0), (Points{{1, 1, 0}, {3, 0, 0}, {0, 3, 2}, {2.5, 2, 1}}));
    // Where the first set is null and the second holds lone, the mean entry has lone's coordinates
    // and name, with flag false.
    auto* m1 = dynamic_cast<QuadMesh<T>*>(mean.at(1));
    ASSERT_NE(m1, nullptr);
    EXPECT_EQ(m1->name(), "lone");
    EXPECT_FALSE(mean.isReference(1));
    EXPECT_EQ(coordinates(*m1), coordinates(lone));
    // Where the first set holds the list and the second is null, the mean entry is null with flag
    // false.
    EXPECT_EQ(mean.at(2), nullptr);
    EXPECT_FALSE(mean.isReference(2));
    mean.clear();
    // The mean of no sets is an empty set.
    EXPECT_EQ(ShapeSet<T>::mean({}).size(), 0);
}

TYPED_TEST(ShapeSetGeometryTest, FindMatchShiftsClosedMeshesOnly)
{
    using T = TypeParam;
    const Points low = squareAt(0, 0, 2, 0), high = squareAt(0, 0, 2, 4);
    QuadMesh<T> target = meshOf<T>({low, high}, false);
    QuadMesh<T> shifted = meshOf<T>({rotated(low, 1), rotated(high, 1)}, false);
    QuadMesh<T> open = meshOf<T>({rotated(low, 1), rotated(high, 1)}, true);
    QuadMesh<T> alone = meshOf<T>({rotated(low, 2), rotated(high, 2)}, false);
    Vertices<T> list = makeVertices<T>({{1, 1, 1}});
    ShapeSet<T> set = setOf<T>({&shifted, &open, &alone, &list, nullptr});
    ShapeSet<T> other = setOf<T>({&target, &target, nullptr, &list, &list});
    const auto openBefore = coordinates(open), aloneBefore = coordinates(alone);
    // The set must report this same shift for entry 0. It is checked to be nonzero so that it
    // cannot be mistaken for the 0 of an unmatched entry.
    const unsigned int expected = shifted.findMatch(target);
    ASSERT_NE(expected, 0u);
    const Vector<int> shifts = set.findMatch(other);
    ASSERT_EQ(shifts.getSize(), 5);
    EXPECT_EQ(shifts[0], static_cast<int>(expected));
    EXPECT_EQ(coordinates(shifted), coordinates(target));
    // The open mesh, the mesh paired with null, the list and the null entry each report 0 and keep
    // their coordinates.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(shifts[i], 0) << i;
    EXPECT_EQ(coordinates(open), openBefore);
    EXPECT_EQ(coordinates(alone), aloneBefore);
}

TYPED_TEST(ShapeSetGeometryTest, ToVertexStackGathersLayersAndChildren)
{
    using T = TypeParam;
    Vertices<T> list = makeVertices<T>({{1, 1}, {2, 2}});
    CurveStack<T> curves = curvesOf<T>({{{0, 0}}, {{1, 0}, {2, 0}}, {{3, 0}}}, false);
    Vertices<T> child = makeVertices<T>({{9, 9}});
    // child is declared after curves and so is destroyed first; it is removed again before the
    // test ends.
    curves.children().add(&child, false);
    ShapeSet<T> set = setOf<T>({&list, nullptr, &curves});
    const VertexStack<T> stack = set.toVertexStack();
    // The list gives one layer of 2, the null entry gives none, the curves give layers of 1, 2 and
    // 1, and the child adds 1.
    EXPECT_EQ(layerSizes(stack), (std::vector<int>{2, 1, 2, 1, 1}));
    EXPECT_EQ(coordinates(stack), (Points{{1, 1}, {2, 2}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {9, 9}}));
    curves.children().remove(&child);
    EXPECT_EQ(ShapeSet<T>().toVertexStack().height(), 0);
}

TYPED_TEST(ShapeSetGeometryTest, IndexByIndexDistances)
{
    using T = TypeParam;
    Vertices<T> a = makeVertices<T>({{0, 0}, {1, 1}});
    Vertices<T> b = makeVertices<T>({{3, 4}, {1, 2}});
    ShapeSet<T> set = setOf<T>({&a, &b});
    ShapeSet<T> other = setOf<T>({&b, &a});
    const auto squares = set.squareDistances(other);
    ASSERT_EQ(squares.size(), 2u);
    // Entries pair by index, so each row compares a with b: (0, 0)-(3, 4) gives 25 and (1, 1)-(1,
    // 2) gives 1.
    EXPECT_EQ(valuesOf(squares[0]), (std::vector<double>{25, 1}));
    EXPECT_EQ(valuesOf(squares[1]), (std::vector<double>{25, 1}));
    if constexpr (!std::is_same_v<T, int>) {
        const Vector<T> rms = set.rmsDistances(other);
        ASSERT_EQ(rms.getSize(), 2);
        // sqrt((25 + 1)/2) = sqrt(13).
        EXPECT_NEAR(static_cast<double>(rms[0]), std::sqrt(13.0), 1e-5);
    }
    ShapeSet<T> withEmpty = setOf<T>({&a, nullptr});
    const auto neighbours = withEmpty.nearestNeighbors(other);
    ASSERT_EQ(neighbours.size(), 2u);
    ASSERT_EQ(neighbours[0].size(), 2u);
    // From (0, 0), (3, 4) lies at 25 and (1, 2) at 5, so position 1 is chosen.
    EXPECT_EQ(neighbours[0][0][0], 1u); // (0, 0) is nearest to (1, 2)
    // A null entry yields an empty list of positions instead of an error.
    EXPECT_TRUE(neighbours[1].empty());
}

// Shorter sets and empty entries are refused with the set and the index, never read.
TYPED_TEST(ShapeSetGeometryTest, ShortSetsAndEmptyEntriesAreRefusedNotRead)
{
    using T = TypeParam;
    Vertices<T> a = makeVertices<T>({{0, 0}, {1, 1}});
    Vertices<T> b = makeVertices<T>({{3, 4}, {1, 2}});
    ShapeSet<T> set = setOf<T>({&a, &b});
    set.setName("s");
    ShapeSet<T> shorter = setOf<T>({&b});
    shorter.setName("o");
    ShapeSet<T> withEmpty = setOf<T>({&a, nullptr});
    withEmpty.setName("e");
    const std::string rms = "Vector<T> ShapeSet<T>::rmsDistances(const ShapeSet&) const";
    const std::string squares =
        "std::vector<Vector<T>> ShapeSet<T>::squareDistances(const ShapeSet&) const";
    // The message names the longer set first with its count, then the shorter one.
    const std::string shortText = "Set \"s\" has 2 entries, set \"o\" only 1";
    expectError<SizeError>([&] { set.rmsDistances(shorter); }, rms, shortText);
    expectError<SizeError>([&] { set.squareDistances(shorter); }, squares, shortText);
    expectError<SizeError>([&] { set.findMatch(shorter); },
                           "Vector<int> ShapeSet<T>::findMatch(const ShapeSet&)", shortText);
    ShapeSet<T> swapped = setOf<T>({&b, &a});
    if constexpr (!std::is_same_v<T, int>) // no root mean square of int
        expectError<UsageError>([&] { withEmpty.rmsDistances(swapped); }, rms,
                                "Entry 1 of set \"e\" is empty");
    expectError<UsageError>([&] { swapped.squareDistances(withEmpty); }, squares,
                            "Entry 1 of set \"e\" is empty");
    // at checks both ends of the range and reports the index, the set's name and its size.
    expectError<UsageError>([&] { set.at(2); }, "Shape<T>* ShapeSet<T>::at(int) const",
                            "Index 2 out of range for set \"s\" of 2 entries");
    expectError<UsageError>([&] { set.at(-1); }, "Shape<T>* ShapeSet<T>::at(int) const",
                            "Index -1 out of range for set \"s\" of 2 entries");
    // Unlike the distance methods above, these two accept a shorter set and give empty results for
    // the entries that have no partner.
    EXPECT_EQ(set.nearestNeighbors(shorter)[1].size(), 0u);
    EXPECT_TRUE(set.squareDistanceMatrices(shorter)[1].getRows() == 0);
}

// A failure at a later index frees the means already made (the leak checker sees it).
TYPED_TEST(ShapeSetGeometryTest, MeanOfMismatchedSetsFailsWithoutLeaking)
{
    using T = TypeParam;
    QuadMesh<T> a = meshOf<T>({{{0, 0, 0}, {2, 0, 0}}, {{0, 2, 1}, {2, 2, 1}}}, false);
    QuadMesh<T> tall =
        meshOf<T>({{{0, 0, 0}, {2, 0, 0}}, {{0, 2, 1}, {2, 2, 1}}, {{0, 2, 2}, {2, 2, 2}}}, false);
    ShapeSet<T> first = setOf<T>({&a, &a});
    first.setName("first");
    ShapeSet<T> second = setOf<T>({&a, &tall});
    // Pairing a with a three-row mesh fails; the test only requires some Exception.
    EXPECT_THROW(ShapeSet<T>::mean({&first, &second}), Exception);
    ShapeSet<T> shorter = setOf<T>({&a});
    shorter.setName("short");
    expectError<SizeError>(
        [&] {
            ShapeSet<T>::mean({&first, &shorter});
        },
        "ShapeSet<T> ShapeSet<T>::mean(const std::vector<ShapeSet*>&)",
        "Set \"short\" has 1 entries, set \"first\" 2");
}

TYPED_TEST(ShapeSetGeometryTest, SquareDistanceMatricesOfQuadMeshes)
{
    using T = TypeParam;
    QuadMesh<T> a = meshOf<T>({{{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 1}, {2, 1}}}, false);
    QuadMesh<T> b = meshOf<T>({{{0, 1}, {1, 0}, {2, 2}}, {{0, 1}, {4, 5}, {2, 1}}}, false);
    Vertices<T> list = makeVertices<T>({{0, 0}});
    ShapeSet<T> set = setOf<T>({&a, &list});
    ShapeSet<T> other = setOf<T>({&b, &list});
    const auto matrices = set.squareDistanceMatrices(other);
    ASSERT_EQ(matrices.size(), 2u);
    ASSERT_EQ(matrices[0].getRows(), 2);
    ASSERT_EQ(matrices[0].getCols(), 3);
    // The matrix follows the mesh grid, 2 rows by 3. For example, (1, 1)-(4, 5) gives 9 + 16 = 25
    // and (2, 0)-(2, 2) gives 4.
    const double expected[2][3] = {{1, 0, 4}, {0, 25, 0}};
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(static_cast<double>(matrices[0](j, k)), expected[j][k]) << j << k;
    // A plain vertex list gets an empty matrix rather than a 1-by-1 one.
    EXPECT_EQ(matrices[1].getRows(), 0);
}

TYPED_TEST(FloatShapeSetGeometryTest, PrincipalAxesOfTheWholeSet)
{
    using T = TypeParam;
    // Two layers along x, one stretched body: the long axis becomes the first axis.
    VertexStack<T> left = stackOf<T>({{{-10, 1, 0}, {-10, -1, 0}}});
    VertexStack<T> right = stackOf<T>({{{10, 1, 0}, {10, -1, 0}}, {{0, 0, 1}, {0, 0, -1}}});
    ShapeSet<T> set = setOf<T>({&left, nullptr, &right});
    Vector<T> translation;
    SquareMatrix<T> rotation;
    set.principalAxesTransform(translation, rotation);
    // The points are symmetric about the origin, so the translation has no x part and the long
    // axis is ±x.
    EXPECT_NEAR(static_cast<double>(translation[0]), 0, 1e-5);
    EXPECT_NEAR(std::abs(static_cast<double>(rotation(0, 0))), 1, 1e-5);
    set.alignPrincipalAxes();
    const Points moved = coordinates(left);
    EXPECT_NEAR(std::abs(moved[0][0]), 10, 1e-4);
    // After alignment, left's first x and right's second x still cancel, so every entry was moved
    // by the same transform.
    EXPECT_NEAR(moved[0][0] + coordinates(right)[1][0], 0, 1e-4); // placement kept
    Vertices<T> list = makeVertices<T>({{1, 1, 1}});
    ShapeSet<T> flat = setOf<T>({&list});
    // A set whose entries are plain Vertices rather than vertex stacks fails with std::bad_cast.
    EXPECT_THROW(flat.principalAxesTransform(translation, rotation), std::bad_cast);
}

TYPED_TEST(FloatShapeSetGeometryTest, LeastSquaresRigidTransformRecoversARotation)
{
    using T = TypeParam;
    const auto layers = bodyLayers();
    VertexStack<T> a = stackOf<T>({layers[0], layers[1]});
    VertexStack<T> b = stackOf<T>({layers[2]});
    VertexStack<T> ta =
        stackOf<T>({turned(layers[0], 0.3, 1, 2, 3), turned(layers[1], 0.3, 1, 2, 3)});
    VertexStack<T> tb = stackOf<T>({turned(layers[2], 0.3, 1, 2, 3)});
    ShapeSet<T> set = setOf<T>({&a, nullptr, &b});
    ShapeSet<T> target = setOf<T>({&ta, &tb});
    Vector<T> translation;
    SquareMatrix<T> rotation;
    // The set has three entries, one of them null, while the target has two. The expected turn is
    // still recovered, with the layers taken in order.
    set.leastSquaresRigidTransform(target, translation, rotation);
    expectTurn(translation, rotation, 0.3, 1, 2, 3);
}

TYPED_TEST(FloatShapeSetGeometryTest, NearestNeighborRigidTransformOffsetsLaterEntries)
{
    using T = TypeParam;
    const auto layers = bodyLayers();
    // The small angle and shift keep each vertex's nearest target vertex its own image, so the
    // nearest-neighbour pairing is exact.
    const double angle = 0.02;
    VertexStack<T> a = stackOf<T>({layers[0]});
    VertexStack<T> unpaired = stackOf<T>({{{100, 100, 100}}});
    VertexStack<T> c = stackOf<T>({layers[1], layers[2]});
    VertexStack<T> ta = stackOf<T>({turned(layers[0], angle, 0.1, 0.2, 0.3)});
    VertexStack<T> tc = stackOf<T>(
        {turned(layers[1], angle, 0.1, 0.2, 0.3), turned(layers[2], angle, 0.1, 0.2, 0.3)});
    ShapeSet<T> set = setOf<T>({&a, &unpaired, &c});
    // The unpaired stack faces a null target entry and is left out; c is matched with tc even
    // though entries before it are skipped.
    ShapeSet<T> target = setOf<T>({&ta, nullptr, &tc});
    Vector<T> translation;
    SquareMatrix<T> rotation;
    set.nearestNeighborRigidTransform(target, translation, rotation);
    expectTurn(translation, rotation, angle, 0.1, 0.2, 0.3);
}

TYPED_TEST(ShapeSetGeometryTest, SetTransformsOfNoVertexFail)
{
    using T = TypeParam;
    ShapeSet<T> set;
    Vector<T> translation;
    SquareMatrix<T> rotation;
    // An empty set has no vertices to measure, so both transforms throw SizeError.
    EXPECT_THROW(set.principalAxesTransform(translation, rotation), SizeError);
    EXPECT_THROW(set.leastSquaresRigidTransform(set, translation, rotation), SizeError);
}

} // namespace
