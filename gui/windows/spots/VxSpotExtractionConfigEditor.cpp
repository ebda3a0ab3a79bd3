/*
 * Builds the spot extraction settings form and moves a record in and out of it. Four checkable
 * groups switch resizing, smoothing, top-hat and isotropy on and off, and a results group holds
 * the model options. setConfig also keeps the stack's volume size and voxel resolution. The six
 * per-axis slots then use them, through sizeChange and resolutionChange, to recompute the partner
 * box on the same axis. getConfig reads the controls into a fresh record.
 */
#include "gui/windows/spots/VxSpotExtractionConfigEditor.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/linalg/ScalarFunctions.h"

namespace voxira {

namespace {

// Integer box for sizes and radii; its range clamps both typed values and values given through
// setValue.
QSpinBox* spotSpinBox(QWidget* parent, int minimum, int maximum, const QString& suffix = {})
{
    auto* box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    box->setSingleStep(1);
    box->setSuffix(suffix);
    box->setAlignment(Qt::AlignRight);
    return box;
}

// Resolution box: two decimals in steps of 0.01, from 0.01 to 50, so a zero resolution cannot be
// entered.
QDoubleSpinBox* spotResolutionBox(QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(0.01, 50.0);
    box->setSingleStep(0.01);
    box->setDecimals(2);
    box->setAlignment(Qt::AlignRight);
    return box;
}

// A checkable group enables or disables its child widgets according to its check state.
QGroupBox* spotGroup(QWidget* parent, const char* title, bool checkable)
{
    auto* group = new QGroupBox(QString::fromLatin1(title), parent);
    group->setCheckable(checkable);
    return group;
}

const QString voxelsSuffix = QStringLiteral(" voxels");

} // namespace

VxSpotExtractionConfigEditor::VxSpotExtractionConfigEditor(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);

    resizeGroup_ = spotGroup(this, "Resizing volume", true);
    auto* resizeGrid = new QGridLayout(resizeGroup_);
    resizeGrid->addWidget(new QLabel(QStringLiteral("Size (voxels)"), resizeGroup_), 0, 1,
                          Qt::AlignLeft);
    resizeGrid->addWidget(new QLabel(QStringLiteral("Resolution (units)"), resizeGroup_), 0, 2,
                          Qt::AlignLeft);
    // Row axis+1 of the grid holds that axis's label, size box and resolution box; the X and Y
    // sizes range from 10 to 4096 and Z from 2 to 250.
    const char* axisNames[3] = {"X", "Y", "Z"};
    for (int axis = 0; axis < 3; ++axis) {
        resizeGrid->addWidget(new QLabel(QString::fromLatin1(axisNames[axis]), resizeGroup_),
                              axis + 1, 0, Qt::AlignCenter);
        sizeBoxes_[axis] =
            axis < 2 ? spotSpinBox(resizeGroup_, 10, 4096) : spotSpinBox(resizeGroup_, 2, 250);
        resolutionBoxes_[axis] = spotResolutionBox(resizeGroup_);
        resizeGrid->addWidget(sizeBoxes_[axis], axis + 1, 1);
        resizeGrid->addWidget(resolutionBoxes_[axis], axis + 1, 2);
    }
    connect(sizeBoxes_[0], &QSpinBox::valueChanged, this,
            &VxSpotExtractionConfigEditor::xSizeChange);
    connect(sizeBoxes_[1], &QSpinBox::valueChanged, this,
            &VxSpotExtractionConfigEditor::ySizeChange);
    connect(sizeBoxes_[2], &QSpinBox::valueChanged, this,
            &VxSpotExtractionConfigEditor::zSizeChange);
    connect(resolutionBoxes_[0], &QDoubleSpinBox::valueChanged, this,
            &VxSpotExtractionConfigEditor::xResolutionChange);
    connect(resolutionBoxes_[1], &QDoubleSpinBox::valueChanged, this,
            &VxSpotExtractionConfigEditor::yResolutionChange);
    connect(resolutionBoxes_[2], &QDoubleSpinBox::valueChanged, this,
            &VxSpotExtractionConfigEditor::zResolutionChange);
    layout->addWidget(resizeGroup_);

