/*
 * Exercises edge cases of the editing actions on an EditingDocument fixture: descriptions,
 * equality and null moves, undo and redo through the document's history, the events the client
 * receives, and ownership of items, slices and models that actions take out of the document.
 * editRecord applies actions and commits them as one history step, so later undo and redo calls
 * revert and reapply them together. Most tests compare d.state() snapshots. Others build histories
 * in which undone or deleted objects must be freed exactly once when a step is discarded or the
 * stack goes away.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "gui/editing/VxInsertVertexAction.h"
#include "gui/editing/VxItemAppendPointsAction.h"
#include "gui/editing/VxItemAttributesAction.h"
#include "gui/editing/VxItemConversionAction.h"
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
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxHistoryStep.h"
#include "gui/shell/VxSliceInsertionDeletionAction.h"
#include "tests/gui/editing/EditingTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/LoggingAction.h"

using namespace voxira;
using voxira::testing::EditingDocument;
using voxira::testing::itemText;
using voxira::testing::LoggingAction;
using voxira::testing::verticesOf;
using voxira::testing::xy;

namespace {

// Applies the action and records it as one step of the document's history.
void editRecord(EditingDocument& d, std::initializer_list<VxAction*> actions)
{
    // Each action is applied before it is pushed, because push here only records it. commit then
    // makes the whole group one step, so one undo reverts all of them, as the three slice
    // insertions show.
    VxHistoryStep step(d.history());
    for (VxAction* a : actions) {
        a->apply();
        step.push(a);
    }
    step.commit();
}

// The action inserts by default, and setDeletion turns it into a removal. The index is the stack
// position the slice goes to or comes from.
VxSliceInsertionDeletionAction* editSliceAction(StackSlice* slice, bool insertion, int index)
{
    auto* a = new VxSliceInsertionDeletionAction(slice);
    if (!insertion) a->setDeletion();
    a->setSliceIndex(index);
    return a;
}

// Receives the slice actions through the default pass-on of the bus.
class EditSliceActionClient : public VxEventClient {
public:
    void sliceInsertionDeletionActionEvent(VxSliceInsertionDeletionAction& a) override
    {
        // Only the pointers are kept; the history owns the actions.
        received.push_back(&a);
    }
    std::vector<VxSliceInsertionDeletionAction*> received;
};

} // namespace

TEST(EditActionCases, DescriptionsNameEachKindOfAction)
{
    EditingDocument d;
    ModelItem* item = d.addItem(d.points, d.s0, {{1, 1}});
    auto conversion = std::make_unique<VxItemSelectionConversionAction>(item);
    // This is the text returned by every action that has no description of its own.
    const QString none = "(No description available for this action)";
    // A deletion out of the stack owns its slice.
    auto* deletion = new VxSliceInsertionDeletionAction(d.newSlice("loose"));
    deletion->setDeletion();
    const std::pair<std::unique_ptr<VxAction>, QString> rows[] = {
        {std::make_unique<VxSelectionAction>(item), "Item selection"},
        {std::make_unique<VxItemAppendPointsAction>(item), "Append points to item"},
        {std::make_unique<VxRemoveSelectionAction>(item), "Remove item selection"},
        {std::make_unique<VxItemAttributesAction>(item), none},
        {std::make_unique<VxItemSelectionAttributesAction>(item), none},
        {std::make_unique<VxMoveVertexAction>(item), "Move item vertex"},
        {std::make_unique<VxInsertVertexAction>(item), none},
        {std::make_unique<VxRemoveVertexAction>(item), none},
        {std::make_unique<VxItemVerticesChangeAction>(item), none},
        {std::make_unique<VxItemConversionAction>(item), none},
        {std::make_unique<VxItemCreationAction>(item), "Item creation"},
        // A deletion owns its item: a loose one.
        {std::make_unique<VxItemDeletionAction>(new ModelItem), "Item deletion"},
        {std::make_unique<VxSliceInsertionDeletionAction>(d.s0), "Insert slice"},
        {std::unique_ptr<VxAction>(deletion), "Delete slice"},
    };
    // Each unique_ptr deletes its action at the end of the test, including the deletions that own
    // a loose item or slice.
    for (const auto& [action, text] : rows)
        EXPECT_EQ(action->getDescription(), text);
    // Before a target model is set, the conversion describes itself as invalid. Once set, the
    // description names the target model.
    EXPECT_EQ(conversion->getDescription(), "<Invalid item selection conversion action>");
    const std::string before = d.state();
    conversion->apply(); // no target: nothing happens
    EXPECT_EQ(d.state(), before);
    EXPECT_TRUE(d.takeEvents().empty());
    conversion->setTargetModel(d.contours);
    EXPECT_EQ(conversion->getDescription(), "Conversion to: contours");
}

TEST(EditActionCases, DeletionEqualityAndNullMoves)
{
    EditingDocument d;
    ModelItem* item = d.addItem(d.lines, d.s0, {{1, 1}, {2, 2}});
    ModelItem* other = d.addItem(d.lines, d.s0, {{5, 5}});
    auto first = std::make_unique<VxItemDeletionAction>(item);
    auto same = std::make_unique<VxItemDeletionAction>(item);
    auto different = std::make_unique<VxItemDeletionAction>(other);
    auto creation = std::make_unique<VxItemCreationAction>(item);
    // Two deletions of the same item are equal and differs is false. Another item or another
    // action class makes them unequal.
    EXPECT_TRUE(first->equals(*same));
    EXPECT_FALSE(first->differs(*same));
    EXPECT_FALSE(first->equals(*different));
    EXPECT_FALSE(first->equals(*creation));
    // None was applied; reverted, the deletions leave their items to the document.
    for (VxAction* a : {first.get(), same.get(), different.get()})
        a->revert();

    // Vertex 1 already lies at (2,2), so moving it there is a null move; (2,3) is not.
    VxMoveVertexAction move(item);
    move.setVertexIndex(1);
    move.setNewPosition(xy(2, 2));
    EXPECT_TRUE(move.isNull());
    move.setNewPosition(xy(2, 3));
    EXPECT_FALSE(move.isNull());
}

TEST(EditActionCases, UndoneItemDeletionStandsLastInBothLists)
{
    EditingDocument d;
    ModelItem* item = d.addItem(d.points, d.s0, {{1, 1}});
    d.addItem(d.points, d.s0, {{2, 2}});
    // The item starts at index 0. The deletion shifts the other item to 0, and undo appends the
    // deleted item, so it reads back at index 1 in both the slice and the model.
    editRecord(d, {new VxItemDeletionAction(item)});
    d.history().undo();
    EXPECT_EQ(d.s0->getItem(1), item);
    EXPECT_EQ(d.points->getItem(1), item);
    d.history().redo();
    // Redo removes it again, leaving only the other item on the slice.
    EXPECT_EQ(d.s0->getNumItems(), 1);
}

TEST(EditActionCases, UndoOfAnAppendRemovesExactlyTheAppendedVertices)
{
    EditingDocument d;
    ModelItem* item = d.addItem(d.lines, d.s0, {{1, 1}, {2, 1}});
    // Two steps append three vertices and then one. Each undo must remove exactly the count its
    // step added: one, then three, leaving the original two.
    auto* first = new VxItemAppendPointsAction(item);
    first->setPoints(verticesOf({{3, 1}, {4, 1}, {5, 1}}));
    editRecord(d, {first});
    auto* second = new VxItemAppendPointsAction(item);
    second->setPoints(verticesOf({{6, 1}}));
    editRecord(d, {second});
    d.history().undo();
    EXPECT_EQ(test::pixelsOf(item->getVertices()),
              test::Pixels({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
    d.history().undo();
    EXPECT_EQ(test::pixelsOf(item->getVertices()), test::Pixels({{1, 1}, {2, 1}}));
}

TEST(EditActionCases, AttributesRefuseAPartlySelectedPointSet)
{
    EditingDocument d;
    // Selection "10" leaves the point set partly selected. The whole-item attributes action must
    // then throw ProgramError on apply and on revert, and change nothing.
    ModelItem* item = d.addItem(d.points, d.s0, {{1, 1}, {2, 2}}, "10");
    VxItemAttributesAction a(item);
    ModelItemProperties p;
    p.setThickness(3.0f);
    a.setNewProperties(p);
    const std::string before = d.state();
    // Setup events are drained first, so the later empty check sees only events from the failed
    // calls.
    d.takeEvents();
    voxira::testing::expectError<ProgramError>([&] { a.apply(); },
                                               "void VxItemAttributesAction::apply()",
                                               "Unexpected incomplete item selection");
    voxira::testing::expectError<ProgramError>([&] { a.revert(); },
                                               "void VxItemAttributesAction::revert()",
                                               "Unexpected incomplete item selection");
    EXPECT_EQ(d.state(), before);
    EXPECT_TRUE(d.takeEvents().empty());
}

TEST(EditActionCases, RevertedConversionSendsTheModelsTheOtherWayRound)
{
    EditingDocument d;
    ModelItem* item = d.addItem(d.lines, d.s0, {{1, 1}, {2, 2}});
    Model* seenOld = nullptr;
    Model* seenNew = nullptr;
    // The hook keeps the old and new models of the latest convert event the client receives.
    d.client.onEvent = [&](VxEvent& e) {
        if (auto* c = dynamic_cast<VxModelItemConvertEvent*>(&e)) {
            seenOld = c->getOldModel();
            seenNew = c->getNewModel();
        }
    };
    auto* a = new VxItemSelectionConversionAction(item);
    a->setTargetModel(d.contours);
    editRecord(d, {a});
    EXPECT_EQ(seenOld, d.lines);
    EXPECT_EQ(seenNew, d.contours);
    d.history().undo();
    EXPECT_EQ(seenOld, d.contours); // the model the item leaves
    EXPECT_EQ(seenNew, d.lines);    // the model it joins
    EXPECT_EQ(item->getModel(), d.lines);
}

TEST(EditActionCases, RedoAfterAnUnrecordedSelectionChangeReplaysTheRecordedSelection)
{
    struct Row {
        const char* name;
        bool attributes;
    };
    for (const Row row : {Row{"selection conversion", false}, Row{"selection attributes", true}}) {
        SCOPED_TRACE(row.name);
        EditingDocument d;
        // "0110" selects vertices 1 and 2 of the four.
        ModelItem* item = d.addItem(d.points, d.s0, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, "0110");
        Model* other = d.addModel(Primitive::Polypoint, "other points");
        VxAction* a = nullptr;
        if (row.attributes) {
            auto* attributes = new VxItemSelectionAttributesAction(item);
            ModelItemProperties p;
            p.setVertexSymbol(VertexSymbol::Cube);
            attributes->setProperties(p);
            a = attributes;
        } else {
            auto* conversion = new VxItemSelectionConversionAction(item);
            conversion->setTargetModel(other);
            a = conversion;
        }
        editRecord(d, {a});
        const std::string applied = d.state();
        d.history().undo();
        // The selection tool changes the selection without recording it.
        VxSelectionAction change(item);
        VertexSelection s = item->getSelection();
        s.setAll(false);
        // The selection is cleared and only vertex 0 is passed to select, so the item's selection
        // no longer matches the recorded 0110.
        s.select(true, 0, false);
        change.setNewSelection(s);
        change.apply();
        // Redo must give the same state as the first apply, which shows the action replays the
        // selection it stored rather than the item's current one.
        d.history().redo();
        EXPECT_EQ(d.state(), applied);
        d.history().undo();
        // Only the vertex and selection prefix of the item text is compared. It must show the
        // recorded 0110 again after the second undo.
        EXPECT_EQ(
            itemText(*item).substr(0, std::string("points:(1,1)(2,2)(3,3)(4,4) sel 0110").size()),
            "points:(1,1)(2,2)(3,3)(4,4) sel 0110");
    }
}

TEST(EditActionCases, ThreeSliceInsertionsAreUndoneAndRedoneAtTheirIndices)
{
    EditingDocument d;
    EditSliceActionClient receiver;
    // newSlice makes slices outside the stack. Inserting them at 1, 2 and 3 in turn, each index
    // counting the earlier insertions, gives "s0 a b c s1 s2".
    std::vector<StackSlice*> added{d.newSlice("a"), d.newSlice("b"), d.newSlice("c")};
    editRecord(d, {editSliceAction(added[0], true, 1), editSliceAction(added[1], true, 2),
                   editSliceAction(added[2], true, 3)});
    auto names = [&] {
        std::string n;
        for (int i = 0; i < d.stack->getNumSlices(); ++i)
            n += d.stack->getSlice(i)->getName() + " ";
        return n;
    };
    EXPECT_EQ(names(), "s0 a b c s1 s2 ");
    EXPECT_EQ(receiver.received.size(), 3u); // through the default slice-action handler
    d.history().undo();
    EXPECT_EQ(names(), "s0 s1 s2 ");
    d.history().redo();
    EXPECT_EQ(names(), "s0 a b c s1 s2 ");
    // After this undo, slices a, b and c are out of the stack and held only by the undone
    // insertions.
    d.history().undo();
    // A push discards the undone insertions with their slices (the sanitizers watch).
    ModelItem* item = d.addItem(d.points, d.s0, {{1, 1}});
    d.addItem(d.points, added[1], {{2, 2}}); // an item on a slice out of the stack
    // Pushing a new step drops the redo branch, so canRedo turns false.
    editRecord(d, {new VxItemDeletionAction(item)});
    EXPECT_FALSE(d.history().canRedo());
    // Zero items means the point on the discarded slice left the model along with the deleted one.
    EXPECT_EQ(d.points->getNumItems(), 0);
}

TEST(EditActionCases, UndoneSliceDeletionRestoresTheFollowingPosition)
{
    EditingDocument d;
    // With spacing 2 and s2 placed 5 after s1, the assert at "s2 at 7" pins s1 at 2. s3 follows at
    // the spacing, so it sits 2 after s2, at 9.
    d.stack->setSliceSpacing(2.0f);
    d.s2->setRelativePosition(5.0f);
    StackSlice* s3 = d.addSlice("s3"); // follows the stack spacing
    const std::string before = d.state();
    ASSERT_NE(before.find("slice s2 at 7"), std::string::npos);
    d.addItem(d.contours, d.s1, {{1, 1}, {4, 1}, {4, 4}});
    const std::string withItem = d.state();
    // Removing s1 at index 1 takes its contour item along, while s2 keeps its absolute position of
    // 7.
    editRecord(d, {editSliceAction(d.s1, false, 1)});
    EXPECT_EQ(d.s2->getAbsolutePosition(), 7.0f); // kept by the removal
    EXPECT_EQ(d.contours->getNumItems(), 0);
    // Undo must restore the full snapshot, including the item and the relative offsets: 5 for s2
    // and 2 for s3.
    d.history().undo();
    EXPECT_EQ(d.state(), withItem);
    EXPECT_EQ(d.s2->getRelativePosition(), 5.0f);
    EXPECT_EQ(s3->getRelativePosition(), 2.0f);

    // Between two slices that follow the stack spacing.
    editRecord(d, {editSliceAction(d.s2, false, 2)});
    d.history().undo();
    // Once s2 is back, s3 sits at 7 + 2 = 9 and its relative position is again 2.
    EXPECT_EQ(s3->getAbsolutePosition(), 9.0f);
    EXPECT_EQ(s3->getRelativePosition(), 2.0f);
}

TEST(EditActionCases, UndoneModelDeletionPutsTheModelLastWithItsItems)
{
    EditingDocument d;
    ModelItem* item = d.addItem(d.contours, d.s1, {{1, 1}, {4, 1}, {4, 4}});
    // The model deletion removes the model from the stack (index -1) and its item from s1. It has
    // no description of its own.
    editRecord(d, {new VxModelDeletionAction(d.stack.get(), d.contours)});
    EXPECT_EQ(d.history().getUndoText(), "(No description available for this action)");
    EXPECT_EQ(d.stack->getModelIndex(d.contours), -1);
    EXPECT_EQ(d.s1->getNumItems(), 0);
    d.history().undo();
    // Undo gives the model index 2 and puts its item back at the front of s1.
    EXPECT_EQ(d.stack->getModelIndex(d.contours), 2);
    EXPECT_EQ(d.s1->getItem(0), item);
    d.history().redo();
    // The stack goes with a full history: the deleted model is the action's to delete.
}

TEST(EditActionCases, ProducerFailingHalfWayRecordsAndChangesNothing)
{
    EditingDocument d;
    ModelItem* item = d.addItem(d.points, d.s0, {{1, 1}, {2, 2}}, "11");
    const std::string before = d.state();
    std::vector<std::string> log;
    // The step applies the deletion by hand. It then pushes a LoggingAction with the second
    // argument true, so the push itself applies it, and that apply throws ValueError. commit is
    // never reached.
    auto command = [&] {
        VxHistoryStep step(d.history());
        auto* deletion = new VxItemDeletionAction(item);
        deletion->apply();
        step.push(deletion);
        auto* failing = new LoggingAction("fails", log);
        failing->failApply = true;
        step.push(failing, true);
        step.commit();
    };
    // Unwinding the uncommitted step restores the state and records nothing. The log shows that
    // even the action whose apply threw is reverted and then deleted.
    EXPECT_THROW(command(), ValueError);
    EXPECT_EQ(d.state(), before);
    EXPECT_FALSE(d.history().canUndo());
    EXPECT_EQ(log, std::vector<std::string>({"apply fails", "revert fails", "delete fails"}));
}

TEST(EditActionCases, HistoryStepsOwnTheirObjectsThroughUndoAndPush)
{
    // Creations undone and deletions applied hold objects out of the document; the
    // sanitizers report a leak or a double deletion.
    EditingDocument d;
    // The item gets its model, slice and vertices but is not added to the document; the creation
    // action adds it.
    auto* created = new ModelItem;
    created->setModel(d.lines);
    created->setSlice(d.s0);
    created->setVertices(verticesOf({{1, 1}, {2, 2}}));
    editRecord(d, {new VxItemCreationAction(created)});
    // Undo takes the created item out of the document, and the undone creation now holds it.
    d.history().undo();
    ModelItem* doomed = d.addItem(d.lines, d.s1, {{3, 3}});
    editRecord(d, {new VxItemDeletionAction(doomed)}); // discards the undone creation
    EXPECT_EQ(d.lines->getNumItems(), 0);
    // The slice deletion and the model deletion each leave an object held only by their step.
    editRecord(d, {editSliceAction(d.s2, false, 2)});
    editRecord(d, {new VxModelDeletionAction(d.stack.get(), d.points)});
    d.history().undo(); // the model is back, the slice still out
    // The stack now goes with a full history.
}

TEST(EditActionCases, VertexInsertionAndRemovalSelectByTheKindOfItem)
{
    struct Row {
        const char* name;
        bool curve;
        bool removal;
        const char* applied;
        const char* undone;
        const char* redone;
    };
    // For a curve, the vertices end up fully selected after undo and redo. For a point set, only
    // the vertex put back is selected; for example, removing vertex 1 and then undoing gives 010.
    const Row rows[] = {
        {"insert into a curve", true, false, "(1,1)(2,2)(3,3) sel 111", "(1,1)(3,3) sel 11",
         "(1,1)(2,2)(3,3) sel 111"},
        {"insert into a point set", false, false, "(1,1)(2,2)(3,3) sel 010", "(1,1)(3,3) sel 00",
         "(1,1)(2,2)(3,3) sel 010"},
        {"remove from a curve", true, true, "(1,1)(3,3) sel 00", "(1,1)(2,2)(3,3) sel 111",
         "(1,1)(3,3) sel 11"},
        {"remove from a point set", false, true, "(1,1)(3,3) sel 00", "(1,1)(2,2)(3,3) sel 010",
         "(1,1)(3,3) sel 00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditingDocument d;
        Model* model = row.curve ? d.lines : d.points;
        // The prefix is the model name and a colon, matching the start of itemText.
        const std::string prefix = model->getName() + ":";
        VxAction* a = nullptr;
        ModelItem* item = nullptr;
        if (row.removal) {
            item = d.addItem(model, d.s0, {{1, 1}, {2, 2}, {3, 3}}, "000");
            auto* removal = new VxRemoveVertexAction(item);
            removal->setVertexIndex(1);
            a = removal;
        } else {
            // For insertion the item starts with (1,1) and (3,3), and (2,2) goes in at index 1.
            item = d.addItem(model, d.s0, {{1, 1}, {3, 3}}, "00");
            auto* insertion = new VxInsertVertexAction(item);
            insertion->setVertexIndex(1);
            insertion->setPosition(xy(2, 2));
            a = insertion;
        }
        editRecord(d, {a});
        EXPECT_EQ(itemText(*item), prefix + row.applied);
        d.history().undo();
        EXPECT_EQ(itemText(*item), prefix + row.undone);
        d.history().redo();
        EXPECT_EQ(itemText(*item), prefix + row.redone);
    }
}

TEST(EditActionCases, VertexListReplacementSelectsEveryVertexBothWays)
{
    EditingDocument d;
    // Starting from selection 010, the replacement selects all four new vertices. Undo selects all
    // three old ones rather than restoring 010.
    ModelItem* item = d.addItem(d.contours, d.s0, {{1, 1}, {9, 1}, {9, 9}}, "010");
    auto* a = new VxItemVerticesChangeAction(item);
    a->setVertices(verticesOf({{2, 2}, {8, 2}, {8, 8}, {2, 8}}));
    editRecord(d, {a});
    EXPECT_EQ(itemText(*item), "contours:(2,2)(8,2)(8,8)(2,8) sel 1111");
    d.history().undo();
    EXPECT_EQ(itemText(*item), "contours:(1,1)(9,1)(9,9) sel 111");
    d.history().redo();
    EXPECT_EQ(itemText(*item), "contours:(2,2)(8,2)(8,8)(2,8) sel 1111");
}
