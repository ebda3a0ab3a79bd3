/*
 * Tests Slice, which keeps its own copy of an image source together with a pixel calibration, and
 * StackSlice, which places a slice in a Stack. A slice without a source throws a ProgramError from
 * getImageSource, and the corrected size and readImage reach the source through that getter, so
 * they throw the same error. The corrected size scales one side by the calibration's aspect ratio,
 * and readImage resizes the image to it. A StackSlice's depth is its distance added to the depth
 * of the slice before it, with the stack's spacing as the default distance.
 */
#include "core/stack/Slice.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "core/imaging/Image.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/stack/CalibrationCurve.h"
#include "core/stack/StackSlice.h"
#include "tests/core/imaging/SourceTestSupport.h"
#include "tests/core/stack/DocumentTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::throwsWith;

namespace {

// Every call on a slice without a source is expected to report this location, which shows that
// each of them goes through getImageSource.
const char* const sourceWhere = "const ImageSource& Slice::getImageSource() const";
const char* const noSource = "This slice has no image source";

// Builds a calibration whose only changed value is the aspect ratio, the one calibration value the
// corrected size depends on in these tests.
PixelCalibration withAspect(float aspect)
{
    PixelCalibration c;
    c.setAspectRatio(aspect);
    return c;
}

} // namespace

TEST(Slice, NewSliceHasNoImageSource)
{
    const Slice s;
    EXPECT_EQ(s.getName(), "<slice>");
    EXPECT_EQ(s.getAnnotation(), "");
    EXPECT_EQ(s.getPixelCalibration().getLengthUnit().getScale(), 0);
    Image image;
    EXPECT_FALSE(s.hasImageSource());
    EXPECT_TRUE(throwsWith<ProgramError>([&] { (void)s.getImageSource(); }, sourceWhere, noSource));
    EXPECT_TRUE(
        throwsWith<ProgramError>([&] { (void)s.getCorrectedWidth(); }, sourceWhere, noSource));
    EXPECT_TRUE(
        throwsWith<ProgramError>([&] { (void)s.getCorrectedHeight(); }, sourceWhere, noSource));
    EXPECT_TRUE(throwsWith<ProgramError>([&] { s.readImage(image); }, sourceWhere, noSource));
}

TEST(Slice, KeepsAPrivateCopyOfTheSource)
{
    Slice s;
    SizedSource source(100, 50);
    // setImageSource returns the copy the slice stores, not its argument, so later changes to the
    // argument do not reach the slice.
    const ImageSource& stored = s.setImageSource(source);
    EXPECT_TRUE(s.hasImageSource());
    EXPECT_NE(&stored, &source);
    EXPECT_EQ(&stored, &s.getImageSource());
    source.setSize(7, 7);
    EXPECT_EQ(s.getImageSource().getCols(), 100);
    EXPECT_EQ(s.getImageSource().getRows(), 50);

    // Passing the slice's own stored source back in must not lose it: the slice still holds a
    // source of the same size afterwards.
    s.setImageSource(s.getImageSource()); // its own source: an equal one stays
    EXPECT_EQ(s.getImageSource().getCols(), 100);
    EXPECT_EQ(s.getImageSource().getRows(), 50);
}

