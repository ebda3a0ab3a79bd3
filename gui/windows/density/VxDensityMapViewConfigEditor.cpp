/*
 * Builds a form for one density-map view's name, type, isosurface threshold and percentile, and
 * converts between the form and a VxDensityMapViewConfig. setViewConfig fills the controls and
 * then calls viewTypeChange so that only the controls of the chosen type are enabled. Picking a
 * type in the combo box does the same through the activated signal. setDensityRange widens the
 * threshold's range and shows the data range beneath it.
 */
#include "gui/windows/density/VxDensityMapViewConfigEditor.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "gui/windows/density/FloatValueSpinBox.h"

namespace voxira {

VxDensityMapViewConfigEditor::VxDensityMapViewConfigEditor(QWidget* parent)
    : QWidget(parent), name(new QLineEdit), type(new QComboBox),
      thresholdLabel(new QLabel(QStringLiteral("Threshold"))),
      percentileLabel(new QLabel(QStringLiteral("Percentile"))), threshold(new FloatValueSpinBox),
      percentile(new QDoubleSpinBox), range(new QLabel)
{
    // Items are added in viewNames() order, so a combo index maps directly to a name;
    // setViewConfig and viewTypeChange both rely on this.
    type->addItems(VxDensityMapViewConfig::viewNames());
    // QDoubleSpinBox rounds its value to this many decimals, so 15 keeps very small thresholds
    // from rounding to zero.
    threshold->setDecimals(15);
    percentile->setDecimals(1);
    percentile->setRange(0, 100);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    auto addRow = [layout](QLabel* caption, QWidget* control) {
        auto* row = new QHBoxLayout;
        row->addWidget(caption);
        row->addWidget(control, 1);
        layout->addLayout(row);
    };
    addRow(new QLabel(QStringLiteral("Name")), name);
    addRow(new QLabel(QStringLiteral("Display")), type);
    addRow(thresholdLabel, threshold);
    layout->addWidget(range);
    addRow(percentileLabel, percentile);

    // activated fires only on a user choice, not on setCurrentIndex, which is why setViewConfig
    // calls viewTypeChange itself.
    connect(type, &QComboBox::activated, this, &VxDensityMapViewConfigEditor::viewTypeChange);
}

VxDensityMapViewConfigEditor::~VxDensityMapViewConfigEditor() = default;

VxDensityMapViewConfig VxDensityMapViewConfigEditor::getViewConfig() const
{
    VxDensityMapViewConfig config;
    config.setName(name->text());
    config.setType(type->currentText());
    config.setThreshold(static_cast<float>(threshold->value()));
    config.setPercentile(static_cast<float>(percentile->value()));
    return config;
}

void VxDensityMapViewConfigEditor::setViewConfig(const VxDensityMapViewConfig& config)
{
    name->setText(config.getName());
    // A type that is not in viewNames() gives index -1, which clears the combo; viewTypeChange
    // then disables both the threshold and the percentile.
    type->setCurrentIndex(VxDensityMapViewConfig::viewNames().indexOf(config.getType()));
    // The spin box clamps to its current range, so call setDensityRange first if the stored
    // threshold may lie outside it.
    threshold->setValue(config.getThreshold());
    percentile->setValue(config.getPercentile());
    viewTypeChange(type->currentIndex());
}

void VxDensityMapViewConfigEditor::setDensityRange(float min, float max)
{
    range->setText(QString::asprintf("(Density range: %.3g-%.3g)", double(min), double(max)));
    // The range always covers 0 to 99.99. For example, min 2.5 and max 40 give 0 to 99.99, while
    // min -3 and max 500 give -3 to 500.
    threshold->setRange(std::min(0.0, double(min)), std::max(99.99, double(max)));
}

void VxDensityMapViewConfigEditor::viewTypeChange(int index)
{
    const QStringList& names = VxDensityMapViewConfig::viewNames();
    // An index outside the list, such as -1 from a cleared combo, maps to an empty name, which
    // disables every type-specific control.
    const QString view = index >= 0 && index < names.size() ? names[index] : QString();
    const bool isosurfaces = view == QLatin1String("Isosurfaces");
    const bool percentiles = view == QLatin1String("Percentile");
    thresholdLabel->setEnabled(isosurfaces);
    threshold->setEnabled(isosurfaces);
    // The density-range caption belongs with the threshold, so it follows the isosurface state.
    range->setEnabled(isosurfaces);
    percentileLabel->setEnabled(percentiles);
    percentile->setEnabled(percentiles);
}

} // namespace voxira
