#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

#include "gui/shell/VxEventClient.h"

class QPushButton;

namespace voxira {

class Model;
class VxModelDialog;
class VxModelItemPropertiesEditor;
class VxModelListWidget;
class VxModelNameEditor;
class VxModelPropertiesEditor;
class VxStack;

// Runs the model dialog in four states: idle (nothing selected), creation (a new model in
// the editors), selection (the selected models shown) and edition (the editors changed).
// It checks names, changes the stack and announces each change; it reacts to no event.
class VxModelDialogMediator : public QObject, public VxEventClient {
    Q_OBJECT

public:
    explicit VxModelDialogMediator(VxModelDialog* dialog);
    ~VxModelDialogMediator() override;

    void setModelList(VxModelListWidget* list);
    void setNameEditor(VxModelNameEditor* editor);
    void setPropertiesEditor(VxModelPropertiesEditor* editor);
    void setItemPropertiesEditor(VxModelItemPropertiesEditor* editor);
    void setNewButton(QPushButton* button);
    void setDeleteButton(QPushButton* button);
    void setApplyButton(QPushButton* button);
    void setCancelButton(QPushButton* button);
    // Once every widget was handed over: the idle state.
    void start();

    // Lists the stack's models in the stack's order (the list sorts them).
    void setStack(VxStack* stack);

public slots:
    void setModeCreation();
    void applyCreation();
    void cancelCreation();
    void modelSelectionChange();
    void deleteSelectedModels();
    void setModeEdition();
    void applyEdition();
    void cancelEdition();

private:
    void setModeIdle();
    void setModeSelection();
    bool checkName(const Model* model);
    void disconnectEditing();
    void fillList();
    void warn(const QString& text);
    // Runs a slot's work; what it throws is shown, after the list and state are brought
    // back in line with the stack.
    template <class Work> void guard(Work&& work);

    VxStack* stack_ = nullptr;
    VxModelDialog* dialog_;
    VxModelListWidget* modelList_ = nullptr;
    VxModelNameEditor* nameEditor_ = nullptr;
    VxModelPropertiesEditor* propertiesEditor_ = nullptr;
    VxModelItemPropertiesEditor* itemPropertiesEditor_ = nullptr;
    QPushButton* new_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::unique_ptr<Model> modelUnderCreation_;
    std::vector<Model*> selectedModels_;
};

} // namespace voxira
