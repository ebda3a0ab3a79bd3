/*
 * Checks Stack, which keeps an ordered list of slices and a list of models and ties slice depths,
 * length units and model items to them. The cases cover defaults, lookups by name and by pointer
 * with their fall-backs, and removing a model versus deleting it, including what becomes of its
 * items. They also cover the regularity check and how depths are re-based when slices are removed
 * or inserted. The rest covers index range errors, what clear keeps, and the combined colour kind
 * of the slice images. Helpers such as addSlice, newSlice, newItem and registration come from the
 * test-support headers, and StackImages is the image-file fixture used in the last test.
 */
#include "core/stack/Stack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/imaging/Image.h"
#include "core/stack/StandardImage.h"
#include "tests/core/stack/DocumentTestSupport.h"
#include "tests/core/stack/StackImagesTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::throwsWith;

TEST(Stack, NewStackDefaults)
{
    const Stack stack;
    // The values a new stack must report before anything is set on it.
    EXPECT_EQ(stack.getName(), "");
    EXPECT_EQ(stack.getAnnotation(), "");
    EXPECT_EQ(stack.getImagesPath(), "");
    EXPECT_FALSE(stack.getAbsoluteImagesPathPolicy());
    EXPECT_EQ(stack.getNumSlices(), 0);
    EXPECT_EQ(stack.getNumModels(), 0);
    EXPECT_EQ(stack.getNumPoses(), 0);
    EXPECT_EQ(stack.getSliceSpacing(), 0.0f);
    EXPECT_EQ(stack.getLengthUnit().getScale(), -6);
    EXPECT_EQ(stack.getPixelCalibration().getPixelWidth(), 1.0f);
    EXPECT_EQ(stack.getFirstSlice(), nullptr);
    EXPECT_EQ(stack.getLastSlice(), nullptr);
    EXPECT_EQ(stack.getLastSegmentedSlice(), "");
    EXPECT_EQ(stack.getLastRegisteredSlice(), "");
}

TEST(Stack, ImagesPathEndsWithASlash)
{
    // A slash is added unless the path is empty or already ends with '/'. A trailing backslash
    // does not count, so a\b becomes a\b/.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"a/b", "a/b/"}, {"a/b/", "a/b/"}, {"a\\b", "a\\b/"}, {"/", "/"}};
    for (const auto& [given, stored] : cases) {
        Stack stack;
        stack.setImagesPath(given);
        EXPECT_EQ(stack.getImagesPath(), stored) << given;
    }
}

TEST(Stack, LengthUnitReachesEverySliceButTheCalibrationDoesNot)
{
    Stack stack;
    StackSlice* a = addSlice(stack);
    StackSlice* b = addSlice(stack);
    PixelCalibration c;
    c.setPixelWidth(0.5f);
    c.setAspectRatio(2.0f);
    b->setPixelCalibration(c);

    LengthUnit milli;
    milli.setScale(-3);
    // Setting the unit rewrites it in every slice's calibration but keeps each slice's pixel width
    // and aspect ratio.
    stack.setLengthUnit(milli);
    EXPECT_EQ(stack.getLengthUnit().getScale(), -3);
    EXPECT_EQ(a->getPixelCalibration().getLengthUnit().getScale(), -3);
    EXPECT_EQ(b->getPixelCalibration().getLengthUnit().getScale(), -3);
    EXPECT_EQ(b->getPixelCalibration().getPixelWidth(), 0.5f);
    EXPECT_EQ(b->getPixelCalibration().getAspectRatio(), 2.0f);

    PixelCalibration stackCalibration;
    stackCalibration.setPixelWidth(3.0f);
    // Setting the stack calibration also takes its unit, so the stack's scale becomes the fresh
    // calibration's 0, while slice a keeps width 1 and scale -3.
    stack.setPixelCalibration(stackCalibration);
    EXPECT_EQ(stack.getPixelCalibration().getPixelWidth(), 3.0f);
    EXPECT_EQ(stack.getLengthUnit().getScale(), 0);
    EXPECT_EQ(a->getPixelCalibration().getPixelWidth(), 1.0f);
    EXPECT_EQ(a->getPixelCalibration().getLengthUnit().getScale(), -3);
}

