#pragma once

#include <QGroupBox>

#include <vector>

#include "gui/windows/fusion/VxFusionSurfaceStructure.h"

class QPushButton;

namespace voxira {

class VxFusionStructureTable;

// The box "Reference structures and resampling": the structure table and the button that
// computes the errors of the selected structures whose error is not computed yet. It passes
// the table's signals on.
class VxFusionConfigDialogStructurePanel : public QGroupBox {
    Q_OBJECT

public:
    explicit VxFusionConfigDialogStructurePanel(QWidget* parent = nullptr);

    // No row left.
    void clear();
    void addStructure(VxFusionSurfaceStructure<float>& structure);
    std::vector<VxFusionSurfaceStructure<float>*> getSelectedStructures() const;
    // Rewrites the structure's rows, then re-evaluates the button.
    void updateStructure(VxFusionSurfaceStructure<float>& structure);

    VxFusionStructureTable* table() const { return table_; }
    QPushButton* errorButton() const { return errorButton_; }

public slots:
    void selectedStructuresChange();
    void resamplingValuesChange(VxFusionSurfaceStructure<float>& structure);
    void resamplingErrorChange(VxFusionSurfaceStructure<float>& structure);

signals:
    void referenceFlagChanged(VxFusionSurfaceStructure<float>& structure);
    void resamplingValuesChanged(VxFusionSurfaceStructure<float>& structure);
    void resamplingErrorChanged(VxFusionSurfaceStructure<float>& structure);
    void errorButtonClicked();

private:
    VxFusionStructureTable* table_;
    QPushButton* errorButton_;
};

} // namespace voxira
