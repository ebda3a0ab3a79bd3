#pragma once

#include <QDialog>

#include "gui/shell/VxEventClient.h"

class QPushButton;

namespace voxira {

class VxStackPropertiesEditor;

// The common frame of the stack and slice properties dialogs: an editor with "Apply",
// "Reset" and "Close". "Apply" and "Reset" are enabled while the edited values are valid
// and a change is pending; one "Apply" writes the changes inside one event batch.
class VxPropertiesDialogBase : public QDialog, private VxEventClient {
    Q_OBJECT

public:
    VxStackPropertiesEditor* editor() const { return editor_; }
    QPushButton* applyButton() const { return apply_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* closeButton() const { return close_; }

public slots:
    void propertiesChange();
    // An exception from the target or from a receiver is reported and leaves the dialog
    // open with its buttons as they were; the batch is closed on every path.
    void apply();
    void reset();

protected:
    VxPropertiesDialogBase(QWidget* parent, bool sliceMode, const QString& title);
    ~VxPropertiesDialogBase() override;

    // Fills the editor from the target with the editor's signals blocked.
    void fill();

    virtual bool hasTarget() const = 0;
    virtual void fillEditor() = 0;
    virtual void applyChanges() = 0;

private:
    VxStackPropertiesEditor* editor_;
    QPushButton* apply_;
    QPushButton* reset_;
    QPushButton* close_;
};

} // namespace voxira
