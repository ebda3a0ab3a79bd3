/*
 * Checks VxModelDialog on an EditingDocument holding three models (contours, lines, points) with
 * four items across three slices. modelDialogState reduces which widgets are enabled to a
 * nine-character string, which reveals whether the dialog is idle, creating, showing a selection
 * or editing. ScriptedPrompter stands in for message boxes: answers are queued before the click
 * that raises a prompt, and each request is recorded so its text, buttons and parent can be
 * checked. The tests cover the state changes, naming rules with their exact warnings, creation,
 * editing several models at once, deletion with confirmation and undo, and closing without
 * applying.
 */
#include <gtest/gtest.h>

#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "gui/editing/VxItemConversionAction.h"
#include "gui/editing/VxItemCreationAction.h"
#include "gui/editing/VxModelDialog.h"
#include "gui/editing/VxModelItemPropertiesEditor.h"
#include "gui/editing/VxModelListWidget.h"
#include "gui/editing/VxModelNameEditor.h"
#include "gui/editing/VxModelPropertiesEditor.h"
#include "gui/shell/VxHistoryStep.h"
#include "gui/shell/VxPrompter.h"
#include "tests/gui/editing/EditingTestSupport.h"
#include "tests/gui/editing/ModelDialogsTestSupport.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/ScriptedPrompter.h"

using namespace voxira;
using namespace voxira::testing;

namespace {

// Enabled widgets in the order list, name, properties, item properties, "Geometry", "New",
// "Delete", "Apply", "Cancel"; '-' for a disabled one.
std::string modelDialogState(const VxModelDialog& d)
{
    // This relies on the geometry box being the first QComboBox under the properties editor.
    const QComboBox* geometry = d.propertiesEditor()->findChildren<QComboBox*>().at(0);
    std::string s;
    s += d.modelList()->isEnabled() ? 'L' : '-';
    s += d.nameEditor()->isEnabled() ? 'n' : '-';
    // Each widget adds its letter when enabled or '-' when disabled. For example, "L----N---"
    // means only the list and New are usable.
    s += d.propertiesEditor()->isEnabled() ? 'p' : '-';
    s += d.itemPropertiesEditor()->isEnabled() ? 'i' : '-';
    s += geometry->isEnabled() ? 'G' : '-';
    s += d.newButton()->isEnabled() ? 'N' : '-';
    s += d.deleteButton()->isEnabled() ? 'D' : '-';
    s += d.applyButton()->isEnabled() ? 'A' : '-';
    s += d.cancelButton()->isEnabled() ? 'C' : '-';
    return s;
}

QLineEdit* modelDialogNameEdit(const VxModelDialog& d)
{
    return d.nameEditor()->findChild<QLineEdit*>();
}

QSpinBox* modelDialogOpacity(const VxModelDialog& d)
{
    // The opacity control is taken to be the first QSpinBox under the properties editor.
    return d.propertiesEditor()->findChildren<QSpinBox*>().at(0);
}

std::string modelDialogColor(const Model* m)
{
    const ModelItemProperties& p = m->getItemProperties();
    // A model without an item color reads as "none". Otherwise the result is "r,g,b".
    if (!p.hasColor()) return "none";
    return std::to_string(p.getColor()[0]) + "," + std::to_string(p.getColor()[1]) + "," +
           std::to_string(p.getColor()[2]);
}

Vector<int> modelDialogRgb(int r, int g, int b)
{
    Vector<int> c(3);
    c[0] = r;
    c[1] = g;
    c[2] = b;
    return c;
}

std::vector<std::string> modelDialogModelNames(const Stack& stack)
{
    std::vector<std::string> names;
    for (int i = 0; i < stack.getNumModels(); ++i)
        names.push_back(stack.getModel(i)->getName());
    return names;
}

// %1 is filled with arg() and the duplicate name.
const QString modelDialogDuplicate = QStringLiteral(
    "Error: duplicate identifier.\n\n   A model named %1 already exists in this stack.\n"
    "   Please enter another model name.");
const QString modelDialogMissing = QStringLiteral(
    "Error: missing identifier.\n\n   The model name is empty.\n   Please enter a model name.");

class ModelDialogTest : public ::testing::Test {
protected:
    ModelDialogTest()
    {
        // contours gets two items (in s0 and s1), lines one and points one, which gives the counts
        // in the deletion messages below.
        d.addItem(d.contours, d.s0, {{1, 1}, {9, 1}, {9, 9}});
        d.addItem(d.contours, d.s1, {{2, 2}, {8, 2}, {8, 8}});
        d.addItem(d.lines, d.s1, {{1, 5}, {6, 5}});
        d.addItem(d.points, d.s2, {{3, 3}});
    }

