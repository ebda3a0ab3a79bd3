/*
 * Builds the side panel of the registration window and turns its widgets into signals for the
 * mediator. A slice list without the reference slice, four navigation buttons, display controls,
 * read-only fields for the stack, the two slice names and the shifts, an angle spin box, and a row
 * of Reset, Restore, Cancel and Apply buttons. Buttons are created in rows and wired by their
 * position in the row. setStack, setSlice and setRegistration refresh the fields from outside
 * without echoing registrationChanged back.
 */
#include "gui/windows/registration/VxRegistrationPanel.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "core/stack/StackSlice.h"
#include "gui/shell/VxImageTransparencyModeComboBox.h"
#include "gui/shell/VxStack.h"
#include "gui/views/VxSliceListWidget.h"

namespace voxira {

namespace {

// A row of push buttons between two stretches.
QHBoxLayout* registrationButtonRow(QWidget* parent, std::initializer_list<const char*> texts,
                                   std::vector<QPushButton*>& made)
{
    // Buttons are parented to parent and appended to made in the order of texts, which is the
    // order callers index them by.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addStretch();
    for (const char* text : texts) {
        auto* button = new QPushButton(QString::fromUtf8(text), parent);
        row->addWidget(button);
        made.push_back(button);
    }
    row->addStretch();
    return row;
}

QLineEdit* registrationField(QWidget* parent)
{
    // Fields are display only; the shift values are read back from their text in
    // registrationChange.
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setFixedWidth(100);
    return field;
}

} // namespace

VxRegistrationPanel::VxRegistrationPanel(QWidget* parent) : QFrame(parent)
{
    registerRegistrationType();
    auto* box = new QFrame(this);
    box->setFrameStyle(QFrame::WinPanel | QFrame::Raised);

    sliceList_ = new VxSliceListWidget(box);
    // The first slice is the fixed reference.
    sliceList_->setFirstSliceListed(false);
    sliceList_->setFixedHeight(150);

    std::vector<QPushButton*> navigation;
    QHBoxLayout* navigationRow =
        registrationButtonRow(box, {"First", "Next", "Prev", "Last"}, navigation);

    auto* display = new QGroupBox(QStringLiteral("Display"), box);
    auto* bigger = new QPushButton(QStringLiteral("Bigger"), display);
    auto* smaller = new QPushButton(QStringLiteral("Smaller"), display);
    transparency_ = new VxImageTransparencyModeComboBox(display);
    frames_ = new QCheckBox(QStringLiteral("Display frames"), display);
    frames_->setChecked(false);
    auto* displayGrid = new QGridLayout(display);
    displayGrid->addWidget(bigger, 0, 0);
    displayGrid->addWidget(new QLabel(QStringLiteral("Transparency mode:"), display), 0, 1);
    displayGrid->addWidget(smaller, 1, 0);
    displayGrid->addWidget(transparency_, 1, 1);
    displayGrid->addWidget(frames_, 2, 0);

    auto* registration = new QGroupBox(QStringLiteral("Registration"), box);
    stackName_ = registrationField(registration);
    backgroundName_ = registrationField(registration);
    foregroundName_ = registrationField(registration);
    horizontalShift_ = registrationField(registration);
    verticalShift_ = registrationField(registration);
    angle_ = new QDoubleSpinBox(registration);
    // Wrapping lets stepping past 359.9 continue at 0, matching the [0, 360) angles of the
    // mediator.
    angle_->setRange(0.0, 359.9);
    angle_->setDecimals(1);
    angle_->setSingleStep(0.1);
    angle_->setWrapping(true);
    angle_->setSuffix(QStringLiteral(" deg."));
    auto* grid = new QGridLayout(registration);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(5);
    // Labels are bold rich text, laid out one per grid row with their field beside them.
    const std::pair<const char*, QWidget*> rows[] = {
        {"<b>Stack</b>", stackName_},           {"<b>Background</b>", backgroundName_},
        {"<b>Foreground</b>", foregroundName_}, {"<b>Hor. shift</b>", horizontalShift_},
        {"<b>Ver. shift</b>", verticalShift_},  {"<b>Rot. angle</b>", angle_}};
    int row = 0;
    for (const auto& [label, field] : rows) {
        auto* text = new QLabel(QString::fromUtf8(label), registration);
        text->setTextFormat(Qt::RichText);
        grid->addWidget(text, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }

    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(sliceList_);
    boxLayout->addLayout(navigationRow);
    boxLayout->addWidget(display);
    boxLayout->addWidget(registration);

    std::vector<QPushButton*> actions;
    QHBoxLayout* actionRow =
        registrationButtonRow(this, {"Reset", "Restore", "Cancel", "Apply"}, actions);
    // Index 1 is "Restore", kept so its enabled state can be switched later.
    restore_ = actions[1];

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addStretch();
    layout->addWidget(box);
    layout->addLayout(actionRow);

    connect(sliceList_, &VxSliceListWidget::selectionChanged, this,
            &VxRegistrationPanel::sliceSelectionChange);
    // navigation follows the texts: 0 First, 1 Next, 2 Prev, 3 Last; actions below are 0 Reset, 2
    // Cancel, 3 Apply.
    connect(navigation[3], &QPushButton::clicked, this, &VxRegistrationPanel::lastClicked);
    connect(navigation[1], &QPushButton::clicked, this, &VxRegistrationPanel::nextClicked);
    connect(navigation[2], &QPushButton::clicked, this, &VxRegistrationPanel::previousClicked);
    connect(navigation[0], &QPushButton::clicked, this, &VxRegistrationPanel::firstClicked);
    connect(bigger, &QPushButton::clicked, this, &VxRegistrationPanel::biggerClicked);
    connect(smaller, &QPushButton::clicked, this, &VxRegistrationPanel::smallerClicked);
    connect(transparency_,
            qOverload<ImageTransparencyMode>(&VxImageTransparencyModeComboBox::activated), this,
            &VxRegistrationPanel::transparencyModeChanged);
    connect(frames_, &QCheckBox::toggled, this, &VxRegistrationPanel::framesEnabled);
    // The angle is the only value the user can edit here, so only it triggers a new registration
    // from the panel.
    connect(angle_, &QDoubleSpinBox::valueChanged, this, &VxRegistrationPanel::registrationChange);
    connect(actions[0], &QPushButton::clicked, this, &VxRegistrationPanel::resetClicked);
    connect(actions[2], &QPushButton::clicked, this, &VxRegistrationPanel::cancelClicked);
    connect(actions[3], &QPushButton::clicked, this, &VxRegistrationPanel::applyClicked);
    connect(restore_, &QPushButton::clicked, this, &VxRegistrationPanel::restoreClicked);
}

// Linear search over all child buttons; returns the first whose text matches exactly, or null.
QPushButton* VxRegistrationPanel::findButton(const QString& text) const
{
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

void VxRegistrationPanel::setStack(VxStack& stack)
{
    stack_ = &stack;
    stackName_->setText(QString::fromStdString(stack.getName()));
    sliceList_->setStack(stack);
}

void VxRegistrationPanel::setSlice(StackSlice& slice)
{
    slice_ = &slice;
    sliceList_->selectSlice(&slice);
    // Requires a slice with a predecessor, whose name is shown as the background.
    backgroundName_->setText(QString::fromStdString(slice.getPreviousSlice()->getName()));
    foregroundName_->setText(QString::fromStdString(slice.getName()));
}

void VxRegistrationPanel::setRegistration(const Registration& registration)
{
    // Blocks the panel's own signals, not the spin box's: valueChanged still reaches
    // registrationChange, but its registrationChanged is suppressed, so a shown value does not
    // come back as a user edit.
    const bool blocked = blockSignals(true);
    horizontalShift_->setText(QString::number(registration.getShiftX()));
    verticalShift_->setText(QString::number(registration.getShiftY()));
    // Clamped rather than wrapped into the box's range.
    const double angle = registration.getAngle();
    // Example: 359.95 becomes 359.9 and a non-finite angle 0; the box keeps one decimal.
    angle_->setValue(std::isfinite(angle) ? std::clamp(angle, 0.0, 359.9) : 0.0);
    blockSignals(blocked);
    // A newly shown registration may differ from the stored one, so Restore is offered; the
    // mediator's restore disables it again.
    restore_->setEnabled(true);
}

void VxRegistrationPanel::setRestoreEnabled(bool enabled)
{
    restore_->setEnabled(enabled);
}

void VxRegistrationPanel::sliceSelectionChange()
{
    const std::vector<StackSlice*> selected = sliceList_->getSelectedSlices();
    // No selection or several selected slices emit nothing.
    if (selected.size() == 1 && selected.front()) emit sliceClicked(*selected.front());
}

void VxRegistrationPanel::registrationChange()
{
    Registration registration;
    // Text that does not parse as a base-10 int gives 0.
    registration.setShiftX(horizontalShift_->text().toInt(nullptr, 10));
    registration.setShiftY(verticalShift_->text().toInt(nullptr, 10));
    registration.setAngle(static_cast<float>(angle_->value()));
    emit registrationChanged(registration);
}

} // namespace voxira
