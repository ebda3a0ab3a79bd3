/*
 * Tests the snake parameter value type, the editor widget that shows it and the modal dialog built
 * around that editor. The value type is checked for its defaults, for construction from the
 * model's SnakeConfig and for copying. The editor is checked for its widget ranges, steps, sizes
 * and labels, for how a config passed through setConfig and read back with getConfig comes out
 * clamped and rounded, and for the propagation box following the every-slice box. The dialog is
 * run modally twice with a driver callback and is then read with getConfig.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>

#include "gui/editing/VxSnakeConfig.h"
#include "gui/editing/VxSnakeConfigDialog.h"
#include "gui/editing/VxSnakeConfigEditor.h"
#include "tests/support/ModalDialogDriver.h"

using namespace voxira;
using voxira::testing::ModalDialogDriver;

namespace {

// Sets the five editable values and the two choices on a default config, so search range and reg.
// min keep the defaults checked in the first test (100 and 0.5).
VxSnakeConfig snakeConfigOf(float alpha, float threshold, float regMax, int scale, bool adaptive,
                            bool all, bool propagation)
{
    VxSnakeConfig config;
    config.setAlpha(alpha);
    config.setThreshold(threshold);
    config.setRegMax(regMax);
    config.setScale(scale);
    config.setAdaptive(adaptive);
    config.setRunOnEverySlice(all);
    config.setUsePropagation(propagation);
    return config;
}

// Searches the dialog's buttons by visible text and returns the first match in findChildren order,
// or null when no button has that text.
QPushButton* snakeConfigButton(QWidget& dialog, const QString& text)
{
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

} // namespace

TEST(VxSnakeConfig, CarriesTheParametersAndTheTwoChoices)
{
    // A default-constructed config; these values are what the editor and dialog tests expect back
    // for the fields that have no widget.
    VxSnakeConfig defaults;
    EXPECT_FLOAT_EQ(defaults.getThreshold(), 20.0f);
    EXPECT_EQ(defaults.getSearchRange(), 100);
    EXPECT_FLOAT_EQ(defaults.getRegMin(), 0.5f);
    EXPECT_FLOAT_EQ(defaults.getRegMax(), 1.0f);
    EXPECT_FLOAT_EQ(defaults.getAlpha(), 1.0f);
    EXPECT_FALSE(defaults.isAdaptive());
    EXPECT_EQ(defaults.getScale(), 1);
    EXPECT_FALSE(defaults.isRunOnEverySlice());
    EXPECT_FALSE(defaults.isUsePropagation());

    // Built from a model's parameters: the seven values, both choices off.
    SnakeConfig model;
    model.setThreshold(9.0f);
    model.setSearchRange(50);
    model.setRegMin(1.25f);
    model.setRegMax(2.5f);
    model.setAlpha(1.5f);
    model.setAdaptive(true);
    model.setScale(3);
    const VxSnakeConfig fromModel(model);
    EXPECT_FLOAT_EQ(fromModel.getThreshold(), 9.0f);
    EXPECT_EQ(fromModel.getSearchRange(), 50);
    EXPECT_FLOAT_EQ(fromModel.getRegMin(), 1.25f);
    EXPECT_FLOAT_EQ(fromModel.getRegMax(), 2.5f);
    EXPECT_FLOAT_EQ(fromModel.getAlpha(), 1.5f);
    EXPECT_TRUE(fromModel.isAdaptive());
    EXPECT_EQ(fromModel.getScale(), 3);
    EXPECT_FALSE(fromModel.isRunOnEverySlice());
    EXPECT_FALSE(fromModel.isUsePropagation());

    // Copies carry all nine values.
    VxSnakeConfig copy = snakeConfigOf(2.0f, 3.0f, 4.0f, 2, true, true, true);
    // snakeConfigOf takes no search range, so a non-default 7 is set here to show that assignment
    // carries it too.
    copy.setSearchRange(7);
    VxSnakeConfig assigned;
    assigned = copy;
    EXPECT_EQ(assigned.getSearchRange(), 7);
    EXPECT_TRUE(assigned.isRunOnEverySlice());
    EXPECT_TRUE(assigned.isUsePropagation());
    // Uses the copy constructor, where the lines above use assignment, so both ways of copying are
    // covered.
    EXPECT_FLOAT_EQ(VxSnakeConfig(copy).getRegMax(), 4.0f);
}

TEST(VxSnakeConfigEditor, BuildsItsWidgets)
{
    VxSnakeConfigEditor editor(nullptr);
    EXPECT_EQ(editor.scaleBox()->minimum(), 1);
    EXPECT_EQ(editor.scaleBox()->maximum(), 10);
    // Each double box must have its own range and step, one decimal and the same fixed size.
    const struct {
        const char* name;
        QDoubleSpinBox* box;
        double minimum, maximum, step;
    } boxes[] = {
        {"alpha", editor.alphaBox(), 0.5, 5.0, 0.5},
        {"threshold", editor.thresholdBox(), 1.0, 50.0, 0.5},
        {"reg. max", editor.regMaxBox(), 0.1, 10.0, 0.1},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        EXPECT_DOUBLE_EQ(b.box->minimum(), b.minimum);
        EXPECT_DOUBLE_EQ(b.box->maximum(), b.maximum);
        EXPECT_DOUBLE_EQ(b.box->singleStep(), b.step);
        EXPECT_EQ(b.box->decimals(), 1);
        // The width is 50 unless the box's minimum size hint needs more: a hint of 62 gives 62 x
        // 25, a hint of 40 gives 50 x 25. The height is always 25.
        EXPECT_EQ(b.box->size(), QSize(std::max(50, b.box->minimumSizeHint().width()), 25));
    }
    EXPECT_EQ(editor.scaleBox()->size(),
              QSize(std::max(50, editor.scaleBox()->minimumSizeHint().width()), 25));
    EXPECT_EQ(editor.adaptiveBox()->text(), "Adaptive snake");
    EXPECT_EQ(editor.allSlicesBox()->text(), "Run on every slice");
    EXPECT_EQ(editor.allSlicesBox()->toolTip(),
              "Check this option to run the snake on every slice of the stack.");
    EXPECT_EQ(editor.propagationBox()->text(), "Use propagation");
    EXPECT_TRUE(editor.propagationBox()->toolTip().startsWith(
        "This option is relevant only when running the snake on every slice of the stack.\n"));
    // A fresh editor has every slice off, so propagation starts unchecked and disabled.
    EXPECT_FALSE(editor.allSlicesBox()->isChecked());
    EXPECT_FALSE(editor.propagationBox()->isChecked());
    EXPECT_FALSE(editor.propagationBox()->isEnabled());
    QStringList labels;
    for (const QLabel* l : editor.findChildren<QLabel*>())
        labels << l->text();
    // Only four labels exist, because the check boxes carry their own text; they are compared in
    // the order findChildren returns them.
    EXPECT_EQ(labels, (QStringList{"Alpha", "Threshold", "Reg. max", "Scale"}));
}

TEST(VxSnakeConfigEditor, RoundTripsClampsAndRounds)
{
    // Each case is loaded and read back. Out-of-range values clamp to a box limit (alpha 0.1
    // becomes 0.5, scale 15 becomes 10), and the one-decimal boxes round (1.26 becomes 1.3, 7.34
    // becomes 7.3).
    const struct {
        const char* name;
        VxSnakeConfig loaded;
        float alpha, threshold, regMax;
        int scale;
    } cases[] = {
        {"inside the ranges", snakeConfigOf(1.5f, 7.0f, 2.5f, 2, true, true, true), 1.5f, 7.0f,
         2.5f, 2},
        {"below the ranges", snakeConfigOf(0.1f, 0.2f, 0.01f, 0, false, false, false), 0.5f, 1.0f,
         0.1f, 1},
        {"above the ranges", snakeConfigOf(9.0f, 80.0f, 12.0f, 15, false, true, false), 5.0f, 50.0f,
         10.0f, 10},
        {"rounded to one decimal", snakeConfigOf(1.26f, 7.34f, 2.45f, 3, true, false, true), 1.3f,
         7.3f, 2.5f, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VxSnakeConfigEditor editor(nullptr);
        editor.setConfig(c.loaded);
        const VxSnakeConfig read = editor.getConfig();
        EXPECT_NEAR(read.getAlpha(), c.alpha, 1e-5);
        EXPECT_NEAR(read.getThreshold(), c.threshold, 1e-5);
        EXPECT_NEAR(read.getRegMax(), c.regMax, 1e-5);
        EXPECT_EQ(read.getScale(), c.scale);
        // The two choices and the adaptive flag pass through unchanged, whatever the numbers did.
        EXPECT_EQ(read.isAdaptive(), c.loaded.isAdaptive());
        EXPECT_EQ(read.isRunOnEverySlice(), c.loaded.isRunOnEverySlice());
        EXPECT_EQ(read.isUsePropagation(), c.loaded.isUsePropagation());
        // These two have no widget, and every case here loads their defaults; the dialog test
        // shows that loaded non-default values come back as defaults too.
        EXPECT_EQ(read.getSearchRange(), 100);
        EXPECT_FLOAT_EQ(read.getRegMin(), 0.5f);
    }
}

TEST(VxSnakeConfigEditor, EnablesPropagationWithEverySliceAndKeepsItsState)
{
    VxSnakeConfigEditor editor(nullptr);
    QCheckBox* propagation = editor.propagationBox();
    // The rows load one after another into the same editor, so each row also tests the change from
    // the row before it.
    const struct {
        bool all, propagation, enabled;
    } loads[] = {
        {true, true, true},   // every slice enables propagation
        {true, true, true},   // the same state again changes nothing
        {false, true, false}, // off again: disabled, still checked
        {false, true, false}, {true, false, true},
    };
    for (const auto& l : loads) {
        SCOPED_TRACE(::testing::Message() << l.all << l.propagation);
        VxSnakeConfig config;
        config.setRunOnEverySlice(l.all);
        config.setUsePropagation(l.propagation);
        // Loading disables propagation but leaves its check mark, and getConfig still reports the
        // check, as the third row shows.
        editor.setConfig(config);
        EXPECT_EQ(propagation->isEnabled(), l.enabled);
        EXPECT_EQ(propagation->isChecked(), l.propagation);
        EXPECT_EQ(editor.getConfig().isUsePropagation(), l.propagation);
    }

    // The user's clicks follow the same rule.
    editor.show();
    QTest::mouseClick(editor.allSlicesBox(), Qt::LeftButton);
    EXPECT_FALSE(editor.allSlicesBox()->isChecked());
    EXPECT_FALSE(propagation->isEnabled());
    QTest::mouseClick(editor.allSlicesBox(), Qt::LeftButton);
    EXPECT_TRUE(propagation->isEnabled());
}

TEST(VxSnakeConfigDialog, RunsModallyAndReturnsTheEditedValues)
{
    VxSnakeConfigDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Snake parameters");
    EXPECT_TRUE(dialog.isModal());
    // The dialog is created without a parent window.
    EXPECT_EQ(dialog.parent(), nullptr);
    // Starts with the defaults.
    EXPECT_DOUBLE_EQ(dialog.getEditor()->thresholdBox()->value(), 20.0);

    // Search range 50 and reg. min 1.25 are loaded so the end of the test can show they are not
    // returned.
    VxSnakeConfig loaded = snakeConfigOf(2.0f, 7.0f, 2.5f, 2, false, true, false);
    loaded.setSearchRange(50);
    loaded.setRegMin(1.25f);
    dialog.setConfig(loaded);

    // The same dialog runs twice, first closed with Cancel and then with OK. In each run the
    // driver sets scale 4 while the dialog is modal and then presses the named button.
    for (const char* button : {"Cancel", "OK"}) {
        SCOPED_TRACE(button);
        ModalDialogDriver driver([&](QWidget* modal) {
            ASSERT_EQ(modal, &dialog);
            dialog.getEditor()->scaleBox()->setValue(4);
            QTest::mouseClick(snakeConfigButton(dialog, button), Qt::LeftButton);
        });
        // exec returns Accepted for OK and Rejected for Cancel.
        EXPECT_EQ(dialog.exec(), QString(button) == "OK" ? QDialog::Accepted : QDialog::Rejected);
    }
    // The config is read after the OK run, so scale 4 is that run's edit, and alpha and every
    // slice are still the loaded values.
    const VxSnakeConfig read = dialog.getConfig();
    EXPECT_EQ(read.getScale(), 4);
    EXPECT_FLOAT_EQ(read.getAlpha(), 2.0f);
    EXPECT_TRUE(read.isRunOnEverySlice());
    // Whatever was loaded, the dialog returns the defaults of these two.
    EXPECT_EQ(read.getSearchRange(), 100);
    EXPECT_FLOAT_EQ(read.getRegMin(), 0.5f);
}
