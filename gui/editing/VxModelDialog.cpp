/*
 * Builds the model dialog's widgets and layout, then hands every editor and button to a mediator
 * that runs the dialog's behaviour. The left column holds the model list above New and Delete; the
 * right column stacks the name, model property and item property editors. Apply, Cancel and Close
 * sit below the framed panel. The dialog itself only sets its title and passes the stack to the
 * mediator.
 */
#include "gui/editing/VxModelDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/editing/VxModelDialogMediator.h"
#include "gui/editing/VxModelItemPropertiesEditor.h"
#include "gui/editing/VxModelListWidget.h"
#include "gui/editing/VxModelNameEditor.h"
#include "gui/editing/VxModelPropertiesEditor.h"
#include "gui/shell/VxStack.h"

namespace voxira {

VxModelDialog::VxModelDialog(QWidget* parent) : QDialog(parent)
{
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::WinPanel);
    panel->setFrameShadow(QFrame::Raised);
    modelList_ = new VxModelListWidget(panel);
    nameEditor_ = new VxModelNameEditor(panel);
    propertiesEditor_ = new VxModelPropertiesEditor(panel);
    itemPropertiesEditor_ = new VxModelItemPropertiesEditor(panel);
    new_ = new QPushButton(QStringLiteral("New"), panel);
    delete_ = new QPushButton(QStringLiteral("Delete"), panel);
    // Apply and Cancel belong to the dialog rather than the panel; the mediator enables them only
    // while a model is created or edited.
    apply_ = new QPushButton(QStringLiteral("Apply"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);

    auto* listButtons = new QHBoxLayout;
    listButtons->setSpacing(5);
    listButtons->addStretch();
    listButtons->addWidget(new_);
    listButtons->addWidget(delete_);
    auto* left = new QVBoxLayout;
    // Stretch factor 1 gives the list all spare height of the column above its buttons.
    left->addWidget(modelList_, 1);
    left->addLayout(listButtons);
    auto* right = new QVBoxLayout;
    right->setSpacing(5);
    right->addWidget(nameEditor_);
    right->addWidget(propertiesEditor_);
    right->addWidget(itemPropertiesEditor_);
    right->addStretch();
    auto* columns = new QHBoxLayout(panel);
    columns->setSpacing(10);
    columns->addLayout(left);
    columns->addLayout(right);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply_);
    buttons->addWidget(cancel_);
    buttons->addWidget(close);
    auto* column = new QVBoxLayout;
    column->addWidget(panel);
    column->addLayout(buttons);
    auto* outer = new QHBoxLayout(this);
    outer->addLayout(column);
    // The trailing stretch keeps the column at its natural width and pushes spare width to the
    // right.
    outer->addStretch();

    // The mediator is made after every widget exists because its setters connect to them, and
    // start() runs last because idle mode touches each editor and button.
    mediator_ = std::make_unique<VxModelDialogMediator>(this);
    mediator_->setModelList(modelList_);
    mediator_->setNameEditor(nameEditor_);
    mediator_->setPropertiesEditor(propertiesEditor_);
    mediator_->setItemPropertiesEditor(itemPropertiesEditor_);
    mediator_->setNewButton(new_);
    mediator_->setDeleteButton(delete_);
    mediator_->setApplyButton(apply_);
    mediator_->setCancelButton(cancel_);
    // Close only accepts the dialog; nothing asks about editor values that were not applied.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    mediator_->start();
}

VxModelDialog::~VxModelDialog() = default;

void VxModelDialog::setStack(VxStack* stack)
{
    // The title dereferences stack, so setStack needs a non-null stack even though the mediator's
    // list filling accepts null.
    setWindowTitle(
        QStringLiteral("Models for stack \"%1\"").arg(QString::fromStdString(stack->getName())));
    mediator_->setStack(stack);
}

} // namespace voxira