    void open()
    {
        // The name contains markup so the title can be checked to show it literally.
        d.stack->setName("Lung <b>cells</b>");
        dialog.setStack(d.stack.get());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    // k is the index of the expected request. The request must be a plain-text warning with only
    // Ok, parented on the dialog and titled with the application name.
    void expectWarning(std::size_t k, const QString& text)
    {
        ASSERT_GT(prompter.requests().size(), k);
        const VxPromptRequest& r = prompter.requests()[k];
        EXPECT_EQ(r.icon, QMessageBox::Warning);
        EXPECT_EQ(r.title, QCoreApplication::applicationName());
        EXPECT_EQ(r.text, text);
        EXPECT_EQ(r.parent, &dialog);
        EXPECT_EQ(r.buttons, QMessageBox::Ok);
        EXPECT_TRUE(r.plainText);
    }

    // Members are destroyed in reverse order, so the dialog goes before the document whose stack
    // it was given.
    EditingDocument d;
    ScriptedPrompter prompter;
    VxModelDialog dialog;
};

} // namespace

TEST_F(ModelDialogTest, ButtonsAndEditorsFollowTheFourStates)
{
    open();
    EXPECT_EQ(dialog.windowTitle(), "Models for stack \"Lung <b>cells</b>\"");
    EXPECT_EQ(listTexts(dialog.modelList()), QStringList({"contours", "lines", "points"}));

    struct Step {
        const char* what;
        std::function<void()> act;
        const char* state;
    };
    const std::vector<Step> steps = {
        {"start: idle", [] {}, "L----N---"},
        {"New: creation", [&] { click(dialog.newButton()); }, "-npiG--AC"},
        {"Cancel: idle", [&] { click(dialog.cancelButton()); }, "L----N---"},
        {"one model: selection", [&] { clickName(dialog.modelList(), "contours"); }, "Lnpi--D--"},
        {"Apply unclickable", [&] { click(dialog.applyButton()); }, "Lnpi--D--"},
        {"an edit: edition", [&] { modelDialogOpacity(dialog)->stepDown(); }, "-npi---AC"},
        {"a second edit", [&] { typeText(modelDialogNameEdit(dialog), "x"); }, "-npi---AC"},
        {"Cancel: selection", [&] { click(dialog.cancelButton()); }, "Lnpi--D--"},
        {"two models: selection", [&] { clickName(dialog.modelList(), "lines", true); },
         "L-pi--D--"},
        {"an edit: edition", [&] { modelDialogOpacity(dialog)->stepDown(); }, "--pi---AC"},
        {"Apply: selection", [&] { click(dialog.applyButton()); }, "L-pi--D--"},
        {"empty selection: idle", [&] { dialog.modelList()->clearSelection(); }, "L----N---"},
    };
    // Steps run in sequence, and each expected state depends on the previous steps. With two
    // models selected, the name editor is disabled.
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(modelDialogState(dialog), step.state) << step.what;
    }
    // Cancel restored the first model's values; the second apply set 254 on both.
    EXPECT_EQ(d.contours->getName(), "contours");
    // The cancelled edit restored 255. The applied edit stepped down once from 255, giving 254 on
    // both models.
    EXPECT_EQ(d.contours->getProperties().getTransparency(), 254.0f);
    EXPECT_EQ(d.lines->getProperties().getTransparency(), 254.0f);
    EXPECT_TRUE(dialog.nameEditor()->getName().empty());
    // After the selection is cleared, opacity shows -1, the blank value.
    EXPECT_EQ(modelDialogOpacity(dialog)->value(), -1);
}

