/*
 * Checks the fusion configuration records for each float type: the defaults of a config and of a
 * surface structure, what copies of a config share with their original, that a strategy passes
 * through setStrategy and copying unchanged, and that a structure pointer registered with Qt's
 * meta-type system round-trips through a QVariant. Records are compared as text built by
 * fusionStructureText and fusionStrategyText, so a failing check prints every field at once.
 */
#include <gtest/gtest.h>

#include <QMetaType>
#include <QVariant>

#include "gui/shell/VxStack.h"
#include "gui/windows/fusion/VxFusionConfig.h"
#include "tests/gui/windows/FusionConfigTestSupport.h"
#include "tests/support/ElementTypes.h"

using namespace voxira;
using voxira::testing::fusionStrategyText;

namespace {

// Name, reference flag as 0 or 1, width x height and the error with six decimals, e.g. "cell 1
// 5x24 0.500000".
template <class T> std::string fusionStructureText(const VxFusionSurfaceStructure<T>& s)
{
    return s.getName() + " " + std::to_string(s.getReferenceFlag()) + " " +
           std::to_string(s.getWidth()) + "x" + std::to_string(s.getHeight()) + " " +
           std::to_string(static_cast<double>(s.getError()));
}

// A reference structure with error 0.5, so it differs from a default-built one in every field the
// text compares.
template <class T> VxFusionSurfaceStructure<T> fusionStructure(const char* name, int w, int h)
{
    VxFusionSurfaceStructure<T> s;
    s.setName(name);
    s.setWidth(w);
    s.setHeight(h);
    s.setError(static_cast<T>(0.5));
    s.setReferenceFlag(true);
    return s;
}

template <class T> class FusionConfigRecordsTest : public ::testing::Test {
};
TYPED_TEST_SUITE(FusionConfigRecordsTest, voxira::testing::FloatTypes);

TYPED_TEST(FusionConfigRecordsTest, DefaultsAreEmptyWithAllStepsOffAndDegreeTwo)
{
    using T = TypeParam;
    const VxFusionConfig<T> config;
    EXPECT_TRUE(config.getName().isEmpty());
    EXPECT_TRUE(config.getStacks().empty());
    EXPECT_TRUE(config.getStructures().empty());
    // Alignment, registration and warping off, mode and method 0, an empty template stack and
    // degree 2.
    EXPECT_EQ(fusionStrategyText(config.getStrategy()), "0 0 0 '' 0 0 2");

    const VxFusionSurfaceStructure<T> structure;
    // A default structure has an empty name, the flag off, and width, height and error all -1.
    EXPECT_EQ(fusionStructureText(structure), " 0 -1x-1 -1.000000");
}

TYPED_TEST(FusionConfigRecordsTest, CopiesShareTheStacksAndOwnTheirStructures)
{
    using T = TypeParam;
    VxStack stack;
    stack.setName("before");
    VxFusionConfig<T> config;
    config.setName("run");
    config.setStacks({&stack});
    config.setStructures({fusionStructure<T>("cell", 5, 24), fusionStructure<T>("cell", 6, 30)});

    VxFusionConfig<T> copy(config);
    VxFusionConfig<T> assigned;
    assigned = config;
    // Every change is made through both the copy-constructed and the assigned config; the checks
    // after the loop show that the original keeps its own name and structures, while the stack
    // pointer is shared, so renaming through a copy renames the original's stack too.
    for (VxFusionConfig<T>* other : {&copy, &assigned}) {
        other->getStructures()[0].setName("changed");
        other->getStructures()[0].setWidth(99);
        other->getName() = "other";
        other->getStacks()[0]->setName("after");
    }
    EXPECT_EQ(config.getName(), "run");
    EXPECT_EQ(fusionStructureText(config.getStructures()[0]), "cell 1 5x24 0.500000");
    // Two records of one name stay two independent records.
    EXPECT_EQ(fusionStructureText(config.getStructures()[1]), "cell 1 6x30 0.500000");
    EXPECT_EQ(config.getStacks()[0], &stack);
    EXPECT_EQ(stack.getName(), "after");
}

TYPED_TEST(FusionConfigRecordsTest, SetStrategyCopiesEveryField)
{
    using T = TypeParam;
    struct Case {
        bool alignment, registration;
        int mode;
        const char* templateStack;
        bool warping;
        int method, degree;
    };
    // Each case sets a different mix of fields, including a degree of 99, so any field that
    // setStrategy or the copy drops shows as a differing text.
    const Case cases[] = {
        {true, false, 0, "", false, 0, 2},
        {false, true, 2, "second", false, 0, 2},
        {false, false, 0, "", true, 1, 5},
        {true, true, 2, "t", true, 0, 99},
    };
    for (const Case& c : cases) {
        VxFusionStrategy strategy;
        strategy.setAlignment(c.alignment);
        strategy.setRegistration(c.registration);
        strategy.setRegistrationMode(c.mode);
        strategy.setTemplateStack(c.templateStack);
        strategy.setWarping(c.warping);
        strategy.setWarpingMethod(c.method);
        strategy.setDegree(c.degree);
        VxFusionConfig<T> config;
        config.setStrategy(strategy);
        EXPECT_EQ(fusionStrategyText(config.getStrategy()), fusionStrategyText(strategy));
        const VxFusionStrategy copied = strategy;
        EXPECT_EQ(fusionStrategyText(copied), fusionStrategyText(strategy));
    }
}

TEST(FusionSurfaceStructureRecord, TableItemsCarryItByItsRegisteredName)
{
    // The registration returns the meta-type id, which must be the one found under the name
    // "VxFusionSurfaceStructure<REAL>*".
    const int id = registerFusionSurfaceStructurePointer();
    EXPECT_EQ(QMetaType::fromName("VxFusionSurfaceStructure<REAL>*").id(), id);
    VxFusionSurfaceStructure<float> structure;
    const QVariant v = QVariant::fromValue(&structure);
    EXPECT_EQ(v.value<VxFusionSurfaceStructure<float>*>(), &structure);
}

} // namespace
