/*
 * Routes every message box and standard dialog through one replaceable VxPrompter. The static
 * helpers fill a VxPromptRequest, and ask() passes it to current(): the installed prompter, or a
 * default created on first use. The default prompt() builds the matching Qt dialog, runs it
 * modally while guarding against its parent deleting it, and copies the user's choices into a
 * VxPromptAnswer. Each helper then reduces that answer to the return value of the Qt static
 * function of the same name.
 */
#include "gui/shell/VxPrompter.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace voxira {

namespace {

VxPrompter*& installedPrompter()
{
    // Holds an unowned pointer. An installed prompter must stay alive until it is replaced,
    // because current() dereferences it.
    static VxPrompter* installed = nullptr;
    return installed;
}

// Used by the four file helpers. Other fields keep their defaults: no name filters, no options and
// an invalid size.
VxPromptRequest fileRequest(QWidget* parent, const QString& caption, const QString& directory,
                            const QString& filter, QFileDialog::FileMode mode,
                            QFileDialog::AcceptMode acceptMode)
{
    VxPromptRequest request;
    request.kind = VxPromptRequest::Kind::File;
    request.parent = parent;
    request.title = caption;
    request.directory = directory;
    request.filter = filter;
    request.fileMode = mode;
    request.acceptMode = acceptMode;
    return request;
}

// A dialog run modally under a parent that may be deleted while it runs (which deletes the
// dialog with it): held by a guarded pointer and deleted at the end only if it still exists.
template <class Dialog> class RunningDialog {
public:
    // The dialog moves from the unique_ptr into a QPointer. If the parent deletes the dialog
    // during exec, the pointer becomes null instead of dangling.
    explicit RunningDialog(std::unique_ptr<Dialog> dialog) : dialog_(dialog.release()) {}
    // Deleting a null pointer does nothing, so a dialog its parent already deleted is not deleted
    // twice.
    ~RunningDialog() { delete dialog_.data(); }
    RunningDialog(const RunningDialog&) = delete;
    RunningDialog& operator=(const RunningDialog&) = delete;

    // Runs the dialog; false when it was rejected or deleted meanwhile.
    bool exec() { return dialog_->exec() == QDialog::Accepted && dialog_; }
    Dialog* get() const { return dialog_.data(); }
    Dialog* operator->() const { return dialog_.data(); }
    explicit operator bool() const { return !dialog_.isNull(); }

private:
    QPointer<Dialog> dialog_;
};

// The folder the user chose: the selected folder of a folder dialog, the folder of the first
// selected file otherwise; the folder the dialog shows when nothing was selected.
QString chosenDirectory(const QFileDialog& dialog, const QStringList& selected)
{
    if (selected.isEmpty()) return dialog.directory().absolutePath();
    const QFileInfo first(selected.first());
    // For example, selecting /data/a.tif in a file dialog gives /data, while selecting /data/stack
    // in a folder dialog gives /data/stack.
    return dialog.fileMode() == QFileDialog::Directory ? first.absoluteFilePath()
                                                       : first.absolutePath();
}

} // namespace

VxPrompter& VxPrompter::current()
{
    // Built on the first call and used whenever nothing is installed, including after
    // install(nullptr).
    static VxPrompter standard;
    VxPrompter* installed = installedPrompter();
    return installed ? *installed : standard;
}

VxPrompter* VxPrompter::install(VxPrompter* prompter)
{
    VxPrompter* previous = installedPrompter();
    installedPrompter() = prompter;
    return previous;
}