TEST(Slice, CorrectedSizeShrinksTheSideWithLongerPixels)
{
    struct Case {
        float aspect;
        int cols;
        int rows;
        unsigned int width;
        unsigned int height;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // An aspect above 1 shrinks the width to cols / aspect (100 / 3 gives 33, 5 / 1.6 gives 3). An
    // aspect below 1 shrinks the height to rows * aspect (50 * 0.33 = 16.5 gives 17). A zero or
    // negative aspect gives height 0, NaN gives width 0, and an empty source stays 0 by 0.
    const Case cases[] = {
        {2.0f, 100, 50, 50, 50}, {0.5f, 100, 50, 100, 25},  {1.0f, 100, 50, 100, 50},
        {3.0f, 100, 50, 33, 50}, {0.33f, 100, 50, 100, 17}, {1.6f, 5, 4, 3, 4},
        {0.0f, 100, 50, 100, 0}, {-1.0f, 100, 50, 100, 0},  {nan, 100, 50, 0, 50},
        {2.0f, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aspect);
        Slice s;
        s.setImageSource(SizedSource(c.cols, c.rows));
        s.setPixelCalibration(withAspect(c.aspect));
        EXPECT_EQ(s.getCorrectedWidth(), c.width);
        EXPECT_EQ(s.getCorrectedHeight(), c.height);
    }
}

class SliceImage : public SourceFiles {};

TEST_F(SliceImage, ReadImageResizesToTheCorrectedSize)
{
    ImageSourceFile file;
    // Six columns by three rows, each pixel worth ten times its column, so the last column holds
    // 50.
    file.setFilename(greyTiff("grey.tif", 6, 3, [](int, int col) { return 10 * col; }));
    Slice s;
    s.setImageSource(file);
    // Aspect 2 halves the six columns to three, so the read image is 3 by 3 at 8 bits.
    s.setPixelCalibration(withAspect(2.0f));
    Image image;
    s.readImage(image);
    EXPECT_EQ(image.getCols(), 3);
    EXPECT_EQ(image.getRows(), 3);
    EXPECT_EQ(image.getDepth(), 8);

    // With aspect 1 nothing is resized: row 2, column 5 keeps its source value of 50.
    s.setPixelCalibration(withAspect(1.0f));
    s.readImage(image);
    ASSERT_EQ(image.getCols(), 6);
    EXPECT_EQ(image.getLines()[2][5], 50);
}

TEST(StackSlice, NewSliceFollowsTheStackSpacing)
{
    Stack stack;
    // A new slice takes the stack's spacing as its relative distance, but the first slice still
    // sits at depth 0.
    stack.setSliceSpacing(2.5f);
    StackSlice* s = addSlice(stack);
    EXPECT_EQ(s->getName(), "<slice>");
    EXPECT_TRUE(s->isPositionRelative());
    EXPECT_EQ(s->getRelativePosition(), 2.5f);
    EXPECT_EQ(s->getAbsolutePosition(), 0.0f);
    EXPECT_TRUE(s->getTransform().isIdentity());
    EXPECT_EQ(s->getStack(), &stack);
}

TEST(StackSlice, DepthsFollowAChangedStackSpacing)
{
    Stack stack;
    stack.setSliceSpacing(2.5f);
    std::vector<StackSlice*> s;
    for (int i = 0; i < 3; ++i)
        s.push_back(addSlice(stack));
    EXPECT_EQ(s[1]->getAbsolutePosition(), 2.5f);
    EXPECT_EQ(s[2]->getAbsolutePosition(), 5.0f);
    // Slices that kept the default distance follow the stack's new value, so their depths change
    // with it.
    stack.setRelativePosition(1.0f);
    EXPECT_EQ(s[0]->getAbsolutePosition(), 0.0f);
    EXPECT_EQ(s[1]->getAbsolutePosition(), 1.0f);
    EXPECT_EQ(s[2]->getAbsolutePosition(), 2.0f);
}

// Each case positions three slices (stack spacing 2) and reads back the relative positions
// and depths. 'd' follows the stack default, 'r' is relative, 'a' absolute.
TEST(StackSlice, PositionModes)
{
    struct Case {
        const char* modes;
        std::vector<float> values;
        std::vector<float> relative;
        std::vector<float> depth;
    };
    // The first slice is its own predecessor, so in "add" its absolute 7 reads relative 0, and in
    // "rdd" its distance 7 does not move it from depth 0. In "dar" the third slice, relative 3,
    // lands 3 past the absolute 10. In the second "daa" an absolute depth below its predecessor's
    // gives a negative relative reading: 3 - 4 = -1.
    const Case cases[] = {
        {"ddd", {0, 0, 0}, {2, 2, 2}, {0, 2, 4}},
        {"rdd", {7, 0, 0}, {7, 2, 2}, {0, 2, 4}},
        {"add", {7, 0, 0}, {0, 2, 2}, {7, 9, 11}},
        {"dar", {0, 10, 3}, {2, 10, 3}, {0, 10, 13}},
        {"rad", {1, 4, 0}, {1, 4, 2}, {0, 4, 6}},
        {"daa", {0, 4, 10}, {2, 4, 6}, {0, 4, 10}},
        {"daa", {0, 4, 3}, {2, 4, -1}, {0, 4, 3}},
        {"drr", {0, -1.5f, 0.5f}, {2, -1.5f, 0.5f}, {0, -1.5f, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modes);
        Stack stack;
        stack.setSliceSpacing(2.0f);
        std::vector<StackSlice*> s;
        for (int i = 0; i < 3; ++i) {
            s.push_back(addSlice(stack));
            if (c.modes[i] == 'r') s[i]->setRelativePosition(c.values[i]);
            if (c.modes[i] == 'a') s[i]->setAbsolutePosition(c.values[i]);
            EXPECT_EQ(s[i]->isPositionRelative(), c.modes[i] != 'a');
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(s[i]->getRelativePosition(), c.relative[i]) << i;
            EXPECT_EQ(s[i]->getAbsolutePosition(), c.depth[i]) << i;
        }
    }
}

TEST(StackSlice, DepthsAddUpInTheOrderOfTheStack)
{
    // Sums whose rounding shows the order: each depth is the distance plus the depth
    // before.
    Stack stack;
    // The first distance is not counted. In float, 0.3 vanishes when added to 1e8, so after -1e8
    // the depth is 0 instead of 0.3, then 0.7 and 3.7; a sum taken in any other order would not
    // give these values.
    const std::vector<float> distances = {0.1f, 1e8f, 0.3f, -1e8f, 0.7f, 3.0f};
    float expected = 0.0f;
    for (std::size_t i = 0; i < distances.size(); ++i) {
        StackSlice* s = addSlice(stack);
        s->setRelativePosition(distances[i]);
        if (i > 0) expected = distances[i] + expected;
        EXPECT_EQ(s->getAbsolutePosition(), expected) << i;
    }
}

TEST(StackSlice, LongStacksAreWalkedWithoutRecursion)
{
    Stack stack;
    stack.setSliceSpacing(0.5f);
    // Twenty thousand slices, so a walk back to the first slice must not use one call per slice;
    // the last depth is 19999 spacings.
    for (int i = 0; i < 20000; ++i)
        addSlice(stack, 2, 2);
    EXPECT_EQ(stack.getLastSlice()->getAbsolutePosition(), 0.5f * 19999);
}

TEST(StackSlice, NeighboursComeFromTheStack)
{
    Stack stack;
    StackSlice* a = addSlice(stack);
    StackSlice* b = addSlice(stack);
    StackSlice* c = addSlice(stack);
    EXPECT_TRUE(a->isFirst());
    EXPECT_FALSE(a->isLast());
    EXPECT_TRUE(c->isLast());
    // At the ends a slice is its own neighbour: the first slice's predecessor and the last slice's
    // successor are the slices themselves.
    EXPECT_EQ(a->getPreviousSlice(), a);
    EXPECT_EQ(b->getPreviousSlice(), a);
    EXPECT_EQ(b->getNextSlice(), c);
    EXPECT_EQ(c->getNextSlice(), c);

    // Set on the stack but not listed: not first, after the last slice.
    std::unique_ptr<StackSlice> outside(newSlice(&stack, 100, 50));
    stack.setSliceSpacing(3.0f);
    EXPECT_FALSE(outside->isFirst());
    EXPECT_EQ(outside->getPreviousSlice(), c);
    EXPECT_EQ(outside->getNextSlice(), outside.get());
    EXPECT_EQ(outside->getAbsolutePosition(), 9.0f);
    outside->setAbsolutePosition(10.0f);
    EXPECT_EQ(outside->getRelativePosition(), 4.0f);
}

TEST(StackSlice, AnUnlistedSliceOfAnEmptyStackIsItsOwnPredecessor)
{
    Stack stack;
    stack.setSliceSpacing(3.0f);
    std::unique_ptr<StackSlice> s(newSlice(&stack, 10, 10));
    EXPECT_EQ(s->getPreviousSlice(), s.get());
    EXPECT_EQ(s->getAbsolutePosition(), 0.0f);
    EXPECT_EQ(s->getRelativePosition(), 3.0f);
    // With no listed slice the unlisted one is its own predecessor, so its depth is 0, and set
    // absolute at 5 it reads relative 5 - 5 = 0.
    s->setAbsolutePosition(5.0f);
    EXPECT_EQ(s->getRelativePosition(), 0.0f);
}

TEST(StackSlice, WithoutAStackOnlyItsOwnValuesAnswer)
{
    StackSlice s;
    EXPECT_FALSE(s.isFirst());
    EXPECT_FALSE(s.isLast());
    EXPECT_EQ(s.getPreviousSlice(), &s);
    EXPECT_EQ(s.getNextSlice(), &s);
    const char* const what = "This slice belongs to no stack";
    EXPECT_TRUE(throwsWith<ProgramError>([&] { (void)s.getRelativePosition(); },
                                         "float StackSlice::getRelativePosition() const", what));
    EXPECT_TRUE(throwsWith<ProgramError>([&] { (void)s.getAbsolutePosition(); },
                                         "float StackSlice::getAbsolutePosition() const", what));
    // Without a stack, only the value set by the matching setter reads back: after
    // setAbsolutePosition, the relative read throws again.
    s.setRelativePosition(4.0f);
    EXPECT_EQ(s.getRelativePosition(), 4.0f);
    s.setAbsolutePosition(6.0f);
    EXPECT_EQ(s.getAbsolutePosition(), 6.0f);
    EXPECT_TRUE(throwsWith<ProgramError>([&] { (void)s.getRelativePosition(); },
                                         "float StackSlice::getRelativePosition() const", what));
}

TEST(StackSlice, CarriesNoCalibrationCurve)
{
    StackSlice s;
    CalibrationCurve curve(nullptr);
    // The stack slice accepts a curve but reports none.
    s.setCalibrationCurve(&curve);
    EXPECT_EQ(s.getCalibrationCurve(), nullptr);
}

TEST(StackSlice, TransformIsCopied)
{
    StackSlice s;
    SliceTransform t;
    t.setShiftX(3);
    t.setAngle(90.0f);
    s.setTransform(t);
    // Changing t after setTransform leaves the slice's copy at shift 3 and angle 90.
    t.setShiftX(0);
    EXPECT_EQ(s.getTransform().getShiftX(), 3);
    EXPECT_EQ(s.getTransform().getAngle(), 90.0f);
}

TEST(StackSlice, DeletingThroughEitherBaseRunsTheWholeDestructor)
{
    // Items listed on the slice die with it; the sanitizers report leaks and bad deletes.
    Model model;
    StackSlice* a = newSlice(nullptr, 4, 4);
    StackSlice* b = newSlice(nullptr, 4, 4);
    newItem(&model, a, {{1, 1}});
    newItem(&model, b, {{2, 2}});
    ASSERT_EQ(model.getNumItems(), 2);
    // a is deleted through its ModelItemOwner base and b through its Slice base. The model's item
    // count drops by one each time, so each deletion removed that slice's item.
    ModelItemOwner* asOwner = a;
    Slice* asSlice = b;
    delete asOwner;
    EXPECT_EQ(model.getNumItems(), 1);
    delete asSlice;
    EXPECT_EQ(model.getNumItems(), 0);
}