    smoothingGroup_ = spotGroup(this, "Smoothing filter", true);
    auto* smoothingGrid = new QGridLayout(smoothingGroup_);
    // The three radio buttons share the group as parent, so Qt makes them mutually exclusive; the
    // same holds for Flat and Spherical below.
    average_ = new QRadioButton(QStringLiteral("Average"), smoothingGroup_);
    median_ = new QRadioButton(QStringLiteral("Median"), smoothingGroup_);
    gaussian_ = new QRadioButton(QStringLiteral("Gaussian"), smoothingGroup_);
    smoothingGrid->addWidget(average_, 0, 0);
    smoothingGrid->addWidget(median_, 0, 1);
    smoothingGrid->addWidget(gaussian_, 0, 2);
    smoothingGrid->addWidget(new QLabel(QStringLiteral("Radius"), smoothingGroup_), 1, 0);
    // The smoothing radius goes from 1 to 5 voxels; the top-hat and isotropy radii below allow 1
    // to 15.
    smoothingRadius_ = spotSpinBox(smoothingGroup_, 1, 5, voxelsSuffix);
    smoothingGrid->addWidget(smoothingRadius_, 1, 1, 1, 2);
    layout->addWidget(smoothingGroup_);

    topHatGroup_ = spotGroup(this, "Top-hat filter", true);
    auto* topHatGrid = new QGridLayout(topHatGroup_);
    flat_ = new QRadioButton(QStringLiteral("Flat"), topHatGroup_);
    spherical_ = new QRadioButton(QStringLiteral("Spherical"), topHatGroup_);
    topHatGrid->addWidget(flat_, 0, 0);
    topHatGrid->addWidget(spherical_, 0, 1);
    topHatGrid->addWidget(new QLabel(QStringLiteral("Radius"), topHatGroup_), 1, 0);
    topHatRadius_ = spotSpinBox(topHatGroup_, 1, 15, voxelsSuffix);
    topHatGrid->addWidget(topHatRadius_, 1, 1);
    layout->addWidget(topHatGroup_);

    isotropyGroup_ = spotGroup(this, "Isotropy filter", true);
    auto* isotropyRow = new QHBoxLayout(isotropyGroup_);
    isotropyRow->addWidget(new QLabel(QStringLiteral("Radius"), isotropyGroup_));
    isotropyRadius_ = spotSpinBox(isotropyGroup_, 1, 15, voxelsSuffix);
    isotropyRow->addWidget(isotropyRadius_);
    layout->addWidget(isotropyGroup_);

    auto* results = spotGroup(this, "Results", false);
    auto* resultsGrid = new QGridLayout(results);
    oneModelPerSpot_ = new QCheckBox(QStringLiteral("Create one model per spot"), results);
    equivalentSpheres_ =
        new QCheckBox(QStringLiteral("Represent spots using equivalent spheres"), results);
    resultsGrid->addWidget(oneModelPerSpot_, 1, 0, 1, 2);
    resultsGrid->addWidget(equivalentSpheres_, 2, 0, 1, 2);
    resultsGrid->addWidget(new QLabel(QStringLiteral("Model(s) basename"), results), 3, 0);
    // setConfig never touches this field, so it shows "spot" until the user edits it.
    basename_ = new QLineEdit(QStringLiteral("spot"), results);
    resultsGrid->addWidget(basename_, 3, 1);
    layout->addWidget(results);

    // The resizing controls are built and wired but hidden; their checked state and values still
    // pass through setConfig and getConfig.
    resizeGroup_->hide();
}

VxSpotExtractionConfigEditor::~VxSpotExtractionConfigEditor() = default;

void VxSpotExtractionConfigEditor::setConfig(const VxSpotExtractionConfig& config)
{
    // A radius outside its box's range is clamped, so getConfig can return a different value from
    // the one that was set.
    smoothingRadius_->setValue(config.getSmoothingRadius());
    topHatRadius_->setValue(config.getTopHatRadius());
    isotropyRadius_->setValue(config.getIsotropyRadius());
    // The stack's size and resolution are kept for the coupling slots. Signals are blocked while
    // the boxes are filled, so each box shows the record's value and not one recomputed from its
    // partner.
    stackSize = config.getVolumeSize();
    // The bound also checks the vector's length, so an empty volume size leaves the boxes as they
    // were.
    for (int axis = 0; axis < 3 && axis < stackSize.getSize(); ++axis) {
        const QSignalBlocker blocker(sizeBoxes_[axis]);
        sizeBoxes_[axis]->setValue(stackSize[axis]);
    }
    stackResolution = config.getVoxelResolution();
    for (int axis = 0; axis < 3 && axis < stackResolution.getSize(); ++axis) {
        const QSignalBlocker blocker(resolutionBoxes_[axis]);
        resolutionBoxes_[axis]->setValue(stackResolution[axis]);
    }
    resizeGroup_->setChecked(config.getResizeFlag());
    smoothingGroup_->setChecked(config.getSmoothingFlag());
    topHatGroup_->setChecked(config.getTopHatFlag());
    isotropyGroup_->setChecked(config.getIsotropyFlag());
    // A method outside 0 to 2 leaves the radio buttons unchanged; a top-hat shape other than 0 or
    // 1 does the same below.
    switch (config.getSmoothingMethod()) {
    case 0:
        average_->setChecked(true);
        break;
    case 1:
        median_->setChecked(true);
        break;
    case 2:
        gaussian_->setChecked(true);
        break;
    default:
        break;
    }
    if (config.getTopHatShape() == 0) flat_->setChecked(true);
    if (config.getTopHatShape() == 1) spherical_->setChecked(true);
    oneModelPerSpot_->setChecked(config.getOneModelPerSpot());
    equivalentSpheres_->setChecked(config.getEquivalentSpheres());
}

