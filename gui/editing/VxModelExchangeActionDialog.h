#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;

namespace voxira {

// Asks what to do with a model whose name the destination stack already holds: replace
// that model (0), add a duplicate under a new name (1) or append the items to it (2); 3
// when cancelled or closed.
class VxModelExchangeActionDialog : public QDialog {
    Q_OBJECT

public:
    explicit VxModelExchangeActionDialog(QWidget* parent);
    ~VxModelExchangeActionDialog() override;

    void setModelName(const QString& name);
    int getAction() const { return action_; }
    bool isAppliedToAll() const;

public slots:
    void replaceClicked();
    void duplicateClicked();
    void appendClicked();

private:
    QPushButton* replace_;
    QPushButton* duplicate_;
    QPushButton* append_;
    QCheckBox* applyToAll_;
    int action_ = 3;
};

} // namespace voxira
