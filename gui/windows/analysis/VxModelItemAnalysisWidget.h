#pragma once

#include <QPointer>
#include <QWidget>

#include "gui/shell/VxStack.h"

namespace voxira {

class Model;
class VxModelItemAnalysisTable;
class VxModelListWidget;

// The model names of a stack beside the item table of the model chosen among them.
class VxModelItemAnalysisWidget : public QWidget {
    Q_OBJECT

public:
    explicit VxModelItemAnalysisWidget(QWidget* parent);

    // Lists the names of the stack's models and empties the table; a null stack empties both.
    void setStack(VxStack* stack);
    // A null model empties the table.
    void setModel(Model* model);
    // Lists the stack's model names again, keeps the names that were selected selected and
    // shows the model of the first of them as it is now.
    void refresh();
    void copySelection();
    void saveCurrentSheet();

    VxModelListWidget* getModelList() const { return modelList_; }
    VxModelItemAnalysisTable* getTable() const { return table_; }

public slots:
    // Shows the first model of the first selected name; no selection, or a name that no
    // longer names a model, empties the table.
    void modelSelectionChange();

private:
    VxModelListWidget* modelList_;
    VxModelItemAnalysisTable* table_;
    QPointer<VxStack> stack_;
    Model* model_ = nullptr;
};

} // namespace voxira
