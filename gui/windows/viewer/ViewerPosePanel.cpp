/*
 * Builds the side panel of a 3-D view from input boxes, combo boxes and a check box, and relays
 * every edit as a signal. The rotation and translation boxes report through processRotationChange
 * and processTranslationChange, which re-read all their axes into one vector. The zoom, light and
 * bounding-box scaling boxes forward their values directly. Background and projection edits emit a
 * whole BackgroundGL or ProjectionGL value: the panel keeps the background as state, while each
 * projection is built afresh from the combo text and the strength box. The setters, including
 * setPose, write values into the boxes from outside.
 */
#include "gui/windows/viewer/ViewerPosePanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/linalg/ScalarFunctions.h"
#include "gui/shell/QInputBox.h"
#include "gui/shell/VxPrompter.h"

namespace voxira {

namespace {

// The combo boxes are filled with these strings, and the handlers compare the activated text
// against the same strings, so changing a label here changes both.
const QString gradientText = QStringLiteral("Gradient");
const QString perspectiveText = QStringLiteral("Perspective");

// Creates a titled group with a vertical layout that has no spacing and 5-pixel margins, and
// returns that layout through the reference so the caller can fill the group.
QGroupBox* verticalGroup(const QString& title, QWidget* parent, QVBoxLayout*& layout)
{
    auto* group = new QGroupBox(title, parent);
    layout = new QVBoxLayout(group);
    layout->setSpacing(0);
    layout->setContentsMargins(5, 5, 5, 5);
    return group;
}

// Fixing the label at its minimum size hint keeps it from growing with its grid cell, so the
// control beside it takes the spare width.
QLabel* fixedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFixedSize(label->minimumSizeHint());
    return label;
}

// floor(x + 0.5), with the angles beyond int kept at its ends (the boxes clamp them anyway).
int nearestDegree(float angle)
{
    // NaN would pass through std::clamp unchanged, so it is mapped to 0 first.
    if (std::isnan(angle)) return 0;
    // Clamping to plus or minus 1e9 keeps the rounded result inside int; for example, 179.6 gives
    // 180 and -1e12 gives -1000000000.
    return round(std::clamp(angle, -1.0e9f, 1.0e9f));
}

} // namespace