TEST_F(ModelDialogTest, ANewModelIsNamedAfterTheCountAndTakesTheEditedValues)
{
    open();
    click(dialog.newButton());
    // The proposed name is "Model " followed by the model count plus one: 3 + 1 = 4.
    EXPECT_EQ(dialog.nameEditor()->getName(), "Model 4");
    EXPECT_EQ(modelDialogOpacity(dialog)->value(), 255);
    typeText(modelDialogNameEdit(dialog), "Nucleus");
    // Geometry index 1 is the Polyline primitive.
    dialog.propertiesEditor()->findChildren<QComboBox*>().at(0)->setCurrentIndex(1);
    modelDialogOpacity(dialog)->setValue(-1); // blank: left undefined
    d.takeEvents();
    click(dialog.applyButton());
    EXPECT_EQ(modelDialogState(dialog), "L----N---");
    ASSERT_EQ(d.stack->getNumModels(), 4);
    const Model* created = d.stack->getModel(3);
    EXPECT_EQ(created->getName(), "Nucleus");
    EXPECT_EQ(created->getProperties().getPrimitive(), Primitive::Polyline);
    EXPECT_FALSE(created->getProperties().hasTransparency());
    // The new model gets the color 255,0,0 without one being chosen.
    EXPECT_EQ(modelDialogColor(created), "255,0,0");
    EXPECT_TRUE(d.stack->isModified());
    EXPECT_EQ(listTexts(dialog.modelList()),
              QStringList({"Nucleus", "contours", "lines", "points"}));
    ASSERT_FALSE(d.log.empty());
    EXPECT_EQ(d.log.back().handler, "modelCreateEvent");
    EXPECT_NE(d.log.back().sender, nullptr); // sent by the dialog
    // Creating a model here sends an event but adds no step to the history.
    EXPECT_FALSE(d.history().canUndo());     // not recorded
}

TEST_F(ModelDialogTest, NamesAreCheckedWithExactWarnings)
{
    struct Case {
        const char* typed;
        bool accepted;
        const char* stored; // the model's name afterwards
        QString warning;
    };
    // Outer blanks are trimmed and inner runs collapse to one space. The model's own current name
    // is not treated as a duplicate.
    const std::vector<Case> cases = {
        {"contours", true, "contours", {}},
        {"  contours  ", true, "contours", {}},
        {"  Left   lung ", true, "Left lung", {}},
        {"lines", false, "contours", modelDialogDuplicate.arg("lines")},
        {"   ", false, "contours", modelDialogMissing},
    };
    open();
    for (const Case& c : cases) {
        // Each case starts from the name "contours" and reloads the stack, since accepted cases
        // rename the model.
        d.contours->setName("contours");
        dialog.setStack(d.stack.get());
        clickName(dialog.modelList(), "contours");
        typeText(modelDialogNameEdit(dialog), c.typed);
        // The answer must be queued before the click, because the warning is raised during Apply.
        if (!c.accepted) prompter.answerButton(QMessageBox::Ok);
        // The next request, if any, will be at this index.
        const std::size_t asked = prompter.requests().size();
        click(dialog.applyButton());
        EXPECT_EQ(d.contours->getName(), c.stored) << c.typed;
        if (c.accepted) {
            EXPECT_EQ(prompter.requests().size(), asked) << c.typed;
            EXPECT_EQ(modelDialogState(dialog), "Lnpi--D--") << c.typed;
            EXPECT_TRUE(dialog.modelList()->findItems(c.stored, Qt::MatchExactly).size() == 1);
        } else {
            expectWarning(asked, c.warning);
            EXPECT_EQ(modelDialogState(dialog), "-npi---AC") << c.typed; // still editing
            click(dialog.cancelButton());
        }
    }
}

