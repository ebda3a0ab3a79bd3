#pragma once

#include <QFrame>

#include "gui/editing/VxSnakeConfig.h"

class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;

namespace voxira {

// The snake parameters in spin boxes and check boxes; "Use propagation" is enabled only
// while "Run on every slice" is checked.
class VxSnakeConfigEditor : public QFrame {
    Q_OBJECT
public:
    explicit VxSnakeConfigEditor(QWidget* parent);
    ~VxSnakeConfigEditor() override;

    void setConfig(const VxSnakeConfig& config);
    // The search range and the lower regularisation weight keep their defaults.
    VxSnakeConfig getConfig() const;

    QSpinBox* scaleBox() const { return scale_; }
    QDoubleSpinBox* alphaBox() const { return alpha_; }
    QDoubleSpinBox* thresholdBox() const { return threshold_; }
    QDoubleSpinBox* regMaxBox() const { return regMax_; }
    QCheckBox* adaptiveBox() const { return adaptive_; }
    QCheckBox* allSlicesBox() const { return allSlices_; }
    QCheckBox* propagationBox() const { return propagation_; }

public slots:
    void allSliceBoxChanged(int state);

private:
    QSpinBox* scale_;
    QDoubleSpinBox* alpha_;
    QDoubleSpinBox* threshold_;
    QDoubleSpinBox* regMax_;
    QCheckBox* adaptive_;
    QCheckBox* allSlices_;
    QCheckBox* propagation_;
};

} // namespace voxira
