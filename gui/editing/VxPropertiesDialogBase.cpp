/*
 * Builds the shared frame of the stack and slice properties dialogs around a stack properties
 * editor and wires its buttons. Each edit makes the editor emit modified, which runs
 * propertiesChange; that enables Apply and Reset only while the name, slice spacing and pixel
 * calibration all pass the editor's checks. Apply has the subclass write its changes inside an
 * event batch opened and closed by a local guard, then disables both buttons. Reset refills the
 * editor through fill, which blocks the editor's signals so the refill does not emit modified.
 * Subclasses supply hasTarget, fillEditor and applyChanges.
 */
#include "gui/editing/VxPropertiesDialogBase.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <exception>

#include "gui/editing/VxStackPropertiesEditor.h"
#include "gui/shell/VxExceptionBox.h"

namespace voxira {

namespace {

// Opens an event batch for one scope and closes it on every way out.
class PropertiesEventBatch {
public:
    PropertiesEventBatch() { VxEventClient::enableEventBatch(true); }
    // Only ends the batch if close was never reached, which means an exception is unwinding
    // through the scope. A throw from ending the batch is swallowed, since a destructor throwing
    // during unwinding would terminate the program.
    ~PropertiesEventBatch()
    {
        if (!open_) return;
        try {
            VxEventClient::enableEventBatch(false);
        } catch (...) {
            // The exception on its way out is the one to report.
        }
    }
    PropertiesEventBatch(const PropertiesEventBatch&) = delete;
    PropertiesEventBatch& operator=(const PropertiesEventBatch&) = delete;

    // Clears open_ before ending the batch, so that if enableEventBatch(false) throws here the
    // destructor does not try a second time; the exception then reaches the handler in apply.
    void close()
    {
        open_ = false;
        VxEventClient::enableEventBatch(false);
    }

private:
    // True from construction until close; it decides whether the destructor still has to end the
    // batch.
    bool open_ = true;
};

} // namespace

VxPropertiesDialogBase::VxPropertiesDialogBase(QWidget* parent, bool sliceMode,
                                               const QString& title)
    : QDialog(parent), editor_(new VxStackPropertiesEditor(this, sliceMode)),
      apply_(new QPushButton(QStringLiteral("Apply"), this)),
      reset_(new QPushButton(QStringLiteral("Reset"), this)),
      close_(new QPushButton(QStringLiteral("Close"), this))
{
    editor_->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply_);
    buttons->addWidget(reset_);
    buttons->addWidget(close_);
    auto* column = new QVBoxLayout;
    column->addWidget(editor_, 1);
    column->addLayout(buttons);
    auto* outer = new QHBoxLayout(this);
    outer->addLayout(column);
    outer->addStretch();

    connect(editor_, &VxStackPropertiesEditor::modified, this,
            &VxPropertiesDialogBase::propertiesChange);
    connect(apply_, &QPushButton::clicked, this, &VxPropertiesDialogBase::apply);
    connect(reset_, &QPushButton::clicked, this, &VxPropertiesDialogBase::reset);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    // Both start disabled and stay so until the editor reports a valid change.
    apply_->setEnabled(false);
    reset_->setEnabled(false);
    setWindowTitle(title);
}

VxPropertiesDialogBase::~VxPropertiesDialogBase() = default;

void VxPropertiesDialogBase::fill()
{
    const QSignalBlocker blocker(editor_);
    fillEditor();
}

void VxPropertiesDialogBase::propertiesChange()
{
    const bool valid = editor_->isNameValid() && editor_->isSliceSpacingValid() &&
                       editor_->isPixelCalibrationValid();
    apply_->setEnabled(valid);
    reset_->setEnabled(valid);
}

void VxPropertiesDialogBase::apply()
{
    // With no target nothing is written and both buttons keep their state.
    if (!hasTarget()) return;
    try {
        // The batch is opened and closed inside the try, so an exception thrown while the batch
        // ends is reported too.
        PropertiesEventBatch batch;
        applyChanges();
        // Closing explicitly, rather than leaving it to the destructor, lets exceptions from
        // receivers reach the catch.
        batch.close();
    } catch (...) {
        VxExceptionBox::show(this, std::current_exception());
        return;
    }
    // Reached only after a clean apply; nothing is pending any more.
    apply_->setEnabled(false);
    reset_->setEnabled(false);
}

void VxPropertiesDialogBase::reset()
{
    // Without a target the editor keeps its content, but the buttons are still disabled.
    if (hasTarget()) fill();
    apply_->setEnabled(false);
    reset_->setEnabled(false);
}

} // namespace voxira