// Builds the groups from top to bottom: rotation, translation, zoom, light, background, projection
// and bounding box. The layout pointer is reused for each vertical group.
ViewerPosePanel::ViewerPosePanel(QWidget* parent) : QFrame(parent)
{
    registerViewerMetaTypes();
    // The content sits in an inner frame followed by a stretch, so the groups pack at the top of
    // the panel.
    auto* outer = new QVBoxLayout(this);
    auto* inner = new QFrame(this);
    outer->addWidget(inner);
    outer->addStretch();
    auto* stack = new QVBoxLayout(inner);
    stack->setContentsMargins(5, 5, 5, 5);
    stack->setSpacing(5);

    QVBoxLayout* layout = nullptr;
    QGroupBox* group = verticalGroup(QStringLiteral("Rotation"), inner, layout);
    // Each angle box accepts -180 to 180 degrees; setRotation rounds float angles into whole
    // degrees before showing them.
    rotationX = new QInputBox(QStringLiteral("x "), group, -180, 180, QStringLiteral(" deg."));
    rotationY = new QInputBox(QStringLiteral("y "), group, -180, 180, QStringLiteral(" deg."));
    rotationZ = new QInputBox(QStringLiteral("z "), group, -180, 180, QStringLiteral(" deg."));
    // All three boxes feed the same slot, which re-reads every box, so an edit to one axis emits
    // the full three-angle vector.
    for (QInputBox* box : {rotationX, rotationY, rotationZ}) {
        layout->addWidget(box);
        connect(box, &QInputBox::valueChanged, this, &ViewerPosePanel::processRotationChange);
    }
    stack->addWidget(group);

    group = verticalGroup(QStringLiteral("Translation"), inner, layout);
    // Translation is given in percent, from -100 to 100 on each axis.
    translationX = new QInputBox(QStringLiteral("x "), group, -100, 100, QStringLiteral(" %"));
    translationY = new QInputBox(QStringLiteral("y "), group, -100, 100, QStringLiteral(" %"));
    for (QInputBox* box : {translationX, translationY}) {
        layout->addWidget(box);
        connect(box, &QInputBox::valueChanged, this, &ViewerPosePanel::processTranslationChange);
    }
    stack->addWidget(group);

    group = verticalGroup(QStringLiteral("Zoom"), inner, layout);
    // Zoom runs from 5 to 1000 percent and starts at 100; the box has no label because the group
    // title names it.
    zoomBox = new QInputBox(QString(), group, 5, 1000, QStringLiteral(" %"));
    zoomBox->setValue(100);
    layout->addWidget(zoomBox);
    connect(zoomBox, &QInputBox::valueChanged, this, &ViewerPosePanel::zoomChanged);
    stack->addWidget(group);

    group = verticalGroup(QStringLiteral("Light"), inner, layout);
    ambientBox = new QInputBox(QStringLiteral("Ambient  "), group, 0, 255, QStringLiteral(" "));
    diffuseBox = new QInputBox(QStringLiteral("Diffuse  "), group, 0, 255, QStringLiteral(" "));
    specularBox = new QInputBox(QStringLiteral("Specular "), group, 0, 255, QStringLiteral(" "));
    layout->addWidget(ambientBox);
    layout->addWidget(diffuseBox);
    layout->addWidget(specularBox);
    connect(ambientBox, &QInputBox::valueChanged, this, &ViewerPosePanel::ambientLightChanged);
    connect(diffuseBox, &QInputBox::valueChanged, this, &ViewerPosePanel::diffuseLightChanged);
    connect(specularBox, &QInputBox::valueChanged, this, &ViewerPosePanel::specularLightChanged);
    stack->addWidget(group);

    auto* backgroundGroup = new QGroupBox(QStringLiteral("Background"), inner);
    auto* backgroundGrid = new QGridLayout(backgroundGroup);
    auto* colorButton = new QPushButton(QStringLiteral("Select..."), backgroundGroup);
    auto* backgroundType = new QComboBox(backgroundGroup);
    backgroundType->addItems({gradientText, QStringLiteral("Uniform")});
    // Index 0 is the gradient entry, so the combo opens on the kind held by the
    // default-constructed background member.
    backgroundType->setCurrentIndex(background.isGradient() ? 0 : 1);
    backgroundGrid->addWidget(fixedLabel(QStringLiteral("Color "), backgroundGroup), 0, 0);
    backgroundGrid->addWidget(colorButton, 0, 1);
    backgroundGrid->addWidget(fixedLabel(QStringLiteral("Type "), backgroundGroup), 1, 0);
    backgroundGrid->addWidget(backgroundType, 1, 1);
    connect(colorButton, &QPushButton::clicked, this, &ViewerPosePanel::runBackgroundColorDialog);
    // textActivated fires only when the user picks an item, so the setCurrentIndex calls above
    // emit nothing.
    connect(backgroundType, &QComboBox::textActivated, this,
            &ViewerPosePanel::processBackgroundTypeChange);
    stack->addWidget(backgroundGroup);

    // A default ProjectionGL supplies the initial type and strength shown; the panel stores no
    // projection of its own.
    const ProjectionGL defaultProjection;
    auto* projectionGroup = new QGroupBox(QStringLiteral("Projection"), inner);
    auto* projectionGrid = new QGridLayout(projectionGroup);
    auto* projectionType = new QComboBox(projectionGroup);
    projectionType->addItems({perspectiveText, QStringLiteral("Orthographic")});
    projectionType->setCurrentIndex(defaultProjection.isPerspective() ? 0 : 1);
    strengthBox =
        new QInputBox(QStringLiteral("Strength "), projectionGroup, 1, 5, QStringLiteral(" "));
    // The default strength is truncated to an int to fit the box, whose range is 1 to 5.
    strengthBox->setValue(static_cast<int>(defaultProjection.getStrength()));
    projectionGrid->addWidget(fixedLabel(QStringLiteral("Type "), projectionGroup), 0, 0);
    projectionGrid->addWidget(projectionType, 0, 1);
    projectionGrid->addWidget(strengthBox, 1, 0, 1, 2);
    connect(projectionType, &QComboBox::textActivated, this,
            &ViewerPosePanel::processProjectionTypeChange);
    connect(strengthBox, &QInputBox::valueChanged, this,
            &ViewerPosePanel::processPerspectiveStrengthChange);
    stack->addWidget(projectionGroup);

    group = verticalGroup(QStringLiteral("Bounding box"), inner, layout);
    auto* showBox = new QCheckBox(QStringLiteral("Show bounding box"), group);
    showBox->setChecked(true);
    // Bounding-box scaling is limited to 100 to 110 percent and starts at 100.
    scalingBox = new QInputBox(QStringLiteral("Scaling"), group, 100, 110, QStringLiteral("%"));
    scalingBox->setValue(100);
    layout->addWidget(showBox);
    layout->addWidget(scalingBox);
    connect(showBox, &QCheckBox::toggled, this, &ViewerPosePanel::boundingBoxToggled);
    // The same toggle reports visibility and enables or disables the scaling box, so scaling can
    // be edited only while the box is shown. The check box starts checked, so scaling starts
    // enabled.
    connect(showBox, &QCheckBox::toggled, scalingBox, &QWidget::setEnabled);
    connect(scalingBox, &QInputBox::valueChanged, this,
            &ViewerPosePanel::boundingBoxScalingChanged);
    stack->addWidget(group);
}