TEST_F(ModelDialogTest, NewProposesATakenNameAndApplyingItWarns)
{
    // With one model named "Model 2", New proposes "Model " + (1 + 1) = "Model 2", which collides.
    while (d.stack->getNumModels() > 0)
        d.stack->deleteModel(0);
    d.addModel(Primitive::Polygon, "Model 2");
    open();
    click(dialog.newButton());
    EXPECT_EQ(dialog.nameEditor()->getName(), "Model 2");
    prompter.answerButton(QMessageBox::Ok);
    click(dialog.applyButton());
    expectWarning(0, modelDialogDuplicate.arg("Model 2"));
    // The dialog stays in creation after the warning, and no model is added.
    EXPECT_EQ(modelDialogState(dialog), "-npiG--AC");
    EXPECT_EQ(d.stack->getNumModels(), 1);
    // A name with markup is shown as text.
    typeText(modelDialogNameEdit(dialog), "<img src=x>");
    // The existing model takes the typed markup name so Apply hits the duplicate check again.
    d.stack->getModel(0)->setName("<img src=x>");
    prompter.answerButton(QMessageBox::Ok);
    click(dialog.applyButton());
    expectWarning(1, modelDialogDuplicate.arg("<img src=x>"));
    // The box is rebuilt from the recorded request. Plain text format keeps the markup from being
    // rendered.
    EXPECT_TRUE(VxPrompter::buildMessageBox(prompter.last())->textFormat() == Qt::PlainText);
}

TEST_F(ModelDialogTest, AStackWithoutModelsOnlyCreates)
{
    while (d.stack->getNumModels() > 0)
        d.stack->deleteModel(0);
    open();
    EXPECT_EQ(dialog.modelList()->count(), 0);
    EXPECT_EQ(modelDialogState(dialog), "L----N---");
    click(dialog.newButton());
    EXPECT_EQ(dialog.nameEditor()->getName(), "Model 1");
    click(dialog.applyButton());
    EXPECT_EQ(modelDialogModelNames(*d.stack), std::vector<std::string>({"Model 1"}));
}

TEST_F(ModelDialogTest, SeveralModelsShowTheirCommonValuesAndBlankFieldsKeepEachOwn)
{
    // contours is blue and lines keeps the 255,0,0 seen on new models. lines is also switched to
    // Polygon.
    d.contours->getItemProperties().setColor(modelDialogRgb(0, 0, 255));
    d.lines->getProperties().setPrimitive(Primitive::Polygon);
    open();
    clickNames(dialog.modelList(), {"contours", "lines"});
    const auto* geometry = dialog.propertiesEditor()->findChildren<QComboBox*>().at(0);
    EXPECT_EQ(geometry->currentIndex(), 0); // the common primitive, not changeable
    EXPECT_FALSE(geometry->isEnabled());
    // The colors differ, so the shared item properties show no color.
    EXPECT_FALSE(dialog.itemPropertiesEditor()->getProperties().hasColor());
    modelDialogOpacity(dialog)->setValue(100);
    click(dialog.applyButton());
    EXPECT_EQ(modelDialogColor(d.contours), "0,0,255");
    // The color was left blank, so each model kept its own color while the opacity was applied to
    // both.
    EXPECT_EQ(modelDialogColor(d.lines), "255,0,0");

    // Color requests go to a real dialog here. The driver picks green in it and accepts.
    prompter.showDialogs(VxPromptRequest::Kind::Color);
    ModalDialogDriver driver([](QWidget* modal) {
        auto* chooser = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(chooser, nullptr);
        chooser->setCurrentColor(QColor(0, 200, 0));
        chooser->accept();
    });
    // Choosing a color counts as an edit, which moves the dialog into the editing state.
    click(buttonNamed(dialog.itemPropertiesEditor(), "Color"));
    EXPECT_EQ(modelDialogState(dialog), "--pi---AC");
    click(dialog.applyButton());
    EXPECT_EQ(modelDialogColor(d.contours), "0,200,0");
    EXPECT_EQ(modelDialogColor(d.lines), "0,200,0");
    EXPECT_EQ(d.contours->getProperties().getTransparency(), 100.0f);
}

