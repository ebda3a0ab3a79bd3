/*
 * Tests how Fusion keeps track of its shape sets: the pair table, removal with renumbering, the
 * reference snapshot and integer shifts taken at addShapeSet, and the 4 x 4 poses changed by
 * composeRigid and transformPose. In the fixture, set m holds m reference point sets plus one
 * unflagged point set, each point having 10 m as its first coordinate. The tests index
 * getShapeSets, getPoses, getSetVectors and getReferenceSets by the same position, so they check
 * that these stay in step through each change.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/fusion/Fusion.h"
#include "core/geometry/Vertices.h"
#include "core/linalg/Matrix.h"
#include "tests/core/fusion/FusionTestSupport.h"
#include "tests/support/ExpectError.h"

namespace voxira {
namespace {

using fusiontest::OwnedSet;
using fusiontest::pairIndices;
using Pairs = std::vector<std::pair<int, int>>;

// A set of `flagged` reference point sets and one unflagged point set, each point set holding
// `marker` as its first coordinate so that the sets can be told apart.
template <class T> void fusionSetsMember(OwnedSet<T>& owned, int flagged, double marker)
{
    // k runs up to flagged inclusive, so set 3 holds four point sets, the first three of them
    // references.
    for (int k = 0; k <= flagged; ++k)
        owned.set.add(new Vertices<T>(test::makeVertices<T>({{marker, 0, 0}})), k < flagged);
}

template <class T> class FusionSetsTest : public ::testing::Test {
protected:
    OwnedSet<T> members[4];
    Fusion<T> fusion;

    void SetUp() override
    {
        for (int m = 0; m < 4; ++m)
            fusionSetsMember(members[m], m, 10.0 * m);
    }
    void addAll()
    {
        for (OwnedSet<T>& m : members)
            fusion.addShapeSet(&m.set);
    }
};

TYPED_TEST_SUITE(FusionSetsTest, test::FloatGeometryTypes);

TYPED_TEST(FusionSetsTest, PairTableFollowsTheSets)
{
    Fusion<TypeParam>& f = this->fusion;
    // Pairs (i, j) with i < j in row order: none for one set, n(n-1)/2 in all, so six for four
    // sets.
    EXPECT_TRUE(pairIndices(f).empty());
    f.addShapeSet(&this->members[0].set);
    EXPECT_TRUE(pairIndices(f).empty());
    f.addShapeSet(&this->members[1].set);
    f.addShapeSet(&this->members[2].set);
    EXPECT_EQ(pairIndices(f), (Pairs{{0, 1}, {0, 2}, {1, 2}}));
    f.addShapeSet(&this->members[3].set);
    EXPECT_EQ(pairIndices(f), (Pairs{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}));
    EXPECT_EQ(f.getShapeSetCount(), 4);
}

// The 3 x 3 identity.
template <class T> SquareMatrix<T> fusionSetsIdentity()
{
    SquareMatrix<T> m(3);
    m.setIdentity();
    return m;
}

// The translation column of a pose.
template <class T> std::vector<double> fusionSetsColumn3(const SquareMatrix<T>& pose)
{
    std::vector<double> c;
    for (int r = 0; r < 4; ++r)
        c.push_back(static_cast<double>(pose(r, 3)));
    return c;
}

TYPED_TEST(FusionSetsTest, RemovingIndexOneRenumbersAndKeepsTheOthers)
{
    using T = TypeParam;
    Fusion<T>& f = this->fusion;
    this->addAll();
    // Set i gets translation (i, 0, 0), so after renumbering each pose's last column still tells
    // which set it came from.
    for (int i = 0; i < 4; ++i)
        f.composeRigid(i, test::vectorOf<T>({1.0 * i, 0, 0}), fusionSetsIdentity<T>());

    // Removing set 1 leaves sets 0, 2 and 3 at indices 0, 1 and 2; the pairs are rebuilt for three
    // sets, and each pose, shift vector and reference snapshot moves with its set.
    f.removeShapeSet(&this->members[1].set);
    ASSERT_EQ(f.getShapeSetCount(), 3);
    EXPECT_EQ(pairIndices(f), (Pairs{{0, 1}, {0, 2}, {1, 2}}));
    const int former[3] = {0, 2, 3};
    for (int i = 0; i < 3; ++i) {
        const int m = former[i];
        SCOPED_TRACE(m);
        EXPECT_EQ(f.getShapeSets()[i], &this->members[m].set);
        EXPECT_EQ(fusionSetsColumn3(f.getPoses()[i]), (std::vector<double>{1.0 * m, 0, 0, 1}));
        // Set m has m references, so its shift vector has size m.
        EXPECT_EQ(f.getSetVectors()[i].getSize(), m);
        const ShapeSet<T>& references = f.getReferenceSets()[i];
        ASSERT_EQ(references.size(), m);
        for (int k = 0; k < m; ++k)
            EXPECT_EQ(references.at(k), this->members[m].set.at(k));
    }
}

TYPED_TEST(FusionSetsTest, RemovingAnUnknownSetChangesNothing)
{
    using T = TypeParam;
    Fusion<T>& f = this->fusion;
    f.addShapeSet(&this->members[2].set);
    f.addShapeSet(&this->members[3].set);
    f.composeRigid(1, test::vectorOf<T>({4, 5, 6}), fusionSetsIdentity<T>());
    ShapeSet<T> stranger;
    // A set that was never registered is ignored: no throw and no change.
    f.removeShapeSet(&stranger);
    EXPECT_EQ(f.getShapeSetCount(), 2);
    EXPECT_EQ(pairIndices(f), (Pairs{{0, 1}}));
    EXPECT_EQ(fusionSetsColumn3(f.getPoses()[1]), (std::vector<double>{4, 5, 6, 1}));
    EXPECT_EQ(f.getReferenceSets()[1].size(), 3);
}

TYPED_TEST(FusionSetsTest, TheSameSetTwiceGivesTwoEntriesAndOneRemovalTakesTheFirst)
{
    using T = TypeParam;
    Fusion<T>& f = this->fusion;
    f.addShapeSet(&this->members[1].set);
    f.addShapeSet(&this->members[2].set);
    // The same pointer may be registered twice, and removal takes the first entry, so the pose
    // composed at index 2 ends up at index 1.
    f.addShapeSet(&this->members[1].set);
    f.composeRigid(2, test::vectorOf<T>({7, 0, 0}), fusionSetsIdentity<T>());
    f.removeShapeSet(&this->members[1].set);
    ASSERT_EQ(f.getShapeSetCount(), 2);
    EXPECT_EQ(f.getShapeSets()[0], &this->members[2].set);
    EXPECT_EQ(f.getShapeSets()[1], &this->members[1].set);
    EXPECT_EQ(fusionSetsColumn3(f.getPoses()[1]), (std::vector<double>{7, 0, 0, 1}));
}

TYPED_TEST(FusionSetsTest, ShiftsHaveOneZeroPerReferenceTakenWhenAdded)
{
    using T = TypeParam;
    Fusion<T>& f = this->fusion;
    f.addShapeSet(&this->members[0].set);
    f.addShapeSet(&this->members[3].set);
    EXPECT_EQ(f.getReferenceSets()[0].size(), 0);
    EXPECT_EQ(f.getSetVectors()[0].getSize(), 0);
    const Vector<int>& shifts = f.getSetVectors()[1];
    ASSERT_EQ(shifts.getSize(), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(shifts[k], 0);

    // A shape flagged later does not reach the snapshot.
    this->members[3].set.add(new Vertices<T>(test::makeVertices<T>({{1, 1, 1}})), true);
    EXPECT_EQ(f.getReferenceSets()[1].size(), 3);
    EXPECT_EQ(f.getSetVectors()[1].getSize(), 3);

    // Shifts add element by element: (1, -2, 3) + (1, 1, 1) = (2, -1, 4).
    f.addShifts(1, test::vectorOf<int>({1, -2, 3}));
    f.addShifts(1, test::vectorOf<int>({1, 1, 1}));
    EXPECT_EQ(test::valuesOf(f.getSetVectors()[1]), (std::vector<double>{2, -1, 4}));
    // A one-element shift fails Vector's += and leaves the stored shifts as they were.
    EXPECT_TRUE(testing::throwsWith<SizeError>([&] { f.addShifts(1, test::vectorOf<int>({1})); },
                                               "void Vector<T>::operator+=(const Vector&)",
                                               "Incompatible vector dimensions"));
    EXPECT_EQ(test::valuesOf(f.getSetVectors()[1]), (std::vector<double>{2, -1, 4}));
}

TYPED_TEST(FusionSetsTest, NullSetGetsAnEmptySubset)
{
    Fusion<TypeParam>& f = this->fusion;
    // A null set still takes a slot, with an empty snapshot and empty shifts.
    f.addShapeSet(nullptr);
    ASSERT_EQ(f.getShapeSetCount(), 1);
    EXPECT_EQ(f.getReferenceSets()[0].size(), 0);
    EXPECT_EQ(f.getSetVectors()[0].getSize(), 0);
}

TYPED_TEST(FusionSetsTest, ComposeRigidActsAfterTheEarlierPose)
{
    using T = TypeParam;
    Fusion<T>& f = this->fusion;
    this->addAll();
    f.composeRigid(0, test::vectorOf<T>({1, 2, 3}), fusionSetsIdentity<T>());
    EXPECT_EQ(fusionSetsColumn3(f.getPoses()[0]), (std::vector<double>{1, 2, 3, 1}));

    // A quarter turn about z: (1, 2, 3) goes to (-2, 1, 3).
    const SquareMatrix<T> R = test::matrixOf<T>({{0, -1, 0}, {1, 0, 0}, {0, 0, 1}});
    // The new rotation acts after the earlier pose, so the stored translation turns with it; if it
    // acted first, the column would stay (1, 2, 3).
    f.composeRigid(0, test::vectorOf<T>({0, 0, 0}), R);
    const SquareMatrix<T>& pose = f.getPoses()[0];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(pose(r, c), R(r, c));
    EXPECT_EQ(fusionSetsColumn3(pose), (std::vector<double>{-2, 1, 3, 1}));
    // The bottom row keeps zeros, and the corner stays 1 as the column check shows.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(pose(3, c), 0);
    // The other poses stay the identity.
    EXPECT_EQ(fusionSetsColumn3(f.getPoses()[1]), (std::vector<double>{0, 0, 0, 1}));
}

TYPED_TEST(FusionSetsTest, PoseCompositionRefusesWrongSizesAndKeepsThePose)
{
    using T = TypeParam;
    Fusion<T>& f = this->fusion;
    this->addAll();
    f.composeRigid(2, test::vectorOf<T>({1, 2, 3}), fusionSetsIdentity<T>());
    const SquareMatrix<T> before = f.getPoses()[2];
    const auto unchanged = [&] {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(f.getPoses()[2](r, c), before(r, c));
    };
    // transformPose multiplies the pose by the matrix, so a 3 x 3 fails the product's size check;
    // each refusal leaves pose 2 unchanged.
    EXPECT_TRUE(
        testing::throwsWith<SizeError>([&] { f.transformPose(2, fusionSetsIdentity<T>()); },
                                       "Matrix<T> Matrix<T>::operator*(const Matrix&) const",
                                       "The dimensions of the two matrices are not compatible"));
    unchanged();
    Matrix<T> tall(5, 4);
    tall.setZeros();
    EXPECT_THROW(f.transformPose(2, tall), SizeError);
    unchanged();
    EXPECT_TRUE(testing::throwsWith<SizeError>(
        [&] {
            // A 5 x 5 rotation cannot be pasted into the 4 x 4 pose.
            f.composeRigid(2, test::vectorOf<T>({0, 0, 0}), SquareMatrix<T>(5));
        },
        "void Matrix<T>::paste(...)", "Cannot paste block at specified position"));
    unchanged();
    EXPECT_TRUE(testing::throwsWith<SizeError>(
        [&] {
            // A two-element translation is refused by composeRigid's own check.
            f.composeRigid(2, test::vectorOf<T>({1, 2}), fusionSetsIdentity<T>());
        },
        "void Fusion<T>::composeRigid(int,const Vector<T>&,const Matrix<T>&)",
        "The translation has fewer than three elements"));
    unchanged();
}

} // namespace
} // namespace voxira
