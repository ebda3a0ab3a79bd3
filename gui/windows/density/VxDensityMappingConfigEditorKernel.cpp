/*
 * Builds the kernel-method controls: a kernel-shape choice and an integer bandwidth from 1 to 20,
 * each in a labelled row. Nothing here reads the values back; callers reach the controls through
 * the accessors.
 */
#include "gui/windows/density/VxDensityMappingConfigEditorKernel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace voxira {

VxDensityMappingConfigEditorKernel::VxDensityMappingConfigEditorKernel(QWidget* parent)
    : QWidget(parent), kernel(new QComboBox), bandwidth(new QSpinBox)
{
    kernel->addItems({QStringLiteral("Gaussian"), QStringLiteral("Uniform"),
                      QStringLiteral("Epanechnikov"), QStringLiteral("Biweight")});
    bandwidth->setSingleStep(1);
    // Setting the range clamps QSpinBox's initial 0 up to 1, so the bandwidth starts at 1.
    bandwidth->setRange(1, 20);

    // Unlike the other editors here, this layout keeps the style's default margins and spacing.
    auto* layout = new QVBoxLayout(this);
    auto addRow = [layout](const QString& caption, QWidget* control) {
        auto* row = new QHBoxLayout;
        auto* label = new QLabel(caption);
        label->setBuddy(control);
        row->addWidget(label);
        row->addWidget(control, 1);
        layout->addLayout(row);
    };
    addRow(QStringLiteral("Kernel"), kernel);
    addRow(QStringLiteral("Bandwidth"), bandwidth);
}

VxDensityMappingConfigEditorKernel::~VxDensityMappingConfigEditorKernel() = default;

} // namespace voxira
