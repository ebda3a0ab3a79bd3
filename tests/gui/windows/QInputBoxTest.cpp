/*
 * Tests the labelled slider-and-spin-box input: its start value and control settings for several
 * ranges, the caption and suffix labels, that setValue and the bound setters move both controls
 * without emitting valueChanged, and that a user change in either control emits the signal once,
 * with both controls already showing the new value.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include "gui/shell/QInputBox.h"

namespace voxira {
namespace {

struct InputBoxControls {
    QSlider* slider;
    QSpinBox* spinBox;
};

// Takes the box's first QSlider and QSpinBox children; the tests expect one of each.
InputBoxControls inputBoxControls(QInputBox& box)
{
    return {box.findChild<QSlider*>(), box.findChild<QSpinBox*>()};
}

struct InputBoxStartCase {
    int minimum;
    int maximum;
    int start;
};

TEST(QInputBox, StartsAtZeroClampedIntoItsRange)
{
    // The start is 0 clamped into minimum..maximum: 100..110 starts at 100, -20..-10 at -10, and
    // ranges holding 0 start at 0.
    const InputBoxStartCase cases[] = {
        {100, 110, 100}, {-180, 180, 0}, {1, 100, 1}, {-20, -10, -10}, {0, 100, 0}};
    for (const auto& c : cases) {
        QInputBox box("x ", nullptr, c.minimum, c.maximum, " deg.");
        const auto controls = inputBoxControls(box);
        EXPECT_EQ(box.value(), c.start) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(controls.spinBox->value(), c.start);
        EXPECT_EQ(controls.slider->minimum(), c.minimum);
        EXPECT_EQ(controls.spinBox->maximum(), c.maximum);
        EXPECT_EQ(controls.slider->pageStep(), 1);
        EXPECT_EQ(controls.spinBox->singleStep(), 1);
        EXPECT_EQ(controls.slider->minimumWidth(), 100);
    }
}

TEST(QInputBox, ShowsCaptionAndSuffixAroundTheControls)
{
    // Caption and suffix keep their spaces as given.
    QInputBox box("Ambient  ", nullptr, 0, 255, " %");
    QStringList texts;
    for (const QLabel* label : box.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_EQ(texts, QStringList({"Ambient  ", " %"}));
}

TEST(QInputBox, SettersMoveBothControlsSilently)
{
    QInputBox box("Zoom", nullptr, 5, 1000, " %");
    const auto controls = inputBoxControls(box);
    QSignalSpy spy(&box, &QInputBox::valueChanged);

    box.setValue(500);
    EXPECT_EQ(controls.slider->value(), 500);
    EXPECT_EQ(controls.spinBox->value(), 500);

    // A new bound that excludes the value clamps both controls, still without a signal.
    box.setMaximum(300);
    EXPECT_EQ(controls.slider->value(), 300);
    EXPECT_EQ(controls.spinBox->value(), 300);
    box.setMinimum(400);
    EXPECT_EQ(controls.slider->value(), 400);
    EXPECT_EQ(controls.spinBox->value(), 400);
    EXPECT_EQ(box.value(), 400);
    // None of setValue, setMaximum or setMinimum emitted the signal.
    EXPECT_EQ(spy.count(), 0);
}

TEST(QInputBox, UserChangeInEitherControlEmitsOnceWithBothInStep)
{
    QInputBox box("Zoom", nullptr, 5, 1000, " %");
    const auto controls = inputBoxControls(box);
    QList<int> seenByListener;
    // The listener records the emitted value, the box's value and the spin box's value, showing
    // all three agree when the signal arrives.
    QObject::connect(&box, &QInputBox::valueChanged, [&](int v) {
        seenByListener << v << box.value() << controls.spinBox->value();
    });
    QSignalSpy spy(&box, &QInputBox::valueChanged);

    controls.slider->setValue(600);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 600);
    EXPECT_EQ(seenByListener, QList<int>({600, 600, 600}));

    // Typing into the spin box moves the slider.
    box.show();
    // The box is shown and the spin box focused so the key clicks reach it; selecting all replaces
    // the 600 left from before.
    controls.spinBox->setFocus();
    controls.spinBox->selectAll();
    QTest::keyClicks(controls.spinBox, "42");
    QTest::keyClick(controls.spinBox, Qt::Key_Enter);
    EXPECT_EQ(controls.slider->value(), 42);
    EXPECT_EQ(box.value(), 42);
    // Only the last emission is checked, as typing "4" and then "42" may emit more than once.
    ASSERT_FALSE(spy.isEmpty());
    EXPECT_EQ(spy.last().at(0).toInt(), 42);
}

} // namespace
} // namespace voxira
