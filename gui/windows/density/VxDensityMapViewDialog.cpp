/*
 * Wraps a VxDensityMapViewConfigEditor in a dialog with Ok and Cancel buttons, which accept or
 * reject it. The setters and the getter pass straight through to the editor, so calls made before
 * exec() shape what the user sees.
 */
#include "gui/windows/density/VxDensityMapViewDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/windows/density/VxDensityMapViewConfigEditor.h"

namespace voxira {

VxDensityMapViewDialog::VxDensityMapViewDialog(QWidget* parent)
    : QDialog(parent), configEditor(new VxDensityMapViewConfigEditor),
      ok(new QPushButton(QStringLiteral("Ok"))), cancel(new QPushButton(QStringLiteral("Cancel")))
{
    setWindowTitle(QStringLiteral("Creating density map view"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    layout->addWidget(configEditor);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

VxDensityMapViewDialog::~VxDensityMapViewDialog() = default;

void VxDensityMapViewDialog::setViewConfig(const VxDensityMapViewConfig& config)
{
    configEditor->setViewConfig(config);
}

void VxDensityMapViewDialog::setDensityRange(const Vector<float>& range)
{
    // A range with fewer than two entries is ignored, leaving the threshold range and caption as
    // they were. Entries past the second are never read.
    if (range.getSize() >= 2) configEditor->setDensityRange(range[0], range[1]);
}

VxDensityMapViewConfig VxDensityMapViewDialog::getViewConfig() const
{
    return configEditor->getViewConfig();
}

} // namespace voxira
