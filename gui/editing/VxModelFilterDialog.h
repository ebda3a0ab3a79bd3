#pragma once

#include <QDialog>

#include <memory>

class QButtonGroup;
class QPushButton;

namespace voxira {

class VxModelFilterDialogMediator;
class VxModelListWidget;
class VxStack;

// Cleans models of a stack against a reference contour model: removes the models that do
// not meet it or the points that lie outside it, each "Apply" one undo step. It reopens
// with the geometry it had when last closed.
class VxModelFilterDialog : public QDialog {
    Q_OBJECT

public:
    explicit VxModelFilterDialog(QWidget* parent = nullptr);
    ~VxModelFilterDialog() override;

    void setStack(VxStack* stack);

    VxModelListWidget* referenceList() const { return referenceList_; }
    VxModelListWidget* processList() const { return processList_; }
    QButtonGroup* removalGroup() const { return removalGroup_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* closeButton() const { return close_; }

private:
    VxModelListWidget* referenceList_;
    VxModelListWidget* processList_;
    std::unique_ptr<VxModelFilterDialogMediator> mediator_;
    QPushButton* apply_;
    QPushButton* close_;
    QButtonGroup* removalGroup_;
};

} // namespace voxira
