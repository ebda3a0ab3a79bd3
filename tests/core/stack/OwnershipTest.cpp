// Who deletes a model item. Every case ends with every object deleted exactly once: the
// sanitizer build reports a second deletion, a use after deletion and a leak.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"
#include "tests/core/stack/DocumentTestSupport.h"

using namespace voxira;
using namespace voxira::test;

TEST(Ownership, EachItemIsDeletedOnce)
{
    // Each case is a lambda run in turn under its own trace name. Its locals are destroyed when it
    // returns, before the next case starts.
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"deleting a slice deletes its items and empties them out of the model",
         [] {
             Model model;
             // This slice belongs to no stack. Deleting it deletes both items, and the model,
             // which outlives the slice, drops them from its count.
             auto* slice = newSlice(nullptr, 8, 8);
             newItem(&model, slice, {{1, 1}});
             newItem(&model, slice, {{2, 2}});
             delete slice;
             EXPECT_EQ(model.getNumItems(), 0);
         }},
        {"deleting a model deletes its items and empties them out of the slices",
         [] {
             StackSlice s1;
             StackSlice s2;
             auto* model = new Model;
             newItem(model, &s1, {{1, 1}});
             newItem(model, &s2, {{2, 2}});
             newItem(model, &s2, {{3, 3}});
             // The slices are locals. Deleting the model removes its three items from both slices,
             // so the slices have nothing left to delete when they go out of scope.
             delete model;
             EXPECT_EQ(s1.getNumItems(), 0);
             EXPECT_EQ(s2.getNumItems(), 0);
         }},
        {"deleting a stack whose model lists items on two slices",
         [] {
             auto* stack = new Stack;
             StackSlice* s1 = addSlice(*stack);
             StackSlice* s2 = addSlice(*stack);
             Model* model = newModel(Primitive::Polygon);
             stack->addModel(model);
             newItem(model, s1, {{1, 1}});
             newItem(model, s2, {{2, 2}});
             newItem(model, nullptr, {{3, 3}}); // on no slice: deleted by the model
             // Each item is listed by both the model and a slice, except the third, which has no
             // slice, yet every item must be deleted exactly once.
             delete stack;
         }},
        {"an item the slice was never told about dies with its model only",
         [] {
             StackSlice slice;
             auto* model = new Model;
             // setModel and setSlice only set the item's links. attachToModel lists the item on
             // the model alone, so the slice's count stays 0.
             auto* item = new ModelItem;
             item->setModel(model);
             item->setSlice(&slice);
             item->attachToModel();
             EXPECT_EQ(slice.getNumItems(), 0);
             // The model deletes the item, and the slice holds nothing to delete when it goes out
             // of scope.
             delete model;
         }},
        {"an item moved with setSlice, its old slice deleted first",
         [] {
             Stack stack;
             StackSlice* s1 = addSlice(stack);
             StackSlice* s2 = addSlice(stack);
             Model* model = newModel(Primitive::Polygon);
             stack.addModel(model);
             ModelItem* item = newItem(model, s1, {{1, 1}});
             item->setSlice(s2); // still listed on s1
             EXPECT_EQ(s1->getNumItems(), 1);
             // At the end of the scope the stack deletes its slice and model, while the item is
             // listed on s1 but points at s2.
             EXPECT_EQ(s2->getNumItems(), 0);
         }},
        {"an item moved with setSlice, its new slice deleted first",
         [] {
             Stack stack;
             StackSlice* s1 = addSlice(stack);
             auto* s2 = newSlice(&stack, 8, 8);
             // Index 0 puts s2 ahead of s1.
             stack.insertSlice(s2, 0); // deleted before s1
             Model* model = newModel(Primitive::Polygon);
             stack.addModel(model);
             ModelItem* item = newItem(model, s1, {{1, 1}});
             // The item now points at s2, but it is listed only on s1 and on the model.
             item->setSlice(s2);
         }},
        {"an item moved with setSlice and listed on both slices",
         [] {
             auto* s1 = newSlice(nullptr, 8, 8);
             auto* s2 = newSlice(nullptr, 8, 8);
             Model model;
             ModelItem* item = newItem(&model, s1, {{1, 1}});
             item->setSlice(s2);
             // attachToSlice lists the item on its current slice, s2, while it stays listed on s1,
             // so two slices hold it.
             item->attachToSlice();
             EXPECT_EQ(s1->getNumItems(), 1);
             EXPECT_EQ(s2->getNumItems(), 1);
             delete s2; // the item dies and leaves s1 too
             EXPECT_EQ(s1->getNumItems(), 0);
             EXPECT_EQ(model.getNumItems(), 0);
             // s1 is already empty, so deleting it deletes no item.
             delete s1;
         }},
        {"a detached item belongs to whoever detached it",
         [] {
             auto* stack = new Stack;
             StackSlice* slice = addSlice(*stack);
             Model* model = newModel(Primitive::Polygon);
             stack->addModel(model);
             // detach takes the item off the model's and the slice's lists. The stack's deletion
             // leaves it alone, and the unique_ptr deletes it when the case ends.
             std::unique_ptr<ModelItem> item(newItem(model, slice, {{1, 1}}));
             item->detach();
             EXPECT_EQ(model->getNumItems(), 0);
             EXPECT_EQ(slice->getNumItems(), 0);
             delete stack;
         }},
        {"a model taken out of its stack outlives the stack",
         [] {
             auto* stack = new Stack;
             StackSlice* slice = addSlice(*stack);
             Model* model = newModel(Primitive::Polygon);
             stack->addModel(model);
             newItem(model, slice, {{1, 1}});
             // removeModel gives the model back to the caller, so deleting the stack leaves the
             // model alive. The model still counts its one item, and deleting it last frees both.
             stack->removeModel(model);
             delete stack;
             EXPECT_EQ(model->getNumItems(), 1);
             delete model;
         }},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the case name to any failure reported inside run.
        SCOPED_TRACE(c.name);
        c.run();
    }
}
