/*
 * Carries out the stack file commands for the window that owns this object: dialogs come from
 * VxPrompter, stacks are read with StackReader and written with StackWriter, and each new stack is
 * handed to the VxStackServer singleton. Every new stack is built in a unique_ptr and released to
 * the server only at the end, so a failure or exception leaves nothing half open. The reader and
 * writer are attached to this object, so their progress passes on to whatever monitors the caller
 * attached to it. Messages that need no answer go to the optional status bar, and errors go to
 * modal boxes parented to the window.
 */
#include "gui/root/VxStackIO.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "core/foundation/BackupRotation.h"
#include "core/foundation/Exception.h"
#include "core/foundation/Paths.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/imaging/ImageSourceVoxelMatrixPlane.h"
#include "core/imaging/VoxelMatrix.h"
#include "core/stack/StackReader.h"
#include "core/stack/StackSlice.h"
#include "core/stack/StackWriter.h"
#include "gui/editing/VxNewStackDialog.h"
#include "gui/editing/VxStackErrorDialog.h"
#include "gui/editing/VxStackImageListEditor.h"
#include "gui/root/VxRootStatusBar.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxExceptionBox.h"
#include "gui/shell/VxHistoryStep.h"
#include "gui/shell/VxPreferences.h"
#include "gui/shell/VxPrompter.h"
#include "gui/shell/VxSettings.h"
#include "gui/shell/VxSliceInsertionDeletionAction.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackServer.h"
#include "gui/shell/WaitCursor.h"

