/*
 * Tests how slices and models list their items through ModelItemOwner, how SliceItemSelection
 * summarises the selected items of a slice, and that Stack::clear deletes each item exactly once
 * however many owners list it. Items come from newItem, which lists each one with the model and
 * slice passed to it. The fixture builds a stack with two slices and a polygon and a point-set
 * model. Slice selections are set on the items themselves and then read back through a summary
 * object.
 */
#include "core/stack/ModelItemOwner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/stack/SliceItemSelection.h"
#include "tests/core/stack/DocumentTestSupport.h"

using namespace voxira;
using namespace voxira::test;

class ItemLists : public ::testing::Test {
protected:
    // Declared first so the slice and model initialisers below run on a constructed stack.
    Stack stack;
    StackSlice* slice = addSlice(stack);
    StackSlice* other = addSlice(stack);
    Model* polygons = newModel(Primitive::Polygon);
    Model* points = newModel(Primitive::Polypoint);

    void SetUp() override
    {
        stack.addModel(polygons);
        stack.addModel(points);
    }
};

// The item is already listed by both owners, so adding it again, attaching it and adding a null
// pointer all leave one entry in each.
TEST_F(ItemLists, AnItemIsListedOnceAndRemovedWithoutDeletion)
{
    ModelItem* item = newItem(polygons, slice, {{1, 1}});
    polygons->addItem(item);
    item->attach();
    polygons->addItem(nullptr);
    EXPECT_EQ(polygons->getNumItems(), 1);
    EXPECT_EQ(slice->getNumItems(), 1);
    EXPECT_EQ(slice->getItem(0), item);

    // Removing an item a slice does not list leaves that slice unchanged.
    other->removeItem(item); // not listed there
    EXPECT_EQ(other->getNumItems(), 0);
    // Removal only drops the entry. The item keeps its slice pointer, stays listed by its model
    // and is not deleted, so the stack still frees it at teardown.
    slice->removeItem(item);
    EXPECT_EQ(slice->getNumItems(), 0);
    EXPECT_EQ(item->getSlice(), slice);
    EXPECT_EQ(polygons->getNumItems(), 1);
}

// The first item in the slice's list that has any vertex selected is returned. Items with no
// selection, or no vertices, are skipped.
TEST_F(ItemLists, FirstSelectedItem)
{
    ModelItem* a = newItem(polygons, slice, {{1, 1}, {2, 2}});
    ModelItem* b = newItem(polygons, slice, {{3, 3}, {4, 4}});
    newItem(polygons, slice); // no vertex
    EXPECT_EQ(slice->getFirstSelectedItem(), nullptr);
    b->getSelection().select(true, 1, true);
    EXPECT_EQ(slice->getFirstSelectedItem(), b);
    a->getSelection().setAll(true);
    // a was made before b, so once a has a selection it is returned, even though b was selected
    // first.
    EXPECT_EQ(slice->getFirstSelectedItem(), a);
}

// A twin is another item on the same slice, of the same model, with equal own properties. An item
// of a different model never qualifies, and a null argument gives null.
TEST_F(ItemLists, TwinItemHasTheSameModelAndOverrides)
{
    ModelItem* drawn = newItem(points, slice, {{1, 1}});
    ModelItem* ofOtherModel = newItem(polygons, slice, {{2, 2}});
    EXPECT_EQ(slice->findTwinItem(drawn), nullptr);
    EXPECT_EQ(slice->findTwinItem(nullptr), nullptr);

    ModelItem* twin = newItem(points, slice, {{3, 3}});
    EXPECT_EQ(slice->findTwinItem(drawn), twin);
    EXPECT_EQ(slice->findTwinItem(twin), drawn);

    // Giving only the twin its own point size makes their properties differ, which breaks the
    // match; setting the same size on the drawn item restores it.
    twin->getProperties().setPointSize(9.0f);
    EXPECT_EQ(slice->findTwinItem(drawn), nullptr);
    drawn->getProperties().setPointSize(9.0f);
    EXPECT_EQ(slice->findTwinItem(drawn), twin);
    (void)ofOtherModel;
}

// The result is the items listed by both the slice and the model. Items of the same model on
// another slice, and of another model on this slice, are excluded.
TEST_F(ItemLists, CommonItemsAreTheModelsItemsOnTheSlice)
{
    std::vector<ModelItem*> onSlice;
    for (int i = 0; i < 4; ++i)
        onSlice.push_back(newItem(polygons, slice, {{i, i}}));
    newItem(polygons, other, {{9, 9}});
    newItem(points, slice, {{8, 8}});

    std::vector<ModelItem*> expected = onSlice;
    // The result is compared in pointer order, not creation order, so the expected list is sorted
    // with std::less.
    std::sort(expected.begin(), expected.end(), std::less<ModelItem*>());
    EXPECT_EQ(slice->getCommonItems(*polygons), expected);
    EXPECT_EQ(polygons->getCommonItems(*slice), expected);

    const Model empty;
    EXPECT_TRUE(empty.getCommonItems(*slice).empty());
    EXPECT_TRUE(slice->getCommonItems(empty).empty());
}

