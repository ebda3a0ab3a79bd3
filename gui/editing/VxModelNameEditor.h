#pragma once

#include <QWidget>

#include <string>

class QLineEdit;

namespace voxira {

// The name of a model in a line edit; modified() follows the user's edits only.
class VxModelNameEditor : public QWidget {
    Q_OBJECT

public:
    explicit VxModelNameEditor(QWidget* parent);
    ~VxModelNameEditor() override;

    void setName(const std::string& name);
    void clear();
    // The text with its white space simplified.
    std::string getName() const;

signals:
    void modified();

private:
    QLineEdit* lineEdit_;
};

} // namespace voxira
