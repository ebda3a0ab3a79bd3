/*
 * Runs one table-driven test over every kind of editing action. Each row's maker prepares an
 * EditingDocument and returns an unapplied action. The test then applies, reverts, reapplies and
 * reverts it again. After each step it compares d.state() snapshots and the event names the
 * document collected. Revert must restore the starting state exactly, the second apply must
 * reproduce the first result, and each direction must send the row's listed events in order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "gui/editing/VxInsertVertexAction.h"
#include "gui/editing/VxItemAppendPointsAction.h"
#include "gui/editing/VxItemAttributesAction.h"
#include "gui/editing/VxItemCreationAction.h"
#include "gui/editing/VxItemDeletionAction.h"
#include "gui/editing/VxItemSelectionAttributesAction.h"
#include "gui/editing/VxItemSelectionConversionAction.h"
#include "gui/editing/VxItemVerticesChangeAction.h"
#include "gui/editing/VxModelDeletionAction.h"
#include "gui/editing/VxMoveVertexAction.h"
#include "gui/editing/VxRemoveSelectionAction.h"
#include "gui/editing/VxRemoveVertexAction.h"
#include "gui/editing/VxSelectionAction.h"
#include "gui/shell/VxSliceInsertionDeletionAction.h"
#include "tests/gui/editing/EditingTestSupport.h"

using namespace voxira;
using voxira::testing::EditingDocument;
using voxira::testing::verticesOf;
using voxira::testing::xy;

namespace {

using EditEvents = std::vector<std::string>;

// Builds the action on the document (the document itself may be prepared first).
using EditActionMaker = std::function<VxAction*(EditingDocument&)>;

// applyEvents and revertEvents list, in order, the event names takeEvents must return after apply
// and after revert. An empty list means no event at all.
struct EditActionRow {
    const char* name;
    EditActionMaker make;
    EditEvents applyEvents;
    EditEvents revertEvents;
};

// This single vertex-change event is shared by the rows that only edit an item's vertices.
const EditEvents editVertex{"modelItemVertexEvent"};

VxAction* editRemoval(EditingDocument& d, const char* bits, bool keepSelected)
{
    // The bits set which of the three vertices start selected. keepSelected switches the action to
    // the mode used by the "remove the unselected vertices" row.
    ModelItem* item = d.addItem(d.points, d.s0, {{1, 1}, {2, 2}, {3, 3}}, bits);
    auto* a = new VxRemoveSelectionAction(item);
    if (keepSelected) a->setKeepSelected();
    return a;
}

VxAction* editSelectionConversion(ModelItem* item, Model* target)
{
    auto* a = new VxItemSelectionConversionAction(item);
    a->setTargetModel(target);
    return a;
}

VxAction* editSliceChange(EditingDocument& d, bool insertion, int index)
{
    // An insertion uses a new slice that is outside the stack. A deletion takes the existing slice
    // at index and gives it a contour item, so the removal also has an item to carry.
    StackSlice* slice = insertion ? d.newSlice("new") : d.stack->getSlice(index);
    if (!insertion) d.addItem(d.contours, slice, {{5, 5}, {6, 5}, {6, 6}});
    auto* a = new VxSliceInsertionDeletionAction(slice);
    if (!insertion) a->setDeletion();
    a->setSliceIndex(index);
    return a;
}

const EditActionRow editActionRows[] = {
    {"selection",
     [](EditingDocument& d) -> VxAction* {
         ModelItem* item = d.addItem(d.points, d.s0, {{1, 1}, {2, 2}}, "10");
         auto* a = new VxSelectionAction(item);
         VertexSelection s = item->getSelection();
         s.select(true, 1, true);
         a->setNewSelection(s);
         return a;
     },
     {"modelItemSelectEvent"},
     {"modelItemSelectEvent"}},
    {"item deletion",
     [](EditingDocument& d) -> VxAction* {
         return new VxItemDeletionAction(d.addItem(d.lines, d.s1, {{1, 1}, {4, 4}}));
     },
     {"modelItemDeleteEvent"},
     {"modelItemCreateEvent"}},
    {"item creation",
     [](EditingDocument& d) -> VxAction* {
         auto* item = new ModelItem;
         item->setModel(d.contours);
         item->setSlice(d.s2);
         item->setVertices(verticesOf({{1, 1}, {5, 1}, {5, 5}}));
         return new VxItemCreationAction(item);
     },
     {"modelItemCreateEvent"},
     {"modelItemDeleteEvent"}},
    {"append two points",
     [](EditingDocument& d) -> VxAction* {
         auto* a = new VxItemAppendPointsAction(d.addItem(d.lines, d.s0, {{1, 1}, {2, 1}}));
         a->setPoints(verticesOf({{3, 1}, {4, 2}}));
         return a;
     },
     editVertex, editVertex},
    {"append nothing",
     [](EditingDocument& d) -> VxAction* {
         // No points are set, so apply and revert send no events and leave the state unchanged.
         return new VxItemAppendPointsAction(d.addItem(d.lines, d.s0, {{1, 1}, {2, 1}}));
     },
     {},
     {}},
    {"remove selection, partly selected",
     [](EditingDocument& d) { return editRemoval(d, "010", false); }, editVertex, editVertex},
    {"remove selection, nothing selected",
     [](EditingDocument& d) { return editRemoval(d, "000", false); }, editVertex, editVertex},
    {"remove the unselected vertices",
     [](EditingDocument& d) { return editRemoval(d, "110", true); }, editVertex, editVertex},
    {"attributes of a curve",
     [](EditingDocument& d) -> VxAction* {
         auto* a =
             new VxItemAttributesAction(d.addItem(d.contours, d.s0, {{1, 1}, {3, 1}, {2, 3}}));
         ModelItemProperties p;
         p.setThickness(4.0f);
         a->setNewProperties(p);
         return a;
     },
     {"modelItemAttributeEvent"},
     {"modelItemAttributeEvent"}},
    {"convert a curve whatever its selection",
     [](EditingDocument& d) {
         // Only the first vertex is selected, yet the whole curve converts with one event. The
         // thickness set beforehand is part of the state that revert must restore.
         ModelItem* item = d.addItem(d.lines, d.s1, {{1, 1}, {3, 1}}, "10");
         item->getProperties().setThickness(7.0f);
         return editSelectionConversion(item, d.contours);
     },
     {"modelItemConvertEvent"},
     {"modelItemConvertEvent"}},
    {"merge a fully selected point set",
     [](EditingDocument& d) {
         // The target model already has a point on s0, and a fully selected point set merges into
         // it. That sends a vertex event on the target and a deletion of the source item.
         Model* other = d.addModel(Primitive::Polypoint, "other points");
         d.addItem(other, d.s0, {{9, 9}});
         ModelItem* item = d.addItem(d.points, d.s0, {{1, 1}, {2, 2}}, "11");
         return editSelectionConversion(item, other);
     },
     {"modelItemVertexEvent", "modelItemDeleteEvent"},
     {"modelItemVertexEvent", "modelItemCreateEvent"}},
    {"split a partly selected point set into a new item",
     [](EditingDocument& d) {
         // With "101" selected, the selected points go to a new item in the other model, and the
         // source keeps the rest. Revert sends the events in reverse.
         Model* other = d.addModel(Primitive::Polypoint, "other points");
         ModelItem* item = d.addItem(d.points, d.s0, {{1, 1}, {2, 2}, {3, 3}}, "101");
         return editSelectionConversion(item, other);
     },
     {"modelItemCreateEvent", "modelItemVertexEvent"},
     {"modelItemDeleteEvent", "modelItemVertexEvent"}},
    {"move a fully selected point set without a target item",
     [](EditingDocument& d) {
         // With no item of the target model on s0, the fully selected set is moved as a whole item
         // with a convert event.
         Model* other = d.addModel(Primitive::Polypoint, "other points");
         ModelItem* item = d.addItem(d.points, d.s0, {{1, 1}, {2, 2}}, "11");
         return editSelectionConversion(item, other);
     },
     {"modelItemConvertEvent"},
     {"modelItemConvertEvent"}},
    {"attributes of a partly selected point set",
     [](EditingDocument& d) -> VxAction* {
         // Selection "011" covers two of three points, and the cube symbol is meant for them only.
         // Apply creates an item, edits the vertices and sets attributes, and revert sends the
         // same three events in reverse order.
         ModelItem* item = d.addItem(d.points, d.s0, {{1, 1}, {2, 2}, {3, 3}}, "011");
         item->getProperties().setPointSize(5.0f);
         auto* a = new VxItemSelectionAttributesAction(item);
         ModelItemProperties p;
         p.setVertexSymbol(VertexSymbol::Cube);
         a->setProperties(p);
         return a;
     },
     {"modelItemCreateEvent", "modelItemVertexEvent", "modelItemAttributeEvent"},
     {"modelItemAttributeEvent", "modelItemVertexEvent", "modelItemDeleteEvent"}},
    {"move a vertex",
     [](EditingDocument& d) -> VxAction* {
         auto* a = new VxMoveVertexAction(d.addItem(d.lines, d.s0, {{1, 1}, {2, 2}}));
         a->setVertexIndex(1);
         a->setNewPosition(xy(7, 8));
         return a;
     },
     editVertex, editVertex},
    {"insert a vertex into a curve",
     [](EditingDocument& d) -> VxAction* {
         auto* a = new VxInsertVertexAction(d.addItem(d.lines, d.s0, {{1, 1}, {3, 3}}, "11"));
         a->setVertexIndex(1);
         a->setPosition(xy(2, 2));
         return a;
     },
     editVertex, editVertex},
    {"insert a vertex into a point set",
     [](EditingDocument& d) -> VxAction* {
         auto* a = new VxInsertVertexAction(d.addItem(d.points, d.s0, {{1, 1}, {3, 3}}, "10"));
         // Index 2 equals the vertex count, so the new point goes after the two existing ones.
         a->setVertexIndex(2);
         a->setPosition(xy(2, 2));
         return a;
     },
     editVertex, editVertex},
    {"remove a vertex",
     [](EditingDocument& d) -> VxAction* {
         auto* a = new VxRemoveVertexAction(d.addItem(d.points, d.s0, {{1, 1}, {3, 3}}, "11"));
         a->setVertexIndex(0);
         return a;
     },
     editVertex, editVertex},
    {"replace the vertices",
     [](EditingDocument& d) -> VxAction* {
         auto* a = new VxItemVerticesChangeAction(
             d.addItem(d.contours, d.s0, {{1, 1}, {9, 1}, {9, 9}}, "111"));
         a->setVertices(verticesOf({{2, 2}, {8, 2}, {8, 8}, {2, 8}}));
         return a;
     },
     editVertex, editVertex},
    {"insert a slice in the middle",
     [](EditingDocument& d) { return editSliceChange(d, true, 1); },
     {"sliceActionEvent"},
     {"sliceActionEvent"}},
    {"delete the first slice",
     [](EditingDocument& d) { return editSliceChange(d, false, 0); },
     {"sliceActionEvent"},
     {"sliceActionEvent"}},
    {"delete the last slice",
     [](EditingDocument& d) { return editSliceChange(d, false, 2); },
     {"sliceActionEvent"},
     {"sliceActionEvent"}},
    {"delete the last model",
     [](EditingDocument& d) -> VxAction* {
         d.addItem(d.points, d.s1, {{4, 4}});
         // The point on s1 must leave with the model and return when the deletion is reverted.
         return new VxModelDeletionAction(d.stack.get(), d.points);
     },
     {"modelDeleteEvent"},
     {"modelCreateEvent"}},
};

} // namespace

TEST(EditActions, ApplyRevertAndRedoChangeTheDocumentAndSendTheirEvents)
{
    for (const EditActionRow& row : editActionRows) {
        SCOPED_TRACE(row.name);
        EditingDocument d;
        // The unique_ptr owns the action. The before snapshot is taken after the maker, so setup
        // changes are already part of it.
        std::unique_ptr<VxAction> action(row.make(d));
        const std::string before = d.state();
        // Setup events are discarded so that the first comparison sees only the events from apply.
        d.takeEvents();

        action->apply();
        const std::string after = d.state();
        EXPECT_EQ(d.takeEvents(), row.applyEvents);
        // A change is expected exactly when apply sends events. The one exception is removing an
        // empty selection, which sends a vertex event but leaves the state as it was.
        const bool changes = !row.applyEvents.empty() &&
                             std::string(row.name) != "remove selection, nothing selected";
        EXPECT_EQ(after != before, changes);

        // Revert must reproduce the before snapshot exactly and send the row's revert events.
        action->revert();
        EXPECT_EQ(d.state(), before);
        EXPECT_EQ(d.takeEvents(), row.revertEvents);

        // A second apply and revert on the same action must give the same states and events, as
        // redo and undo need.
        action->apply();
        EXPECT_EQ(d.state(), after);
        EXPECT_EQ(d.takeEvents(), row.applyEvents);
        action->revert();
        EXPECT_EQ(d.state(), before);
    }
}
