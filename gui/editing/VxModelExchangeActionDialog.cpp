/*
 * Modal chooser the transfer code opens on a name clash: each choice button records its code in
 * action_ and accepts, and Cancel rejects without touching it. The caller reads getAction and
 * isAppliedToAll after exec, and the checkbox tells it to reuse the choice for later clashes.
 */
#include "gui/editing/VxModelExchangeActionDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace voxira {

VxModelExchangeActionDialog::VxModelExchangeActionDialog(QWidget* parent) : QDialog(parent)
{
    replace_ = new QPushButton(QStringLiteral("Replace"), this);
    duplicate_ = new QPushButton(QStringLiteral("Duplicate"), this);
    append_ = new QPushButton(QStringLiteral("Append"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // The box is read even after Cancel, so ticking it and cancelling makes the transfer skip
    // every remaining clash without asking.
    applyToAll_ = new QCheckBox(QStringLiteral(" apply for all models"), this);
    connect(replace_, &QPushButton::clicked, this, &VxModelExchangeActionDialog::replaceClicked);
    connect(duplicate_, &QPushButton::clicked, this,
            &VxModelExchangeActionDialog::duplicateClicked);
    connect(append_, &QPushButton::clicked, this, &VxModelExchangeActionDialog::appendClicked);
    // Cancel and closing the window reject while action_ keeps 3, which the transfer loop treats
    // as skipping the model.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    buttons->addStretch();
    buttons->addWidget(replace_);
    buttons->addWidget(duplicate_);
    buttons->addWidget(append_);
    buttons->addWidget(cancel);
    auto* check = new QHBoxLayout;
    check->setSpacing(5);
    check->addStretch();
    check->addWidget(applyToAll_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(check);
}

VxModelExchangeActionDialog::~VxModelExchangeActionDialog() = default;

void VxModelExchangeActionDialog::setModelName(const QString& name)
{
    setWindowTitle(QStringLiteral("Action for ") + name);
}

bool VxModelExchangeActionDialog::isAppliedToAll() const
{
    return applyToAll_->isChecked();
}

void VxModelExchangeActionDialog::replaceClicked()
{
    action_ = 0;
    accept();
}

void VxModelExchangeActionDialog::duplicateClicked()
{
    action_ = 1;
    accept();
}

void VxModelExchangeActionDialog::appendClicked()
{
    action_ = 2;
    accept();
}

} // namespace voxira
