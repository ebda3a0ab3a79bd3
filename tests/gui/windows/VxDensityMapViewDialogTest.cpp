/*
 * Checks the dialog that edits a density map view configuration. Each test reaches the controls
 * through a fixture that loads the default configuration and shows the dialog without running it
 * modally. The tests change the type, the density range and the threshold box. They then read back
 * which rows are enabled, the clamped values, the displayed text and the configuration returned on
 * OK or Cancel.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "gui/windows/density/VxDensityMapViewAttributesEditor.h"
#include "gui/windows/density/VxDensityMapViewConfigEditor.h"
#include "gui/windows/density/VxDensityMapViewDialog.h"
#include "tests/gui/editing/StackDialogsTestSupport.h"

using namespace voxira;
using voxira::testing::chooseItem;

namespace {

// Builds the two-element range, low then high, that setDensityRange takes.
Vector<float> viewDialogRange(float lo, float hi)
{
    Vector<float> r(2);
    r[0] = lo;
    r[1] = hi;
    return r;
}

// A shown view dialog preset with the default view configuration, not run modally.
struct ViewDialogFixture {
    ViewDialogFixture()
    {
        // The configuration is set before show(), so every test starts from the same "Counts"
        // defaults.
        dialog.setViewConfig(VxDensityMapViewConfig());
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    VxDensityMapViewConfigEditor* editor() const { return dialog.editor(); }
    // "T" threshold row, "R" range caption, "P" percentile row, for the enabled ones.
    std::string enabled() const
    {
        // Each caption is compared with its box, so a row only counts as enabled when both agree;
        // the name and type controls must stay enabled for every type.
        const bool t = editor()->thresholdCaption()->isEnabled();
        EXPECT_EQ(t, editor()->thresholdBox()->isEnabled());
        const bool p = editor()->percentileCaption()->isEnabled();
        EXPECT_EQ(p, editor()->percentileBox()->isEnabled());
        EXPECT_TRUE(editor()->nameField()->isEnabled());
        EXPECT_TRUE(editor()->typeChoice()->isEnabled());
        return std::string(t ? "T" : "-") + (editor()->rangeCaption()->isEnabled() ? "R" : "-") +
               (p ? "P" : "-");
    }
    VxDensityMapViewDialog dialog;
};

} // namespace

TEST(VxDensityMapViewDialog, ShowsTheDefaultViewWithItsRowsDisabled)
{
    ViewDialogFixture f;
    EXPECT_EQ(f.dialog.windowTitle(), "Creating density map view");
    EXPECT_EQ(f.editor()->nameField()->text(), "Density map view");
    EXPECT_EQ(f.editor()->typeChoice()->currentText(), "Counts");
    EXPECT_EQ(f.editor()->thresholdBox()->value(), 0);
    EXPECT_EQ(f.editor()->percentileBox()->value(), 50);
    EXPECT_EQ(f.editor()->thresholdBox()->decimals(), 15);
    EXPECT_EQ(f.editor()->percentileBox()->decimals(), 1);
    EXPECT_EQ(f.enabled(), "---");

    VxDensityMapViewConfig stored;
    stored.setType("Percentile");
    // The "Percentile" type enables only the percentile row, and 150 lies outside that box, which
    // keeps it at 100, its upper end.
    stored.setPercentile(150);
    f.dialog.setViewConfig(stored);
    EXPECT_EQ(f.editor()->percentileBox()->value(), 100);
    EXPECT_EQ(f.enabled(), "--P");

    // A new view's attributes editor is the viewer's, under its own class.
    VxDensityMapViewAttributesEditor attributes;
    // The cast succeeds only if VxDensityMapViewAttributesEditor derives from
    // ShapeViewerAttributesEditor; no dialog is involved here.
    EXPECT_NE(dynamic_cast<ShapeViewerAttributesEditor*>(&attributes), nullptr);
}

TEST(VxDensityMapViewDialog, EnablesTheControlsOfTheChosenType)
{
    // Index 1 enables threshold and range, and index 2 enables the percentile; repeating index 1
    // after index 0 shows that the state is recomputed on every change.
    const std::vector<std::pair<int, std::string>> cases = {
        {1, "TR-"}, {2, "--P"}, {0, "---"}, {1, "TR-"}};
    ViewDialogFixture f;
    for (const auto& [index, expected] : cases) {
        chooseItem(f.editor()->typeChoice(), index);
        EXPECT_EQ(f.enabled(), expected) << index;
    }
}

TEST(VxDensityMapViewDialog, LetsTheThresholdReachTheDensityRange)
{
    struct Case {
        float lo, hi;
        const char* caption;
        double typed, kept;
    };
    // The kept values show the threshold bounds following the range. A range up to 12.3 still
    // allows 99.99 but not 150, while one up to 200 allows 150. A range from -3 allows -2, while
    // one from 0 clamps -2 to 0. The caption rounds 12.345 to 12.3.
    const std::vector<Case> cases = {
        {0.5f, 12.345f, "(Density range: 0.5-12.3)", 150, 99.99},
        {0, 17, "(Density range: 0-17)", -2, 0},
        {0.5f, 200, "(Density range: 0.5-200)", 150, 150},
        {-3, 5, "(Density range: -3-5)", -2, -2},
    };
    // A fresh fixture per case means an earlier range cannot widen the box for a later case.
    for (const Case& c : cases) {
        ViewDialogFixture f;
        f.dialog.setDensityRange(viewDialogRange(c.lo, c.hi));
        EXPECT_EQ(f.editor()->rangeCaption()->text(), c.caption);
        f.editor()->thresholdBox()->setValue(c.typed);
        EXPECT_DOUBLE_EQ(f.editor()->thresholdBox()->value(), c.kept) << c.caption;
    }
}

TEST(VxDensityMapViewDialog, ReturnsEveryControlOnOk)
{
    ViewDialogFixture f;
    // A range up to 300 lets 150.25 through without clamping.
    f.dialog.setDensityRange(viewDialogRange(0, 300));
    f.editor()->nameField()->selectAll();
    QTest::keyClicks(f.editor()->nameField(), "shell");
    chooseItem(f.editor()->typeChoice(), 1);
    // With "Isosurfaces" chosen, the percentile row is disabled, yet its value set below is still
    // returned by getViewConfig.
    f.editor()->thresholdBox()->setValue(150.25);
    f.editor()->percentileBox()->setValue(12.3);
    QTest::mouseClick(f.dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(f.dialog.result(), QDialog::Accepted);
    const VxDensityMapViewConfig config = f.dialog.getViewConfig();
    EXPECT_EQ(config.getName(), "shell");
    EXPECT_EQ(config.getType(), "Isosurfaces");
    EXPECT_EQ(config.getThreshold(), 150.25f);
    EXPECT_EQ(config.getPercentile(), 12.3f);

    ViewDialogFixture other;
    // A second dialog, left at its defaults, checks that Cancel gives Rejected.
    QTest::mouseClick(other.dialog.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(other.dialog.result(), QDialog::Rejected);
}

TEST(VxDensityMapViewDialog, ThresholdShowsTheDigitsOfAFloatNotFifteenDecimals)
{
    struct Case {
        float value;
        const char* shown;
    };
    // The expected texts keep only the float's own significant digits, at most seven: 12345.678
    // shows as 12345.68 although the box has 15 decimals, and 0.30000001f prints as 0.3.
    const std::vector<Case> cases = {
        {0.1f, "0.1"},
        {150.25f, "150.25"},
        {0, "0"},
        {1.234e-5f, "0.00001234"},
        {12345.678f, "12345.68"},
        {-2.5f, "-2.5"},
        {0.30000001f, "0.3"},
    };
    for (const Case& c : cases) {
        ViewDialogFixture f;
        // A range from -3 to 20000 admits every case value, -2.5 and 12345.678 included, without
        // clamping.
        f.dialog.setDensityRange(viewDialogRange(-3, 20000));
        VxDensityMapViewConfig config;
        config.setType("Isosurfaces");
        config.setThreshold(c.value);
        f.dialog.setViewConfig(config);
        EXPECT_EQ(f.editor()->thresholdBox()->text().toStdString(), c.shown) << c.value;
        // The value itself keeps every digit it was given.
        EXPECT_EQ(f.dialog.getViewConfig().getThreshold(), c.value) << c.value;
    }
}
