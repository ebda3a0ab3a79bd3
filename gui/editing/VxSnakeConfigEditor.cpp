/*
 * Lays out the snake parameters in a grid, with decimal spin boxes for alpha, threshold and
 * regularisation maximum, an integer box for scale, and check boxes for the adaptive snake and the
 * two slice-run choices. setConfig copies a configuration into the widgets and getConfig builds a
 * fresh one from them. A slot tied to "Run on every slice" enables "Use propagation" only while
 * that box is checked.
 */
#include "gui/editing/VxSnakeConfigEditor.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>

namespace voxira {

namespace {

// The boxes are 50 x 25, or as wide as the style needs to show the widest value whole.
void fixSnakeBoxSize(QAbstractSpinBox* box)
{
    // With a size hint 38 pixels wide the box becomes 50 by 25; with 62 it becomes 62 by 25.
    box->setFixedSize(std::max(50, box->minimumSizeHint().width()), 25);
}

QDoubleSpinBox* snakeDecimalBox(QWidget* parent, double minimum, double maximum, double step)
{
    auto* box = new QDoubleSpinBox(parent);
    // One decimal; each box rounds and clamps what it is given, so an alpha of 7.0 shows as 5.0 in
    // the 0.5 to 5.0 box.
    box->setDecimals(1);
    box->setRange(minimum, maximum);
    box->setSingleStep(step);
    fixSnakeBoxSize(box);
    return box;
}

} // namespace

VxSnakeConfigEditor::VxSnakeConfigEditor(QWidget* parent)
    : QFrame(parent), scale_(new QSpinBox(this)), alpha_(snakeDecimalBox(this, 0.5, 5.0, 0.5)),
      threshold_(snakeDecimalBox(this, 1.0, 50.0, 0.5)),
      regMax_(snakeDecimalBox(this, 0.1, 10.0, 0.1)),
      adaptive_(new QCheckBox(tr("Adaptive snake"), this)),
      allSlices_(new QCheckBox(tr("Run on every slice"), this)),
      propagation_(new QCheckBox(tr("Use propagation"), this))
{
    // Scale is a whole number from 1 to 10.
    scale_->setRange(1, 10);
    fixSnakeBoxSize(scale_);
    allSlices_->setChecked(false);
    allSlices_->setToolTip(tr("Check this option to run the snake on every slice of the stack."));
    propagation_->setChecked(false);
    // Starts disabled to match the unchecked "Run on every slice" box.
    propagation_->setEnabled(false);
    propagation_->setToolTip(
        tr("This option is relevant only when running the snake on every slice of the "
           "stack.\n- If this option is checked, the snake will be propagated from the current "
           "slice to the next/previous one and so on.\n- Otherwise, the snake will be run "
           "independently on each slice, taking the current contour for initialization."));
    // The slot ignores the state value and reads the box itself.
    connect(allSlices_, &QCheckBox::stateChanged, this, &VxSnakeConfigEditor::allSliceBoxChanged);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Alpha"), this), 0, 0);
    grid->addWidget(alpha_, 0, 1);
    grid->addWidget(new QLabel(tr("Threshold"), this), 1, 0);
    grid->addWidget(threshold_, 1, 1);
    grid->addWidget(new QLabel(tr("Reg. max"), this), 2, 0);
    grid->addWidget(regMax_, 2, 1);
    grid->addWidget(adaptive_, 3, 0, 1, 2);
    grid->addWidget(allSlices_, 4, 0, 1, 2);
    grid->addWidget(propagation_, 5, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Scale"), this), 6, 0);
    grid->addWidget(scale_, 6, 1);
}

VxSnakeConfigEditor::~VxSnakeConfigEditor() = default;

void VxSnakeConfigEditor::setConfig(const VxSnakeConfig& config)
{
    alpha_->setValue(config.getAlpha());
    threshold_->setValue(config.getThreshold());
    regMax_->setValue(config.getRegMax());
    scale_->setValue(config.getScale());
    adaptive_->setChecked(config.isAdaptive());
    // Checking this box triggers the slot only when its state actually changes, which updates
    // whether propagation is enabled.
    allSlices_->setChecked(config.isRunOnEverySlice());
    // The propagation box takes the config's value even when it is disabled.
    propagation_->setChecked(config.isUsePropagation());
}

VxSnakeConfig VxSnakeConfigEditor::getConfig() const
{
    // Begins from defaults, so the fields that have no box here keep their default values.
    VxSnakeConfig config;
    // Values are narrowed from double to float.
    config.setAlpha(static_cast<float>(alpha_->value()));
    config.setThreshold(static_cast<float>(threshold_->value()));
    config.setRegMax(static_cast<float>(regMax_->value()));
    config.setScale(scale_->value());
    config.setAdaptive(adaptive_->isChecked());
    config.setRunOnEverySlice(allSlices_->isChecked());
    // The propagation choice is returned as checked even while its box is disabled.
    config.setUsePropagation(propagation_->isChecked());
    return config;
}

void VxSnakeConfigEditor::allSliceBoxChanged(int)
{
    // Follows the box's current check state rather than the int passed in, so any nonzero state
    // enables propagation only if the box reports checked.
    propagation_->setEnabled(allSlices_->isChecked());
}

} // namespace voxira
