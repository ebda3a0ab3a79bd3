/*
 * Builds the item properties dialog: a framed panel with the model's name and property editors,
 * the item properties editor and a Defaults button, with Apply, Cancel and OK below it. All
 * behaviour lives in the mediator, which reads these widgets back through the dialog's accessors,
 * so it is created last. setItem only forwards to the mediator.
 */
#include "gui/editing/VxModelItemDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/editing/VxModelItemDialogMediator.h"
#include "gui/editing/VxModelItemPropertiesEditor.h"
#include "gui/editing/VxModelNameEditor.h"
#include "gui/editing/VxModelPropertiesEditor.h"

namespace voxira {

VxModelItemDialog::VxModelItemDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Properties"));
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::WinPanel);
    panel->setFrameShadow(QFrame::Raised);
    nameEditor_ = new VxModelNameEditor(panel);
    propertiesEditor_ = new VxModelPropertiesEditor(panel);
    itemPropertiesEditor_ = new VxModelItemPropertiesEditor(panel);
    defaults_ = new QPushButton(QStringLiteral("Defaults"), panel);
    apply_ = new QPushButton(QStringLiteral("Apply"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    ok_ = new QPushButton(QStringLiteral("OK"), this);

    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(nameEditor_);
    panelLayout->addWidget(propertiesEditor_);
    panelLayout->addWidget(itemPropertiesEditor_);
    auto* defaultsRow = new QHBoxLayout;
    defaultsRow->addStretch();
    defaultsRow->addWidget(defaults_);
    panelLayout->addLayout(defaultsRow);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    buttons->addStretch();
    buttons->addWidget(apply_);
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);
    auto* column = new QVBoxLayout;
    column->addWidget(panel);
    column->addLayout(buttons);
    column->addStretch();
    // The trailing stretches here and in the column keep the content at its natural size in the
    // top-left corner when the dialog is enlarged.
    auto* outer = new QHBoxLayout(this);
    outer->addLayout(column);
    outer->addStretch();

    // Must follow the creation of every widget, because the mediator's constructor takes them from
    // the accessors and connects to them at once.
    mediator_ = std::make_unique<VxModelItemDialogMediator>(this);
}

VxModelItemDialog::~VxModelItemDialog() = default;

void VxModelItemDialog::setItem(ModelItem* item)
{
    // The item must not be null: the mediator reads its model immediately.
    mediator_->setItem(item);
}

} // namespace voxira
