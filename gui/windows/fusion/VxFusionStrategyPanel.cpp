/*
 * Builds the "Algorithm" box from three checkable step boxes and converts between their controls
 * and a VxFusionStrategy. Connections inside the panel enable dependent controls only when they
 * apply: the template row for pairwise registration, the degree row for polynomial warping.
 * getStrategy reads every control, setStrategy writes all but the template stack, and setStacks
 * refills the template list by stack name.
 */
#include "gui/windows/fusion/VxFusionStrategyPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "gui/shell/VxStack.h"

namespace voxira {

namespace {

// The tooltip text is built on first call and kept in a function-local static.
const QString& alignmentHelp()
{
    static const QString text =
        QStringLiteral("Performs a rough spatial normalization by superposing\n"
                       "the centers and principal axes of all reference shapes.\n"
                       "Generally used for initialization before registration (Step 2)");
    return text;
}

const QString& globalHelp()
{
    static const QString text =
        QStringLiteral("Performs a global registration using an iterative\n"
                       "registration/averaging algorithm") +
        QStringLiteral(".\n") +
        QStringLiteral("This algorithm generally provides better registration results\n"
                       "than the pairwise approach but is computationnally more expensive.");
    return text;
}

const QString& pairwiseHelp()
{
    static const QString text =
        QStringLiteral("Registers all stacks on an arbitrarily selected one\n"
                       "(select the template stack in the list below).\n"
                       "This algorithm is faster than the global approach but\n"
                       "generally yields poorer registration results.\n");
    return text;
}

// Each step starts unchecked; an unchecked checkable group box disables the widgets inside it, so
// a step's choices stay grayed until the step is switched on.
QGroupBox* stepBox(const QString& title, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    box->setCheckable(true);
    box->setChecked(false);
    return box;
}

} // namespace

VxFusionStrategyPanel::VxFusionStrategyPanel(QWidget* parent)
    : QGroupBox(QStringLiteral("Algorithm"), parent)
{
    initialization_ = stepBox(QStringLiteral("Step 1. Initialization"), this);
    alignment_ = new QCheckBox(QStringLiteral("Align shape centers and axes"), initialization_);
    alignment_->setToolTip(alignmentHelp());
    auto* initializationLayout = new QVBoxLayout(initialization_);
    initializationLayout->addWidget(alignment_);

    registration_ = stepBox(QStringLiteral("Step 2. Registration"), this);
    global_ = new QRadioButton(QStringLiteral("Global"), registration_);
    global_->setToolTip(globalHelp());
    // Global is the default, so the template label and combo box below start disabled to match;
    // the connections that track the pairwise button are made only after these initial states are
    // set.
    global_->setChecked(true);
    pairwise_ = new QRadioButton(QStringLiteral("Pairwise"), registration_);
    pairwise_->setToolTip(pairwiseHelp());
    auto* registrationGroup = new QButtonGroup(registration_);
    registrationGroup->addButton(global_);
    registrationGroup->addButton(pairwise_);
    templateLabel_ = new QLabel(QStringLiteral("Template stack"), registration_);
    template_ = new QComboBox(registration_);
    template_->setEditable(false);
    templateLabel_->setEnabled(false);
    template_->setEnabled(false);
    auto* templateRow = new QHBoxLayout;
    templateRow->addWidget(templateLabel_);
    templateRow->addWidget(template_);
    auto* registrationLayout = new QVBoxLayout(registration_);
    registrationLayout->addWidget(global_);
    registrationLayout->addWidget(pairwise_);
    registrationLayout->addLayout(templateRow);

    warping_ = stepBox(QStringLiteral("Step 3. Warping"), this);
    polynomials_ = new QRadioButton(QStringLiteral("Polynomials"), warping_);
    polynomials_->setChecked(true);
    thinPlateSplines_ = new QRadioButton(QStringLiteral("Thin-plate splines"), warping_);
    auto* warpingGroup = new QButtonGroup(warping_);
    warpingGroup->addButton(polynomials_);
    warpingGroup->addButton(thinPlateSplines_);
    degreeLabel_ = new QLabel(QStringLiteral("Degree"), warping_);
    degree_ = new QSpinBox(warping_);
    degree_->setMinimum(1);
    // The degree row starts enabled because polynomials are checked; the spin box refuses values
    // below 1.
    degree_->setValue(1);
    auto* degreeRow = new QHBoxLayout;
    degreeRow->addWidget(degreeLabel_);
    degreeRow->addWidget(degree_);
    auto* warpingLayout = new QVBoxLayout(warping_);
    warpingLayout->addWidget(polynomials_);
    warpingLayout->addLayout(degreeRow);
    warpingLayout->addWidget(thinPlateSplines_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(initialization_);
    layout->addWidget(registration_);
    layout->addWidget(warping_);
    layout->addStretch();

    // Toggling pairwise on enables the template row and toggling it off disables it; the toggle is
    // also forwarded as pairwiseRegistrationToggled.
    connect(pairwise_, &QRadioButton::toggled, templateLabel_, &QLabel::setEnabled);
    connect(pairwise_, &QRadioButton::toggled, template_, &QComboBox::setEnabled);
    connect(pairwise_, &QRadioButton::toggled, this,
            &VxFusionStrategyPanel::pairwiseRegistrationToggled);
    // Choosing thin-plate splines unchecks polynomials, which disables the degree row.
    connect(polynomials_, &QRadioButton::toggled, degreeLabel_, &QLabel::setEnabled);
    connect(polynomials_, &QRadioButton::toggled, degree_, &QSpinBox::setEnabled);
    connect(template_, &QComboBox::currentIndexChanged, this,
            &VxFusionStrategyPanel::referenceStackChanged);
}

VxFusionStrategy VxFusionStrategyPanel::getStrategy() const
{
    VxFusionStrategy strategy;
    // The check box keeps its state while its box is unchecked, so alignment counts only when both
    // the Step 1 box and the check box are checked.
    strategy.setAlignment(initialization_->isChecked() && alignment_->isChecked());
    strategy.setRegistration(registration_->isChecked());
    // Mode 0 is global and 2 pairwise; the template name is recorded even for global registration,
    // and the degree below whatever the warping method.
    strategy.setRegistrationMode(pairwise_->isChecked() ? 2 : 0);
    strategy.setTemplateStack(template_->currentText());
    strategy.setWarping(warping_->isChecked());
    strategy.setWarpingMethod(thinPlateSplines_->isChecked() ? 1 : 0);
    strategy.setDegree(degree_->value());
    return strategy;
}

void VxFusionStrategyPanel::setStrategy(const VxFusionStrategy& strategy)
{
    initialization_->setChecked(strategy.getAlignment());
    // The alignment choice is carried by the Step 1 box alone, so restoring turns the inner check
    // box on.
    alignment_->setChecked(true);
    registration_->setChecked(strategy.getRegistration());
    // A mode other than 0 or 2 leaves the radio buttons as they are; checking global unchecks
    // pairwise and so disables the template row.
    if (strategy.getRegistrationMode() == 0)
        global_->setChecked(true);
    else if (strategy.getRegistrationMode() == 2)
        pairwise_->setChecked(true);
    warping_->setChecked(strategy.getWarping());
    // Likewise a method other than 0 or 1 keeps the current warping button.
    if (strategy.getWarpingMethod() == 0)
        polynomials_->setChecked(true);
    else if (strategy.getWarpingMethod() == 1)
        thinPlateSplines_->setChecked(true);
    degree_->setValue(strategy.getDegree());
}

void VxFusionStrategyPanel::setStacks(const std::vector<VxStack*>& stacks)
{
    int index = 0;
    // Example: the combo shows "B" and the new stacks are A, B, C, so the index becomes 1. If "B"
    // is gone or nothing was chosen, the first stack is taken; with duplicate names the last match
    // wins.
    if (template_->currentIndex() >= 0 && !stacks.empty()) {
        const QString current = template_->currentText();
        for (std::size_t i = 0; i < stacks.size(); ++i)
            if (QString::fromStdString(stacks[i]->getName()) == current)
                index = static_cast<int>(i);
    }
    // Clearing and refilling the combo box moves its current index, so referenceStackChanged can
    // be emitted before the final index is set.
    template_->clear();
    for (const VxStack* stack : stacks)
        template_->addItem(QString::fromStdString(stack->getName()));
    template_->setCurrentIndex(index);
}

} // namespace voxira
