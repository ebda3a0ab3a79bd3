#pragma once

#include <QGroupBox>

#include <vector>

#include "gui/windows/fusion/VxFusionStrategy.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSpinBox;

namespace voxira {

class VxStack;

// The "Algorithm" box of the fusion configuration: the three optional steps as checkable
// group boxes with their choices, read into and restored from a strategy record.
class VxFusionStrategyPanel : public QGroupBox {
    Q_OBJECT

public:
    explicit VxFusionStrategyPanel(QWidget* parent = nullptr);

    // Every field from the controls.
    VxFusionStrategy getStrategy() const;
    // The controls from the record, but the template stack (filled by setStacks); the
    // alignment check box is always checked.
    void setStrategy(const VxFusionStrategy& strategy);
    // Refills the template stack list, keeping the chosen name while it is still listed.
    void setStacks(const std::vector<VxStack*>& stacks);

    QGroupBox* initializationBox() const { return initialization_; }
    QCheckBox* alignmentCheckBox() const { return alignment_; }
    QGroupBox* registrationBox() const { return registration_; }
    QRadioButton* globalButton() const { return global_; }
    QRadioButton* pairwiseButton() const { return pairwise_; }
    QLabel* templateLabel() const { return templateLabel_; }
    QComboBox* templateCombo() const { return template_; }
    QGroupBox* warpingBox() const { return warping_; }
    QRadioButton* polynomialsButton() const { return polynomials_; }
    QLabel* degreeLabel() const { return degreeLabel_; }
    QSpinBox* degreeSpinBox() const { return degree_; }
    QRadioButton* thinPlateSplinesButton() const { return thinPlateSplines_; }

signals:
    void pairwiseRegistrationToggled(bool on);
    void referenceStackChanged(int index);

private:
    QGroupBox* initialization_;
    QCheckBox* alignment_;
    QGroupBox* registration_;
    QRadioButton* global_;
    QRadioButton* pairwise_;
    QLabel* templateLabel_;
    QComboBox* template_;
    QGroupBox* warping_;
    QRadioButton* polynomials_;
    QLabel* degreeLabel_;
    QSpinBox* degree_;
    QRadioButton* thinPlateSplines_;
};

} // namespace voxira