TEST_F(ModelDialogTest, AnEditSendsThePropertiesFromBeforeTheChange)
{
    open();
    clickName(dialog.modelList(), "contours");
    modelDialogOpacity(dialog)->setValue(7);
    d.log.clear();
    float before = -1;
    float now = -1;
    // The event holds the properties from before the change, while its model already holds the new
    // ones.
    d.client.onEvent = [&](VxEvent& e) {
        if (auto* p = dynamic_cast<VxModelPropertiesEvent*>(&e)) {
            before = p->getProperties().getTransparency();
            now = p->getModel().getProperties().getTransparency();
        }
    };
    click(dialog.applyButton());
    d.client.onEvent = nullptr;
    EXPECT_EQ(before, 255.0f);
    EXPECT_EQ(now, 7.0f);
    EXPECT_TRUE(d.stack->isModified());
}

TEST_F(ModelDialogTest, DeletionConfirmsOnlyForItemsAndNamesTheFirstModel)
{
    d.addModel(Primitive::Polygon, "empty");
    open();
    clickName(dialog.modelList(), "empty");
    click(dialog.deleteButton()); // no items: no question (an unexpected one fails)
    EXPECT_EQ(d.stack->getModelIndex("empty"), -1);
    EXPECT_EQ(modelDialogState(dialog), "L----N---");

    // The selection order puts lines first, so the message names "lines, etc." and counts 2 + 1 +
    // 1 = 4 items.
    clickNames(dialog.modelList(), {"lines", "contours", "points"});
    prompter.answerCancel();
    click(dialog.deleteButton());
    const VxPromptRequest& r = prompter.last();
    EXPECT_EQ(r.title, "Confirm deletion");
    EXPECT_EQ(r.icon, QMessageBox::Warning);
    EXPECT_EQ(r.text, "Deleting models \"lines, etc.\" will delete 4 item(s).");
    // Yes is the default button, and the built box labels it "Delete".
    EXPECT_EQ(r.defaultButton, QMessageBox::Yes);
    EXPECT_EQ(r.buttons, QMessageBox::Yes | QMessageBox::Cancel);
    EXPECT_TRUE(r.plainText);
    const auto box = VxPrompter::buildMessageBox(r);
    EXPECT_EQ(box->button(QMessageBox::Yes)->text(), "Delete");
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
    EXPECT_EQ(d.stack->getNumModels(), 3); // cancelled
    EXPECT_EQ(modelDialogState(dialog), "L-pi--D--");

    clickName(dialog.modelList(), "contours");
    // With only contours selected, the message uses the singular form and counts its two items.
    prompter.answerButton(QMessageBox::Yes);
    click(dialog.deleteButton());
    EXPECT_EQ(prompter.last().text, "Deleting model \"contours\" will delete 2 item(s).");
    EXPECT_EQ(modelDialogModelNames(*d.stack), std::vector<std::string>({"lines", "points"}));
    EXPECT_EQ(listTexts(dialog.modelList()), QStringList({"lines", "points"}));
}

TEST_F(ModelDialogTest, DeleteIsOneUndoStepThatBringsTheModelBackLast)
{
    open();
    clickNames(dialog.modelList(), {"contours", "lines"});
    prompter.answerButton(QMessageBox::Yes);
    d.takeEvents();
    click(dialog.deleteButton());
    // One delete event is sent per model, and all of them form a single undo step.
    EXPECT_EQ(d.takeEvents(), std::vector<std::string>({"modelDeleteEvent", "modelDeleteEvent"}));
    EXPECT_EQ(d.s0->getNumItems(), 0);
    EXPECT_EQ(d.s1->getNumItems(), 0);
    EXPECT_TRUE(d.stack->isModified());

    d.history().undo();
    EXPECT_FALSE(d.history().canUndo()); // one step
    EXPECT_EQ(d.takeEvents(), std::vector<std::string>({"modelCreateEvent", "modelCreateEvent"}));
    EXPECT_EQ(modelDialogModelNames(*d.stack),
              std::vector<std::string>({"points", "lines", "contours"}));
    EXPECT_EQ(d.s0->getNumItems(), 1);
    EXPECT_EQ(d.s1->getNumItems(), 2);
    d.history().redo();
    EXPECT_EQ(modelDialogModelNames(*d.stack), std::vector<std::string>({"points"}));
}

