#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace voxira {

// A titled dialog with OK and Cancel, the common base of the dialogs still to be built.
class StandInDialog : public QDialog {
    Q_OBJECT

public:
    explicit StandInDialog(const QString& title)
    {
        setWindowTitle(title);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        (new QVBoxLayout(this))->addWidget(buttons);
    }
};

} // namespace voxira
