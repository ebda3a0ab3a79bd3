/*
 * Drives VxModelFilterDialog through its own widgets on an EditingDocument that holds polygon,
 * polyline and point-set models on slices s0, s1 and s2. Each test adds items, opens the dialog
 * with open(), then filter() picks a reference polygon model, the models to process and a removal
 * mode, and presses Apply. Mode 0 deletes whole models the reference does not meet, and mode 1
 * trims items to what the reference encloses. The checks cover the stack's models and items, the
 * events delivered, the single undo step per press, the lists the dialog refreshes, and the
 * rollback when an event receiver throws. The geometry the dialog stores under the
 * "modelFilterDialog" settings group is cleared in the fixture, so each test starts from the
 * default placement.
 */
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "gui/editing/VxModelFilterDialog.h"
#include "gui/editing/VxModelListWidget.h"
#include "gui/shell/VxActionHistory.h"
#include "tests/gui/editing/EditingTestSupport.h"
#include "tests/gui/editing/ModelDialogsTestSupport.h"
#include "tests/support/ScriptedPrompter.h"

using namespace voxira;
using namespace voxira::testing;

namespace {

// The reference square of the filter tests, on slices s0 and s1.
const test::Pixels filterSquare = {{10, 10}, {30, 10}, {30, 25}, {10, 25}};

// The lines of a document state in sorted order: the same content whatever the list order.
std::vector<std::string> filterSortedState(const std::string& state)
{
    std::vector<std::string> lines;
    std::istringstream in(state);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Sorting keeps duplicate lines, so two states compare equal only when they hold the same
    // lines the same number of times. This lets a test ignore a model order that undo may rebuild
    // differently.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The reference model "cell" gets the same square on s0 and s1, while s2 gets none. That makes s2
// the slice "without reference" in the tests. The dialog is made only in open(), so a test can add
// items before the dialog first reads the stack.
class ModelFilterTest : public ::testing::Test {
protected:
    ModelFilterTest()
    {
        // A geometry stored by an earlier test, as ReopensWithTheGeometryItHadWhenClosed stores
        // one, would otherwise place this test's dialog.
        QSettings().remove("modelFilterDialog");
        cell = d.addModel(Primitive::Polygon, "cell");
        d.addItem(cell, d.s0, filterSquare);
        d.addItem(cell, d.s1, filterSquare);
    }

    void open()
    {
        // The new dialog is built before the assignment destroys any dialog from an earlier
        // open(). Destroying that dialog is what writes its geometry to the settings.
        dialog = std::make_unique<VxModelFilterDialog>();
        dialog->setStack(d.stack.get());
        dialog->show();
        // A failed ASSERT in this void helper returns only from open(). The calling test then goes
        // on with whatever dialog was made.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // Selects the reference and the models to process, picks the removal and presses "Apply".
    void filter(const QString& reference, const QStringList& models, int removal)
    {
        clickName(dialog->referenceList(), reference);
        clickNames(dialog->processList(), models);
        dialog->removalGroup()->button(removal)->click();
        // A choice that leaves Apply disabled fails here, instead of clicking a dead button and
        // letting later checks report a confusing difference.
        ASSERT_TRUE(dialog->applyButton()->isEnabled());
        click(dialog->applyButton());
    }

    EditingDocument d;
    Model* cell;
    // Answers the message boxes the dialog raises. AFailingReceiverTakesThePressBack scripts it to
    // dismiss the error report.
    ScriptedPrompter prompter;
    std::unique_ptr<VxModelFilterDialog> dialog;
};

} // namespace

TEST_F(ModelFilterTest, ListsContourModelsAsReferencesAndEnablesApplyForAFullChoice)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), "Filtering models");
    // Only polygon models can be references, while every model can be processed. Both lists come
    // out in name order.
    EXPECT_EQ(listTexts(dialog->referenceList()), QStringList({"cell", "contours"}));
    EXPECT_EQ(listTexts(dialog->processList()),
              QStringList({"cell", "contours", "lines", "points"}));
    EXPECT_EQ(dialog->removalGroup()->checkedId(), 0);
    EXPECT_FALSE(dialog->applyButton()->isEnabled());
    clickName(dialog->referenceList(), "cell");
    // A reference alone is not enough. Apply also needs at least one model chosen in the process
    // list.
    EXPECT_FALSE(dialog->applyButton()->isEnabled());
    clickNames(dialog->processList(), {"lines", "points"});
    EXPECT_TRUE(dialog->applyButton()->isEnabled());
    clickName(dialog->referenceList(), "contours", true); // single selection: still one
    EXPECT_EQ(dialog->referenceList()->selectedItems().size(), 1);
    EXPECT_TRUE(dialog->applyButton()->isEnabled());

    // Without contour models there is no reference to choose.
    cell->getProperties().setPrimitive(Primitive::Polyline);
    d.contours->getProperties().setPrimitive(Primitive::Polypoint);
    // setStack is called again to refill the lists after the primitive change. With no polygon
    // model left, the reference list is empty and Apply stays off.
    dialog->setStack(d.stack.get());
    EXPECT_EQ(dialog->referenceList()->count(), 0);
    EXPECT_FALSE(dialog->applyButton()->isEnabled());
}

