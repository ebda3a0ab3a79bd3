#pragma once

#include <QDialog>

#include "gui/windows/fusion/VxFusionConfig.h"

class QLineEdit;
class QPushButton;

namespace voxira {

class VxFusionConfigDialogMediator;
class VxFusionConfigDialogStructurePanel;
class VxFusionStrategyPanel;
class VxSplitter;
class VxStackListWidget;

// The modal dialog that sets up a fusion: its name, the stacks, the structures they share
// with their resampling, and the strategy. It keeps its geometry in the settings store.
class VxFusionConfigDialog : public QDialog {
    Q_OBJECT

public:
    static const char* const geometryKey;
    static const char* const splitterKey;

    explicit VxFusionConfigDialog(QWidget* parent = nullptr);
    ~VxFusionConfigDialog() override;

    // Presets the name and the strategy; the dialog starts without a selected stack.
    void setConfiguration(const VxFusionConfig<float>& configuration);
    // Without a reference structure the strategy has all three steps off.
    VxFusionConfig<float> getConfiguration() const;

    VxFusionConfigDialogMediator* mediator() const { return mediator_; }
    QLineEdit* nameEdit() const { return nameEdit_; }
    VxStackListWidget* stackList() const { return stackList_; }
    VxSplitter* splitter() const { return splitter_; }
    VxFusionConfigDialogStructurePanel* structurePanel() const { return structurePanel_; }
    VxFusionStrategyPanel* strategyPanel() const { return strategyPanel_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

private:
    VxFusionConfigDialogMediator* mediator_;
    QLineEdit* nameEdit_;
    VxStackListWidget* stackList_;
    VxSplitter* splitter_;
    VxFusionConfigDialogStructurePanel* structurePanel_;
    VxFusionStrategyPanel* strategyPanel_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

} // namespace voxira