VxSpotExtractionConfig VxSpotExtractionConfigEditor::getConfig() const
{
    // Only the volume size is not taken from a control, so it stays empty in the returned record.
    VxSpotExtractionConfig config;
    config.setSmoothingRadius(smoothingRadius_->value());
    config.setTopHatRadius(topHatRadius_->value());
    config.setIsotropyRadius(isotropyRadius_->value());
    Vector<int> size(3);
    Vector<double> resolution(3);
    for (int axis = 0; axis < 3; ++axis) {
        size[axis] = sizeBoxes_[axis]->value();
        resolution[axis] = resolutionBoxes_[axis]->value();
    }
    config.setResizeSize(size);
    config.setVoxelResolution(resolution);
    config.setModelBasename(basename_->text().toUtf8().toStdString());
    config.setOneModelPerSpot(oneModelPerSpot_->isChecked());
    config.setEquivalentSpheres(equivalentSpheres_->isChecked());
    config.setResizeFlag(resizeGroup_->isChecked());
    config.setSmoothingFlag(smoothingGroup_->isChecked());
    // With neither Average nor Median checked the method is 2, even when no button is checked at
    // all; the top-hat shape likewise falls back to 1.
    config.setSmoothingMethod(average_->isChecked() ? 0 : median_->isChecked() ? 1 : 2);
    config.setTopHatFlag(topHatGroup_->isChecked());
    config.setTopHatShape(flat_->isChecked() ? 0 : 1);
    config.setIsotropyFlag(isotropyGroup_->isChecked());
    return config;
}

void VxSpotExtractionConfigEditor::xSizeChange(int size)
{
    sizeChange(0, size);
}

void VxSpotExtractionConfigEditor::ySizeChange(int size)
{
    sizeChange(1, size);
}

void VxSpotExtractionConfigEditor::zSizeChange(int size)
{
    sizeChange(2, size);
}

void VxSpotExtractionConfigEditor::xResolutionChange(double resolution)
{
    resolutionChange(0, resolution);
}

void VxSpotExtractionConfigEditor::yResolutionChange(double resolution)
{
    resolutionChange(1, resolution);
}

void VxSpotExtractionConfigEditor::zResolutionChange(double resolution)
{
    resolutionChange(2, resolution);
}

// Keeps the axis extent, size times resolution, fixed: 512 voxels at 0.1 span 51.2, so a new size
// of 256 gives a resolution of 0.2. The guard also rules out a division by zero.
void VxSpotExtractionConfigEditor::sizeChange(int axis, int size)
{
    // Without the stack's size and resolution there is no extent to keep.
    if (axis >= stackSize.getSize() || axis >= stackResolution.getSize() || size == 0) return;
    // The extent is computed in double and narrowed to float; the box then rounds it to two
    // decimals.
    const float resolution = static_cast<float>(stackSize[axis] * stackResolution[axis] / size);
    // Blocking the resolution box keeps resolutionChange from firing and replacing the size just
    // typed with one recomputed from the rounded resolution.
    const QSignalBlocker blocker(resolutionBoxes_[axis]);
    resolutionBoxes_[axis]->setValue(resolution);
}

void VxSpotExtractionConfigEditor::resolutionChange(int axis, double resolution)
{
    // Skips an axis for which setConfig supplied no stack size or resolution, and skips a zero
    // resolution, which would divide by zero.
    if (axis >= stackSize.getSize() || axis >= stackResolution.getSize() || resolution == 0.0)
        return;
    // The stack's own resolution gives back the stack's exact size. Any other resolution divides
    // the extent and rounds: 512 voxels at 0.1, asked for at 0.3, give 51.2 / 0.3 = 170.67,
    // rounded to 171.
    const int size = resolution == stackResolution[axis]
                         ? stackSize[axis]
                         : round(stackResolution[axis] * stackSize[axis] / resolution);
    // Blocked so the new size does not call sizeChange and overwrite the resolution just chosen.
    const QSignalBlocker blocker(sizeBoxes_[axis]);
    sizeBoxes_[axis]->setValue(size);
}

} // namespace voxira
