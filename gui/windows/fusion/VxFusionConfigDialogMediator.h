#pragma once

#include <QObject>

#include <exception>
#include <memory>
#include <vector>

#include "core/geometry/CurveStack.h"
#include "gui/windows/fusion/VxFusionSurfaceStructure.h"

class QLineEdit;
class QPushButton;

namespace voxira {

class VxFusionConfigDialogStructurePanel;
class VxFusionStrategyPanel;
class VxStackListWidget;

// Wires the fusion configuration dialog: finds the structures common to the selected stacks,
// enables the panels and the OK button, and computes resampling errors and values. It owns
// the structure records the table rows refer to.
class VxFusionConfigDialogMediator : public QObject {
    Q_OBJECT

public:
    explicit VxFusionConfigDialogMediator(QObject* parent = nullptr);
    ~VxFusionConfigDialogMediator() override;

    void setNameEdit(QLineEdit* edit) { nameEdit_ = edit; }
    void setStackList(VxStackListWidget* list) { stackList_ = list; }
    void setStructurePanel(VxFusionConfigDialogStructurePanel* panel) { structurePanel_ = panel; }
    void setStrategyPanel(VxFusionStrategyPanel* panel) { strategyPanel_ = panel; }
    void setOkButton(QPushButton* button) { okButton_ = button; }
    // Presets the name, lists the open stacks and connects the widgets.
    void initialize();

    // Copies of the structures, in discovery order.
    std::vector<VxFusionSurfaceStructure<float>> getStructures() const;
    // The reconstructions of every model named like the structure in every selected stack
    // that are curve stacks with at least one curve, by stack and then by model.
    std::vector<std::unique_ptr<CurveStack<float>>>
    getStructureShapes(const VxFusionSurfaceStructure<float>& structure) const;

public slots:
    void selectedStacksChange();
    void referenceFlagChange(VxFusionSurfaceStructure<float>& structure);
    // Typed values get their error only on request.
    void resamplingValuesChange(VxFusionSurfaceStructure<float>& structure);
    void computeResamplingErrors();
    void computeResamplingValuesFromError(VxFusionSurfaceStructure<float>& structure);
    void computeResamplingErrorFromValues(VxFusionSurfaceStructure<float>& structure);
    void updateOkButton();

private:
    struct Discovered;

    // The record's discovered width and height, with the error not computed.
    void restoreDiscovered(VxFusionSurfaceStructure<float>& structure);
    // The error of the structure's width and height; the shapes are not kept.
    void computeErrorFromValues(VxFusionSurfaceStructure<float>& structure);
    // Puts the structure back to its discovered values, then shows the failure's report.
    void reportFailure(VxFusionSurfaceStructure<float>& structure, std::exception_ptr failure);
    QWidget* dialogWidget() const;

    QLineEdit* nameEdit_ = nullptr;
    VxStackListWidget* stackList_ = nullptr;
    VxFusionConfigDialogStructurePanel* structurePanel_ = nullptr;
    VxFusionStrategyPanel* strategyPanel_ = nullptr;
    QPushButton* okButton_ = nullptr;
    std::vector<Discovered> structures_;
};

} // namespace voxira
