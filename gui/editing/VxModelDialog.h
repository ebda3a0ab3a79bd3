#pragma once

#include <QDialog>

#include <memory>

class QPushButton;

namespace voxira {

class VxModelDialogMediator;
class VxModelItemPropertiesEditor;
class VxModelListWidget;
class VxModelNameEditor;
class VxModelPropertiesEditor;
class VxStack;

// The models of one stack: creates a model, renames one, edits the display values of one or
// several, and deletes models (each "Delete" one undo step of the stack).
class VxModelDialog : public QDialog {
    Q_OBJECT

public:
    explicit VxModelDialog(QWidget* parent = nullptr);
    ~VxModelDialog() override;

    // Titles the dialog after the stack and lists its models.
    void setStack(VxStack* stack);

    VxModelListWidget* modelList() const { return modelList_; }
    VxModelNameEditor* nameEditor() const { return nameEditor_; }
    VxModelPropertiesEditor* propertiesEditor() const { return propertiesEditor_; }
    VxModelItemPropertiesEditor* itemPropertiesEditor() const { return itemPropertiesEditor_; }
    QPushButton* newButton() const { return new_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    VxModelListWidget* modelList_;
    VxModelNameEditor* nameEditor_;
    VxModelPropertiesEditor* propertiesEditor_;
    VxModelItemPropertiesEditor* itemPropertiesEditor_;
    std::unique_ptr<VxModelDialogMediator> mediator_;
    QPushButton* new_;
    QPushButton* delete_;
    QPushButton* apply_;
    QPushButton* cancel_;
};

} // namespace voxira
