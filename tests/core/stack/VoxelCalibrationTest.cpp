/*
 * Checks VoxelCalibration, which holds a length unit and a three-element voxel size ordered rows,
 * columns, planes. The tests cover the defaults, a deep copy of the size vector (also from a
 * shallow view), passing back the object's own vector, refusal of any vector that doesn't have
 * three elements while keeping the old value, the per-axis accessors, and deep copy, assignment
 * and self-assignment. expectSize is the one check every test shares.
 */
#include "core/stack/VoxelCalibration.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using voxira::testing::make;

namespace {

// ASSERT_EQ stops the helper before indexing when the size is not three. It returns only from the
// helper, so the calling test goes on and reports its own checks.
void expectSize(const VoxelCalibration& c, float rows, float cols, float planes)
{
    const Vector<float>& s = c.getVoxelSize();
    ASSERT_EQ(s.getSize(), 3);
    EXPECT_EQ(s[0], rows);
    EXPECT_EQ(s[1], cols);
    EXPECT_EQ(s[2], planes);
}

} // namespace

TEST(VoxelCalibration, DefaultIsMetreAndUnitVoxels)
{
    const VoxelCalibration c;
    // The default unit has scale 0, which the test name calls metre, and each voxel axis defaults
    // to 1.
    EXPECT_EQ(c.getLengthUnit().getScale(), 0);
    expectSize(c, 1.0f, 1.0f, 1.0f);
}

TEST(VoxelCalibration, SetVoxelSizeCopiesThreeValues)
{
    VoxelCalibration c;
    Vector<float> size = make<float>({0.5f, 2.0f, 3.0f});
    c.setVoxelSize(size);
    // The source is changed after the call, so the expected values and the different data pointer
    // show that the calibration keeps its own copy.
    size[0] = 9.0f;
    expectSize(c, 0.5f, 2.0f, 3.0f);
    EXPECT_NE(c.getVoxelSize().getData(), size.getData());
}

TEST(VoxelCalibration, SetVoxelSizeAcceptsAShallowVector)
{
    float storage[3] = {4.0f, 5.0f, 6.0f};
    // The vector wraps the stack array without owning it, so a later write to storage would show
    // through if the calibration kept the view.
    const Vector<float> view(ShallowView{}, storage, 3);
    VoxelCalibration c;
    c.setVoxelSize(view);
    storage[1] = 0.0f;
    expectSize(c, 4.0f, 5.0f, 6.0f);
    EXPECT_FALSE(c.getVoxelSize().isShallow());
}

TEST(VoxelCalibration, SetVoxelSizeWithOwnVectorChangesNothing)
{
    VoxelCalibration c;
    c.setVoxelSize(make<float>({0.5f, 2.0f, 3.0f}));
    const float* data = c.getVoxelSize().getData();
    // Passing the calibration its own vector must neither change the values nor reallocate, as the
    // unchanged data pointer checks.
    c.setVoxelSize(c.getVoxelSize());
    expectSize(c, 0.5f, 2.0f, 3.0f);
    EXPECT_EQ(c.getVoxelSize().getData(), data);
}

TEST(VoxelCalibration, SetVoxelSizeRefusesOtherSizes)
{
    // The sizes 0, 1, 2 and 4 surround the required 3, and SCOPED_TRACE tags each failure with the
    // size that caused it.
    for (int n : {0, 1, 2, 4}) {
        SCOPED_TRACE(n);
        VoxelCalibration c;
        c.setVoxelSize(make<float>({0.5f, 2.0f, 3.0f}));
        Vector<float> wrong(n);
        for (int i = 0; i < n; ++i)
            wrong[i] = 7.0f;
        // try/catch is used instead of EXPECT_THROW so the where and what texts can be compared.
        // ADD_FAILURE records a failure if no SizeError is thrown.
        try {
            c.setVoxelSize(wrong);
            ADD_FAILURE() << "no SizeError";
        } catch (const SizeError& e) {
            EXPECT_EQ(e.getWhere(), "void VoxelCalibration::setVoxelSize(const Vector<float>&)");
            EXPECT_EQ(e.getWhat(), "Size vector does not contain three values as expected");
        }
        // A refused call must leave the earlier size of 0.5, 2, 3 in place.
        expectSize(c, 0.5f, 2.0f, 3.0f);
    }
}

TEST(VoxelCalibration, ElementAccessorsFollowTheMatrixOrder)
{
    // Each case pairs a setter and getter, as member-function pointers, with the size element they
    // are expected to use.
    struct Case {
        const char* name;
        void (VoxelCalibration::*set)(float);
        float (VoxelCalibration::*get)() const;
        int element;
    };
    const Case cases[] = {
        {"height: between rows", &VoxelCalibration::setVoxelHeight,
         &VoxelCalibration::getVoxelHeight, 0},
        {"width: between columns", &VoxelCalibration::setVoxelWidth,
         &VoxelCalibration::getVoxelWidth, 1},
        {"depth: between planes", &VoxelCalibration::setVoxelDepth,
         &VoxelCalibration::getVoxelDepth, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VoxelCalibration v;
        v.setVoxelSize(make<float>({10.0f, 20.0f, 30.0f}));
        // The start values 10, 20, 30 make element k read 10*(k+1); for example, depth (element 2)
        // reads 30.
        EXPECT_EQ((v.*c.get)(), 10.0f * static_cast<float>(c.element + 1));
        (v.*c.set)(0.125f);
        EXPECT_EQ((v.*c.get)(), 0.125f);
        // Only the element that was set may change, and the other two keep their 10*(i+1) values.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(v.getVoxelSize()[i],
                      i == c.element ? 0.125f : 10.0f * static_cast<float>(i + 1));
    }
}

TEST(VoxelCalibration, LengthUnitIsHeldByValue)
{
    LengthUnit u;
    u.setScale(-6);
    VoxelCalibration c;
    c.setLengthUnit(u);
    // Resetting the local unit after setLengthUnit must not reach the calibration, which still
    // reads -6.
    u.setScale(0);
    EXPECT_EQ(c.getLengthUnit().getScale(), -6);

    c.getLengthUnit().setScale(-3); // the getter gives the member itself
    EXPECT_EQ(c.getLengthUnit().getScale(), -3);
}

TEST(VoxelCalibration, CopyAndAssignmentAreDeep)
{
    VoxelCalibration original;
    original.getLengthUnit().setScale(-6);
    original.setVoxelSize(make<float>({0.5f, 0.25f, 2.0f}));

    VoxelCalibration copy(original);
    VoxelCalibration assigned;
    assigned = original;
    // The copy and the assigned object are checked the same way. The depth is then changed on each
    // so that the check on the original afterwards shows they share no storage.
    for (VoxelCalibration* c : {&copy, &assigned}) {
        EXPECT_EQ(c->getLengthUnit().getScale(), -6);
        expectSize(*c, 0.5f, 0.25f, 2.0f);
        EXPECT_NE(c->getVoxelSize().getData(), original.getVoxelSize().getData());
        c->setVoxelDepth(9.0f);
    }
    expectSize(original, 0.5f, 0.25f, 2.0f);
}

TEST(VoxelCalibration, SelfAssignmentLeavesItUnchanged)
{
    VoxelCalibration c;
    c.getLengthUnit().setScale(3);
    c.setVoxelSize(make<float>({1.5f, 2.5f, 3.5f}));
    VoxelCalibration& same = c;
    // The object is assigned from an alias of itself, and all values must come through unchanged.
    c = same;
    EXPECT_EQ(c.getLengthUnit().getScale(), 3);
    expectSize(c, 1.5f, 2.5f, 3.5f);
}