namespace voxira {

namespace {

const char* const createFromFileWhere = "";
const char* const createFromFileMessage = "File format error";
const char* const openWhere = "VxStack* VxStackIO::openStack(const string&)";

// Whether the path names a file that the stack reader would not read: one that exists under
// another extension than "sdf" while no stack file of that name plus ".sdf" exists (the reader
// would look for "corrupt.tif.sdf" when given "corrupt.tif").
bool isOtherFile(const std::string& path)
{
    // The error_code overloads keep a file system error from throwing; a failed check counts as
    // false, so the path is then not treated as another file.
    std::error_code ec;
    return getExtension(path) != "sdf" && std::filesystem::exists(path, ec) &&
           !std::filesystem::is_directory(path, ec) && !std::filesystem::exists(path + ".sdf", ec);
}

// QFile::decodeName and encodeName convert between the local 8-bit file name encoding and QString,
// so non-ASCII paths survive the round trip.
QString fromPath(const std::string& path)
{
    return QFile::decodeName(path.c_str());
}

std::string toPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// The text as a sentence: with a full stop at its end.
QString sentence(const QString& text)
{
    return text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.');
}

// Only the fields shared by the open and save dialogs are set here; each caller adds the file
// mode, accept mode and size.
VxPromptRequest stackFileDialog(QWidget* parent, const QString& title, const QString& filter,
                                const QDir& directory)
{
    VxPromptRequest request;
    request.kind = VxPromptRequest::Kind::File;
    request.parent = parent;
    request.title = title;
    request.nameFilters = QStringList{filter};
    request.directory = directory.absolutePath();
    return request;
}

// Runs the open dialog of the two "several files" commands and hands each chosen file to
// `open`; the directory and the dialog size are kept only when every file was handled.
template <class Open>
VxStack* openChosenFiles(QWidget* parent, const QString& title, const QString& filter, Open open)
{
    // If `open` throws, the exception leaves before the directory and size are stored, which is
    // how a failed file keeps the old directory. The result is that of the last file, so it is
    // null when the last file failed even if earlier ones opened.
    VxPromptRequest request =
        stackFileDialog(parent, title, filter, VxSettings::getInputDirectory());
    request.fileMode = QFileDialog::ExistingFiles;
    request.size = VxSettings::getOpenStackDialogSize();
    const VxPromptAnswer answer = VxPrompter::ask(request);
    if (!answer.accepted) return nullptr;
    VxStack* last = nullptr;
    for (const QString& name : answer.fileNames)
        last = open(toPath(name));
    VxSettings::setInputDirectory(QDir(answer.directory));
    if (answer.size.isValid()) VxSettings::setOpenStackDialogSize(answer.size);
    return last;
}

} // namespace

VxStackIO::VxStackIO(QWidget* parent) : parent_(parent) {}

void VxStackIO::showStatus(const std::string& message)
{
    // The message stays for five seconds; nothing is shown when no status bar was set.
    if (statusBar_) statusBar_->showMessage(fromPath(message), 5000);
}

VxStack* VxStackIO::openStack()
{
    return openChosenFiles(parent_, QStringLiteral("Open stack"), QStringLiteral("*.sdf"),
                           [this](const std::string& path) { return openStack(path); });
}

VxStack* VxStackIO::openStack(const std::string& path)
{
    // Given "scan.tif" with no "scan.tif.sdf" beside it, this throws before any reading. Given
    // "scan", or a name whose ".sdf" companion exists, it falls through to the reader.
    if (isOtherFile(path)) {
        // The error box shows the what text only: it names the file.
        showStatus("Not a stack file: " + path);
        throwFileError<FileFormatError>(openWhere, path, "Not a stack file: " + path);
    }
    // Read into a stack of its own: nothing that is open changes unless this one opens.
    auto stack = std::make_unique<VxStack>();
    // Attached so that the reader's progress passes on through this proxy.
    StackReader reader;
    reader.attach(this);
    bool read;
    {
        // The wait cursor's scope ends before any dialog opens, so dialogs show the normal cursor.
        WaitCursor wait;
        read = reader.read(*stack, path);
    }
    if (!read) {
        showStatus("Cannot open " + path);
        return nullptr;
    }
    stack->setFileName(path);

    // Messages are shown even when the read succeeded, so warnings reach the user. The failure
    // check comes after the dialog, so the user sees why a stack was refused.
    if (!reader.getMessages().empty()) {
        VxStackErrorDialog dialog(parent_);
        dialog.setHeader(QStringLiteral("In ") + fromPath(path) + QStringLiteral(":"));
        dialog.setMessages(reader.getMessages());
        dialog.exec();
    }
    if (reader.hasFailed()) {
        showStatus("The stack " + path + " was not opened.");
        return nullptr;
    }

    // Registered with the server first, then added to the recent files, so only a stack that
    // really opened is remembered.
    VxStack* opened = stack.release();
    VxStackServer::instance().add(opened);
    VxSettings::addRecentFile(fromPath(path));
    return opened;
}

VxStack* VxStackIO::createStack()
{
    VxNewStackDialog dialog;
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    const QStringList files = dialog.getImageFiles();
    // Accepting the dialog with no images creates nothing.
    if (files.isEmpty()) return nullptr;

    auto stack = std::make_unique<VxStack>();
    stack->setName(dialog.getName());
    stack->setSliceSpacing(dialog.getSliceSpacing());
    stack->setPixelCalibration(dialog.getPixelCalibration());
    // The first file's directory, with a trailing "/", becomes the images path of the whole stack.
    stack->setImagesPath(toPath(QFileInfo(files.first()).absolutePath() + "/"));

    // The headers are read at once; the first file that fails stops the creation.
    std::vector<std::string> names;
    for (const QString& file : files) {
        const QFileInfo info(file);
        names.push_back(toPath(info.absolutePath() + "/" + info.fileName()));
    }
    // Without an error list, a header that cannot be read makes this call throw. The exception
    // leaves the function and the unique_ptr frees the partly built stack.
    const std::vector<ImageSourceFile> sources = ImageSourceFile::readFiles(names);
    for (int i = 0; i < files.size(); ++i) {
        const QFileInfo info(files[i]);
        auto slice = std::make_unique<StackSlice>();
        slice->setName(toPath(info.completeBaseName()));
        slice->setImageSource(sources[static_cast<std::size_t>(i)]);
        slice->setPixelCalibration(stack->getPixelCalibration());
        // The first slice sits at 0 and each later one at the stack's slice spacing; for a spacing
        // of 2.5 and three files this gives 0, 2.5, 2.5.
        slice->setRelativePosition(i == 0 ? 0.0f : stack->getSliceSpacing());
        slice->setStack(stack.get());
        stack->addSlice(slice.release());
    }
    // Marked modified because the stack has no file yet, so closing it asks whether to save.
    stack->setModified(true);
    VxStack* created = stack.release();
    VxStackServer::instance().add(created);
    return created;
}

VxStack* VxStackIO::createStackFromFile()
{
    // Thrown past the files not tried yet once a failure was shown.
    struct Reported {};
    // The first failing file stops the whole command: Reported passes through openChosenFiles, so
    // later files are not tried and the input directory is not stored.
    try {
        return openChosenFiles(
            parent_, QStringLiteral("Open image stack"), QStringLiteral("*.vm"),
            [this](const std::string& path) {
                try {
                    return createStackFromFile(path);
                } catch (const Exception& e) {
                    // As the stack reader names a bad image: the file, and what is wrong.
                    VxPrompter::message(QMessageBox::Critical, parent_, QStringLiteral("Error"),
                                        QStringLiteral("Error: ") + fromPath(path) +
                                            QStringLiteral(": ") + sentence(fromPath(e.getWhat())),
                                        QMessageBox::Ok, QMessageBox::NoButton, true);
                    // The box has already been shown, so only the dialog loop needs to end; the
                    // outer catch turns this into a null result.
                    throw Reported();
                }
            });
    } catch (const Reported&) {
        return nullptr;
    }
}

VxStack* VxStackIO::createStackFromFile(const std::string& path)
{
    // Only the extension is checked here; reading errors come from the VoxelMatrix constructor
    // below.
    if (getExtension(path) != "vm")
        throwFileError<FileFormatError>(createFromFileWhere, path, createFromFileMessage);
    return createStackFromVoxelMatrix(path);
}

VxStack* VxStackIO::createStackFromVoxelMatrix(const std::string& path)
{
    // The matrix is read before any stack exists, so a reading exception leaves nothing behind.
    const VoxelMatrix<float> matrix(path);
    const VoxelCalibration& voxel = matrix.getVoxelCalibration();
    PixelCalibration pixel;
    // The voxel width and height become the pixel calibration, and the voxel depth becomes the
    // slice spacing.
    pixel.setLengthUnit(voxel.getLengthUnit());
    pixel.setPixelWidth(voxel.getVoxelWidth());
    pixel.setPixelHeight(voxel.getVoxelHeight());

    auto stack = std::make_unique<VxStack>();
    stack->setName(getBaseName(path));
    stack->setPixelCalibration(pixel);
    stack->setSliceSpacing(voxel.getVoxelDepth());
    stack->setModified(true);
    // Each plane becomes one slice that refers to the file and its plane index. Names are
    // zero-padded to four digits, so plane 7 is named "0007".
    for (int i = 0; i < matrix.getPlanes(); ++i) {
        ImageSourceVoxelMatrixPlane source;
        source.setFilename(path);
        source.setPlane(i);
        auto slice = std::make_unique<StackSlice>();
        slice->setName(formatMessage("%04d", i));
        slice->setImageSource(source);
        slice->setStack(stack.get());
        stack->addSlice(slice.release());
    }
    VxStack* created = stack.release();
    VxStackServer::instance().add(created);
    return created;
}

bool VxStackIO::saveStack(VxStack& stack)
{
    // A stack without a file goes through the Save As dialog.
    if (stack.getFileName().empty()) return saveStackAs(stack);
    return writeStack(stack, stack.getFileName());
}

bool VxStackIO::saveStackAs(VxStack& stack)
{
    VxPromptRequest request =
        stackFileDialog(parent_, QStringLiteral("Save stack as..."), QStringLiteral("*.sdf"),
                        VxSettings::getOutputDirectory());
    request.fileMode = QFileDialog::AnyFile;
    request.acceptMode = QFileDialog::AcceptSave;
    // The dialog's own overwrite question is turned off because ".sdf" may be appended afterwards;
    // the question below asks about the final name.
    request.options = QFileDialog::DontConfirmOverwrite;
    request.size = QSize(400, 300);
    const VxPromptAnswer answer = VxPrompter::ask(request);
    if (!answer.accepted || answer.fileNames.isEmpty()) return false;

    QString name = answer.fileNames.first();
    // Appends ".sdf" unless the name already ends in it: "a" becomes "a.sdf", while "a.sdf" is
    // kept.
    if (!(name.size() > 3 && name.lastIndexOf(QStringLiteral(".sdf")) == name.size() - 4))
        name += QStringLiteral(".sdf");

    bool written = false;
    if (QFileInfo::exists(name)) {
        const auto button = VxPrompter::message(
            QMessageBox::Warning, parent_, QStringLiteral("Confirm overwrite"),
            name + QStringLiteral("\n\n already exists. Do you wish to overwrite it? "),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton, true);
        if (button == QMessageBox::Ok) written = writeStack(stack, toPath(name));
    } else {
        written = writeStack(stack, toPath(name));
    }
    // Reached whenever the dialog was accepted, so the directory is stored even when the overwrite
    // was cancelled or the write failed.
    VxSettings::setOutputDirectory(QDir(answer.directory));
    return written;
}

bool VxStackIO::writeStack(VxStack& stack, const std::string& path)
{
    // Backups are rotated before the writer touches the file. A backup problem is only reported in
    // the status bar and does not stop the save.
    const std::string backups = makeBackups(path);
    if (!backups.empty()) showStatus(backups);
    bool written;
    std::string reason;
    {
        WaitCursor wait;
        // Reported through the progress proxy, so attached monitors show the save.
        notifyStarted("Saving " + path + "...");
        StackWriter writer;
        writer.attach(this);
        written = writer.write(stack, path);
        reason = writer.getReason();
        notifyFinished(" ");
    }
    // Only a successful write clears the modified flag and adopts the path, so a later saveStack
    // writes to the same file.
    if (written) {
        stack.setModified(false);
        stack.setFileName(path);
    } else {
        QString text = QStringLiteral("Error: cannot write to ") + fromPath(path);
        if (!reason.empty()) text += QStringLiteral("\n\n") + QString::fromStdString(reason);
        VxPrompter::message(QMessageBox::Warning, parent_, QStringLiteral("Error"), text,
                            QMessageBox::Ok, QMessageBox::NoButton, true);
    }
    return written;
}

std::string VxStackIO::makeBackups(const std::string& path)
{
    BackupRotation rotation;
    rotation.setFile(path);
    rotation.setCount(VxPreferences::getMaxNumBackups());
    rotation.run();
    return rotation.getMessage();
}

int VxStackIO::insertSlices(VxStack& stack, int index)
{
    // An index outside [0, number of slices] appends at the end: with 5 slices, -1 or 9 both
    // become 5.
    if (index < 0 || index > stack.getNumSlices()) index = stack.getNumSlices();
    VxActionHistory& history = *stack.getActionHistory();
    // An editing gesture holds a step open: nothing goes in meanwhile.
    if (history.isStepOpen()) return 0;

    const QStringList files = VxStackImageListEditor::chooseImageFiles(parent_);
    if (files.isEmpty()) return 0;

    // Every header is read before the stack changes.
    std::vector<std::unique_ptr<StackSlice>> slices;
    QStringList failures;
    {
        WaitCursor wait;
        std::vector<std::string> names;
        for (const QString& name : files)
            names.push_back(toPath(QFileInfo(name).absoluteFilePath()));
        std::vector<std::exception_ptr> errors;
        // readFiles fills `errors` in the same order as `names`, so entry k tells whether file k
        // could be read.
        const std::vector<ImageSourceFile> sources = ImageSourceFile::readFiles(names, errors);
        for (qsizetype i = 0; i < files.size(); ++i) {
            const auto k = static_cast<std::size_t>(i);
            const QFileInfo info(files[i]);
            auto slice = std::make_unique<StackSlice>();
            try {
                if (errors[k]) std::rethrow_exception(errors[k]);
                slice->setImageSource(sources[k]);
            } catch (...) {
                failures << info.absoluteFilePath() + QStringLiteral(": ") +
                                VxExceptionBox::report(std::current_exception());
                // A failed file is skipped and not counted. Later files move up, so the inserted
                // slices have no gaps in their indexes.
                continue;
            }
            slice->setName(toPath(info.completeBaseName()));
            slice->setPixelCalibration(stack.getPixelCalibration());
            slice->setStack(&stack);
            slices.push_back(std::move(slice));
        }
    }
    if (!failures.isEmpty())
        VxPrompter::message(QMessageBox::Warning, parent_, QStringLiteral("Insert slices"),
                            QStringLiteral("These files cannot be read as slice images and are "
                                           "not inserted:\n\n") +
                                failures.join(QStringLiteral("\n")),
                            QMessageBox::Ok, QMessageBox::NoButton, true);
    const int count = static_cast<int>(slices.size());
    // Nothing readable was chosen, so no history step is opened.
    if (count == 0) return 0;

    // All insertions go into one history step, so a single undo removes the whole batch.
    VxHistoryStep step(history);
    for (std::size_t i = 0; i < slices.size(); ++i) {
        // The action owns the slice from now on.
        auto action = std::make_unique<VxSliceInsertionDeletionAction>(slices[i].release());
        action->setInsertion();
        // Consecutive indexes keep the order of the files: with index 2 and three slices they go
        // to 2, 3 and 4. Each action is applied before it is pushed.
        action->setSliceIndex(index + static_cast<int>(i));
        action->apply();
        step.push(action.release());
    }
    step.commit();
    stack.setModified(true);
    return count;
}

bool VxStackIO::closeStack(VxStack& stack)
{
    if (stack.isModified()) {
        const QString name = fromPath(stack.getName());
        auto answer = VxPrompter::message(
            QMessageBox::Warning, parent_, QStringLiteral("Closing stack..."),
            QStringLiteral("Stack \"") + name + QStringLiteral("\" has been modified."),
            QMessageBox::Save | QMessageBox::Ignore | QMessageBox::Cancel, QMessageBox::NoButton,
            true);
        // A stack without a file is saved under a name the user gives.
        if (answer == QMessageBox::Save && stack.getFileName().empty())
            answer = saveStackAs(stack) ? QMessageBox::Ok : QMessageBox::Cancel;
        // Loops until the write succeeds or the user picks something other than Retry. A stack
        // whose name was given in Save As arrives here already as Ok.
        while (answer == QMessageBox::Save || answer == QMessageBox::Retry) {
            std::string reason;
            // VxStack::save writes without rotating backups and without the wait cursor.
            if (stack.save(stack.getFileName(), &reason)) {
                answer = QMessageBox::Ok;
                break;
            }
            QString text = QStringLiteral("Stack ") + name +
                           QStringLiteral(":\nCould not write file ") +
                           fromPath(stack.getFileName());
            if (!reason.empty()) text += QStringLiteral("\n\n") + QString::fromStdString(reason);
            answer = VxPrompter::message(
                QMessageBox::Warning, parent_, QStringLiteral("Write error"), text,
                QMessageBox::Retry | QMessageBox::Cancel | QMessageBox::Discard,
                QMessageBox::NoButton, true);
        }
        // Only a save, Ignore or Discard lets the stack go; anything else keeps it open.
        if (answer != QMessageBox::Ok && answer != QMessageBox::Ignore &&
            answer != QMessageBox::Discard)
            return false;
    }
    // The server closes the stack once it is saved, ignored or discarded.
    VxStackServer::instance().close(&stack);
    return true;
}

bool VxStackIO::closeAllStacks()
{
    VxStackServer& server = VxStackServer::instance();
    // Walks from the last index down, so closing a stack does not shift the indexes still to
    // visit. The first stack the user keeps open stops the loop, and the stacks before it stay
    // open.
    for (int i = server.getNumStacks() - 1; i >= 0; --i)
        if (!closeStack(*server.getStack(i))) return false;
    return true;
}

} // namespace voxira
