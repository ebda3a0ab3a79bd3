/*
 * Checks the stack properties editor and its pixel calibration editor through the widgets each
 * exposes. The helpers read the three calibration fields in a fixed order and reduce their enabled
 * states to a short string such as "AW-". The tests cover the starting values, slice mode, the
 * unit list, how names and spacings are validated and read back, how each calibration mode derives
 * its third value, number formatting, and which changes emit the modified signal. Keystrokes sent
 * through QTest count as user edits, while the setters and setText fill the fields without
 * emitting modified.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <string>
#include <vector>

#include "gui/editing/VxPixelCalibrationEditor.h"
#include "gui/editing/VxStackPropertiesEditor.h"
#include "tests/gui/editing/StackDialogsTestSupport.h"

using namespace voxira;
using voxira::testing::calibrationOf;
using voxira::testing::chooseItem;
using voxira::testing::typeInto;

namespace {

// The calibration fields in the order aspect ratio, width, height.
std::vector<QLineEdit*> calibrationFields(const VxPixelCalibrationEditor& e)
{
    // The order matters: calibrationEnabled picks the letter at the same index from "AWH", and the
    // case tables below give values as aspect, width, height.
    return {e.aspectRatioField(), e.pixelWidthField(), e.pixelHeightField()};
}

// Which fields are enabled, e.g. "AW-" in mode 0.
std::string calibrationEnabled(const VxPixelCalibrationEditor& e)
{
    std::string s;
    const char* letters = "AWH";
    // Each field adds one character, either its letter or '-'. Mode 0 derives the height, so the
    // height field is disabled and the result is "AW-".
    for (int i = 0; i < 3; ++i)
        s += calibrationFields(e)[i]->isEnabled() ? letters[i] : '-';
    return s;
}

} // namespace

TEST(VxStackPropertiesEditor, StartsEmptyInMicrometresWithUnitSpacingAndCalibration)
{
    // Passing false gives stack mode. The slice-mode test passes true and gets a different title
    // and labels.
    VxStackPropertiesEditor editor(nullptr, false);
    EXPECT_EQ(editor.groupBox()->title(), "Stack properties");
    EXPECT_EQ(editor.nameField()->text(), "");
    // A scale of -6 is the exponent of 10 stored by the unit, so the default is the micrometre
    // entry.
    EXPECT_EQ(editor.getLengthUnit().getScale(), -6);
    EXPECT_EQ(editor.unitBox()->currentText(), QString::fromUtf8("micrometer (\xC2\xB5m)"));
    EXPECT_TRUE(editor.unitBox()->isEnabled());
    EXPECT_EQ(editor.spacingField()->text(), "1.0");
    const VxPixelCalibrationEditor& c = *editor.calibrationEditor();
    EXPECT_EQ(c.modeBox()->currentText(), "Aspect ratio & Pixel width ");
    // Mode 0 takes aspect ratio and width and derives the height, so only the height field is
    // disabled.
    EXPECT_EQ(calibrationEnabled(c), "AW-");
    for (QLineEdit* field : calibrationFields(c))
        EXPECT_EQ(field->text(), "1.0");
    EXPECT_FALSE(editor.absolutePathBox()->isChecked());
    EXPECT_EQ(editor.absolutePathBox()->text(), "Store absolute path to images");
    QStringList labels;
    // Only direct children are collected, so labels inside the nested calibration editor are not
    // counted.
    for (const QLabel* l : editor.groupBox()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        labels << l->text();
    EXPECT_TRUE(labels.contains("Stack name"));
}

TEST(VxStackPropertiesEditor, SliceModeShowsTheStackUnitWithoutLettingItChange)
{
    VxStackPropertiesEditor editor(nullptr, true);
    EXPECT_EQ(editor.groupBox()->title(), "Slice properties");
    EXPECT_FALSE(editor.unitBox()->isEnabled());
    QStringList labels;
    for (const QLabel* l : editor.groupBox()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        labels << l->text();
    // The unit box is still listed in slice mode but stays disabled. The three labels must appear
    // in exactly this order.
    EXPECT_EQ(labels, (QStringList{"Slice name", "Length unit", "Slice spacing"}));
}

TEST(VxStackPropertiesEditor, UnitListRunsFromYoctoToYottaWithExponentsAsData)
{
    VxStackPropertiesEditor editor(nullptr, false);
    QComboBox* units = editor.unitBox();
    // The exponents run from -24 to 24 in steps of 3, which gives (24 - (-24)) / 3 + 1 = 17
    // entries.
    ASSERT_EQ(units->count(), 17);
    for (int i = 0; i < units->count(); ++i)
        EXPECT_EQ(units->itemData(i, Qt::UserRole).toInt(), -24 + 3 * i) << i;
    EXPECT_EQ(units->itemText(8), "meter (m)");
    EXPECT_EQ(units->itemText(9), "kilometer (km)");

    // An exponent without an entry leaves the choice; a listed one is taken.
    LengthUnit unit;
    unit.setScale(-2);
    editor.setLengthUnit(unit);
    // -2 is not a multiple of 3, so no entry matches it and the default -6 remains selected.
    EXPECT_EQ(editor.getLengthUnit().getScale(), -6);
    unit.setScale(-9);
    editor.setLengthUnit(unit);
    EXPECT_EQ(editor.getLengthUnit().getScale(), -9);
}

TEST(VxStackPropertiesEditor, NamesAreValidWhenSomethingButBlanksRemainAndReadBackAsTyped)
{
    struct Case {
        const char* typed;
        bool valid;
    };
    // Names made only of blanks are invalid. Blanks inside or around a real name are allowed.
    const Case cases[] = {
        {"", false}, {"   ", false}, {"      ", false}, {"  my  stack ", true}, {"a", true}};
    VxStackPropertiesEditor editor(nullptr, false);
    for (const Case& c : cases) {
        typeInto(editor.nameField(), c.typed);
        EXPECT_EQ(editor.isNameValid(), c.valid) << "'" << c.typed << "'";
        // getName returns the text exactly as typed, with no trimming, even when the name is
        // invalid.
        EXPECT_EQ(editor.getName(), c.typed);
    }
    // Names are UTF-8 on the core side.
    const std::string name = "Zelle \xC3\xA9t\xC3\xA9 \xCE\xBC";
    // The core passes the name as UTF-8 bytes. With true, the whole text ends up selected, so
    // selectedText equals the name.
    editor.setName(name, true);
    EXPECT_EQ(editor.nameField()->selectedText(), QString::fromUtf8(name.c_str()));
    EXPECT_EQ(editor.getName(), name);
}

TEST(VxStackPropertiesEditor, SpacingIsValidWhenItIsAFiniteNumber)
{
    struct Case {
        const char* typed;
        bool valid;
        float value;
    };
    // Sign does not matter, since 0 and -1 are valid. 1e40 is beyond the float range, so it is
    // rejected and reads as 0, like text that is not a number.
    const Case cases[] = {{"2.5", true, 2.5f},   {"0", true, 0.0f},        {"-1", true, -1.0f},
                          {"1e-3", true, 1e-3f}, {"abc", false, 0.0f},     {"", false, 0.0f},
                          {"1e40", false, 0.0f}, {"inf", false, INFINITY}, {"nan", false, NAN}};
    VxStackPropertiesEditor editor(nullptr, false);
    for (const Case& c : cases) {
        typeInto(editor.spacingField(), c.typed);
        EXPECT_EQ(editor.isSliceSpacingValid(), c.valid) << c.typed;
        // Not a number reads as 0; "inf" and "nan" convert, and only the test rejects them.
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(editor.getSliceSpacing()));
        else
            EXPECT_EQ(editor.getSliceSpacing(), c.value) << c.typed;
    }
    editor.setSliceSpacing(1.0f / 3.0f);
    // The value is written with six significant digits, so 1/3 appears as 0.333333.
    EXPECT_EQ(editor.spacingField()->text(), "0.333333");
}

TEST(VxPixelCalibrationEditor, ModesDeriveTheThirdValueInTheSelectedUnit)
{
    struct Case {
        int mode;
        const char* aspect;
        const char* width;
        const char* height;
        float expectAspect, expectWidth, expectHeight;
        std::string enabled;
    };
    // The derived field's text is ignored: it holds a stale value on purpose.
    const Case cases[] = {{0, "2", "0.5", "9", 2.0f, 0.5f, 1.0f, "AW-"},
                          {1, "4", "9", "2", 4.0f, 0.5f, 2.0f, "A-H"},
                          {2, "9", "0.5", "0.25", 0.5f, 0.5f, 0.25f, "-WH"}};
    VxStackPropertiesEditor editor(nullptr, false);
    // Index 5 holds exponent -24 + 3*5 = -9.
    chooseItem(editor.unitBox(), 5); // 10^-9
    VxPixelCalibrationEditor& c = *editor.calibrationEditor();
    for (const Case& k : cases) {
        chooseItem(c.modeBox(), k.mode);
        EXPECT_EQ(calibrationEnabled(c), k.enabled) << k.mode;
        // The calibration is reset before each case so values from the previous mode cannot carry
        // over. The fields are then filled with setText rather than by typing.
        c.setPixelCalibration(PixelCalibration());
        c.aspectRatioField()->setText(k.aspect);
        c.pixelWidthField()->setText(k.width);
        c.pixelHeightField()->setText(k.height);
        // Aspect ratio is height over width. Mode 0: height = 2 * 0.5 = 1. Mode 1: width = 2 / 4 =
        // 0.5. Mode 2: aspect = 0.25 / 0.5 = 0.5.
        const PixelCalibration p = editor.getPixelCalibration();
        EXPECT_FLOAT_EQ(p.getAspectRatio(), k.expectAspect) << k.mode;
        EXPECT_FLOAT_EQ(p.getPixelWidth(), k.expectWidth) << k.mode;
        EXPECT_FLOAT_EQ(p.getPixelHeight(), k.expectHeight) << k.mode;
        // The stack editor stamps the calibration with the unit chosen in its unit box (-9), while
        // the calibration editor on its own reports scale 0.
        EXPECT_EQ(p.getLengthUnit().getScale(), -9);
        EXPECT_EQ(c.getPixelCalibration().getLengthUnit().getScale(), 0);
        EXPECT_TRUE(c.isValid());
    }
    // A new mode neither recomputes nor re-reads the derived field.
    chooseItem(c.modeBox(), 0);
    // The height field still shows 0.25 from the mode-2 case.
    EXPECT_EQ(c.pixelHeightField()->text(), "0.25");
}

TEST(VxPixelCalibrationEditor, ValidOnlyWithFinitePositiveGivenAndDerivedValues)
{
    struct Case {
        int mode;
        const char* first;
        const char* second;
        bool valid;
    };
    // first and second are the mode's two given fields, in the order aspect, width, height.
    const Case cases[] = {
        {0, "2", "0.5", true},      {0, "x", "0.5", false},       {0, "2", "", false},
        {0, "0", "1", false},       {0, "-1", "1", false},        {0, "inf", "1", false},
        {0, "nan", "1", false},     {0, "1e-30", "1e-30", false}, // height underflows to 0
        {0, "1e30", "1e30", false},                               // height overflows
        {1, "2", "3", true},        {1, "1e-30", "1e10", false},  // width overflows
        {1, "1", "-0.5", false},    {2, "0.5", "0.25", true},     {2, "0", "1", false},
        {2, "1", "0", false},       {2, "1e-30", "1e10", false},  {2, "1", "inf", false},
    };
    // The calibration editor is used on its own here, without a stack editor around it.
    VxPixelCalibrationEditor editor;
    for (const Case& c : cases) {
        chooseItem(editor.modeBox(), c.mode);
        std::vector<QLineEdit*> given = calibrationFields(editor);
        // The erased index is the derived field: height (2) in mode 0, width (1) in mode 1, aspect
        // (0) in mode 2. The two remaining fields keep their aspect, width, height order.
        given.erase(given.begin() + (c.mode == 0 ? 2 : c.mode == 1 ? 1 : 0));
        // The derived field holds garbage: it is never looked at.
        calibrationFields(editor)[c.mode == 0 ? 2 : c.mode == 1 ? 1 : 0]->setText("junk");
        given[0]->setText(c.first);
        given[1]->setText(c.second);
        EXPECT_EQ(editor.isValid(), c.valid) << c.mode << " " << c.first << " " << c.second;
    }
}

TEST(VxPixelCalibrationEditor, AZeroWidthInWidthAndHeightModeIsInvalid)
{
    VxPixelCalibrationEditor editor;
    chooseItem(editor.modeBox(), 2);
    typeInto(editor.pixelWidthField(), "0");
    typeInto(editor.pixelHeightField(), "1");
    // With a width of 0, the derived aspect ratio is 1 / 0, which is not finite, so the editor is
    // invalid.
    EXPECT_FALSE(std::isfinite(editor.getPixelCalibration().getAspectRatio()));
    EXPECT_FALSE(editor.isValid());
}

TEST(VxPixelCalibrationEditor, ShowsValuesInSixSignificantDigits)
{
    VxPixelCalibrationEditor editor;
    // The expected texts show calibrationOf taking width, then height.
    editor.setPixelCalibration(calibrationOf(0.123456789f, 2.0f / 3.0f));
    EXPECT_EQ(editor.pixelWidthField()->text(), "0.123457");
    EXPECT_EQ(editor.pixelHeightField()->text(), "0.666667");
    // Aspect is height over width: 0.666667 / 0.123457 is about 5.40000. Six significant digits
    // with trailing zeros dropped gives "5.4".
    EXPECT_EQ(editor.aspectRatioField()->text(), "5.4");
}

TEST(VxStackPropertiesEditor, ReportsEveryUserEditButNotFillingOrAModeChange)
{
    VxStackPropertiesEditor editor(nullptr, false);
    // The spy counts every modified emission from the stack editor, including those passed up from
    // the nested calibration editor.
    QSignalSpy spy(&editor, &VxStackPropertiesEditor::modified);
    VxPixelCalibrationEditor& c = *editor.calibrationEditor();

    // Filling through the text setters is silent; so is choosing a mode.
    editor.setName("x", false);
    editor.setSliceSpacing(2.0f);
    editor.setPixelCalibration(calibrationOf(2.0f, 2.0f));
    editor.setAbsoluteImagesPathPolicy(true);
    chooseItem(c.modeBox(), 2);
    chooseItem(c.modeBox(), 0);
    EXPECT_EQ(spy.count(), 0);

    QTest::keyClicks(editor.nameField(), "ab");
    // keyClicks sends one key at a time, and each keystroke counts as a separate edit, so "ab"
    // adds 2.
    EXPECT_EQ(spy.count(), 2);
    QTest::keyClicks(editor.spacingField(), "5");
    EXPECT_EQ(spy.count(), 3);
    QTest::keyClicks(c.pixelWidthField(), "12");
    // "12" adds two more emissions, 3 + 2 = 5.
    EXPECT_EQ(spy.count(), 5);
    QTest::keyClicks(c.aspectRatioField(), "1");
    EXPECT_EQ(spy.count(), 6);
    // The derived field takes no input.
    const QString derived = c.pixelHeightField()->text();
    // Mode 0 is active again, so the height field is the disabled derived field and ignores the
    // keys.
    QTest::keyClicks(c.pixelHeightField(), "7");
    EXPECT_EQ(c.pixelHeightField()->text(), derived);
    EXPECT_EQ(spy.count(), 6);
    QTest::mouseClick(editor.absolutePathBox(), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 7);
    chooseItem(editor.unitBox(), 5);
    // The unit moves from the default index 6 to index 5, a user choice that counts as one edit.
    EXPECT_EQ(spy.count(), 8);
}