TEST_F(ModelFilterTest, TheModelFilterRemovesModelsTheReferenceDoesNotMeet)
{
    d.addItem(d.contours, d.s0, {{15, 15}, {2, 2}, {2, 5}}); // one vertex inside: kept
    d.addItem(d.lines, d.s0, {{1, 1}, {38, 28}});            // crosses, no vertex inside
    d.addItem(d.points, d.s2, {{20, 20}});                   // a slice without reference
    d.addModel(Primitive::Polygon, "empty");                 // no items: removed
    open();
    const std::string before = d.state();
    d.takeEvents();
    // With mode 0, "lines" touches the square only between its vertices and is deleted. "points"
    // lies on s2, where "cell" has no item, so it is deleted too, as is "empty". That makes three
    // deletions. "contours" keeps one vertex inside and survives, and "cell" is the reference.
    filter("cell", {"cell", "contours", "lines", "points", "empty"}, 0);
    std::vector<std::string> names;
    for (int i = 0; i < d.stack->getNumModels(); ++i)
        names.push_back(d.stack->getModel(i)->getName());
    EXPECT_EQ(names, std::vector<std::string>({"contours", "cell"}));
    const std::vector<std::string> events = d.takeEvents();
    // The three deletions arrive inside one event batch, and the batch's end is the last event
    // delivered.
    EXPECT_EQ(std::count(events.begin(), events.end(), "modelDeleteEvent"), 3);
    EXPECT_EQ(events.back(), "eventBatchEnd");
    // Deleted models leave the process list and nothing stays selected there, so Apply turns off.
    EXPECT_EQ(listTexts(dialog->processList()), QStringList({"cell", "contours"}));
    EXPECT_FALSE(dialog->applyButton()->isEnabled());

    d.history().undo();
    // A single undo empties the history, so the whole press was recorded as one step.
    EXPECT_FALSE(d.history().canUndo());
    // The states are compared sorted because the models may come back in a different order.
    EXPECT_EQ(filterSortedState(d.state()), filterSortedState(before));
}