TEST_F(ModelDialogTest, ActionsHoldingTheDeletedModelStayValidThroughUndoRedoAndClear)
{
    // An item created in the model and one converted into it, both in the history.
    ModelItem* created = d.addItem(d.contours, d.s2, {{1, 1}, {4, 1}, {4, 4}});
    // Detached so that applying the creation action below is what attaches it to the model.
    created->detach();
    {
        VxHistoryStep step(d.history());
        step.push(new VxItemCreationAction(created), true);
        step.commit();
    }
    ModelItem* converted = d.addItem(d.lines, d.s2, {{5, 5}, {7, 7}});
    {
        auto* conversion = new VxItemConversionAction(converted);
        conversion->setTargetModel(d.contours);
        VxHistoryStep step(d.history());
        step.push(conversion, true);
        step.commit();
    }
    // contours has its 2 items plus the created one plus the converted one: 4.
    EXPECT_EQ(d.contours->getNumItems(), 4);
    open();
    clickName(dialog.modelList(), "contours");
    prompter.answerButton(QMessageBox::Yes);
    click(dialog.deleteButton());
    EXPECT_EQ(d.stack->getModelIndex("contours"), -1);
    // Of the three items in s2, only the point remains. The created and converted items went with
    // contours.
    EXPECT_EQ(d.s2->getNumItems(), 1); // the point

    d.history().undo(); // the deletion
    EXPECT_EQ(d.contours->getNumItems(), 4);
    d.history().undo(); // the conversion
    d.history().undo(); // the creation
    // Undoing the conversion and the creation leaves contours with its original two items, and the
    // converted item is back in lines.
    EXPECT_EQ(d.contours->getNumItems(), 2);
    EXPECT_EQ(converted->getModel(), d.lines);
    d.history().redo();
    d.history().redo();
    d.history().redo();
    EXPECT_EQ(d.stack->getModelIndex("contours"), -1);
    d.history().clear(); // frees the model once, with its items
    EXPECT_EQ(d.s2->getNumItems(), 1);
}

TEST_F(ModelDialogTest, ClosingDropsACreationAndAnEdition)
{
    open();
    click(dialog.newButton());
    // Closing during creation discards the new model.
    buttonNamed(&dialog, "Close")->click();
    EXPECT_EQ(d.stack->getNumModels(), 3);

    VxModelDialog second;
    second.setStack(d.stack.get());
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second));
    clickName(second.modelList(), "lines");
    modelDialogOpacity(second)->setValue(3);
    second.close();
    // Closing during an edit discards it, so opacity stays at 255.
    EXPECT_EQ(d.lines->getProperties().getTransparency(), 255.0f);
}

TEST_F(ModelDialogTest, TwoModelsOfOneNameAreListedTwiceAndMeanTheFirst)
{
    Model* first = d.addModel(Primitive::Polygon, "twin");
    Model* second = d.addModel(Primitive::Polyline, "twin");
    d.addItem(first, d.s0, {{20, 20}, {25, 20}, {25, 25}});
    open();
    EXPECT_EQ(dialog.modelList()->findItems("twin", Qt::MatchExactly).size(), 2);
    // Rows 3 and 4 are the two "twin" entries after the three originals. Both resolve to the first
    // twin, which uses Polygon.
    for (int row : {3, 4}) {
        clickRow(dialog.modelList(), row);
        EXPECT_EQ(dialog.propertiesEditor()->getProperties().getPrimitive(), Primitive::Polygon);
    }
    // Control-click adds row 3 to row 4, so both entries are selected.
    clickRow(dialog.modelList(), 3, Qt::ControlModifier); // both entries selected
    prompter.answerButton(QMessageBox::Yes);
    click(dialog.deleteButton());
    // Both entries name the first twin, so only it is deleted with its one item. The second twin
    // moves to index 3.
    EXPECT_EQ(prompter.last().text, "Deleting model \"twin\" will delete 1 item(s).");
    EXPECT_EQ(d.stack->getModelIndex("twin"), 3);
    EXPECT_EQ(d.stack->getModel(3), second);
    EXPECT_EQ(dialog.modelList()->findItems("twin", Qt::MatchExactly).size(), 1);
}