// Ignores any vector whose size is not 3. Each angle is rounded to a whole degree because the
// boxes hold ints.
void ViewerPosePanel::setRotation(const Vector<float>& rotation)
{
    if (rotation.getSize() != 3) return;
    rotationX->setValue(nearestDegree(rotation[0]));
    rotationY->setValue(nearestDegree(rotation[1]));
    rotationZ->setValue(nearestDegree(rotation[2]));
}

// Ignores any vector whose size is not 2.
void ViewerPosePanel::setTranslation(const Vector<int>& shift)
{
    if (shift.getSize() != 2) return;
    translationX->setValue(shift[0]);
    translationY->setValue(shift[1]);
}

void ViewerPosePanel::setZoom(int zoom)
{
    zoomBox->setValue(zoom);
}
void ViewerPosePanel::setBoundingBoxScaling(int percent)
{
    scalingBox->setValue(percent);
}
void ViewerPosePanel::setAmbientLight(int value)
{
    ambientBox->setValue(value);
}
void ViewerPosePanel::setDiffuseLight(int value)
{
    diffuseBox->setValue(value);
}
void ViewerPosePanel::setSpecularLight(int value)
{
    specularBox->setValue(value);
}

// Fills the rotation, translation, zoom and three light boxes from the pose. Background,
// projection and bounding-box controls keep their current values.
void ViewerPosePanel::setPose(const Pose& pose)
{
    setRotation(pose.getRotation());
    setTranslation(pose.getShift());
    setZoom(pose.getZoom());
    setAmbientLight(pose.getAmbientLight());
    setDiffuseLight(pose.getDiffuseLight());
    setSpecularLight(pose.getSpecularLight());
}

// The float vector matches the rotationChanged signature of the motions, so the panel and a motion
// can exchange rotations.
void ViewerPosePanel::processRotationChange()
{
    Vector<float> rotation(3);
    rotation[0] = static_cast<float>(rotationX->value());
    rotation[1] = static_cast<float>(rotationY->value());
    rotation[2] = static_cast<float>(rotationZ->value());
    emit rotationChanged(rotation);
}

void ViewerPosePanel::processTranslationChange()
{
    Vector<int> shift(2);
    shift[0] = translationX->value();
    shift[1] = translationY->value();
    emit translationChanged(shift);
}

// Opens the prompter on the current colour with full alpha. An invalid result leaves the
// background unchanged and emits nothing.
void ViewerPosePanel::runBackgroundColorDialog()
{
    const Vector<int>& c = background.getColor();
    const QColor chosen = VxPrompter::getColor(QColor(c[0], c[1], c[2], 255), nullptr);
    if (!chosen.isValid()) return;
    // Starting from a copy of the current colour carries over any entries after the first three.
    Vector<int> color = c;
    color[0] = chosen.red();
    color[1] = chosen.green();
    color[2] = chosen.blue();
    background.setColor(color);
    emit backgroundChanged(background);
}

void ViewerPosePanel::processBackgroundTypeChange(const QString& type)
{
    background.setGradient(type == gradientText);
    emit backgroundChanged(background);
}

// Builds a new projection of the chosen type, reusing the strength currently shown in the strength
// box.
void ViewerPosePanel::processProjectionTypeChange(const QString& type)
{
    ProjectionGL projection;
    if (type == perspectiveText) {
        projection.setPerspective();
        // The strength box is editable only while perspective is selected.
        strengthBox->setEnabled(true);
    } else {
        projection.setOrthographic();
        strengthBox->setEnabled(false);
    }
    // The strength shown stays the one in force.
    projection.setStrength(static_cast<float>(strengthBox->value()));
    emit projectionChanged(projection);
}

// Always emits a perspective projection with the new strength; the box can be edited only while
// perspective is selected.
void ViewerPosePanel::processPerspectiveStrengthChange(int value)
{
    ProjectionGL projection;
    projection.setPerspective();
    projection.setStrength(static_cast<float>(value));
    emit projectionChanged(projection);
}

} // namespace voxira