TEST_F(ModelFilterTest, ThePointFilterKeepsWhatTheReferenceEncloses)
{
    struct Case {
        const char* what;
        int primitive;
        test::Pixels points;
        // In the cases below, a contour keeps three vertices (sevenOut: (15,15), (20,12), (25,20))
        // but is removed with two left (eightOut: (15,15), (25,20)). A polyline with one vertex
        // left is removed, and a point set with one vertex left keeps it. A vertex on the square's
        // corner counts as enclosed.
        const char* left; // the item's vertices afterwards, "removed" when it is gone
    };
    const test::Pixels eightOut = {{15, 15}, {2, 2},   {5, 2},   {8, 2},   {35, 2},
                                   {38, 5},  {25, 20}, {38, 28}, {20, 28}, {2, 28}};
    const test::Pixels sevenOut = {{15, 15}, {2, 2},   {5, 2},   {8, 2},   {35, 2},
                                   {20, 12}, {25, 20}, {38, 28}, {20, 28}, {2, 28}};
    const std::vector<Case> cases = {
        {"contour of 10, 8 outside", Primitive::Polygon, eightOut, "removed"},
        {"contour of 10, 7 outside", Primitive::Polygon, sevenOut, "(15,15)(20,12)(25,20)"},
        {"polyline of 5, 4 outside",
         Primitive::Polyline,
         {{2, 2}, {15, 15}, {35, 2}, {38, 28}, {2, 28}},
         "removed"},
        {"point set of 5, 4 outside",
         Primitive::Polypoint,
         {{2, 2}, {15, 15}, {35, 2}, {38, 28}, {2, 28}},
         "(15,15)"},
        {"on the reference's vertex", Primitive::Polypoint, {{10, 10}, {2, 2}}, "(10,10)"},
    };
    for (const Case& c : cases) {
        // Each case builds its own document and dialog, so the cases share no history, selection
        // or settings.
        EditingDocument doc;
        Model* reference = doc.addModel(Primitive::Polygon, "cell");
        doc.addItem(reference, doc.s0, filterSquare);
        // The case's primitive selects which of the document's three ready-made models receives
        // the item.
        Model* target = doc.stack->getModel(
            doc.stack->getModelIndex(c.primitive == Primitive::Polygon    ? "contours"
                                     : c.primitive == Primitive::Polyline ? "lines"
                                                                          : "points"));
        ModelItem* item = doc.addItem(target, doc.s0, c.points);
        VxModelFilterDialog filterDialog;
        filterDialog.setStack(doc.stack.get());
        filterDialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&filterDialog));
        clickName(filterDialog.referenceList(), "cell");
        clickName(filterDialog.processList(), QString::fromStdString(target->getName()));
        // Button 1 is the point filter.
        filterDialog.removalGroup()->button(1)->click();
        click(filterDialog.applyButton());
        if (std::string(c.left) == "removed") {
            EXPECT_EQ(target->getNumItems(), 0) << c.what;
            // Only the reference's square remains on s0 once the item is gone.
            EXPECT_EQ(doc.s0->getNumItems(), 1) << c.what;
        } else {
            ASSERT_EQ(target->getNumItems(), 1) << c.what;
            std::string left;
            for (const auto& [x, y] : test::pixelsOf(item->getVertices()))
                left += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
            EXPECT_EQ(left, c.left) << c.what;
        }
        doc.history().undo();
        ASSERT_EQ(target->getNumItems(), 1) << c.what;
        // Undo must restore the exact vertex list, order included, whether the item was trimmed or
        // removed.
        EXPECT_EQ(test::pixelsOf(target->getItem(0)->getVertices()), c.points) << c.what;
    }
}

TEST_F(ModelFilterTest, ThePointFilterLeavesInsideItemsAndDropsItemsOfSlicesWithoutReference)
{
    d.addItem(d.contours, d.s1, {{12, 12}, {28, 12}, {28, 22}}); // wholly inside
    open();
    filter("cell", {"contours"}, 1);
    EXPECT_FALSE(d.history().canUndo()); // no action, the empty step dropped
    EXPECT_EQ(d.contours->getNumItems(), 1);

    d.addItem(d.lines, d.s2, {{12, 12}, {28, 12}});
    d.addItem(d.points, d.s2, {{20, 20}, {21, 21}});
    // The dialog is given the stack again after the first Apply, before the second choice is made.
    dialog->setStack(d.stack.get());
    filter("cell", {"lines", "points"}, 1);
    // s2 has no reference item, so the point filter drops every item there: both the polyline and
    // the point set.
    EXPECT_EQ(d.s2->getNumItems(), 0);
    EXPECT_EQ(d.stack->getModelIndex("lines"), 1); // the models stay
}

