#include "gui/editing/VxNewStackDialog.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/stack/Stack.h"
#include "gui/shell/VxPrompter.h"
#include "gui/shell/VxStackServer.h"

namespace voxira {

namespace {

QDoubleSpinBox* newStackPositiveBox(QWidget* parent, double value)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(4);
    box->setRange(0.0001, 1e6);
    box->setValue(value);
    return box;
}

} // namespace

VxNewStackDialog::VxNewStackDialog()
    : name_(new QLineEdit(this)), spacing_(newStackPositiveBox(this, 1.0)),
      pixelSize_(newStackPositiveBox(this, 1.0)), files_(new QListWidget(this))
{
    name_->setText(QString::asprintf("stack%d", VxStackServer::getNumOpenedStacks() + 1));
    name_->selectAll();
    files_->setSortingEnabled(true);
    files_->setSelectionMode(QAbstractItemView::ExtendedSelection);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name"), name_);
    form->addRow(QStringLiteral("Slice spacing"), spacing_);
    form->addRow(QStringLiteral("Pixel size"), pixelSize_);

    auto* done = new QPushButton(QStringLiteral("Done"), this);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    connect(done, &QPushButton::clicked, this, &VxNewStackDialog::validate);
    connect(cancelButton, &QPushButton::clicked, this, &VxNewStackDialog::cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(done);
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addLayout(form);
    layout->addWidget(files_, 1);
    layout->addLayout(buttons);
    setWindowTitle(QStringLiteral("New stack"));
}

VxNewStackDialog::~VxNewStackDialog() = default;

std::string VxNewStackDialog::getName() const
{
    return name_->text().toStdString();
}

void VxNewStackDialog::setName(const std::string& name)
{
    name_->setText(QString::fromStdString(name));
}

float VxNewStackDialog::getSliceSpacing() const
{
    return static_cast<float>(spacing_->value());
}

void VxNewStackDialog::setSliceSpacing(float spacing)
{
    spacing_->setValue(spacing);
}

PixelCalibration VxNewStackDialog::getPixelCalibration() const
{
    // A new stack's unit (micrometres), with the size chosen here.
    PixelCalibration calibration = Stack().getPixelCalibration();
    calibration.setPixelWidth(static_cast<float>(pixelSize_->value()));
    calibration.setPixelHeight(static_cast<float>(pixelSize_->value()));
    return calibration;
}

void VxNewStackDialog::setPixelCalibration(const PixelCalibration& calibration)
{
    pixelSize_->setValue(calibration.getPixelWidth());
}

QStringList VxNewStackDialog::getImageFiles() const
{
    QStringList files;
    for (int i = 0; i < files_->count(); ++i)
        files << files_->item(i)->text();
    return files;
}

void VxNewStackDialog::addImageFiles(const QStringList& files)
{
    files_->addItems(files);
}

void VxNewStackDialog::validate()
{
    if (name_->text().isEmpty() || files_->count() == 0) {
        VxPrompter::warning(this, QStringLiteral("Error"),
                            QStringLiteral("The stack cannot be created because\nthere are "
                                           "undefined or invalid fields"));
        return;
    }
    done(QDialog::Accepted);
}

void VxNewStackDialog::cancel()
{
    done(QDialog::Rejected);
}

} // namespace voxira
