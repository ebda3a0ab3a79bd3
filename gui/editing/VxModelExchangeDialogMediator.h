#pragma once

#include <QObject>
#include <QString>

#include "gui/shell/VxEventClient.h"

class QLabel;
class QPushButton;

namespace voxira {

class VxModelExchangeDialog;
class VxModelListWidget;
class VxStack;
class VxStackListWidget;

// Runs the transfer dialog: one stack per side, compatible when their slices match one to
// one in number and image size; ">" copies the models selected on the left into the right
// stack, "<" the other way. Name clashes are settled by the action dialog. It sends events
// and reacts to none.
class VxModelExchangeDialogMediator : public QObject, public VxEventClient {
    Q_OBJECT

public:
    explicit VxModelExchangeDialogMediator(VxModelExchangeDialog* dialog);
    ~VxModelExchangeDialogMediator() override;

    void setStackLists(VxStackListWidget* left, VxStackListWidget* right);
    void setLabels(QLabel* left, QLabel* right);
    void setModelLists(VxModelListWidget* left, VxModelListWidget* right);
    void setTransferButtons(QPushButton* toRight, QPushButton* toLeft);
    // Lists the open stacks on both sides, none chosen.
    void initialise();

    VxStack* getLeftStack() const { return leftStack_; }
    VxStack* getRightStack() const { return rightStack_; }

public slots:
    void stackSelectionChangeLeft();
    void stackSelectionChangeRight();
    void modelSelectionChangeLeft();
    void modelSelectionChangeRight();
    void processTransferRequest();

private:
    bool checkStacks(VxStack* chosen, VxStack* other);
    VxStack* selectStack(VxStackListWidget* stackList, QLabel* label, VxModelListWidget* modelList,
                         VxStack* other);
    void enableModelLists();
    void disableModelLists();
    void transfer(VxModelListWidget* sourceList, VxModelListWidget* destinationList,
                  VxStack* source, VxStack* destination);
    // The caller lists the new name (a replacement's name is listed already).
    void copyModel(const QString& name, VxStack* source, VxStack* destination,
                   const QString& newName);
    void appendItems(const QString& name, VxStack* source, VxStack* destination);
    bool deleteModel(const QString& name, VxStack* stack);
    QString getCopyName(const QString& name, const VxStack* stack) const;
    void warn(const QString& text);
    void fillModelList(VxModelListWidget* list, const VxStack* stack);

    VxStack* leftStack_ = nullptr;
    VxStack* rightStack_ = nullptr;
    VxModelExchangeDialog* dialog_;
    VxStackListWidget* leftStackList_ = nullptr;
    VxStackListWidget* rightStackList_ = nullptr;
    VxModelListWidget* leftModelList_ = nullptr;
    VxModelListWidget* rightModelList_ = nullptr;
    QPushButton* toRight_ = nullptr;
    QPushButton* toLeft_ = nullptr;
    QLabel* leftLabel_ = nullptr;
    QLabel* rightLabel_ = nullptr;
};

} // namespace voxira