TEST(Stack, SliceLookups)
{
    Stack stack;
    StackSlice* a = addSlice(stack, 10, 10, "");
    StackSlice* b = addSlice(stack, 10, 10, "Cut");
    StackSlice* c = addSlice(stack, 10, 10, "Cut");
    // Made for this stack but never added, so lookups treat it as outside the list.
    std::unique_ptr<StackSlice> foreign(newSlice(&stack, 10, 10, "x"));

    EXPECT_EQ(stack.getSlice(1), b);
    EXPECT_EQ(stack.getFirstSlice(), a);
    EXPECT_EQ(stack.getLastSlice(), c);
    EXPECT_EQ(stack.getSliceIndex(""), 0);
    // Name lookup is exact and case-sensitive; of the two slices named Cut, the first one, index
    // 1, is returned.
    EXPECT_EQ(stack.getSliceIndex("Cut"), 1);
    EXPECT_EQ(stack.getSliceIndex("cut"), -1);
    EXPECT_EQ(stack.getSliceIndex("Cu"), -1);
    EXPECT_EQ(stack.getSliceIndex(c), 2);
    EXPECT_EQ(stack.getSliceIndex(foreign.get()), -1);
    EXPECT_EQ(stack.getSliceIndex(static_cast<const StackSlice*>(nullptr)), -1);

    // Next and previous return the given slice at the ends. For a slice not in the list, next
    // returns that slice and previous returns the last slice.
    EXPECT_EQ(stack.getNextSlice(a), b);
    EXPECT_EQ(stack.getNextSlice(c), c);
    EXPECT_EQ(stack.getPreviousSlice(b), a);
    EXPECT_EQ(stack.getPreviousSlice(a), a);
    EXPECT_EQ(stack.getNextSlice(foreign.get()), foreign.get());
    EXPECT_EQ(stack.getPreviousSlice(foreign.get()), c);

    Stack empty;
    // With no slices, both return their argument unchanged.
    EXPECT_EQ(empty.getNextSlice(a), a);
    EXPECT_EQ(empty.getPreviousSlice(a), a);
}

TEST(Stack, ModelLists)
{
    Stack stack;
    StackSlice* slice = addSlice(stack);
    Model* a = newModel(Primitive::Polygon, "a");
    Model* b = newModel(Primitive::Polypoint, "b");
    stack.addModel(a);
    stack.addModel(b);
    EXPECT_EQ(stack.getModel(1), b);
    EXPECT_EQ(stack.getModelIndex("b"), 1);
    EXPECT_EQ(stack.getModelIndex("B"), -1);
    EXPECT_EQ(stack.getModelIndex(a), 0);

    ModelItem* item = newItem(a, slice, {{1, 1}});
    stack.removeModel(a); // the items leave their slices, not the model
    EXPECT_EQ(stack.getNumModels(), 1);
    EXPECT_EQ(stack.getModelIndex(a), -1);
    EXPECT_EQ(slice->getNumItems(), 0);
    // The model still holds its item and the item still points at the slice, which is what lets
    // the re-add below restore it.
    EXPECT_EQ(a->getNumItems(), 1);
    EXPECT_EQ(item->getSlice(), slice);

    stack.addModel(a); // and come back
    // A re-added model goes to the end, now at index 1.
    EXPECT_EQ(stack.getModelIndex(a), 1);
    EXPECT_EQ(slice->getNumItems(), 1);
    EXPECT_EQ(slice->getItem(0), item);

    Model outside;
    ModelItem* outsider = newItem(&outside, slice, {{2, 2}});
    stack.removeModel(&outside); // not in the list: the list stays, its items still leave
    EXPECT_EQ(stack.getNumModels(), 2);
    EXPECT_EQ(slice->getNumItems(), 1);
    EXPECT_EQ(outsider->getSlice(), slice);

    stack.deleteModel(1); // a, with its item
    EXPECT_EQ(stack.getNumModels(), 1);
    EXPECT_EQ(stack.getModel(0), b);
    EXPECT_EQ(slice->getNumItems(), 0);
    // Indices below 0 or equal to the count throw RangeError and leave the list as it was.
    for (int index : {-1, 1})
        EXPECT_TRUE(throwsWith<RangeError>([&] { stack.deleteModel(index); },
                                           "void Stack::deleteModel(int)",
                                           "Model index out of range"));
    EXPECT_EQ(stack.getNumModels(), 1);
}

