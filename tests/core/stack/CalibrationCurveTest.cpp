/*
 * Checks the calibration types: the defaults of a curve and of a sample, that a curve keeps every
 * added sample in order even under a repeated name, that a standard image holds one curve at a
 * time, and that a stack finds a curve by its exact name across its standard images.
 */
#include "core/stack/CalibrationCurve.h"

#include <gtest/gtest.h>

#include "core/stack/Stack.h"
#include "core/stack/StandardImage.h"
#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using voxira::testing::make;

TEST(CalibrationCurve, NewCurveAndSample)
{
    StandardImage image;
    const CalibrationCurve curve(&image);
    EXPECT_EQ(curve.name, "");
    EXPECT_EQ(curve.fit, CalibrationFit::Linear);
    EXPECT_EQ(curve.owner, &image);
    EXPECT_EQ(curve.getNumSamples(), 0);

    const CalibrationSample sample;
    EXPECT_EQ(sample.name, "<?>");
    EXPECT_FALSE(sample.region.isValid());
    // An invalid region has corners of size 0, not corners of some default dimension.
    EXPECT_EQ(sample.region.min().getSize(), 0);
    EXPECT_EQ(sample.region.max().getSize(), 0);
    EXPECT_EQ(sample.value, 0.0);
}

TEST(CalibrationCurve, SamplesOfTheSameNameStayApartInOrder)
{
    // A curve with no owning image is accepted.
    CalibrationCurve curve(nullptr);
    auto* a = new CalibrationSample;
    a->name = "s";
    a->region = BoundingBox<int>(make<int>({5, 6}), make<int>({1, 2}));
    auto* b = new CalibrationSample;
    b->name = "s";
    b->value = 2.5;
    curve.addSample(a);
    curve.addSample(b);
    ASSERT_EQ(curve.getNumSamples(), 2);
    // Samples keep the order in which they were added, and a repeated name merges nothing.
    EXPECT_EQ(curve.getSample(0), a);
    EXPECT_EQ(curve.getSample(1), b);
    // The region keeps its corners as given.
    EXPECT_EQ(a->region.min()[0], 5);
    EXPECT_EQ(a->region.max()[0], 1);
}

TEST(StandardImage, OwnsItsCurve)
{
    StandardImage image;
    EXPECT_EQ(image.getName(), "<slice>");
    EXPECT_EQ(image.getCalibrationCurve(), nullptr);
    auto* first = new CalibrationCurve(&image);
    first->addSample(new CalibrationSample);
    image.setCalibrationCurve(first);
    EXPECT_EQ(image.getCalibrationCurve(), first);
    image.setCalibrationCurve(first); // the same curve stays
    EXPECT_EQ(image.getCalibrationCurve(), first);
    auto* second = new CalibrationCurve(&image);
    image.setCalibrationCurve(second); // the first one is deleted
    EXPECT_EQ(image.getCalibrationCurve(), second);
}

TEST(Stack, FindsCalibrationCurvesByExactName)
{
    Stack stack;
    auto* bare = new StandardImage;
    auto* first = new StandardImage;
    auto* second = new StandardImage;
    // Each image both points at the stack and is listed by it.
    for (StandardImage* image : {bare, first, second}) {
        image->setStack(&stack);
        stack.addStandardImage(image);
    }
    for (StandardImage* image : {first, second}) {
        auto* curve = new CalibrationCurve(image);
        curve->name = "density";
        curve->addSample(new CalibrationSample);
        image->setCalibrationCurve(curve);
    }
    // Both curves are named density; the search returns the first image's curve and passes over
    // the bare image, which has none.
    EXPECT_EQ(stack.getCalibrationCurve("density"), first->getCalibrationCurve());
    // Names must match exactly, case included, and an empty name finds nothing.
    EXPECT_EQ(stack.getCalibrationCurve("Density"), nullptr);
    EXPECT_EQ(stack.getCalibrationCurve(""), nullptr);
    EXPECT_EQ(first->getStack(), &stack);
}
