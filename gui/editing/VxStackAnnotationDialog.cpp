/*
 * Shows one stack's or one slice's annotation in a plain text editor. setStack or setSlice picks
 * the target, sets the title and loads the text; OK runs apply, which stores the trimmed text and
 * closes the dialog. A stack is marked modified, while a slice change is broadcast as an
 * annotation event.
 */
#include "gui/editing/VxStackAnnotationDialog.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

#include "core/stack/StackSlice.h"
#include "gui/shell/VxEvents.h"
#include "gui/shell/VxExceptionBox.h"
#include "gui/shell/VxStack.h"

namespace voxira {

VxStackAnnotationDialog::VxStackAnnotationDialog(QWidget* parent)
    : QDialog(parent), editor_(new QPlainTextEdit(this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)),
      ok_(new QPushButton(QStringLiteral("OK"), this))
{
    // Fixes the editor's minimum to its own size hint so the layout cannot shrink it further.
    editor_->setMinimumSize(editor_->minimumSizeHint());
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(editor_, 1);
    layout->addLayout(buttons);

    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok_, &QPushButton::clicked, this, &VxStackAnnotationDialog::apply);
}

VxStackAnnotationDialog::~VxStackAnnotationDialog() = default;

void VxStackAnnotationDialog::setStack(VxStack* stack)
{
    // Each setter clears the other target, so apply writes to at most one of them.
    slice_ = nullptr;
    stack_ = stack;
    setWindowTitle(QStringLiteral("Stack annotation"));
    // A null stack leaves the editor empty.
    editor_->setPlainText(stack_ ? QString::fromStdString(stack_->getAnnotation()) : QString());
}

void VxStackAnnotationDialog::setSlice(StackSlice* slice)
{
    stack_ = nullptr;
    slice_ = slice;
    setWindowTitle(QStringLiteral("Slice annotation"));
    editor_->setPlainText(slice_ ? QString::fromStdString(slice_->getAnnotation()) : QString());
}

void VxStackAnnotationDialog::apply()
{
    // Leading and trailing white space are dropped, so a text of only spaces is stored as empty.
    const std::string text = editor_->toPlainText().trimmed().toStdString();
    // A receiver's exception is reported; the text is stored by then and the dialog closes.
    VxExceptionBox::guard(this, [&] {
        if (stack_) {
            stack_->setAnnotation(text);
            // The stack is only flagged as modified; no event is broadcast for it.
            stack_->setModified(true);
        }
        if (slice_) {
            slice_->setAnnotation(text);
            VxSliceAnnotationEvent event(slice_);
            VxEventClient::broadcast(event);
        }
    });
    // Runs after an exception has been reported, and also when no target is set.
    accept();
}

} // namespace voxira
