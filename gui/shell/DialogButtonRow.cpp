/*
 * Builds a one-row grid whose Cancel and OK buttons are children of the dialog and wired to its
 * reject and accept; the caller places the returned layout.
 */
#include "gui/shell/DialogButtonRow.h"

#include <QDialog>
#include <QGridLayout>
#include <QPushButton>

namespace voxira {

QGridLayout* makeDialogButtonRow(QDialog* dialog)
{
    auto* row = new QGridLayout;
    auto* cancel = new QPushButton(QObject::tr("Cancel"), dialog);
    auto* ok = new QPushButton(QObject::tr("OK"), dialog);
    // As the default button, OK is the one Enter presses in the dialog.
    ok->setDefault(true);
    row->addWidget(cancel, 0, 0, Qt::AlignCenter);
    row->addWidget(ok, 0, 1, Qt::AlignCenter);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return row;
}

} // namespace voxira
