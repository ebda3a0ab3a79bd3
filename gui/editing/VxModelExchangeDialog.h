#pragma once

#include <QDialog>

#include <memory>

class QPushButton;

namespace voxira {

class VxModelExchangeDialogMediator;
class VxModelListWidget;
class VxStackListWidget;

// Copies models with their items between two open stacks whose slices match one to one.
// It reopens where it was last moved to and at the size it was last given.
class VxModelExchangeDialog : public QDialog {
    Q_OBJECT

public:
    explicit VxModelExchangeDialog(QWidget* parent = nullptr);
    ~VxModelExchangeDialog() override;

    VxStackListWidget* leftStackList() const { return leftStackList_; }
    VxStackListWidget* rightStackList() const { return rightStackList_; }
    VxModelListWidget* leftModelList() const { return leftModelList_; }
    VxModelListWidget* rightModelList() const { return rightModelList_; }
    QPushButton* toRightButton() const { return toRight_; }
    QPushButton* toLeftButton() const { return toLeft_; }

private:
    std::unique_ptr<VxModelExchangeDialogMediator> mediator_;
    VxStackListWidget* leftStackList_;
    VxStackListWidget* rightStackList_;
    VxModelListWidget* leftModelList_;
    VxModelListWidget* rightModelList_;
    QPushButton* toRight_;
    QPushButton* toLeft_;
};

} // namespace voxira