TEST_F(ModelFilterTest, OnePressIsOneUndoStepAndTheReferenceIsNotProcessed)
{
    d.addItem(d.contours, d.s0, {{15, 15}, {20, 15}, {20, 20}, {2, 2}});
    d.addItem(d.points, d.s1, {{15, 15}, {2, 2}, {3, 3}});
    d.addItem(d.points, d.s0, {{16, 16}, {1, 1}});
    open();
    const std::string before = d.state();
    // Listing "cell" among the processed models does not let the reference filter itself, so both
    // of its squares stay.
    filter("cell", {"cell", "contours", "points"}, 1);
    EXPECT_EQ(cell->getNumItems(), 2);
    // The contour loses only (2,2), which leaves 3 of its 4 vertices. Each point set keeps its one
    // inside vertex ((15,15) and (16,16)), so both items remain.
    EXPECT_EQ(d.contours->getItem(0)->getNumVertices(), 3);
    EXPECT_EQ(d.points->getNumItems(), 2);
    d.history().undo();
    EXPECT_FALSE(d.history().canUndo());
    // No model is removed here, so the order is kept and the unsorted states must match exactly.
    EXPECT_EQ(d.state(), before);
}

TEST_F(ModelFilterTest, AFailingReceiverTakesThePressBack)
{
    struct Case {
        const char* what;
        int removal;
        int failingEvent; // the code of the event that throws
        int occurrence;   // at its n-th delivery
    };
    // Each case throws at the n-th delivery of one event code. Throwing at the second delivery
    // means the first deletion has already been carried out and must be taken back.
    const std::vector<Case> cases = {
        {"first model deletion", 0, VxModelDeleteEvent::Code, 1},
        {"second model deletion", 0, VxModelDeleteEvent::Code, 2},
        {"second item deletion", 1, VxModelItemDeleteEvent::Code, 2},
    };
    d.addItem(d.lines, d.s0, {{1, 1}, {2, 2}});
    d.addItem(d.points, d.s1, {{3, 3}});
    d.addItem(d.points, d.s2, {{4, 4}});
    for (const Case& c : cases) {
        // A fresh dialog per case, and `before` taken after the previous case's rollback, so every
        // case starts from the same document.
        open();
        const std::string before = d.state();
        // The counter is local to the iteration, so every case counts deliveries from zero.
        int seen = 0;
        d.client.onEvent = [&](VxEvent& e) {
            if (e.getType() == c.failingEvent && ++seen == c.occurrence)
                throw std::runtime_error("receiver failed");
        };
        // The failure is reported in an error box, and this answer dismisses it.
        prompter.answerButton(QMessageBox::Ok);
        filter("cell", {"lines", "points"}, c.removal);
        // Cleared so that the teardown and the next case do not hit the throwing receiver.
        d.client.onEvent = nullptr;
        EXPECT_EQ(filterSortedState(d.state()), filterSortedState(before)) << c.what;
        EXPECT_FALSE(d.history().canUndo()) << c.what;
        // After the failure, no undo step remains or stays open, the event batch is closed, and
        // the busy cursor is gone.
        EXPECT_FALSE(d.history().isStepOpen()) << c.what;
        EXPECT_FALSE(VxEventClient::isEventBatchEnabled()) << c.what;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.what;
        EXPECT_EQ(prompter.last().icon, QMessageBox::Critical) << c.what;
        // The error box is critical and quotes the exception's message.
        EXPECT_TRUE(prompter.last().text.contains("receiver failed")) << c.what;
        // Nothing was deleted in the end, so the process list still shows all four models.
        EXPECT_EQ(listTexts(dialog->processList()),
                  QStringList({"cell", "contours", "lines", "points"}));
    }
    VxEventClient::enableEventBatch(true); // a later batch opens
    VxEventClient::enableEventBatch(false);
}

TEST_F(ModelFilterTest, ReopensWithTheGeometryItHadWhenClosed)
{
    open();
    dialog->setGeometry(70, 80, 360, 290);
    // Gives the window system time to apply the new geometry before it is read back.
    QTest::qWait(20);
    const QRect placed = dialog->geometry();
    // Destroying the dialog stores its geometry in the settings, which the next check reads.
    dialog.reset();
    EXPECT_FALSE(QSettings().value("modelFilterDialog/geometry").toByteArray().isEmpty());
    open();
    EXPECT_EQ(dialog->geometry(), placed);
}
