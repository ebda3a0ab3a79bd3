#pragma once

#include <QWidget>

#include "gui/windows/density/VxDensityMapViewConfig.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace voxira {

// Edits the settings of one density-map view; only the controls of the chosen type are
// enabled once a type has been chosen or a configuration shown.
class VxDensityMapViewConfigEditor : public QWidget {
    Q_OBJECT

public:
    explicit VxDensityMapViewConfigEditor(QWidget* parent = nullptr);
    ~VxDensityMapViewConfigEditor() override;

    VxDensityMapViewConfig getViewConfig() const;
    void setViewConfig(const VxDensityMapViewConfig& config);
    // Shows the range and lets the threshold reach it (never less than 0 to 99.99).
    void setDensityRange(float min, float max);

    QLineEdit* nameField() const { return name; }
    QComboBox* typeChoice() const { return type; }
    QLabel* thresholdCaption() const { return thresholdLabel; }
    QLabel* percentileCaption() const { return percentileLabel; }
    QDoubleSpinBox* thresholdBox() const { return threshold; }
    QDoubleSpinBox* percentileBox() const { return percentile; }
    QLabel* rangeCaption() const { return range; }

public slots:
    void viewTypeChange(int index);

private:
    QLineEdit* name;
    QComboBox* type;
    QLabel* thresholdLabel;
    QLabel* percentileLabel;
    QDoubleSpinBox* threshold;
    QDoubleSpinBox* percentile;
    QLabel* range;
};

} // namespace voxira