TEST(Stack, NonEmptyModelWithPrimitive)
{
    Stack stack;
    StackSlice* slice = addSlice(stack);
    Model* points = newModel(Primitive::Polypoint);
    Model* polygons = newModel(Primitive::Polygon);
    Model* undefined = new Model;
    // A model with default properties; its item makes neither Polypoint nor Polyline true below.
    undefined->setProperties(ModelProperties());
    for (Model* m : {points, polygons, undefined})
        stack.addModel(m);
    newItem(polygons, slice, {{1, 1}});
    newItem(undefined, slice, {{1, 1}});
    EXPECT_FALSE(stack.hasNonEmptyModelWithPrimitive(Primitive::Polypoint));
    EXPECT_TRUE(stack.hasNonEmptyModelWithPrimitive(Primitive::Polygon));
    // An item added with no pixel list still makes the points model count as non-empty.
    newItem(points, slice);
    EXPECT_TRUE(stack.hasNonEmptyModelWithPrimitive(Primitive::Polypoint));
    EXPECT_FALSE(stack.hasNonEmptyModelWithPrimitive(Primitive::Polyline));
}

TEST(Stack, IsRegular)
{
    struct Case {
        const char* name;
        int slices;
        std::function<void(Stack&)> change;
        bool regular;
    };
    // Used by the lambdas that capture by reference; the other cases call getSlice directly.
    auto slice = [](Stack& s, int i) { return s.getSlice(i); };
    // Each case builds 100-by-50 slices at spacing 1, applies its change and compares isRegular
    // with the expected answer.
    const Case cases[] = {
        {"no slice", 0, [](Stack&) {}, false},
        {"one slice", 1, [](Stack&) {}, true},
        {"equal slices", 3, [](Stack&) {}, true},
        {"another width", 3, [](Stack& s) { s.getSlice(2)->setImageSource(SizedSource(99, 50)); },
         false},
        {"another height", 3, [](Stack& s) { s.getSlice(1)->setImageSource(SizedSource(100, 51)); },
         false},
        {"equal once corrected", 2,
         [](Stack& s) {
             // Twice the width with an aspect ratio of 2 counts as the same size as the 100-by-50
             // first slice.
             s.getSlice(1)->setImageSource(SizedSource(200, 50));
             PixelCalibration c;
             c.setAspectRatio(2.0f);
             s.getSlice(1)->setPixelCalibration(c);
         },
         true},
        {"shift x after the first", 3,
         [&](Stack& s) { slice(s, 1)->setTransform(registration(1, 0, 0)); }, false},
        {"shift y after the first", 3,
         [&](Stack& s) { slice(s, 2)->setTransform(registration(0, -1, 0)); }, false},
        {"angle after the first", 3,
         [&](Stack& s) { slice(s, 2)->setTransform(registration(0, 0, 0.5f)); }, false},
        {"the first slice's registration is not examined", 3,
         [&](Stack& s) { slice(s, 0)->setTransform(registration(4, 5, 30)); }, true},
        {"equal distances of their own", 3,
         [](Stack& s) {
             // Both later slices sit 2 below the one before, so the gaps are equal even though
             // they differ from the spacing of 1.
             s.getSlice(1)->setRelativePosition(2.0f);
             s.getSlice(2)->setRelativePosition(2.0f);
         },
         true},
        {"a different distance", 3, [](Stack& s) { s.getSlice(2)->setRelativePosition(2.5f); },
         false},
        {"the first slice's distance is not examined", 3,
         [](Stack& s) { s.getSlice(0)->setRelativePosition(9.0f); }, true},
        {"absolute slices evenly spaced", 3,
         [](Stack& s) {
             // Depths 0, 1 and 2 match spacing 1, so absolute placement still counts as regular.
             s.getSlice(1)->setAbsolutePosition(1.0f);
             s.getSlice(2)->setAbsolutePosition(2.0f);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stack stack;
        stack.setSliceSpacing(1.0f);
        for (int i = 0; i < c.slices; ++i)
            addSlice(stack, 100, 50);
        c.change(stack);
        EXPECT_EQ(stack.isRegular(), c.regular);
    }

    // A slice without an image source makes isRegular throw instead of answering.
    Stack withoutSource;
    addSlice(withoutSource);
    withoutSource.addSlice(new StackSlice);
    EXPECT_TRUE(throwsWith<ProgramError>([&] { (void)withoutSource.isRegular(); },
                                         "const ImageSource& Slice::getImageSource() const",
                                         "This slice has no image source"));
}

TEST(Stack, InsertAndRemoveSlices)
{
    Stack stack;
    stack.setSliceSpacing(2.0f);
    std::vector<StackSlice*> s;
    for (int i = 0; i < 4; ++i)
        s.push_back(addSlice(stack));
    s[2]->setRelativePosition(3.0f); // depths 0, 2, 5, 7

    StackSlice* removed = stack.removeSlice(1);
    std::unique_ptr<StackSlice> owned(removed);
    EXPECT_EQ(removed, s[1]);
    ASSERT_EQ(stack.getNumSlices(), 3);
    // The next slice keeps its depth 5, now as a distance of its own from depth 0.
    EXPECT_EQ(s[2]->getAbsolutePosition(), 5.0f);
    EXPECT_EQ(s[2]->getRelativePosition(), 5.0f);
    EXPECT_EQ(s[3]->getAbsolutePosition(), 7.0f);

    // Re-inserting brings back the gap of 2 before s[2]'s own distance of 5, so the depths become
    // 0, 2, 7 and 9.
    stack.insertSlice(owned.release(), 1);
    EXPECT_EQ(stack.getSlice(1), s[1]);
    EXPECT_EQ(s[3]->getAbsolutePosition(), 9.0f);
    // Index 4 equals the count, so insertSlice appends and the new slice becomes the last one.
    auto* last = newSlice(&stack, 100, 50);
    stack.insertSlice(last, 4);
    EXPECT_EQ(stack.getLastSlice(), last);

    // The first and the last slice: no next slice is rebased.
    std::unique_ptr<StackSlice> first(stack.removeSlice(0));
    EXPECT_EQ(first.get(), s[0]);
    // s[1] is now the first slice and sits at depth 0.
    EXPECT_EQ(s[1]->getAbsolutePosition(), 0.0f);
    std::unique_ptr<StackSlice> end(stack.removeSlice(stack.getNumSlices() - 1));
    EXPECT_EQ(end.get(), last);

    // An absolute next slice is left alone.
    s[3]->setAbsolutePosition(20.0f);
    std::unique_ptr<StackSlice> middle(stack.removeSlice(1));
    EXPECT_FALSE(s[3]->isPositionRelative());
    EXPECT_EQ(s[3]->getAbsolutePosition(), 20.0f);
}

TEST(Stack, ARebasedSliceNoLongerFollowsTheStackSpacing)
{
    Stack stack;
    stack.setSliceSpacing(2.0f);
    for (int i = 0; i < 3; ++i)
        addSlice(stack);
    // Depths are 0, 2 and 4. Removing the middle slice turns the last one into a relative distance
    // of 4 from the first.
    StackSlice* last = stack.getLastSlice();
    std::unique_ptr<StackSlice> removed(stack.removeSlice(1));
    EXPECT_EQ(last->getAbsolutePosition(), 4.0f);
    // Once re-based, the slice no longer moves when the spacing changes.
    stack.setSliceSpacing(1.0f);
    EXPECT_EQ(last->getRelativePosition(), 4.0f);
    EXPECT_EQ(last->getAbsolutePosition(), 4.0f);
}

TEST(Stack, APlacementGivesBackEachPositionModeExactly)
{
    Stack stack;
    stack.setSliceSpacing(2.0f);
    for (int i = 0; i < 3; ++i)
        addSlice(stack);
    StackSlice* last = stack.getLastSlice();
    const struct {
        const char* name;
        std::function<void(StackSlice&)> place;
        float depthAtSpacing5; // only the stack-spacing mode follows the spacing itself
    } modes[] = {{"stack spacing", [](StackSlice&) {}, 10.0f},
                 {"relative", [](StackSlice& s) { s.setRelativePosition(3.0f); }, 8.0f},
                 {"absolute", [](StackSlice& s) { s.setAbsolutePosition(9.0f); }, 9.0f}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.name);
        StackSlice fresh;
        // Starting from a fresh slice's placement means no mode carries over from the previous
        // pass.
        last->setPlacement(fresh.getPlacement());
        mode.place(*last);
        const StackSlice::Placement kept = last->getPlacement();
        const float depth = last->getAbsolutePosition();
        // Re-basing by a removal, then the kept placement again.
        std::unique_ptr<StackSlice> removed(stack.removeSlice(1));
        stack.insertSlice(removed.release(), 1);
        // Restoring the kept placement must give back the same depth and mode, even though the
        // removal re-based the slice in between.
        last->setPlacement(kept);
        EXPECT_EQ(last->getAbsolutePosition(), depth);
        EXPECT_EQ(last->isPositionRelative(), kept.relative);
        // At spacing 5, stack-spacing mode gives 2 * 5 = 10, relative mode gives 5 + 3 = 8 below
        // the slice above, and absolute mode stays at 9.
        stack.setSliceSpacing(5.0f);
        EXPECT_EQ(last->getAbsolutePosition(), mode.depthAtSpacing5);
        // Back to 2, so the next mode starts from the same depths.
        stack.setSliceSpacing(2.0f);
    }
}

TEST(Stack, InsertAndRemoveRefuseIndicesOutsideTheList)
{
    Stack stack;
    addSlice(stack);
    std::unique_ptr<StackSlice> slice(newSlice(&stack, 10, 10));
    // insertSlice accepts 0 up to the count (1 here), and removeSlice accepts 0 up to count - 1;
    // both throw RangeError outside these ranges.
    for (int index : {-1, 2})
        EXPECT_TRUE(throwsWith<RangeError>([&] { stack.insertSlice(slice.get(), index); },
                                           "void Stack::insertSlice(StackSlice*,int)",
                                           "Slice index out of range"));
    for (int index : {-1, 1})
        EXPECT_TRUE(throwsWith<RangeError>([&] { (void)stack.removeSlice(index); },
                                           "StackSlice* Stack::removeSlice(int)",
                                           "Slice index out of range"));
    EXPECT_EQ(stack.getNumSlices(), 1);
}

TEST(Stack, ClearKeepsTheStacksOwnValues)
{
    Stack stack;
    stack.setName("s");
    stack.setAnnotation("note");
    stack.setImagesPath("img");
    stack.setSliceSpacing(2.0f);
    stack.setLastSegmentedSlice("a");
    stack.setLastRegisteredSlice("b");
    StackSlice* slice = addSlice(stack);
    Model* model = newModel(Primitive::Polygon);
    stack.addModel(model);
    newItem(model, slice, {{1, 1}});
    // One item sits on the slice and this one on no slice at all.
    newItem(model, nullptr, {{2, 2}});
    stack.addStandardImage(new StandardImage);
    // clear drops slices, models, standard images and the last segmented and registered names, but
    // keeps the name, annotation, images path and spacing.
    stack.clear();
    EXPECT_EQ(stack.getNumSlices(), 0);
    EXPECT_EQ(stack.getNumModels(), 0);
    EXPECT_EQ(stack.getCalibrationCurve(""), nullptr);
    EXPECT_EQ(stack.getLastSegmentedSlice(), "");
    EXPECT_EQ(stack.getLastRegisteredSlice(), "");
    EXPECT_EQ(stack.getName(), "s");
    EXPECT_EQ(stack.getAnnotation(), "note");
    EXPECT_EQ(stack.getImagesPath(), "img/");
    EXPECT_EQ(stack.getSliceSpacing(), 2.0f);
}

using StackImages = StackImageFiles;

TEST_F(StackImages, ColorKind)
{
    // A grey TIFF, a uniform red RGB TIFF, and an RGB TIFF with three equal channels.
    const std::string grey = greyTiff("grey.tif", 3, 2, 40);
    const std::string red = uniformRgbTiff("red.tif", 200, 0, 0);
    const std::string greyRgb = uniformRgbTiff("grey-rgb.tif", 9, 9, 9);
    struct Case {
        const char* name;
        std::vector<std::string> files;
        int kind;
    };
    // No slice gives 5. An RGB image with equal channels counts as grey, and any disagreement
    // along the stack gives Mixed whatever the order.
    const Case cases[] = {
        {"no slice", {}, 5},
        {"grey", {grey, greyRgb}, ImageColorType::Grey},
        {"red only", {red, red}, ImageColorType::Red},
        {"red then grey", {red, grey}, ImageColorType::Mixed},
        {"grey then red", {grey, grey, red}, ImageColorType::Mixed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stack stack;
        for (const std::string& f : c.files)
            addFile(stack, f);
        EXPECT_EQ(stack.getImageColorKind(), c.kind);
    }

    Stack missing;
    addFile(missing, grey);
    missing.addSlice(new StackSlice);
    // One slice without a source makes the query throw even though the first slice has one.
    EXPECT_TRUE(throwsWith<ProgramError>([&] { (void)missing.getImageColorKind(); },
                                         "const ImageSource& Slice::getImageSource() const",
                                         "This slice has no image source"));
}
