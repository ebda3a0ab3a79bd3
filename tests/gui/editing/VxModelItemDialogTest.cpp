/*
 * Tests VxModelItemDialog, which edits one ModelItem's own property overrides while showing its
 * model's name and properties, both disabled, for reference. runItemDialog runs the dialog
 * modally, and ModalDialogDriver hands the shown dialog to a test script. itemDialogButtons sums
 * up which of Defaults, Apply and Cancel are enabled, and itemDialogBox reaches the item editor's
 * spin boxes by index: 0 is the line width and 1 the point size. The tests check that Apply stores
 * only values that differ from the model's as one undo step, that Defaults and Cancel change only
 * the widgets, that OK applies and closes, that a partly selected point set is split, and that a
 * failing store is reported with the dialog left open.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <functional>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/Stack.h"
#include "gui/editing/VxModelItemDialog.h"
#include "gui/editing/VxModelItemPropertiesEditor.h"
#include "gui/editing/VxModelNameEditor.h"
#include "gui/editing/VxModelPropertiesEditor.h"
#include "tests/gui/editing/EditingTestSupport.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/ScriptedPrompter.h"

using namespace voxira;
using voxira::testing::EditingDocument;
using voxira::testing::itemPropertiesText;
using voxira::testing::ModalDialogDriver;

namespace {

// Which of "Defaults", "Apply", "Cancel" are enabled, e.g. "D-A-C" or "---".
std::string itemDialogButtons(const VxModelItemDialog& dialog)
{
    std::string s;
    s += dialog.defaultsButton()->isEnabled() ? "D" : "-";
    s += dialog.applyButton()->isEnabled() ? "A" : "-";
    s += dialog.cancelButton()->isEnabled() ? "C" : "-";
    return s;
}

QSpinBox* itemDialogBox(const VxModelItemDialog& dialog, int k)
{
    // The index follows findChildren order. The tests rely on 0 being the line width and 1 the
    // point size.
    return dialog.itemPropertiesEditor()->findChildren<QSpinBox*>().at(k);
}

// Runs the dialog on the item modally; the script acts on it and closes it or leaves that
// to the "OK" button.
int runItemDialog(ModelItem* item, const std::function<void(VxModelItemDialog&)>& script)
{
    VxModelItemDialog dialog(nullptr);
    dialog.setItem(item);
    ModalDialogDriver driver([&](QWidget* modal) {
        // A failed ASSERT leaves only this callback. The dialog is then not closed by it and stays
        // open.
        ASSERT_EQ(modal, &dialog);
        script(dialog);
        // Closing a dialog the script left open ends exec(). Otherwise the modal loop would never
        // return.
        if (dialog.isVisible()) dialog.close();
    });
    return dialog.exec();
}

} // namespace

TEST(VxModelItemDialog, ShowsTheModelForReferenceAndAnItemWithoutOverridesEnablesNothing)
{
    EditingDocument d;
    // The model's size of 3.5 is shown as 3 in the integer spin box, as the check on box 1 below
    // expects.
    d.contours->getItemProperties().setPointSize(3.5f);
    ModelItem* item = d.addItem(d.contours, d.s0, {{1, 1}, {5, 1}, {5, 5}});
    runItemDialog(item, [&](VxModelItemDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Properties");
        EXPECT_TRUE(dialog.nameEditor()->isVisible());
        EXPECT_FALSE(dialog.nameEditor()->isEnabled());
        EXPECT_FALSE(dialog.propertiesEditor()->isEnabled());
        EXPECT_TRUE(dialog.itemPropertiesEditor()->isEnabled());
        EXPECT_EQ(dialog.nameEditor()->getName(), "contours");
        EXPECT_EQ(dialog.propertiesEditor()->getProperties().getPrimitive(), Primitive::Polygon);
        EXPECT_EQ(itemDialogBox(dialog, 1)->value(), 3);
        // No overrides means Defaults has nothing to reset, and no edits means nothing to apply or
        // cancel.
        EXPECT_EQ(itemDialogButtons(dialog), "---");
        QTest::mouseClick(dialog.applyButton(), Qt::LeftButton); // disabled: nothing
    });
    EXPECT_FALSE(d.history().canUndo());
    // An empty text means the item holds no override.
    EXPECT_EQ(itemPropertiesText(item->getProperties()), "");
}

TEST(VxModelItemDialog, ApplyStoresOnlyTheValuesThatDifferFromTheDefaults)
{
    EditingDocument d;
    ModelItem* item = d.addItem(d.contours, d.s0, {{1, 1}, {5, 1}, {5, 5}});
    item->getProperties().setThickness(4.0f);
    runItemDialog(item, [&](VxModelItemDialog& dialog) {
        // The stored width override enables Defaults alone.
        EXPECT_EQ(itemDialogButtons(dialog), "D--");
        // A width equal to the default is not stored, so only " size 6" remains after Apply.
        itemDialogBox(dialog, 0)->setValue(1); // the default line width
        itemDialogBox(dialog, 1)->setValue(6);
        EXPECT_EQ(itemDialogButtons(dialog), "DAC");
        QTest::mouseClick(dialog.applyButton(), Qt::LeftButton);
        // After Apply nothing is pending, and Defaults stays on because the size override now
        // exists.
        EXPECT_EQ(itemDialogButtons(dialog), "D--");
    });
    EXPECT_EQ(itemPropertiesText(item->getProperties()), " size 6");
    d.history().undo();
    EXPECT_FALSE(d.history().canUndo());
    // One undo brings back the width override that Apply dropped, and it leaves the history empty.
    EXPECT_EQ(itemPropertiesText(item->getProperties()), " width 4");
}

TEST(VxModelItemDialog, DefaultsThenApplyClearsTheOverridesInOneUndoableStep)
{
    EditingDocument d;
    ModelItem* item = d.addItem(d.contours, d.s0, {{1, 1}, {5, 1}, {5, 5}});
    item->getProperties().setThickness(4.0f);
    item->getProperties().setVertexSymbol(VertexSymbol::Cube);
    runItemDialog(item, [&](VxModelItemDialog& dialog) {
        QTest::mouseClick(dialog.defaultsButton(), Qt::LeftButton);
        // Once the widgets show the defaults, Defaults turns off while Apply and Cancel turn on.
        EXPECT_EQ(itemDialogButtons(dialog), "-AC");
        EXPECT_EQ(itemPropertiesText(item->getProperties()), " width 4 Cube"); // not yet
        QTest::mouseClick(dialog.applyButton(), Qt::LeftButton);
    });
    // Apply removes both overrides at once, and the single undo below restores both.
    EXPECT_EQ(itemPropertiesText(item->getProperties()), "");
    d.history().undo();
    EXPECT_EQ(itemPropertiesText(item->getProperties()), " width 4 Cube");
}

TEST(VxModelItemDialog, CancelShowsTheStoredValuesAgain)
{
    EditingDocument d;
    ModelItem* item = d.addItem(d.lines, d.s0, {{1, 1}, {5, 1}});
    runItemDialog(item, [&](VxModelItemDialog& dialog) {
        itemDialogBox(dialog, 1)->setValue(9);
        EXPECT_EQ(itemDialogButtons(dialog), "DAC");
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        // Cancel brings back the stored value, here the model's size of 3, and clears what is
        // pending.
        EXPECT_EQ(itemDialogBox(dialog, 1)->value(), 3);
        EXPECT_EQ(itemDialogButtons(dialog), "---");
    });
    EXPECT_FALSE(d.history().canUndo());
}

TEST(VxModelItemDialog, OkAppliesAndClosesWhileClosingAppliesNothing)
{
    struct Row {
        const char* name;
        bool edit;
        bool ok;
        const char* stored;
        bool recorded;
    };
    // Rows: an edited OK stores and records the value; OK with nothing changed records no step;
    // closing the window by the driver's close() applies nothing.
    const Row rows[] = {
        {"OK", true, true, " size 7", true},
        {"OK with nothing changed", false, true, "", false},
        {"window closed", true, false, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingDocument d;
        ModelItem* item = d.addItem(d.contours, d.s0, {{1, 1}, {5, 1}, {5, 5}});
        runItemDialog(item, [&](VxModelItemDialog& dialog) {
            if (row.edit) itemDialogBox(dialog, 1)->setValue(7);
            if (row.ok) {
                QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
                EXPECT_FALSE(dialog.isVisible());
            }
        });
        EXPECT_EQ(itemPropertiesText(item->getProperties()), row.stored);
        EXPECT_EQ(d.history().canUndo(), row.recorded);
    }
}

TEST(VxModelItemDialog, PartlySelectedPointSetGivesTheValuesToItsSelectedPart)
{
    EditingDocument d;
    // The selection "100" marks only the first vertex.
    ModelItem* item = d.addItem(d.points, d.s0, {{1, 1}, {2, 2}, {3, 3}}, "100");
    runItemDialog(item, [&](VxModelItemDialog& dialog) {
        itemDialogBox(dialog, 1)->setValue(8);
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    });
    // OK splits the point set. The item keeps its selected vertex with the new size, and the
    // unselected rest moves to a new item at index 1 on s0.
    ASSERT_EQ(d.s0->getNumItems(), 2);
    EXPECT_EQ(voxira::testing::itemText(*item), "points:(1,1) sel 1 size 8");
    EXPECT_EQ(voxira::testing::itemText(*d.s0->getItem(1)), "points:(2,2)(3,3) sel 00");
    d.history().undo();
    EXPECT_EQ(d.s0->getNumItems(), 1);
    // Undo removes the new item and gives the original item back all three vertices and its
    // selection.
    EXPECT_EQ(voxira::testing::itemText(*item), "points:(1,1)(2,2)(3,3) sel 100");
}

// A failing store is shown by the dialog and leaves it open, its values kept: nothing leaves
// the slot. Here the item's slice lies in a stack that keeps no history.
TEST(VxModelItemDialog, AFailingApplyIsReportedAndKeepsTheDialogOpen)
{
    // The item's slice belongs to this plain Stack rather than the document's stack, so storing
    // its properties fails.
    Stack plain;
    StackSlice* foreign = test::newSlice(&plain, 40, 30, "p");
    plain.addSlice(foreign);
    EditingDocument d;
    ModelItem* item = d.addItem(d.contours, foreign, {{1, 1}, {5, 1}, {5, 5}});
    voxira::testing::ScriptedPrompter prompter;
    // Two answers, one for the error reported by Apply and one for the error reported by OK.
    prompter.answerButton(QMessageBox::Ok).answerButton(QMessageBox::Ok);
    runItemDialog(item, [&](VxModelItemDialog& dialog) {
        itemDialogBox(dialog, 1)->setValue(6);
        QTest::mouseClick(dialog.applyButton(), Qt::LeftButton);
        EXPECT_EQ(prompter.requests().size(), 1u);
        // The edit is kept after the failure, so Defaults, Apply and Cancel all stay enabled.
        EXPECT_EQ(itemDialogButtons(dialog), "DAC");
        QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
        EXPECT_EQ(prompter.requests().size(), 2u);
        // A failing OK does not close the dialog.
        EXPECT_TRUE(dialog.isVisible());
    });
    EXPECT_EQ(prompter.last().title, "Error");
    EXPECT_EQ(itemPropertiesText(item->getProperties()), "");
    EXPECT_FALSE(d.history().canUndo());
    item->detach();
    delete item;
}
