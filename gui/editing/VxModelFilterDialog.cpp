/*
 * Builds the model filter dialog's widgets and layout and hands them to a mediator that holds all
 * the behaviour. The constructor creates the reference and process lists, an exclusive two-way
 * removal choice and the Apply and Close buttons, passes them to the mediator, and restores the
 * window geometry saved earlier. The destructor writes the geometry back under the same settings
 * key. The lists stay empty until setStack is called, because only that call fills them.
 */
#include "gui/editing/VxModelFilterDialog.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QVBoxLayout>

#include "gui/editing/VxModelFilterDialogMediator.h"
#include "gui/editing/VxModelListWidget.h"

namespace voxira {

namespace {

// Shared by the constructor's restore and the destructor's save; renaming it drops any geometry
// already stored.
const char* const FilterGeometryKey = "modelFilterDialog/geometry";

} // namespace

VxModelFilterDialog::VxModelFilterDialog(QWidget* parent) : QDialog(parent)
{
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::WinPanel);
    panel->setFrameShadow(QFrame::Raised);
    referenceList_ = new VxModelListWidget(panel);
    processList_ = new VxModelListWidget(panel);
    auto* removal = new QGroupBox(panel);
    auto* outside =
        new QRadioButton(QStringLiteral("Models not intersecting the reference"), removal);
    auto* points =
        new QRadioButton(QStringLiteral("Points not included in the reference"), removal);
    // With one button checked from the start, the exclusive group's checkedId is 0 or 1 before the
    // user touches it.
    outside->setChecked(true);
    removalGroup_ = new QButtonGroup(this);
    removalGroup_->setExclusive(true);
    // The ids 0 and 1 are what the mediator's applyFilter compares checkedId against: 0 removes
    // whole models and 1 removes points, so renumbering these buttons changes what Apply does.
    removalGroup_->addButton(outside, 0);
    removalGroup_->addButton(points, 1);
    apply_ = new QPushButton(QStringLiteral("Apply"), this);
    close_ = new QPushButton(QStringLiteral("Close"), this);

    // Builds a title-above-list column; the labels are parented to the panel like the lists
    // created above.
    auto listColumn = [panel](const QString& title, QWidget* list) {
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(title, panel));
        column->addWidget(list);
        return column;
    };
    auto* lists = new QHBoxLayout;
    lists->addLayout(listColumn(QStringLiteral("<b>Reference model:</b>"), referenceList_));
    lists->addLayout(listColumn(QStringLiteral("<b>Models to process:</b>"), processList_));
    auto* removalLayout = new QVBoxLayout(removal);
    removalLayout->addWidget(new QLabel(QStringLiteral("<b>Remove:</b>"), removal));
    removalLayout->addWidget(outside);
    removalLayout->addWidget(points);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addLayout(lists);
    panelLayout->addWidget(removal);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    buttons->addStretch();
    buttons->addWidget(apply_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);

    // Created only after every widget exists, since its setters connect to them and setButtons
    // disables Apply at once.
    mediator_ = std::make_unique<VxModelFilterDialogMediator>(this);
    mediator_->setLists(referenceList_, processList_);
    mediator_->setRemovalGroup(removalGroup_);
    mediator_->setButtons(apply_, close_);

    // Geometry is restored only if an earlier dialog was destroyed and saved it; otherwise the
    // layout's own size applies.
    const QSettings settings;
    if (settings.contains(FilterGeometryKey))
        restoreGeometry(settings.value(FilterGeometryKey).toByteArray());
    setWindowTitle(QStringLiteral("Filtering models"));
}

VxModelFilterDialog::~VxModelFilterDialog()
{
    // Saved on destruction rather than on close, so a dialog that is only hidden leaves the stored
    // value unchanged until it is deleted.
    QSettings().setValue(FilterGeometryKey, saveGeometry());
}

void VxModelFilterDialog::setStack(VxStack* stack)
{
    mediator_->setStack(stack);
    // Refilling also clears both selections, which leaves Apply disabled until the user picks
    // again.
    mediator_->updateLists();
}

} // namespace voxira