std::unique_ptr<QMessageBox> VxPrompter::buildMessageBox(const VxPromptRequest& request)
{
    auto box = std::make_unique<QMessageBox>(request.icon, request.title, request.text,
                                             request.buttons, request.parent);
    // Otherwise Qt's automatic text format guesses whether to render the text as rich text.
    if (request.plainText) box->setTextFormat(Qt::PlainText);
    if (!request.informativeText.isEmpty()) box->setInformativeText(request.informativeText);
    // With NoButton, Qt picks the default button itself.
    if (request.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(request.defaultButton);
    // Only buttons the box shows are renamed. For a button not in request.buttons, button()
    // returns null and the entry is skipped.
    for (auto it = request.buttonTexts.cbegin(); it != request.buttonTexts.cend(); ++it)
        if (QAbstractButton* button = box->button(it.key())) button->setText(it.value());
    return box;
}

std::unique_ptr<QFileDialog> VxPrompter::buildFileDialog(const VxPromptRequest& request)
{
    auto dialog = std::make_unique<QFileDialog>(request.parent, request.title, request.directory,
                                                request.filter);
    // setOptions replaces the whole option set, so the dialog gets exactly the request's options,
    // which are empty by default.
    dialog->setOptions(request.options);
    dialog->setFileMode(request.fileMode);
    dialog->setAcceptMode(request.acceptMode);
    if (!request.nameFilters.isEmpty()) dialog->setNameFilters(request.nameFilters);
    // The default QSize() is invalid, so Qt's own size is kept unless the request gives one.
    if (request.size.isValid()) dialog->resize(request.size);
    return dialog;
}

std::unique_ptr<QColorDialog> VxPrompter::buildColorDialog(const VxPromptRequest& request)
{
    auto dialog = std::make_unique<QColorDialog>(request.parent);
    // An empty title leaves Qt's default window title.
    if (!request.title.isEmpty()) dialog->setWindowTitle(request.title);
    dialog->setCurrentColor(request.color);
    return dialog;
}

std::unique_ptr<QInputDialog> VxPrompter::buildInputDialog(const VxPromptRequest& request)
{
    auto dialog = std::make_unique<QInputDialog>(request.parent);
    dialog->setWindowTitle(request.title);
    dialog->setLabelText(request.text);
    // Any kind other than Integer gets a text input, so the Text kind lands here.
    if (request.kind == VxPromptRequest::Kind::Integer) {
        dialog->setInputMode(QInputDialog::IntInput);
        dialog->setIntRange(request.intMinimum, request.intMaximum);
        dialog->setIntStep(request.intStep);
        dialog->setIntValue(request.intValue);
    } else {
        dialog->setInputMode(QInputDialog::TextInput);
        dialog->setTextEchoMode(request.echoMode);
        dialog->setTextValue(request.textValue);
    }
    return dialog;
}

VxPromptAnswer VxPrompter::prompt(const VxPromptRequest& request)
{
    VxPromptAnswer answer;
    switch (request.kind) {
    case VxPromptRequest::Kind::Message: {
        // The guard matters because the parent may delete the box while it runs.
        RunningDialog<QMessageBox> box(buildMessageBox(request));
        box->exec();
        // When the box was deleted, the answer stays at NoButton and is not accepted.
        if (!box) break;
        // A custom button, or closing without a click, yields NoButton here. In that case the
        // box's escape button, if it has one, stands in for the click.
        answer.button = box->clickedButton() ? box->standardButton(box->clickedButton())
                                             : QMessageBox::NoButton;
        if (answer.button == QMessageBox::NoButton && box->escapeButton())
            answer.button = box->standardButton(box->escapeButton());
        // Accepted means only that a standard button was resolved, so No or Cancel also count as
        // accepted.
        answer.accepted = answer.button != QMessageBox::NoButton;
        break;
    }
    case VxPromptRequest::Kind::File: {
        RunningDialog<QFileDialog> dialog(buildFileDialog(request));
        // False when the dialog was rejected or deleted while it ran.
        answer.accepted = dialog.exec();
        // A deleted dialog leaves fileNames, directory and size empty.
        if (!dialog) break;
        // On cancel fileNames stays empty, so chosenDirectory reports the folder the dialog was
        // showing.
        if (answer.accepted) answer.fileNames = dialog->selectedFiles();
        answer.directory = chosenDirectory(*dialog.get(), answer.fileNames);
        // The size is recorded even when the dialog was cancelled.
        answer.size = dialog->size();
        break;
    }
    case VxPromptRequest::Kind::Color: {
        RunningDialog<QColorDialog> dialog(buildColorDialog(request));
        answer.accepted = dialog.exec();
        // On cancel, color stays a default-constructed, invalid QColor.
        if (answer.accepted) answer.color = dialog->selectedColor();
        break;
    }
    case VxPromptRequest::Kind::Integer:
    case VxPromptRequest::Kind::Text: {
        RunningDialog<QInputDialog> dialog(buildInputDialog(request));
        // The callback runs on every value change while the dialog is open. The connection ends
        // when the dialog is deleted.
        if (request.intValueChanged)
            QObject::connect(dialog.get(), &QInputDialog::intValueChanged, request.intValueChanged);
        answer.accepted = dialog.exec();
        // Both values are filled whatever the kind. On cancel they echo the request's starting
        // values.
        answer.intValue = answer.accepted ? dialog->intValue() : request.intValue;
        answer.textValue = answer.accepted ? dialog->textValue() : request.textValue;
        break;
    }
    }
    return answer;
}

QMessageBox::StandardButton VxPrompter::message(QMessageBox::Icon icon, QWidget* parent,
                                                const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton,
                                                bool plainText)
{
    VxPromptRequest request;
    request.kind = VxPromptRequest::Kind::Message;
    request.icon = icon;
    request.parent = parent;
    request.title = title;
    request.text = text;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    request.plainText = plainText;
    // Because this goes through ask(), an installed prompter answers. The result is NoButton when
    // no standard button was resolved.
    return ask(request).button;
}

QMessageBox::StandardButton VxPrompter::information(QWidget* parent, const QString& title,
                                                    const QString& text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton)
{
    return message(QMessageBox::Information, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton VxPrompter::warning(QWidget* parent, const QString& title,
                                                const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
    return message(QMessageBox::Warning, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton VxPrompter::critical(QWidget* parent, const QString& title,
                                                 const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    return message(QMessageBox::Critical, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton VxPrompter::question(QWidget* parent, const QString& title,
                                                 const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    return message(QMessageBox::Question, parent, title, text, buttons, defaultButton);
}

QString VxPrompter::getOpenFileName(QWidget* parent, const QString& caption,
                                    const QString& directory, const QString& filter)
{
    const VxPromptAnswer answer = ask(fileRequest(
        parent, caption, directory, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen));
    // Returns an empty string when the dialog was cancelled or nothing was selected.
    return answer.accepted && !answer.fileNames.isEmpty() ? answer.fileNames.first() : QString();
}

QStringList VxPrompter::getOpenFileNames(QWidget* parent, const QString& caption,
                                         const QString& directory, const QString& filter)
{
    const VxPromptAnswer answer = ask(fileRequest(
        parent, caption, directory, filter, QFileDialog::ExistingFiles, QFileDialog::AcceptOpen));
    // A cancelled dialog yields an empty list.
    return answer.accepted ? answer.fileNames : QStringList();
}

QString VxPrompter::getSaveFileName(QWidget* parent, const QString& caption,
                                    const QString& directory, const QString& filter)
{
    const VxPromptAnswer answer = ask(fileRequest(parent, caption, directory, filter,
                                                  QFileDialog::AnyFile, QFileDialog::AcceptSave));
    return answer.accepted && !answer.fileNames.isEmpty() ? answer.fileNames.first() : QString();
}

QString VxPrompter::getExistingDirectory(QWidget* parent, const QString& caption,
                                         const QString& directory)
{
    VxPromptRequest request = fileRequest(parent, caption, directory, QString(),
                                          QFileDialog::Directory, QFileDialog::AcceptOpen);
    // Overrides the empty default options, so the dialog lists folders only.
    request.options = QFileDialog::ShowDirsOnly;
    const VxPromptAnswer answer = ask(request);
    // In Directory mode the selected folder is the first entry of selectedFiles.
    return answer.accepted && !answer.fileNames.isEmpty() ? answer.fileNames.first() : QString();
}

QColor VxPrompter::getColor(const QColor& initial, QWidget* parent, const QString& title)
{
    VxPromptRequest request;
    request.kind = VxPromptRequest::Kind::Color;
    request.parent = parent;
    request.title = title;
    request.color = initial;
    const VxPromptAnswer answer = ask(request);
    // A cancelled dialog gives an invalid QColor.
    return answer.accepted ? answer.color : QColor();
}

int VxPrompter::getInt(QWidget* parent, const QString& title, const QString& label, int value,
                       int minimum, int maximum, int step, bool* ok)
{
    VxPromptRequest request;
    request.kind = VxPromptRequest::Kind::Integer;
    request.parent = parent;
    request.title = title;
    request.text = label;
    request.intValue = value;
    request.intMinimum = minimum;
    request.intMaximum = maximum;
    request.intStep = step;
    const VxPromptAnswer answer = ask(request);
    // ok is optional; when it is null, a cancel can only be detected by the returned value.
    if (ok) *ok = answer.accepted;
    // On cancel the starting value comes back, so the return value alone cannot tell a cancel
    // apart from an unchanged value.
    return answer.accepted ? answer.intValue : value;
}

QString VxPrompter::getText(QWidget* parent, const QString& title, const QString& label,
                            QLineEdit::EchoMode echoMode, const QString& text, bool* ok)
{
    VxPromptRequest request;
    request.kind = VxPromptRequest::Kind::Text;
    request.parent = parent;
    request.title = title;
    request.text = label;
    request.echoMode = echoMode;
    request.textValue = text;
    const VxPromptAnswer answer = ask(request);
    if (ok) *ok = answer.accepted;
    // Unlike getInt, a cancel returns an empty string rather than the starting text.
    return answer.accepted ? answer.textValue : QString();
}

} // namespace voxira
