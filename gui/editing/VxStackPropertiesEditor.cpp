/*
 * Builds a form inside a titled group box for a stack's, or in slice mode a slice's, name, length
 * unit, slice spacing, pixel calibration and image path policy. The constructor fills the unit
 * combo from the LengthUnit lists and keeps each unit's scale exponent as the item's data, so
 * setLengthUnit and getLengthUnit convert between a LengthUnit and a combo row through that
 * exponent alone. getPixelCalibration stamps the selected unit onto the calibration editor's
 * values, so calibration and unit always leave the form together. Every field forwards its change
 * signal to modified(), and the is...Valid tests read the same text the getters parse.
 */
#include "gui/editing/VxStackPropertiesEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

#include "gui/editing/VxPixelCalibrationEditor.h"

namespace voxira {

namespace {

// The unit a new stack has.
constexpr int micrometreExponent = -6;

} // namespace

// Slice mode changes only the titles and, further down, locks the unit combo; every field exists
// in both modes.
VxStackPropertiesEditor::VxStackPropertiesEditor(QWidget* parent, bool sliceMode)
    : QFrame(parent), group_(new QGroupBox(sliceMode ? QStringLiteral("Slice properties")
                                                     : QStringLiteral("Stack properties"),
                                           this)),
      absolutePath_(new QCheckBox(QStringLiteral("Store absolute path to images"), group_)),
      unit_(new QComboBox(group_)), name_(new QLineEdit(group_)),
      spacing_(new QLineEdit(QStringLiteral("1.0"), group_)),
      calibration_(new VxPixelCalibrationEditor(group_))
{
    auto* grid = new QGridLayout(group_);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setSpacing(5);
    grid->addWidget(
        new QLabel(sliceMode ? QStringLiteral("Slice name") : QStringLiteral("Stack name"), group_),
        0, 0);
    grid->addWidget(name_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Length unit"), group_), 1, 0);
    grid->addWidget(unit_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Slice spacing"), group_), 2, 0);
    grid->addWidget(spacing_, 2, 1);
    // The calibration editor and the path checkbox span both columns, below the three label and
    // field rows.
    grid->addWidget(calibration_, 4, 0, 1, 2);
    grid->addWidget(absolutePath_, 5, 0, 1, 2);

    // The three lists are read in parallel, so they must have equal length and the same order; the
    // scale exponent becomes the item data that findData and currentData use later.
    const std::vector<int> scales = LengthUnit::getScales();
    const std::vector<std::string> names = LengthUnit::getNames();
    const std::vector<std::string> symbols = LengthUnit::getSymbols();
    for (std::size_t i = 0; i < scales.size(); ++i)
        unit_->addItem(QString::fromStdString(names[i] + " (" + symbols[i] + ")"), scales[i]);
    LengthUnit micrometre;
    micrometre.setScale(micrometreExponent);
    // Micrometre is chosen through setLengthUnit, which matches on the exponent -6; the
    // connections below are made afterwards, so this first choice emits no modified().
    setLengthUnit(micrometre);
    unit_->setEnabled(!sliceMode);

    connect(name_, &QLineEdit::textEdited, this, &VxStackPropertiesEditor::modified);
    // Unlike textEdited and clicked, currentIndexChanged also fires for a programmatic change, so
    // setLengthUnit emits modified() whenever it moves the selection.
    connect(unit_, &QComboBox::currentIndexChanged, this, &VxStackPropertiesEditor::modified);
    connect(spacing_, &QLineEdit::textEdited, this, &VxStackPropertiesEditor::modified);
    connect(calibration_, &VxPixelCalibrationEditor::modified, this,
            &VxStackPropertiesEditor::modified);
    connect(absolutePath_, &QCheckBox::clicked, this, &VxStackPropertiesEditor::modified);

    (new QVBoxLayout(this))->addWidget(group_);
}

VxStackPropertiesEditor::~VxStackPropertiesEditor() = default;

void VxStackPropertiesEditor::setName(const std::string& name, bool select)
{
    name_->setText(QString::fromStdString(name));
    if (select) name_->selectAll();
}

std::string VxStackPropertiesEditor::getName() const
{
    return name_->text().toStdString();
}

void VxStackPropertiesEditor::setLengthUnit(const LengthUnit& unit)
{
    const int index = unit_->findData(unit.getScale());
    if (index >= 0) unit_->setCurrentIndex(index);
}

LengthUnit VxStackPropertiesEditor::getLengthUnit() const
{
    LengthUnit unit;
    // An empty combo has no current data; toInt then gives 0, which becomes the scale of the
    // returned unit.
    unit.setScale(unit_->currentData().toInt());
    return unit;
}

void VxStackPropertiesEditor::setSliceSpacing(float spacing)
{
    // Six significant digits in the shortest form: 0.5 shows as "0.5" and 0.0000001 as "1e-07",
    // and both parse back through getSliceSpacing.
    spacing_->setText(QString::number(spacing, 'g', 6));
}

float VxStackPropertiesEditor::getSliceSpacing() const
{
    // Qt gives infinity for a number out of range; that is not a number here either.
    bool ok = false;
    const float spacing = spacing_->text().toFloat(&ok);
    return ok ? spacing : 0.0f;
}

void VxStackPropertiesEditor::setPixelCalibration(const PixelCalibration& calibration)
{
    calibration_->setPixelCalibration(calibration);
}

PixelCalibration VxStackPropertiesEditor::getPixelCalibration() const
{
    PixelCalibration calibration = calibration_->getPixelCalibration();
    // The unit combo is the one source of the unit, so a calibration read here carries whatever
    // unit is selected, even if the editor was filled with another.
    calibration.setLengthUnit(getLengthUnit());
    return calibration;
}

void VxStackPropertiesEditor::setAbsoluteImagesPathPolicy(bool absolute)
{
    absolutePath_->setChecked(absolute);
}

bool VxStackPropertiesEditor::getAbsoluteImagesPathPolicy() const
{
    return absolutePath_->isChecked();
}

bool VxStackPropertiesEditor::isNameValid() const
{
    // simplified() trims and collapses whitespace, so a name of only spaces counts as empty and is
    // rejected.
    return !name_->text().simplified().isEmpty();
}

bool VxStackPropertiesEditor::isSliceSpacingValid() const
{
    bool ok = false;
    const float spacing = spacing_->text().toFloat(&ok);
    // toFloat alone accepts texts such as "nan" or "inf"; the isfinite test rejects them while
    // getSliceSpacing would still return them.
    return ok && std::isfinite(spacing);
}

bool VxStackPropertiesEditor::isPixelCalibrationValid() const
{
    return calibration_->isValid();
}

} // namespace voxira
