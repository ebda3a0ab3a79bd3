/*
 * Tests ViewerPosePanel by locating its child controls by type and acting on them as widgets. They
 * check the starting ranges and captions, that setters fill the controls without emitting any of
 * the spied signals, and that slider, spin and key edits come out as the panel's signals. Rotation
 * and translation edits carry the whole vector, background type and colour combine into one
 * BackgroundGL, and projection type combines with strength. PanelControls maps the panel's
 * children to roles purely by their position in findChildren, so every test depends on the panel
 * creating its boxes in the order listed there.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>

#include "gui/shell/QInputBox.h"
#include "gui/windows/viewer/ViewerPosePanel.h"
#include "tests/gui/windows/ViewerTestSupport.h"
#include "tests/support/ScriptedPrompter.h"

namespace voxira {
namespace {

using testing::viewerAngles;
using testing::viewerShift;

// The panel's controls in the order they are stacked.
struct PanelControls {
    // Maps each box to a role by its index in findChildren, e.g. index 5 is zoom and 10 is
    // scaling. A count other than 11 boxes or 2 combos is reported as a failure but does not stop
    // the mapping.
    explicit PanelControls(ViewerPosePanel& panel)
    {
        const QList<QInputBox*> boxes = panel.findChildren<QInputBox*>();
        EXPECT_EQ(boxes.size(), 11);
        rotation = {boxes[0], boxes[1], boxes[2]};
        translation = {boxes[3], boxes[4]};
        zoom = boxes[5];
        // Three assignments joined by the comma operator: the three light boxes sit at indices 6
        // to 8.
        ambient = boxes[6], diffuse = boxes[7], specular = boxes[8];
        strength = boxes[9];
        scaling = boxes[10];
        const QList<QComboBox*> combos = panel.findChildren<QComboBox*>();
        EXPECT_EQ(combos.size(), 2);
        backgroundType = combos[0];
        projectionType = combos[1];
        // findChild returns the first match, so the first checkbox and push button found under the
        // panel are taken as the bounding-box switch and the colour button.
        showBox = panel.findChild<QCheckBox*>();
        colorButton = panel.findChild<QPushButton*>();
    }
    std::array<QInputBox*, 3> rotation;
    std::array<QInputBox*, 2> translation;
    QInputBox *zoom, *ambient, *diffuse, *specular, *strength, *scaling;
    QComboBox *backgroundType, *projectionType;
    QCheckBox* showBox;
    QPushButton* colorButton;
};

// Chooses the item below or above the current one as a user does, by the arrow keys.
void panelChoose(QComboBox* combo, const QString& text)
{
    combo->setFocus();
    // Each arrow key moves one item, so going from index 0 to index 1 takes one Down press. The
    // loop ends once currentIndex equals the index of the text.
    const int target = combo->findText(text);
    while (combo->currentIndex() != target)
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
}

// Checks group titles in creation order, then range, start value, caption and suffix of a sample
// of the boxes, then the combos, checkbox and button.
TEST(ViewerPosePanel, StartsWithTheTableOfControls)
{
    ViewerPosePanel panel;
    PanelControls c(panel);
    QStringList groups;
    for (const QGroupBox* g : panel.findChildren<QGroupBox*>())
        groups << g->title();
    EXPECT_EQ(groups, QStringList({"Rotation", "Translation", "Zoom", "Light", "Background",
                                   "Projection", "Bounding box"}));
    // The captions carry trailing spaces so that they line up at nine characters: "Ambient" plus
    // two spaces and "Specular" plus one both make nine.
    const struct {
        QInputBox* box;
        int minimum, maximum, value;
        QString caption, suffix;
    } boxes[] = {
        {c.rotation[0], -180, 180, 0, "x ", " deg."},
        {c.translation[1], -100, 100, 0, "y ", " %"},
        {c.zoom, 5, 1000, 100, "", " %"},
        {c.ambient, 0, 255, 0, "Ambient  ", " "},
        {c.diffuse, 0, 255, 0, "Diffuse  ", " "},
        {c.specular, 0, 255, 0, "Specular ", " "},
        {c.strength, 1, 5, 1, "Strength ", " "},
        {c.scaling, 100, 110, 100, "Scaling", "%"},
    };
    for (const auto& b : boxes) {
        // The spin box inside each QInputBox holds the range. The first and last labels found are
        // taken as caption and suffix.
        const QSpinBox* spin = b.box->findChild<QSpinBox*>();
        EXPECT_EQ(spin->minimum(), b.minimum) << b.caption.toStdString();
        EXPECT_EQ(spin->maximum(), b.maximum) << b.caption.toStdString();
        // The value is read through the QInputBox, not the spin box, so the box's own getter is
        // checked too.
        EXPECT_EQ(b.box->value(), b.value) << b.caption.toStdString();
        const QList<QLabel*> labels = b.box->findChildren<QLabel*>();
        EXPECT_EQ(labels.first()->text(), b.caption);
        EXPECT_EQ(labels.last()->text(), b.suffix);
    }
    EXPECT_EQ(c.backgroundType->currentText(), "Gradient");
    EXPECT_EQ(c.backgroundType->count(), 2);
    EXPECT_EQ(c.projectionType->currentText(), "Perspective");
    EXPECT_EQ(c.projectionType->itemText(1), "Orthographic");
    EXPECT_TRUE(c.showBox->isChecked());
    EXPECT_EQ(c.showBox->text(), "Show bounding box");
    EXPECT_EQ(c.colorButton->text(), "Select...");
}

TEST(ViewerPosePanel, SettersFillTheControlsSilently)
{
    ViewerPosePanel panel;
    PanelControls c(panel);
    QSignalSpy rotations(&panel, &ViewerPosePanel::rotationChanged);
    QSignalSpy zooms(&panel, &ViewerPosePanel::zoomChanged);
    QSignalSpy lights(&panel, &ViewerPosePanel::ambientLightChanged);
    QSignalSpy scalings(&panel, &ViewerPosePanel::boundingBoxScalingChanged);

    // Angles are rounded with halves going up and then clamped to ±180: 10.5 gives 11, -10.5 gives
    // -10, -0.5 gives 0, 0.5 gives 1, 200 and 1e20 give 180, and -181 gives -180.
    const struct {
        Vector<float> rotation;
        int x, y, z;
    } rotationCases[] = {
        {viewerAngles(10.5f, -0.4f, 200), 11, 0, 180},
        {viewerAngles(-10.5f, -0.5f, -181), -10, 0, -180},
        {viewerAngles(89.49f, 0.5f, 1e20f), 89, 1, 180},
    };
    for (const auto& r : rotationCases) {
        panel.setRotation(r.rotation);
        EXPECT_EQ(c.rotation[0]->value(), r.x);
        EXPECT_EQ(c.rotation[1]->value(), r.y);
        EXPECT_EQ(c.rotation[2]->value(), r.z);
    }
    // Set before setPose, so that the check below shows setPose leaves the scaling at 105.
    panel.setBoundingBoxScaling(105);
    Pose pose;
    pose.setRotation(viewerAngles(1, 2, 3));
    pose.setShiftX(7);
    pose.setShiftY(-8);
    pose.setZoom(250);
    pose.setAmbientLight(80);
    pose.setDiffuseLight(90);
    pose.setSpecularLight(100);
    panel.setPose(pose);
    EXPECT_EQ(c.rotation[2]->value(), 3);
    EXPECT_EQ(c.translation[0]->value(), 7);
    EXPECT_EQ(c.translation[1]->value(), -8);
    EXPECT_EQ(c.zoom->value(), 250);
    EXPECT_EQ(c.ambient->value(), 80);
    EXPECT_EQ(c.diffuse->value(), 90);
    EXPECT_EQ(c.specular->value(), 100);
    EXPECT_EQ(c.scaling->value(), 105); // not part of a pose
    // setPose leaves the projection combo at its starting item.
    EXPECT_EQ(c.projectionType->currentText(), "Perspective");
    panel.setRotation(Vector<float>(2)); // the wrong size is ignored
    EXPECT_EQ(c.rotation[2]->value(), 3);
    // Only these four signals are spied. A sum of zero shows that none of them fired during any
    // setter call above.
    EXPECT_EQ(rotations.count() + zooms.count() + lights.count() + scalings.count(), 0);
}

TEST(ViewerPosePanel, EditsLeaveAsSignals)
{
    ViewerPosePanel panel;
    PanelControls c(panel);
    // Set first so the emitted vector shows that an edit of one axis still carries the other
    // angles: x stays 10.
    panel.setRotation(viewerAngles(10, 0, 0));
    QSignalSpy rotations(&panel, &ViewerPosePanel::rotationChanged);
    // Setting the slider in code goes through the same change path as dragging it, so exactly one
    // rotationChanged is expected.
    c.rotation[1]->findChild<QSlider*>()->setValue(45);
    ASSERT_EQ(rotations.count(), 1);
    EXPECT_EQ(rotations.at(0).at(0).value<Vector<float>>(), viewerAngles(10, 45, 0));

    QSpinBox* spin = c.rotation[1]->findChild<QSpinBox*>();
    spin->setFocus();
    // Selecting all makes the typed "-30" replace the 45 shown, and Return commits it.
    spin->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(spin, "-30");
    QTest::keyClick(spin, Qt::Key_Return);
    // last() is read because the keystrokes may emit more than once before Return.
    EXPECT_EQ(rotations.last().at(0).value<Vector<float>>(), viewerAngles(10, -30, 0));

    QSignalSpy shifts(&panel, &ViewerPosePanel::translationChanged);
    c.translation[0]->findChild<QSlider*>()->setValue(-20);
    ASSERT_EQ(shifts.count(), 1);
    // The translation signal also carries both axes: moving x to -20 leaves y at 0.
    EXPECT_EQ(shifts.at(0).at(0).value<Vector<int>>(), viewerShift(-20, 0));

    // Boxes whose signals carry a single int, each paired with its signal as a member-function
    // pointer for QSignalSpy.
    const struct {
        QInputBox* box;
        void (ViewerPosePanel::*signal)(int);
        int value;
    } direct[] = {{c.zoom, &ViewerPosePanel::zoomChanged, 300},
                  {c.ambient, &ViewerPosePanel::ambientLightChanged, 12},
                  {c.diffuse, &ViewerPosePanel::diffuseLightChanged, 34},
                  {c.specular, &ViewerPosePanel::specularLightChanged, 56},
                  {c.scaling, &ViewerPosePanel::boundingBoxScalingChanged, 107}};
    for (const auto& d : direct) {
        QSignalSpy spy(&panel, d.signal);
        // One set on the spin box must give exactly one emission, carrying the same value.
        d.box->findChild<QSpinBox*>()->setValue(d.value);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), d.value);
    }
}

TEST(ViewerPosePanel, BackgroundCombinesItsColourAndType)
{
    ViewerPosePanel panel;
    PanelControls c(panel);
    QSignalSpy backgrounds(&panel, &ViewerPosePanel::backgroundChanged);
    // Switching the type alone emits one background that keeps the colour already held: components
    // 85 and 170.
    panelChoose(c.backgroundType, "Uniform");
    ASSERT_EQ(backgrounds.count(), 1);
    BackgroundGL b = backgrounds.at(0).at(0).value<BackgroundGL>();
    EXPECT_FALSE(b.isGradient());
    EXPECT_EQ(b.getColor()[0], 85);
    EXPECT_EQ(b.getColor()[1], 170);

    testing::ScriptedPrompter prompter;
    // The first click is answered with the colour (1, 2, 3). The second click gets an empty
    // answer, which the panel takes as a cancelled dialog.
    prompter.answerColor(QColor(1, 2, 3)).answer(VxPromptAnswer());
    c.colorButton->click();
    EXPECT_EQ(prompter.requests()[0].kind, VxPromptRequest::Kind::Color);
    // The dialog is offered the colour currently held, 85, 170, 255, fully opaque.
    EXPECT_EQ(prompter.requests()[0].color, QColor(85, 170, 255, 255));
    ASSERT_EQ(backgrounds.count(), 2);
    // The new background keeps the Uniform type and carries the chosen colour with alpha 255:
    // component 2 is 3, component 3 is 255.
    b = backgrounds.at(1).at(0).value<BackgroundGL>();
    EXPECT_FALSE(b.isGradient());
    EXPECT_EQ(b.getColor()[2], 3);
    EXPECT_EQ(b.getColor()[3], 255);
    // A cancelled dialog sends nothing.
    c.colorButton->click();
    EXPECT_EQ(backgrounds.count(), 2);
    // After the cancelled dialog, the background still holds the colour chosen before, whose first
    // component is 1.
    EXPECT_EQ(panel.getBackground().getColor()[0], 1);
}

TEST(ViewerPosePanel, ProjectionTypeAndStrength)
{
    ViewerPosePanel panel;
    PanelControls c(panel);
    QSignalSpy projections(&panel, &ViewerPosePanel::projectionChanged);
    // With the Perspective type shown, moving the strength slider to 3 emits a perspective
    // projection of strength 3.0.
    c.strength->findChild<QSlider*>()->setValue(3);
    ASSERT_EQ(projections.count(), 1);
    ProjectionGL p = projections.at(0).at(0).value<ProjectionGL>();
    EXPECT_TRUE(p.isPerspective());
    EXPECT_EQ(p.getStrength(), 3.0f);

    // Orthographic emits a new projection and greys out the strength box, which has no use there.
    panelChoose(c.projectionType, "Orthographic");
    ASSERT_EQ(projections.count(), 2);
    p = projections.at(1).at(0).value<ProjectionGL>();
    EXPECT_TRUE(p.isOrthographic());
    EXPECT_FALSE(c.strength->isEnabled());

    // Going back to Perspective takes the strength from the box, still 3, and enables the box
    // again.
    panelChoose(c.projectionType, "Perspective");
    ASSERT_EQ(projections.count(), 3);
    p = projections.at(2).at(0).value<ProjectionGL>();
    EXPECT_TRUE(p.isPerspective());
    EXPECT_EQ(p.getStrength(), 3.0f); // the strength shown
    EXPECT_TRUE(c.strength->isEnabled());
}

TEST(ViewerPosePanel, BoundingBoxCheckBoxTogglesTheScalingBox)
{
    ViewerPosePanel panel;
    PanelControls c(panel);
    // Set first so the checks below show that disabling keeps the value 108.
    panel.setBoundingBoxScaling(108);
    QSignalSpy toggles(&panel, &ViewerPosePanel::boundingBoxToggled);
    // The box starts checked, so the first click sends false and disables the scaling box. The
    // second click sends true and enables it again.
    c.showBox->click();
    ASSERT_EQ(toggles.count(), 1);
    EXPECT_FALSE(toggles.at(0).at(0).toBool());
    EXPECT_FALSE(c.scaling->isEnabled());
    EXPECT_EQ(c.scaling->value(), 108);
    c.showBox->click();
    EXPECT_TRUE(toggles.at(1).at(0).toBool());
    EXPECT_TRUE(c.scaling->isEnabled());
}

} // namespace
} // namespace voxira
