/*
 * Checks the fusion strategy panel: its three checkable steps with their texts and tooltips, how
 * getStrategy reads the controls, how setStrategy restores them, how setStacks refills the
 * template list, and which controls enable each other. Stacks come from a small local owner that
 * names plain VxStack objects. Each strategy is compared as one line of text from
 * fusionStrategyText. Each case builds its own panel and calls setStacks before touching the
 * template combo, then acts on the widgets and reads the result back. Only the toggling test shows
 * the panel, because it clicks with the mouse.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <vector>

#include "gui/shell/VxStack.h"
#include "gui/windows/fusion/VxFusionStrategyPanel.h"
#include "tests/gui/windows/FusionConfigTestSupport.h"

using namespace voxira;
using voxira::testing::fusionStrategyText;

namespace {

// Named stacks that no server lists.
struct StrategyPanelStacks {
    // Each name gets its own heap-held stack, so the pointers handed out by list stay valid while
    // this object lives, and two stacks may share a name.
    explicit StrategyPanelStacks(std::vector<const char*> names)
    {
        for (const char* name : names) {
            stacks.push_back(std::make_unique<VxStack>());
            stacks.back()->setName(name);
        }
    }
    // Returns the stacks at the given indices in that order; indices may repeat but must lie
    // within the names given to the constructor.
    std::vector<VxStack*> list(std::vector<int> indices) const
    {
        std::vector<VxStack*> result;
        for (int i : indices)
            result.push_back(stacks[static_cast<std::size_t>(i)].get());
        return result;
    }
    // Owns the stacks; the panel only receives raw pointers to them through setStacks.
    std::vector<std::unique_ptr<VxStack>> stacks;
};

// Clicks a radio button on its indicator, where it takes clicks.
void clickStrategyRadio(QRadioButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// Collects the combo's texts in row order, so a whole list can be compared at once.
QStringList strategyComboItems(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

TEST(VxFusionStrategyPanel, ShowsTheThreeStepsWithTheirTextsAndHelp)
{
    const VxFusionStrategyPanel panel;
    EXPECT_EQ(panel.title(), "Algorithm");
    EXPECT_EQ(panel.initializationBox()->title(), "Step 1. Initialization");
    EXPECT_EQ(panel.registrationBox()->title(), "Step 2. Registration");
    EXPECT_EQ(panel.warpingBox()->title(), "Step 3. Warping");
    // Every step starts unchecked, which is why a fresh panel reports no step at all.
    for (const QGroupBox* box :
         {panel.initializationBox(), panel.registrationBox(), panel.warpingBox()}) {
        EXPECT_TRUE(box->isCheckable());
        EXPECT_FALSE(box->isChecked());
    }
    EXPECT_EQ(panel.alignmentCheckBox()->text(), "Align shape centers and axes");
    EXPECT_EQ(panel.globalButton()->text(), "Global");
    EXPECT_EQ(panel.pairwiseButton()->text(), "Pairwise");
    EXPECT_EQ(panel.templateLabel()->text(), "Template stack");
    EXPECT_FALSE(panel.templateCombo()->isEditable());
    EXPECT_EQ(panel.polynomialsButton()->text(), "Polynomials");
    EXPECT_EQ(panel.degreeLabel()->text(), "Degree");
    EXPECT_EQ(panel.thinPlateSplinesButton()->text(), "Thin-plate splines");
    EXPECT_EQ(panel.degreeSpinBox()->minimum(), 1);
    EXPECT_EQ(panel.degreeSpinBox()->maximum(), 99);

    EXPECT_EQ(panel.alignmentCheckBox()->toolTip(),
              "Performs a rough spatial normalization by superposing\n"
              "the centers and principal axes of all reference shapes.\n"
              "Generally used for initialization before registration (Step 2)");
    EXPECT_EQ(panel.globalButton()->toolTip(),
              "Performs a global registration using an iterative\n"
              "registration/averaging algorithm.\n"
              "This algorithm generally provides better registration results\n"
              "than the pairwise approach but is computationnally more expensive.");
    EXPECT_EQ(panel.pairwiseButton()->toolTip(),
              "Registers all stacks on an arbitrarily selected one\n"
              "(select the template stack in the list below).\n"
              "This algorithm is faster than the global approach but\n"
              "generally yields poorer registration results.\n");
}

TEST(VxFusionStrategyPanel, AFreshPanelGivesDegreeOneAndNoStep)
{
    const VxFusionStrategyPanel panel;
    // No stacks were given, so the template name is empty. The text lists alignment, registration,
    // mode, template, warping, method and degree, the order in which the restore cases set them.
    EXPECT_EQ(fusionStrategyText(panel.getStrategy()), "0 0 0 '' 0 0 1");
}

TEST(VxFusionStrategyPanel, ReadsEveryControlIntoItsField)
{
    struct Case {
        const char* name;
        std::function<void(VxFusionStrategyPanel&)> act;
        const char* expected;
    };
    // The alignment field is 1 only when both the step box and the check box are checked. With
    // stacks a and b, the template reads 'a' unless index 1 is chosen. Pairwise reads as mode 2
    // and thin-plate splines as method 1.
    const Case cases[] = {
        {"alignment needs its step", [](auto& p) { p.alignmentCheckBox()->setChecked(true); },
         "0 0 0 'a' 0 0 1"},
        {"alignment with its step",
         [](auto& p) {
             p.initializationBox()->setChecked(true);
             p.alignmentCheckBox()->setChecked(true);
         },
         "1 0 0 'a' 0 0 1"},
        {"step 1 without the check box", [](auto& p) { p.initializationBox()->setChecked(true); },
         "0 0 0 'a' 0 0 1"},
        {"pairwise registration",
         [](auto& p) {
             p.registrationBox()->setChecked(true);
             p.pairwiseButton()->setChecked(true);
             p.templateCombo()->setCurrentIndex(1);
         },
         "0 1 2 'b' 0 0 1"},
        {"thin-plate warping",
         [](auto& p) {
             p.warpingBox()->setChecked(true);
             p.thinPlateSplinesButton()->setChecked(true);
             p.degreeSpinBox()->setValue(4);
         },
         "0 0 0 'a' 1 1 4"},
    };
    const StrategyPanelStacks stacks({"a", "b"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh panel per case keeps one case's checks from leaking into the next.
        VxFusionStrategyPanel panel;
        panel.setStacks(stacks.list({0, 1}));
        c.act(panel);
        EXPECT_EQ(fusionStrategyText(panel.getStrategy()), c.expected);
    }
}

TEST(VxFusionStrategyPanel, RestoresEveryFieldButTheTemplateAndAlwaysChecksAlignment)
{
    struct Case {
        bool alignment, registration;
        int mode;
        bool warping;
        int method, degree;
        const char* expected; // read back, from a panel preset to the opposite choices
    };
    // Third row traced: mode 1 and method 5 match no button, so the preset pairwise and thin-plate
    // stay and read as 2 and 1, and degree 0 is raised to the spin box minimum of 1. The last
    // row's 150 drops to 99. The template stays 'a' although 'b' is given.
    const Case cases[] = {
        {false, false, 0, false, 0, 2, "0 0 0 'a' 0 0 2"},
        {true, true, 2, true, 1, 7, "1 1 2 'a' 1 1 7"},
        // Unknown modes and methods change nothing; the spin box clamps the degree.
        {false, true, 1, true, 5, 0, "0 1 2 'a' 1 1 1"},
        {true, false, 0, false, 0, 150, "1 0 0 'a' 0 0 99"},
    };
    const StrategyPanelStacks stacks({"a", "b"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        VxFusionStrategyPanel panel;
        panel.setStacks(stacks.list({0, 1}));
        // Opposite choices are set first, so a restored global or polynomial setting shows up as a
        // change.
        panel.pairwiseButton()->setChecked(true);
        panel.thinPlateSplinesButton()->setChecked(true);
        VxFusionStrategy s;
        s.setAlignment(c.alignment);
        s.setRegistration(c.registration);
        s.setRegistrationMode(c.mode);
        s.setTemplateStack("b");
        s.setWarping(c.warping);
        s.setWarpingMethod(c.method);
        s.setDegree(c.degree);
        panel.setStrategy(s);
        EXPECT_TRUE(panel.alignmentCheckBox()->isChecked());
        EXPECT_EQ(fusionStrategyText(panel.getStrategy()), c.expected);
    }
}

TEST(VxFusionStrategyPanel, RefillingTheTemplateListKeepsAListedChoice)
{
    // Index 3 is a second stack named b, used to tell apart two items with the same name.
    const StrategyPanelStacks stacks({"a", "b", "c", "b"});
    struct Case {
        const char* name;
        std::vector<int> before; // empty: a fresh combo
        int chosen;
        std::vector<int> after;
        QStringList items;
        int current;
    };
    // In the fourth row b was chosen at index 1. After refilling with b, a, b, the current index
    // is 2, the later b item, not the first match at 0. With nothing left the index is -1.
    const Case cases[] = {
        {"fresh combo", {}, -1, {0, 1}, {"a", "b"}, 0},
        {"choice still listed", {0, 1, 2}, 2, {1, 2}, {"b", "c"}, 1},
        {"choice gone", {0, 1, 2}, 2, {0, 1}, {"a", "b"}, 0},
        {"the last stack of the name", {0, 1}, 1, {3, 0, 1}, {"b", "a", "b"}, 2},
        {"no stacks left", {0, 1}, 1, {}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VxFusionStrategyPanel panel;
        if (!c.before.empty()) {
            panel.setStacks(stacks.list(c.before));
            panel.templateCombo()->setCurrentIndex(c.chosen);
        }
        // The spy starts after the first fill, so it counts only the signals of the refill.
        QSignalSpy changed(&panel, &VxFusionStrategyPanel::referenceStackChanged);
        panel.setStacks(stacks.list(c.after));
        EXPECT_EQ(strategyComboItems(panel.templateCombo()), c.items);
        EXPECT_EQ(panel.templateCombo()->currentIndex(), c.current);
        // Every row lists stacks before or after the refill, so each refill must announce the
        // reference stack at least once.
        if (!c.before.empty() || !c.after.empty()) {
            EXPECT_GT(changed.count(), 0);
        }
    }
}

TEST(VxFusionStrategyPanel, TheTemplateFollowsPairwiseAndTheDegreeFollowsPolynomials)
{
    VxFusionStrategyPanel panel;
    panel.registrationBox()->setChecked(true);
    panel.warpingBox()->setChecked(true);
    // The panel must be exposed before mouse clicks can reach its buttons.
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    // Defaults: global registration leaves the template disabled, and polynomials leave the degree
    // enabled.
    EXPECT_FALSE(panel.templateLabel()->isEnabled());
    EXPECT_FALSE(panel.templateCombo()->isEnabled());
    EXPECT_TRUE(panel.degreeLabel()->isEnabled());
    EXPECT_TRUE(panel.degreeSpinBox()->isEnabled());

    QSignalSpy pairwise(&panel, &VxFusionStrategyPanel::pairwiseRegistrationToggled);
    clickStrategyRadio(panel.pairwiseButton());
    EXPECT_TRUE(panel.templateLabel()->isEnabled());
    EXPECT_TRUE(panel.templateCombo()->isEnabled());
    ASSERT_EQ(pairwise.count(), 1);
    // The signal carries true when pairwise becomes checked and false when global takes over.
    EXPECT_TRUE(pairwise.at(0).at(0).toBool());
    clickStrategyRadio(panel.globalButton());
    EXPECT_FALSE(panel.templateCombo()->isEnabled());
    ASSERT_EQ(pairwise.count(), 2);
    EXPECT_FALSE(pairwise.at(1).at(0).toBool());

    clickStrategyRadio(panel.thinPlateSplinesButton());
    EXPECT_FALSE(panel.degreeLabel()->isEnabled());
    EXPECT_FALSE(panel.degreeSpinBox()->isEnabled());
    clickStrategyRadio(panel.polynomialsButton());
    EXPECT_TRUE(panel.degreeSpinBox()->isEnabled());

    // An unchecked step disables its controls; checked again, they keep their own state.
    panel.registrationBox()->setChecked(false);
    EXPECT_FALSE(panel.globalButton()->isEnabled());
    panel.registrationBox()->setChecked(true);
    EXPECT_TRUE(panel.globalButton()->isEnabled());
    // Global is still selected, so the template stays disabled after the step is checked again.
    EXPECT_FALSE(panel.templateCombo()->isEnabled());
}

} // namespace
