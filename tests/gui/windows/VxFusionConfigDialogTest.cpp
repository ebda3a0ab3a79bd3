/*
 * Tests for the fusion configuration dialog drive it through its real widgets. Each test opens
 * named stacks built from model specs, creates a dialog over them and selects rows in its stack
 * list. It then reads back the structure table, the enabled state of the panels and OK, and the
 * configuration held by the mediator and the dialog. Table-driven tests build a fresh fixture per
 * case, so no selection, flag or typed value carries over between cases. The settings tests check
 * that geometry and splitter sizes written by one dialog are read by the next.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSplitterHandle>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "gui/shell/VxSplitter.h"
#include "gui/windows/fusion/VxFusionConfigDialog.h"
#include "gui/windows/fusion/VxFusionConfigDialogMediator.h"
#include "gui/windows/fusion/VxFusionConfigDialogStructurePanel.h"
#include "gui/windows/fusion/VxFusionStrategyPanel.h"
#include "tests/gui/windows/FusionConfigTestSupport.h"
#include "tests/support/ModalDialogDriver.h"

using namespace voxira;
using voxira::testing::FusionConfigSettingsTest;
using voxira::testing::FusionModelSpec;
using voxira::testing::ModalDialogDriver;
using voxira::testing::openFusionStack;
using voxira::testing::OpenStacks;
using voxira::testing::selectFusionStacks;
using voxira::testing::typeIntoFusionCell;

namespace {

// A stack name with the models opened in it; the OK-rule test uses an empty name on purpose.
struct DialogStackSpec {
    const char* name;
    std::vector<FusionModelSpec> models;
};

// Open stacks, then a dialog over them (it lists the stacks open when it is made).
struct ConfigDialogFixture {
    explicit ConfigDialogFixture(const std::vector<DialogStackSpec>& specs)
    {
        // Stacks are opened in spec order, and the tests rely on list row i being stacks[i], for
        // example select({1}) yielding stacks[1].
        for (const DialogStackSpec& s : specs)
            stacks.push_back(openFusionStack(open, s.name, s.models));
        // Built only after every stack is open; a dialog made earlier would list none of them.
        dialog = std::make_unique<VxFusionConfigDialog>();
    }
    // Replaces the whole selection with the given list rows; an empty vector clears it.
    void select(const std::vector<int>& rows) { selectFusionStacks(*dialog->stackList(), rows); }
    VxFusionStructureTable* table() const { return dialog->structurePanel()->table(); }
    // "name WxH error flag" per row of the structure table.
    std::vector<std::string> rows() const
    {
        // For example, a cell row with width 5, height 24, a blank error cell and an unchecked
        // flag reads "cell 5x24 ''".
        std::vector<std::string> result;
        const VxFusionStructureTable* t = table();
        for (int r = 0; r < t->rowCount(); ++r)
            result.push_back(t->item(r, 0)->text().toStdString() + " " +
                             t->item(r, 1)->text().toStdString() + "x" +
                             t->item(r, 2)->text().toStdString() + " '" +
                             t->item(r, 3)->text().toStdString() + "'" +
                             (t->item(r, 0)->checkState() == Qt::Checked ? " ref" : ""));
        return result;
    }
    // "structures strategy OK" as three flags, e.g. "1 0 1".
    std::string enabled() const
    {
        // Right after construction, with nothing selected, this reads "0 0 0".
        return std::string(dialog->structurePanel()->isEnabled() ? "1" : "0") + " " +
               (dialog->strategyPanel()->isEnabled() ? "1" : "0") + " " +
               (dialog->okButton()->isEnabled() ? "1" : "0");
    }
    void flag(int row, bool on = true)
    {
        // Column 0's check box is the reference flag; in the tests, checking it turns the strategy
        // panel on ("1 1 1").
        table()->item(row, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }

    // Declared before dialog, so members are destroyed in reverse order and the dialog goes before
    // the stacks it lists.
    OpenStacks open;
    std::vector<VxStack*> stacks;
    std::unique_ptr<VxFusionConfigDialog> dialog;
};

const FusionModelSpec dialogCell{"cell"};
// A polygon model with three items and 12, which the table shows as "nucleus 3x12".
const FusionModelSpec dialogNucleus{"nucleus", Primitive::Polygon, {1, 2, 3}, 12};

class VxFusionConfigDialogTest : public FusionConfigSettingsTest {};

TEST_F(VxFusionConfigDialogTest, StartsWithTheOpenStacksAndNothingSelected)
{
    // Two stacks, so the list should hold two rows, none of them selected.
    ConfigDialogFixture f({{"a", {dialogCell}}, {"b", {dialogCell}}});
    VxFusionConfigDialog& d = *f.dialog;
    EXPECT_EQ(d.windowTitle(), "Spatial normalization configuration");
    EXPECT_EQ(d.nameEdit()->text(), "normalization");
    EXPECT_EQ(d.nameEdit()->selectedText(), "normalization");
    EXPECT_EQ(d.stackList()->getListWidget()->count(), 2);
    EXPECT_EQ(d.stackList()->getListWidget()->selectionMode(),
              QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(d.stackList()->getSelectedStacks().empty());
    EXPECT_FALSE(d.splitter()->childrenCollapsible());
    EXPECT_EQ(d.okButton()->text(), "OK");
    EXPECT_EQ(d.cancelButton()->text(), "Cancel");
    EXPECT_EQ(f.enabled(), "0 0 0");
    EXPECT_TRUE(f.rows().empty());
}

TEST_F(VxFusionConfigDialogTest, DiscoversTheClosedContourModelsEverySelectedStackHas)
{
    using P = FusionModelSpec;
    struct Case {
        const char* name;
        std::vector<DialogStackSpec> stacks;
        std::vector<int> selected;
        std::vector<std::string> rows;
        const char* enabled;
    };
    // Rows appear only for polygon models that every selected stack has, in the first stack's
    // order. A single stack, or a shared model with no items, gives no rows, yet OK stays on. In
    // "the largest counts", item counts 2, 3 and 1 give width 3, and heights 10, 8 and 16 give 16,
    // so the row is "cell 3x16". In "within the limits", both stacks have one item with heights 2
    // and 1, yet the row shows 2x3, the lowest values the table allows.
    const Case cases[] = {
        {"one stack", {{"a", {dialogCell}}, {"b", {dialogCell}}}, {0}, {}, "0 0 1"},
        {"only points and lines in common",
         {{"a", {P{"cell"}, P{"dots", Primitive::Polypoint}}},
          {"b", {P{"cell", Primitive::Polyline}, P{"dots", Primitive::Polypoint}}}},
         {0, 1},
         {},
         "0 0 1"},
        {"a name missing in a later stack",
         {{"a", {dialogCell, dialogNucleus}}, {"b", {dialogCell}}, {"c", {dialogNucleus}}},
         {0, 1, 2},
         {},
         "0 0 1"},
        {"a name the second stack lacks",
         {{"a", {dialogCell, dialogNucleus}}, {"b", {dialogCell}}},
         {0, 1},
         {"cell 5x24 ''"},
         "1 0 1"},
        {"names only in later stacks",
         {{"a", {dialogCell}},
          {"b", {dialogNucleus, dialogCell}},
          {"c", {dialogNucleus, dialogCell}}},
         {0, 1, 2},
         {"cell 5x24 ''"},
         "1 0 1"},
        {"the first stack's model order",
         {{"a", {dialogNucleus, dialogCell}}, {"b", {dialogCell, dialogNucleus}}},
         {0, 1},
         {"nucleus 3x12 ''", "cell 5x24 ''"},
         "1 0 1"},
        {"the largest counts of all stacks",
         {{"a", {P{"cell", Primitive::Polygon, {0, 1}, 10}}},
          {"b", {P{"cell", Primitive::Polygon, {0, 1, 2}, 8}}},
          {"c", {P{"cell", Primitive::Polygon, {4}, 16}}}},
         {0, 1, 2},
         {"cell 3x16 ''"},
         "1 0 1"},
        {"within the limits of typed values",
         {{"a", {P{"dot", Primitive::Polygon, {2}, 2}}},
          {"b", {P{"dot", Primitive::Polygon, {3}, 1}}}},
         {0, 1},
         {"dot 2x3 ''"},
         "1 0 1"},
        {"a model without items",
         {{"a", {dialogCell}}, {"b", {P{"cell", Primitive::Polygon, {}}}}},
         {0, 1},
         {},
         "0 0 1"},
    };
    // A new fixture for each case, so earlier selections and flags cannot leak in.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigDialogFixture f(c.stacks);
        f.select(c.selected);
        EXPECT_EQ(f.rows(), c.rows);
        EXPECT_EQ(f.enabled(), c.enabled);
        // The mediator's structure list must stay the same length as the table.
        EXPECT_EQ(f.dialog->mediator()->getStructures().size(), c.rows.size());
    }
}

TEST_F(VxFusionConfigDialogTest, ANewSelectionResetsFlagsAndValues)
{
    ConfigDialogFixture f({{"a", {dialogNucleus, dialogCell}}, {"b", {dialogNucleus, dialogCell}}});
    // The dialog is shown and exposed before the typing helper edits a cell.
    f.dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.dialog.get()));
    f.select({0, 1});
    f.flag(0);
    typeIntoFusionCell(*f.table(), 1, 1, "7");
    EXPECT_EQ(f.rows(), (std::vector<std::string>{"nucleus 3x12 '' ref", "cell 7x24 ''"}));
    EXPECT_EQ(f.enabled(), "1 1 1");

    // The same two stacks in a different order still count as a new selection, and it drops both
    // the flag and the typed 7.
    f.select({1, 0});
    EXPECT_EQ(f.rows(), (std::vector<std::string>{"nucleus 3x12 ''", "cell 5x24 ''"}));
    EXPECT_EQ(f.enabled(), "1 0 1");
    const auto structures = f.dialog->mediator()->getStructures();
    ASSERT_EQ(structures.size(), 2u);
    EXPECT_FALSE(structures[0].getReferenceFlag());
    EXPECT_EQ(structures[1].getWidth(), 5);
    // A blank error cell is held as -1.
    EXPECT_EQ(structures[1].getError(), -1.0f);
}

TEST_F(VxFusionConfigDialogTest, TheOkRuleTakesItsStepsInOrder)
{
    using Fixture = ConfigDialogFixture;
    struct Case {
        const char* name;
        std::function<void(Fixture&)> act;
        bool ok;
    };
    // Selects two stacks and flags the first structure, which turns the strategy panel on.
    auto referenced = [](Fixture& f) {
        f.select({0, 1});
        f.flag(0);
    };
    // Adds registration in pairwise mode on top of the reference; the template combo stays at
    // index 0, the unnamed stack.
    auto pairwise = [referenced](Fixture& f) {
        referenced(f);
        f.dialog->strategyPanel()->registrationBox()->setChecked(true);
        f.dialog->strategyPanel()->pairwiseButton()->setChecked(true);
    };
    // The cases cover each OK condition in turn. A name of only whitespace blocks OK. Clearing the
    // selection blocks it. A strategy panel forced on with only one stack blocks it, even with a
    // valid name. Pairwise registration needs a template stack with a name.
    const Case cases[] = {
        {"a blank name",
         [](Fixture& f) {
             f.select({0});
             f.dialog->nameEdit()->setText("  \t ");
         },
         false},
        {"no stack",
         [](Fixture& f) {
             f.select({0});
             f.select({});
         },
         false},
        {"no reference, one stack", [](Fixture& f) { f.select({0}); }, true},
        {"a reference, then the flag taken back",
         [referenced](Fixture& f) {
             referenced(f);
             f.flag(0, false);
         },
         true},
        {"the strategy enabled with one stack",
         [](Fixture& f) {
             f.select({0});
             f.dialog->strategyPanel()->setEnabled(true);
             f.dialog->nameEdit()->setText("run");
         },
         false},
        {"a reference without registration", referenced, true},
        {"global registration",
         [referenced](Fixture& f) {
             referenced(f);
             f.dialog->strategyPanel()->registrationBox()->setChecked(true);
             f.dialog->nameEdit()->setText("run");
         },
         true},
        {"pairwise onto the unnamed stack", pairwise, false},
        {"pairwise onto a named stack",
         [pairwise](Fixture& f) {
             pairwise(f);
             // Index 1 is stack "b", so the template name is no longer empty.
             f.dialog->strategyPanel()->templateCombo()->setCurrentIndex(1);
         },
         true},
        {"back to global",
         [pairwise](Fixture& f) {
             pairwise(f);
             f.dialog->strategyPanel()->globalButton()->setChecked(true);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first stack has no name: as a template it leaves the template name empty.
        ConfigDialogFixture f({{"", {dialogCell}}, {"b", {dialogCell}}});
        c.act(f);
        EXPECT_EQ(f.dialog->okButton()->isEnabled(), c.ok);
    }
}

TEST_F(VxFusionConfigDialogTest, GivesTheConfigurationOfItsControls)
{
    ConfigDialogFixture f({{"a", {dialogCell, dialogNucleus}}, {"b", {dialogNucleus, dialogCell}}});
    VxFusionConfig<float> preset;
    preset.setName("preset");
    VxFusionStrategy all;
    all.setAlignment(true);
    all.setRegistration(true);
    all.setRegistrationMode(2);
    all.setWarping(true);
    all.setWarpingMethod(1);
    all.setDegree(4);
    preset.setStrategy(all);
    preset.setStacks({f.stacks[1]});
    // Applying a preset sets the name and strategy choices but selects no stacks.
    f.dialog->setConfiguration(preset);
    EXPECT_EQ(f.dialog->nameEdit()->text(), "preset");
    EXPECT_TRUE(f.dialog->stackList()->getSelectedStacks().empty());

    f.dialog->nameEdit()->setText(" run 1 ");
    // The name is kept untrimmed, as the next check shows.
    f.select({0, 1});
    // Without a reference structure no step runs; the other choices stay.
    VxFusionConfig<float> c = f.dialog->getConfiguration();
    EXPECT_EQ(c.getName(), " run 1 ");
    // Stacks come back in list order, not in preset order.
    EXPECT_EQ(c.getStacks(), f.stacks);
    ASSERT_EQ(c.getStructures().size(), 2u);
    // Structures follow stack a's model order, cell then nucleus, even though b lists nucleus
    // first.
    EXPECT_EQ(c.getStructures()[0].getName(), "cell");
    EXPECT_EQ(c.getStructures()[1].getName(), "nucleus");
    const VxFusionStrategy& off = c.getStrategy();
    EXPECT_FALSE(off.getAlignment());
    EXPECT_FALSE(off.getRegistration());
    EXPECT_FALSE(off.getWarping());
    EXPECT_EQ(off.getRegistrationMode(), 2);
    // The template is read from the combo, which shows the first selected stack, because the
    // preset names none.
    EXPECT_EQ(off.getTemplateStack(), "a");
    EXPECT_EQ(off.getWarpingMethod(), 1);
    EXPECT_EQ(off.getDegree(), 4);

    // Flagging nucleus as the reference turns on the alignment, registration and warping chosen in
    // the preset.
    f.flag(1);
    c = f.dialog->getConfiguration();
    EXPECT_TRUE(c.getStructures()[1].getReferenceFlag());
    EXPECT_FALSE(c.getStructures()[0].getReferenceFlag());
    EXPECT_TRUE(c.getStrategy().getAlignment());
    EXPECT_TRUE(c.getStrategy().getRegistration());
    EXPECT_TRUE(c.getStrategy().getWarping());
    // The copies are the dialog's no more.
    c.getStructures()[1].setWidth(99);
    // 3 is nucleus's item count, so the dialog's own structure was not changed.
    EXPECT_EQ(f.dialog->mediator()->getStructures()[1].getWidth(), 3);
}

TEST_F(VxFusionConfigDialogTest, RunsModallyAndIsReadAfterOk)
{
    ConfigDialogFixture f({{"a", {dialogCell}}, {"b", {dialogCell}}});
    VxFusionConfig<float> preset;
    preset.setName("preset");
    f.dialog->setConfiguration(preset);
    // The callback runs while exec() blocks, and it checks that the modal widget is this dialog.
    ModalDialogDriver driver([&](QWidget* modal) {
        ASSERT_EQ(modal, f.dialog.get());
        EXPECT_FALSE(f.dialog->okButton()->isEnabled());
        QTest::mouseClick(f.dialog->okButton(), Qt::LeftButton); // disabled: nothing
        // With one stack selected, the name "preset" is enough for OK.
        f.select({1});
        QTest::mouseClick(f.dialog->okButton(), Qt::LeftButton);
    });
    ASSERT_EQ(f.dialog->exec(), QDialog::Accepted);
    const VxFusionConfig<float> c = f.dialog->getConfiguration();
    EXPECT_EQ(c.getName(), "preset");
    // Stacks come from the list selection, and one stack gives no structures.
    EXPECT_EQ(c.getStacks(), std::vector<VxStack*>{f.stacks[1]});
    EXPECT_TRUE(c.getStructures().empty());

    // A second driver for a second exec(), which ends with Cancel.
    ModalDialogDriver cancel(
        [&](QWidget*) { QTest::mouseClick(f.dialog->cancelButton(), Qt::LeftButton); });
    EXPECT_EQ(f.dialog->exec(), QDialog::Rejected);
}

TEST_F(VxFusionConfigDialogTest, KeepsItsGeometryAndSplitterForTheNextDialog)
{
    OpenStacks open;
    openFusionStack(open, "a", {dialogCell});
    const QString geometryKey = VxFusionConfigDialog::geometryKey;
    QRect stored;
    QList<int> sizes;
    {
        VxFusionConfigDialog dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The first layout is a resize too.
        EXPECT_EQ(QSettings().value(geometryKey).toRect().size(), dialog.size());
        // A resize must store the new geometry, but storing may lag, so the test polls.
        dialog.resize(dialog.width() + 60, dialog.height() + 40);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return QSettings().value(geometryKey).toRect() == dialog.geometry(); }));
        stored = dialog.geometry();
        // A move alone must not rewrite the stored rectangle; after a short wait it still equals
        // the geometry before the move.
        dialog.move(dialog.x() + 30, dialog.y() + 20);
        QTest::qWait(20);
        EXPECT_EQ(QSettings().value(geometryKey).toRect(), stored);

        // Handle 1 lies between the splitter's first and second widgets, and dragging it 40 px to
        // the right must write the splitter key.
        QSplitterHandle* handle = dialog.splitter()->handle(1);
        const QPoint centre = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, centre);
        QTest::mouseMove(handle, centre + QPoint(20, 0));
        QTest::mouseMove(handle, centre + QPoint(40, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, centre + QPoint(40, 0));
        ASSERT_TRUE(QSettings().contains(VxFusionConfigDialog::splitterKey));
        sizes = dialog.splitter()->sizes();
    }
    VxFusionConfigDialog next;
    // The stored geometry is applied before the dialog is shown, while the splitter sizes are
    // checked only after it is exposed.
    EXPECT_EQ(next.geometry(), stored);
    next.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    EXPECT_EQ(next.splitter()->sizes(), sizes);
}

TEST_F(VxFusionConfigDialogTest, IgnoresAStoredGeometryThatIsNoRectangle)
{
    // A string and a null QRect are both unusable, so the dialog must still come up with a
    // non-empty geometry of its own.
    for (const QVariant& value : {QVariant(QStringLiteral("wide")), QVariant(QRect())}) {
        QSettings().setValue(VxFusionConfigDialog::geometryKey, value);
        VxFusionConfigDialog dialog;
        EXPECT_FALSE(dialog.geometry().isEmpty());
    }
}

} // namespace
