#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/fusion/Fusion.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/Vertices.h"
#include "core/imaging/Colormap.h"
#include "core/linalg/Matrix.h"
#include "tests/core/fusion/FusionTestSupport.h"
#include "tests/support/ExpectError.h"

namespace voxira {
namespace {

using fusiontest::OwnedSet;
using fusiontest::tubeMesh;

const char* const variabilityWhere =
    "std::vector<Matrix<T> > Fusion<T>::variabilityMatrices() const";

// What a position of a test set holds: a tube mesh of `curves` rings of `size` points moved
// by `offset`, a point set, or nothing.
struct VariabilityEntry {
    enum Kind { mesh, points, none } kind;
    int curves = 0, size = 0;
    std::vector<double> offset = {0, 0, 0};
};

template <class T>
void variabilitySet(OwnedSet<T>& owned, const std::vector<VariabilityEntry>& entries)
{
    for (const VariabilityEntry& e : entries) {
        if (e.kind == VariabilityEntry::mesh)
            owned.set.add(tubeMesh<T>(e.curves, e.size, e.offset), true);
        else if (e.kind == VariabilityEntry::points)
            owned.set.add(new Vertices<T>(test::makeVertices<T>({{0, 0, 0}, {1, 1, 1}})), false);
        else
            owned.set.add(nullptr, false);
    }
}

VariabilityEntry variabilityMesh(int curves, int size, std::vector<double> offset)
{
    return {VariabilityEntry::mesh, curves, size, offset};
}
const VariabilityEntry variabilityPoints{VariabilityEntry::points};
const VariabilityEntry variabilityNone{VariabilityEntry::none};

// Whether vertex l of curve k carries colour entry `index` of the cold-to-hot table.
bool hasColor(const QuadMesh<int>& mesh, int k, int l, const Colormap& map, int index)
{
    const Vector<int>& c = mesh.getCurve(k).vertex(l);
    return c[0] == map.getRed()[index] && c[1] == map.getGreen()[index] &&
           c[2] == map.getBlue()[index];
}

template <class T> class FusionVariabilityTest : public ::testing::Test {
protected:
    OwnedSet<T> owned[4];
    Fusion<T> fusion;
    const Colormap colormap = Colormap::cold2Hot(256);

    void addSets(const std::vector<std::vector<VariabilityEntry>>& sets)
    {
        for (std::size_t s = 0; s < sets.size(); ++s) {
            variabilitySet(owned[s], sets[s]);
            fusion.addShapeSet(&owned[s].set);
        }
    }
    // Every entry of the matrix equals value (within float rounding).
    void expectAll(const Matrix<T>& m, int rows, int cols, double value)
    {
        ASSERT_EQ(m.getRows(), rows);
        ASSERT_EQ(m.getCols(), cols);
        for (int k = 0; k < rows; ++k)
            for (int l = 0; l < cols; ++l)
                EXPECT_NEAR(static_cast<double>(m(k, l)), value, 1e-5 * (1 + value))
                    << k << ", " << l;
    }
};
TYPED_TEST_SUITE(FusionVariabilityTest, test::FloatGeometryTypes);

TYPED_TEST(FusionVariabilityTest, ConstantDisplacementGivesHalfOfIt)
{
    this->addSets({{variabilityMesh(3, 8, {0, 0, 0})}, {variabilityMesh(3, 8, {3, 4, 0})}});
    const auto matrices = this->fusion.variabilityMatrices();
    ASSERT_EQ(matrices.size(), 1u);
    this->expectAll(matrices[0], 3, 8, 2.5);
}

// m counts only the sets with a quadrangular mesh at the position; a null set and a set
// shorter than the first have none at the positions they lack.
TYPED_TEST(FusionVariabilityTest, PartialAndAbsentPositions)
{
    this->addSets({
        {variabilityMesh(3, 8, {0, 0, 0}), variabilityMesh(4, 6, {0, 0, 0}), variabilityPoints,
         variabilityMesh(2, 5, {0, 0, 0})},
        {variabilityMesh(3, 8, {2, 0, 0}), variabilityPoints, variabilityNone,
         variabilityMesh(2, 5, {0, 6, 0})},
        {variabilityMesh(3, 8, {4, 0, 0}), variabilityMesh(4, 6, {0, 0, 4}), variabilityPoints},
    });
    this->fusion.addShapeSet(nullptr);
    const auto matrices = this->fusion.variabilityMatrices();
    ASSERT_EQ(matrices.size(), 4u);
    this->expectAll(matrices[0], 3, 8, std::sqrt(8.0 / 3)); // distances 2, 0, 2 from the mean
    this->expectAll(matrices[1], 4, 6, 2);                  // sets 0 and 2
    this->expectAll(matrices[2], 0, 0, 0);                  // no mesh anywhere
    this->expectAll(matrices[3], 2, 5, 3);                  // sets 0 and 1

    // An empty matrix gives an empty mesh, the others a mesh of their layout.
    const std::vector<QuadMesh<int>> meshes = this->fusion.colorMeshes(matrices);
    ASSERT_EQ(meshes.size(), 4u);
    EXPECT_EQ(meshes[2].height(), 0);
    EXPECT_EQ(meshes[2].dimension(), 0);
    for (int m : {0, 1, 3}) {
        ASSERT_EQ(meshes[m].height(), matrices[m].getRows());
        EXPECT_EQ(meshes[m].getCurveSize(), matrices[m].getCols());
        EXPECT_EQ(meshes[m].dimension(), 3);
        EXPECT_FALSE(meshes[m].isOpen());
    }
    EXPECT_EQ(this->owned[0].set.size(), 4); // the sets are as they were
    EXPECT_TRUE(this->fusion.getHistory().empty());
}

TYPED_TEST(FusionVariabilityTest, NoSetsGiveNoMatrices)
{
    EXPECT_TRUE(this->fusion.variabilityMatrices().empty());
    EXPECT_TRUE(this->fusion.colorMeshes({}).empty());
}

TYPED_TEST(FusionVariabilityTest, MeshesOfDifferentLayoutsAreRefused)
{
    using T = TypeParam;
    const struct {
        const char* name;
        VariabilityEntry second;
    } cases[] = {
        {"more curves", variabilityMesh(4, 8, {1, 0, 0})},
        {"longer curves", variabilityMesh(3, 9, {1, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedSet<T> a, b;
        variabilitySet(a, {variabilityMesh(2, 4, {0, 0, 0}), variabilityMesh(3, 8, {0, 0, 0})});
        variabilitySet(b, {variabilityMesh(2, 4, {0, 0, 0}), c.second});
        Fusion<T> fusion;
        fusion.addShapeSet(&a.set);
        fusion.addShapeSet(&b.set);
        EXPECT_TRUE(testing::throwsWith<SizeError>([&] { fusion.variabilityMatrices(); },
                                                   variabilityWhere,
                                                   "The meshes at shape position 1 differ in their "
                                                   "curves"));
    }
}

// Entries above the clip share the hottest colour: at most 5 % of them, however the entries
// spread. The smallest entry always takes colour 0, and so do entries that are all equal.
TYPED_TEST(FusionVariabilityTest, ClipLeavesAtMostFivePercentHottest)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        int rows, cols;
        std::vector<double> values; // row by row
        int hottest;                // entries expected at colour 255
    };
    std::vector<double> binZero(100, 0.0), even, tail;
    for (int i = 96; i < 100; ++i)
        binZero[i] = 1; // 96 % in bin 0: the literal clip would paint everything hottest
    for (int i = 0; i < 100; ++i)
        even.push_back(i / 99.0);
    for (int i = 0; i < 97; ++i)
        tail.push_back(i / 96.0);
    tail.insert(tail.end(), {100, 100, 100});
    const Case cases[] = {
        {"96 % in bin 0", 4, 25, binZero, 4},
        {"an even spread", 10, 10, even, 4},
        {"a 3 % tail", 1, 100, tail, 3},
        {"equal entries, as for a single set", 2, 3, std::vector<double>(6, 0.0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix<T> m(c.rows, c.cols);
        for (int k = 0; k < c.rows; ++k)
            for (int l = 0; l < c.cols; ++l)
                m(k, l) = static_cast<T>(c.values[k * c.cols + l]);
        const QuadMesh<int> mesh = this->fusion.colorMeshes({m})[0];
        int hottest = 0;
        for (int k = 0; k < c.rows; ++k)
            for (int l = 0; l < c.cols; ++l) {
                hottest += hasColor(mesh, k, l, this->colormap, 255);
                if (c.values[k * c.cols + l] == 0) {
                    EXPECT_TRUE(hasColor(mesh, k, l, this->colormap, 0));
                }
            }
        EXPECT_EQ(hottest, c.hottest);
        EXPECT_LE(hottest, 0.05 * c.rows * c.cols);
    }
}

} // namespace
} // namespace voxira
