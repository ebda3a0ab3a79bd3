#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace voxira {

class StackSlice;
class VxStack;

// Edits the annotation text of one stack or of one slice. "OK" stores the text without its
// leading and trailing white space and announces the change; it is not undoable.
class VxStackAnnotationDialog : public QDialog {
    Q_OBJECT

public:
    explicit VxStackAnnotationDialog(QWidget* parent = nullptr);
    ~VxStackAnnotationDialog() override;

    void setStack(VxStack* stack);
    void setSlice(StackSlice* slice);

    QPlainTextEdit* textEditor() const { return editor_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* okButton() const { return ok_; }

public slots:
    void apply();

private:
    VxStack* stack_ = nullptr;
    StackSlice* slice_ = nullptr;
    QPlainTextEdit* editor_;
    QPushButton* cancel_;
    QPushButton* ok_;
};

} // namespace voxira
