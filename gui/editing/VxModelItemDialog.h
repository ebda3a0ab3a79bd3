#pragma once

#include <QDialog>

#include <memory>

class QPushButton;

namespace voxira {

class ModelItem;
class VxModelItemDialogMediator;
class VxModelItemPropertiesEditor;
class VxModelNameEditor;
class VxModelPropertiesEditor;

// Edits how one item draws; its model's name and values are shown for reference only.
// Values equal to the model's defaults are stored as no override; each "Apply" is one undo
// step.
class VxModelItemDialog : public QDialog {
    Q_OBJECT

public:
    explicit VxModelItemDialog(QWidget* parent);
    ~VxModelItemDialog() override;

    void setItem(ModelItem* item);

    VxModelNameEditor* nameEditor() const { return nameEditor_; }
    VxModelPropertiesEditor* propertiesEditor() const { return propertiesEditor_; }
    VxModelItemPropertiesEditor* itemPropertiesEditor() const { return itemPropertiesEditor_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* defaultsButton() const { return defaults_; }
    QPushButton* okButton() const { return ok_; }

private:
    VxModelNameEditor* nameEditor_;
    VxModelPropertiesEditor* propertiesEditor_;
    VxModelItemPropertiesEditor* itemPropertiesEditor_;
    std::unique_ptr<VxModelItemDialogMediator> mediator_;
    QPushButton* apply_;
    QPushButton* cancel_;
    QPushButton* defaults_;
    QPushButton* ok_;
};

} // namespace voxira