// A summary without an owner is empty and has no common primitive, which is reported as Unknown.
TEST_F(ItemLists, SelectionSummary)
{
    SliceItemSelection none;
    EXPECT_EQ(none.getOwner(), nullptr);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(none.isMultiple());
    EXPECT_FALSE(none.isPartial());
    EXPECT_EQ(none.getPrimitive(), Primitive::Unknown);
    EXPECT_FALSE(none.hasCommonPrimitive());

    ModelItem* a = newItem(polygons, slice, {{1, 1}, {2, 2}});
    ModelItem* b = newItem(polygons, slice, {{3, 3}, {4, 4}});
    ModelItem* p = newItem(points, slice, {{5, 5}, {6, 6}});
    newItem(points, slice); // without vertices: never counted

    // items counts selected items, and partial counts those with some but not all vertices
    // selected. primitive is the one primitive every selected item shares, or Unknown when there
    // is none or they differ.
    struct Case {
        const char* name;
        std::function<void()> select;
        int items;
        int partial;
        int primitive;
    };
    const Case cases[] = {
        {"nothing selected", [] {}, 0, 0, Primitive::Unknown},
        {"two full polygons",
         [&] {
             a->getSelection().setAll(true);
             b->getSelection().setAll(true);
         },
         2, 0, Primitive::Polygon},
        {"a partial point set", [&] { p->getSelection().select(true, 0, true); }, 1, 1,
         Primitive::Polypoint},
        {"a polygon and a point set",
         [&] {
             a->getSelection().setAll(true);
             p->getSelection().setAll(true);
         },
         2, 0, Primitive::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the slice's items, so every selection is cleared before the next case
        // applies its own.
        for (int i = 0; i < slice->getNumItems(); ++i)
            slice->getItem(i)->getSelection().setAll(false);
        c.select();
        // A fresh summary per case, because setOwner counts only when the owner changes.
        SliceItemSelection summary;
        summary.setOwner(slice);
        EXPECT_EQ(summary.getOwner(), slice);
        EXPECT_EQ(summary.getNumItems(), c.items);
        EXPECT_EQ(summary.getNumPartialItems(), c.partial);
        EXPECT_EQ(summary.getPrimitive(), c.primitive);
        EXPECT_EQ(summary.isEmpty(), c.items == 0);
        EXPECT_EQ(summary.isMultiple(), c.items > 1);
        EXPECT_EQ(summary.isPartial(), c.partial > 0);
        EXPECT_EQ(summary.hasCommonPrimitive(), c.primitive != Primitive::Unknown);
    }
}

// setOwner counts the selection when the owner changes, and update recounts it. Setting the same
// owner again keeps the old count, and switching to another slice counts that slice instead.
TEST_F(ItemLists, SelectionSummaryIsASnapshot)
{
    ModelItem* a = newItem(polygons, slice, {{1, 1}, {2, 2}});
    SliceItemSelection summary;
    summary.setOwner(slice);
    EXPECT_TRUE(summary.isEmpty());
    a->getSelection().setAll(true);
    summary.setOwner(slice); // the same owner: no recount
    EXPECT_TRUE(summary.isEmpty());
    summary.update();
    EXPECT_EQ(summary.getNumItems(), 1);
    summary.setOwner(other);
    EXPECT_TRUE(summary.isEmpty());
}

TEST_F(ItemLists, RemovingAnItemKeepsTheOthersInOrder)
{
    std::vector<ModelItem*> made;
    for (int i = 0; i < 6; ++i)
        made.push_back(newItem(polygons, slice, {{i, i}}));
    // Each removed item is dropped from both the slice and the model, so both lists should hold
    // made[1], made[2] and made[4] in that order.
    for (const int gone : {0, 3, 5}) { // the front, the middle and the back
        slice->removeItem(made[static_cast<std::size_t>(gone)]);
        polygons->removeItem(made[static_cast<std::size_t>(gone)]);
    }
    for (ModelItemOwner* owner : {static_cast<ModelItemOwner*>(slice),
                                  static_cast<ModelItemOwner*>(polygons)}) {
        ASSERT_EQ(owner->getNumItems(), 3);
        EXPECT_EQ(owner->getItem(0), made[1]);
        EXPECT_EQ(owner->getItem(1), made[2]);
        EXPECT_EQ(owner->getItem(2), made[4]);
    }
    // Neither owner lists these items any more, so the test frees them itself.
    for (const int gone : {0, 3, 5})
        delete made[static_cast<std::size_t>(gone)];
}

// The sanitizers tell an item deleted twice or never.
TEST(StackTeardown, ClosingAStackDeletesEveryItemOnceWhoeverListsIt)
{
    Stack stack;
    StackSlice* first = addSlice(stack);
    StackSlice* second = addSlice(stack);
    Model* a = newModel(Primitive::Polygon);
    Model* b = newModel(Primitive::Polypoint);
    stack.addModel(a);
    stack.addModel(b);
    // 17 items go to model a (i divisible by 3) and 33 to b. They alternate between the two
    // slices.
    for (int i = 0; i < 50; ++i) {
        newItem(i % 3 == 0 ? a : b, i % 2 == 0 ? first : second, {{i, i}});
    }
    // With the next two lines, this covers items listed by only one kind of owner.
    newItem(a, nullptr, {{1, 2}});      // listed by its model only
    newItem(nullptr, second, {{3, 4}}); // by its slice only
    ModelItem* moved = newItem(b, first, {{5, 6}});
    // setSlice does not remove the item from the first slice, so after addItem it is listed by
    // both slices and by model b, yet it must still be deleted only once.
    moved->setSlice(second); // still listed by the first slice
    second->addItem(moved);
    // 50 from the loop, plus the model-only item, plus the moved item; the item without a model is
    // not counted.
    EXPECT_EQ(a->getNumItems() + b->getNumItems(), 52);
    stack.clear();
    EXPECT_EQ(stack.getNumSlices(), 0);
    EXPECT_EQ(stack.getNumModels(), 0);
}
