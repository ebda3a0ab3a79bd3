/*
 * Tests the spot-extraction settings record and the dialog that edits it. The record test checks
 * the default field values, that assignment copies every field including empty vectors, and that
 * getters return copies. The dialog fixture owns one parentless VxSpotExtractionConfigDialog and
 * finds its controls by their visible text through spotDialogChild. Each dialog test feeds a
 * record in with setConfig, reads or drives widgets, then reads the result back with getConfig.
 * The cases cover the size and resolution coupling per axis, clamping, the basename every new
 * dialog resets, channel choice by image kind, and the Run and Cancel buttons.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "gui/editing/VxChannelEditor.h"
#include "gui/windows/spots/VxSpotExtractionConfig.h"
#include "gui/windows/spots/VxSpotExtractionConfigDialog.h"
#include "gui/windows/spots/VxSpotExtractionConfigEditor.h"

namespace voxira {
namespace {

// Returns the first child of type W whose text equals the given text exactly, or whose title does
// for a QGroupBox. Button labels must therefore include their mnemonic ampersand, e.g. "&Run".
// When nothing matches it records a non-fatal failure naming the text and returns nullptr.
template <class W> W* spotDialogChild(QWidget& parent, const QString& text)
{
    for (W* w : parent.findChildren<W*>()) {
        if constexpr (std::is_same_v<W, QGroupBox>) {
            if (w->title() == text) return w;
        } else {
            if (w->text() == text) return w;
        }
    }
    ADD_FAILURE() << "no control " << text.toStdString();
    return nullptr;
}

// Builds a Vector<int> of the list's length and fills it by index, so {40, 50, 6} yields three
// entries; spotDoubleVector below does the same for doubles.
Vector<int> spotIntVector(std::initializer_list<int> values)
{
    Vector<int> v(static_cast<int>(values.size()));
    int i = 0;
    for (int x : values)
        v[i++] = x;
    return v;
}

Vector<double> spotDoubleVector(std::initializer_list<double> values)
{
    Vector<double> v(static_cast<int>(values.size()));
    int i = 0;
    for (double x : values)
        v[i++] = x;
    return v;
}

// The defaults pinned here are the ones the dialog tests rely on: smoothing, top-hat and isotropy
// on, resizing off, radii 1, 3 and 4, and empty size, resize and resolution vectors.
TEST(VxSpotExtractionConfigRecord, StartsWithTheDefaultsAndCopiesEveryField)
{
    const VxSpotExtractionConfig fresh;
    EXPECT_FALSE(fresh.getResizeFlag());
    EXPECT_TRUE(fresh.getSmoothingFlag());
    EXPECT_TRUE(fresh.getTopHatFlag());
    EXPECT_TRUE(fresh.getIsotropyFlag());
    EXPECT_EQ(fresh.getSmoothingMethod(), 1);
    EXPECT_EQ(fresh.getTopHatShape(), 1);
    EXPECT_EQ(fresh.getSmoothingRadius(), 1);
    EXPECT_EQ(fresh.getTopHatRadius(), 3);
    EXPECT_EQ(fresh.getIsotropyRadius(), 4);
    EXPECT_EQ(fresh.getVolumeSize().getSize(), 0);
    EXPECT_EQ(fresh.getResizeSize().getSize(), 0);
    EXPECT_EQ(fresh.getVoxelResolution().getSize(), 0);
    EXPECT_EQ(fresh.getModelBasename(), "");
    EXPECT_TRUE(fresh.getOneModelPerSpot());
    EXPECT_FALSE(fresh.getEquivalentSpheres());

    VxSpotExtractionConfig source;
    source.setVolumeSize(spotIntVector({40, 50, 6}));
    source.setResizeSize(spotIntVector({20, 25, 3}));
    source.setVoxelResolution(spotDoubleVector({0.5, 0.25, 2.0}));
    source.setModelBasename("cell");
    source.setTopHatRadius(7);
    VxSpotExtractionConfig target;
    // The target starts as a default record, so every copied value checked below differs from what
    // it held before the assignment.
    target = source;
    EXPECT_EQ(target.getVolumeSize(), source.getVolumeSize());
    EXPECT_EQ(target.getResizeSize(), source.getResizeSize());
    EXPECT_EQ(target.getVoxelResolution(), source.getVoxelResolution());
    EXPECT_EQ(target.getModelBasename(), "cell");
    EXPECT_EQ(target.getTopHatRadius(), 7);
    // An empty vector empties the target.
    target = fresh;
    EXPECT_EQ(target.getVolumeSize().getSize(), 0);
    EXPECT_EQ(target.getVoxelResolution().getSize(), 0);
    // Getters hand out copies.
    Vector<int> size = source.getVolumeSize();
    size[0] = 1;
    EXPECT_EQ(source.getVolumeSize()[0], 40);
}

// Fixture owning one dialog; its helpers look controls up by their visible label, so a renamed
// label fails the lookup before any assertion runs.
class VxSpotExtractionDialog : public ::testing::Test {
protected:
    QRadioButton* radio(const char* text) { return spotDialogChild<QRadioButton>(dialog, text); }
    QGroupBox* group(const char* title) { return spotDialogChild<QGroupBox>(dialog, title); }
    QCheckBox* check(const char* text) { return spotDialogChild<QCheckBox>(dialog, text); }
    VxSpotExtractionConfigEditor& editor() { return *dialog.configEditor(); }
    QLineEdit* basename() { return editor().basenameEdit(); }

    VxSpotExtractionConfigDialog dialog;
};

TEST_F(VxSpotExtractionDialog, ShowsTheDefaultsOfAFreshProgram)
{
    dialog.setConfig(VxSpotExtractionConfig());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Find spots");
    EXPECT_EQ(dialog.parent(), nullptr);
    EXPECT_TRUE(group("Smoothing filter")->isChecked());
    EXPECT_TRUE(radio("Median")->isChecked());
    EXPECT_TRUE(group("Top-hat filter")->isChecked());
    EXPECT_TRUE(radio("Spherical")->isChecked());
    EXPECT_TRUE(group("Isotropy filter")->isChecked());
    EXPECT_FALSE(group("Resizing volume")->isChecked());
    // Showing the dialog does not reveal the resizing group; only an explicit show() on the group
    // does, as the extent test below does.
    EXPECT_FALSE(group("Resizing volume")->isVisible()) << "the resizing stays hidden";
    EXPECT_FALSE(group("Results")->isCheckable());
    EXPECT_TRUE(check("Create one model per spot")->isChecked());
    EXPECT_FALSE(check("Represent spots using equivalent spheres")->isChecked());
    EXPECT_EQ(basename()->text(), "spot");

    const VxSpotExtractionConfig config = dialog.getConfig();
    EXPECT_EQ(config.getSmoothingRadius(), 1);
    EXPECT_EQ(config.getTopHatRadius(), 3);
    EXPECT_EQ(config.getIsotropyRadius(), 4);
    EXPECT_EQ(config.getModelBasename(), "spot");
    EXPECT_EQ(config.getVolumeSize().getSize(), 0);
    // The volume size stays empty, yet the resize size has three entries: it is read back from the
    // three per-axis size boxes, whatever the record held.
    EXPECT_EQ(config.getResizeSize().getSize(), 3);
}

TEST_F(VxSpotExtractionDialog, GivesBackTheRecordItWasGiven)
{
    VxSpotExtractionConfig record;
    // Every value set here differs from its default, and the top-hat flag keeps its default true,
    // so each getter below proves a round trip. Method 2 shows as Gaussian and shape 0 as Flat,
    // where the defaults 1 and 1 showed Median and Spherical.
    record.setSmoothingMethod(2);
    record.setTopHatShape(0);
    record.setSmoothingRadius(4);
    record.setTopHatRadius(12);
    record.setIsotropyRadius(2);
    record.setResizeFlag(true);
    record.setSmoothingFlag(false);
    record.setIsotropyFlag(false);
    record.setOneModelPerSpot(false);
    record.setEquivalentSpheres(true);
    dialog.setConfig(record);
    EXPECT_TRUE(radio("Gaussian")->isChecked());
    EXPECT_TRUE(radio("Flat")->isChecked());

    const VxSpotExtractionConfig back = dialog.getConfig();
    EXPECT_EQ(back.getSmoothingMethod(), 2);
    EXPECT_EQ(back.getTopHatShape(), 0);
    EXPECT_EQ(back.getSmoothingRadius(), 4);
    EXPECT_EQ(back.getTopHatRadius(), 12);
    EXPECT_EQ(back.getIsotropyRadius(), 2);
    EXPECT_TRUE(back.getResizeFlag()) << "the hidden group's state travels";
    EXPECT_FALSE(back.getSmoothingFlag());
    EXPECT_TRUE(back.getTopHatFlag());
    EXPECT_FALSE(back.getIsotropyFlag());
    EXPECT_FALSE(back.getOneModelPerSpot());
    EXPECT_TRUE(back.getEquivalentSpheres());

    // A second setConfig on the same dialog must move the radio selection again, here to the one
    // method value not yet tried.
    record.setSmoothingMethod(0);
    dialog.setConfig(record);
    EXPECT_EQ(dialog.getConfig().getSmoothingMethod(), 0);
}

TEST_F(VxSpotExtractionDialog, KeepsEachAxisExtentWhenSizeOrResolutionChanges)
{
    VxSpotExtractionConfig record;
    record.setVolumeSize(spotIntVector({400, 300, 20}));
    record.setVoxelResolution(spotDoubleVector({0.5, 1.0, 2.0}));
    dialog.setConfig(record);
    dialog.show();
    // The group is hidden by default, so it is shown before its boxes are edited.
    group("Resizing volume")->show();
    EXPECT_EQ(editor().sizeBox(0)->value(), 400);
    EXPECT_DOUBLE_EQ(editor().resolutionBox(0)->value(), 0.5);

    // Entered in order into the X boxes.
    const struct {
        bool size;
        double entered;
        int expectedSize;
        double expectedResolution;
    } steps[] = {
        {true, 200, 200, 1.00},   {false, 0.25, 800, 0.25}, {false, 0.5, 400, 0.5},
        {true, 4096, 4096, 0.05}, {false, 50, 10, 50.0}, // 4 voxels, clamped to the minimum
    };
    // The X extent is size × resolution, 400 × 0.5 = 200, and each edit keeps it. Size 200 gives
    // resolution 1.0, resolution 0.25 gives 800 voxels, and 0.5 gives 400 again. Size 4096 gives
    // 200/4096 ≈ 0.0488, which the box holds as 0.05. Resolution 50 then gives 4096 × 0.05 / 50 ≈
    // 4 voxels, raised to the box minimum of 10.
    for (const auto& step : steps) {
        if (step.size)
            editor().sizeBox(0)->setValue(static_cast<int>(step.entered));
        else
            editor().resolutionBox(0)->setValue(step.entered);
        EXPECT_EQ(editor().sizeBox(0)->value(), step.expectedSize) << step.entered;
        EXPECT_NEAR(editor().resolutionBox(0)->value(), step.expectedResolution, 1e-9)
            << step.entered;
    }
    // The other axes keep their values.
    EXPECT_EQ(editor().sizeBox(1)->value(), 300);
    EXPECT_DOUBLE_EQ(editor().resolutionBox(2)->value(), 2.0);
}

// Record sizes above a box maximum are clamped: Y 5000 becomes 4096 and Z 300 becomes 250, while X
// 64 stays as given.
TEST_F(VxSpotExtractionDialog, ClampsSizesToTheirRanges)
{
    VxSpotExtractionConfig record;
    record.setVolumeSize(spotIntVector({64, 5000, 300}));
    record.setVoxelResolution(spotDoubleVector({1.0, 1.0, 1.0}));
    dialog.setConfig(record);
    EXPECT_EQ(editor().sizeBox(1)->value(), 4096);
    EXPECT_EQ(editor().sizeBox(2)->value(), 250);
    // Clamping a size does not rescale the resolution the way a user edit does, so the record's
    // resolutions come back unchanged.
    EXPECT_DOUBLE_EQ(editor().resolutionBox(1)->value(), 1.0) << "set with signals blocked";
    EXPECT_EQ(dialog.getConfig().getResizeSize(), spotIntVector({64, 4096, 250}));
    EXPECT_EQ(dialog.getConfig().getVoxelResolution(), spotDoubleVector({1.0, 1.0, 1.0}));
}

// The basename is never taken from the record. setConfig leaves the line edit as it is, and a new
// dialog starts at "spot" even when given a record whose basename is "cell".
TEST_F(VxSpotExtractionDialog, OffersTheBasenameSpotInEveryNewDialog)
{
    basename()->setText("cell");
    const VxSpotExtractionConfig accepted = dialog.getConfig();
    EXPECT_EQ(accepted.getModelBasename(), "cell");
    dialog.setConfig(accepted);
    EXPECT_EQ(basename()->text(), "cell") << "setConfig leaves the line edit alone";

    VxSpotExtractionConfigDialog next;
    next.setConfig(accepted);
    EXPECT_EQ(next.getConfig().getModelBasename(), "spot");

    // Non-ASCII text must survive the trip from the QString in the line edit back to the record's
    // UTF-8 bytes.
    basename()->setText(QString::fromUtf8("c\xc3\xa9llule"));
    EXPECT_EQ(dialog.getConfig().getModelBasename(), "c\xc3\xa9llule") << "UTF-8";
}

// Kinds 0 to 3 disable the channel selector and fix the channel to the kind's own number; kinds 4
// and 5 enable it and start at channel 0. Each case uses a fresh dialog so earlier kinds cannot
// leak into it.
TEST_F(VxSpotExtractionDialog, FixesOrOffersTheChannelByColourKind)
{
    const struct {
        int kind;
        bool enabled;
        int channel;
    } cases[] = {
        {0, false, 0}, {1, false, 1}, {2, false, 2}, {3, false, 3}, {4, true, 0}, {5, true, 0},
    };
    // Taken from the fixture's dialog before the loop and checked again after kind 9, to show that
    // an unknown kind keeps kind 4's enabled state and picked channel.
    QGroupBox* selector = dialog.getChannelEditor()->selector();
    for (const auto& c : cases) {
        VxSpotExtractionConfigDialog fresh;
        fresh.setImageKind(c.kind);
        EXPECT_EQ(fresh.getChannelEditor()->selector()->isEnabled(), c.enabled) << c.kind;
        EXPECT_EQ(fresh.getChannel(), c.channel) << c.kind;
    }
    // Kind 4: the user picks a component.
    dialog.setImageKind(4);
    dialog.getChannelEditor()->channelButton(2)->click();
    EXPECT_EQ(dialog.getChannel(), 2);
    // An unknown kind changes nothing.
    dialog.setImageKind(9);
    EXPECT_TRUE(selector->isEnabled());
    EXPECT_EQ(dialog.getChannel(), 2);
}

// Each button both sets the dialog result and hides the dialog; the labels carry the mnemonic
// ampersand that spotDialogChild compares literally.
TEST_F(VxSpotExtractionDialog, RunsOrCancelsFromItsButtons)
{
    const struct {
        const char* button;
        int result;
    } cases[] = {{"&Run", QDialog::Accepted}, {"&Cancel", QDialog::Rejected}};
    for (const auto& c : cases) {
        VxSpotExtractionConfigDialog d;
        d.show();
        spotDialogChild<QPushButton>(d, c.button)->click();
        EXPECT_EQ(d.result(), c.result) << c.button;
        EXPECT_FALSE(d.isVisible());
    }
}

} // namespace
} // namespace voxira
