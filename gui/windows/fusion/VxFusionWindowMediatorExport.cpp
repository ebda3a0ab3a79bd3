/*
 * Exports the result shapes of a fusion window to a directory, one file per painter, named from
 * its stack and shape names plus the extension for its type. exportResults asks for a directory,
 * then writes each painter in turn, sharing one overwrite answer across all files. It stops at the
 * first file that fails and otherwise reports the count in a status note.
 */
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include <exception>
#include <string>

#include "core/foundation/Exception.h"
#include "core/foundation/Paths.h"
#include "core/geometry/Shape.h"
#include "core/gl/ShapePainterGL.h"
#include "gui/shell/StatusNote.h"
#include "gui/shell/VxPrompter.h"
#include "gui/shell/VxSettings.h"
#include "gui/shell/VxStatusBar.h"
#include "gui/windows/fusion/VxFusionWindowMediator.h"
#include "gui/windows/viewer/VxFusionShapeViewerPainterGL.h"

namespace voxira {

namespace {

// The extension that Shape<T>::save gives each type code.
std::string shapeFileExtension(int type)
{
    // Codes 0 to 8 map to these extensions, e.g. type 4 gives ".qm"; any other code gives no
    // extension.
    static const char* const extensions[] = {"cv", "cv", "cs", "cs", "qm", "qm", "vx", "vs", "tm"};
    return type >= 0 && type <= 8 ? std::string(".") + extensions[type] : std::string();
}

QString failureMessage(std::exception_ptr failure)
{
    // Exceptions of the program's own Exception type give their message, standard exceptions their
    // what() text, and anything else a fixed note.
    try {
        std::rethrow_exception(failure);
    } catch (const Exception& e) {
        return QString::fromStdString(e.getWhat());
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("No details available");
    }
}

} // namespace

void VxFusionWindowMediator::exportResults()
{
    VxPromptRequest request;
    request.kind = VxPromptRequest::Kind::File;
    request.fileMode = QFileDialog::Directory;
    request.directory = VxSettings::getOutputDirectory().absolutePath();
    const VxPromptAnswer answer = VxPrompter::ask(request);
    if (!answer.accepted) return;
    exportResults(QDir(answer.directory));
}

void VxFusionWindowMediator::exportResults(const QDir& directory)
{
    // No starts the shared answer, so the first existing file prompts; written counts the files
    // saved across all painters.
    int answer = QMessageBox::No;
    int written = 0;
    for (VxFusionShapeViewerPainterGL* painter : getPainters())
        if (!exportPainterShape(*painter, directory, answer, written)) return;
    // The note goes to the status bar when there is one, else to the window.
    showStatusNote(statusBar ? static_cast<QWidget*>(statusBar) : window,
                   QStringLiteral("Exported ") +
                       countOf(written, QStringLiteral("shape"), QStringLiteral("shapes")) +
                       QStringLiteral(" to ") + directory.absolutePath());
}

bool VxFusionWindowMediator::exportPainterShape(VxFusionShapeViewerPainterGL& painter,
                                                const QDir& directory, int& answer, int& written)
{
    const Shape<float>* shape = painter.getPainter()->getShape();
    // Each name is one file-name component, so the file stays in the directory.
    const QString fileName = QString::fromStdString(safeFileComponent(painter.getStackName()) +
                                                    "-" + safeFileComponent(shape->name()) +
                                                    shapeFileExtension(shape->type()));
    const QString path = QFileInfo(directory.filePath(fileName)).absoluteFilePath();
    // YesToAll overwrites every later file without asking and NoToAll skips every later existing
    // file; after a plain Yes or No, the next existing file asks again.
    bool overwrite = answer == QMessageBox::YesToAll;
    const bool exists = QFileInfo::exists(path);
    if (exists && answer != QMessageBox::YesToAll && answer != QMessageBox::NoToAll) {
        VxPromptRequest question;
        question.text = QStringLiteral("File ") + fileName + QStringLiteral(" already exists.");
        question.informativeText = QStringLiteral("Do you wish to overwrite this file?");
        question.plainText = true;
        question.buttons =
            QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll;
        answer = VxPrompter::ask(question).button;
        overwrite = overwrite || answer == QMessageBox::Yes || answer == QMessageBox::YesToAll;
    }
    // A skipped file counts as success, so the export goes on to the next painter.
    if (exists && !overwrite) return true;
    try {
        // QFile::encodeName converts the path to the local file-system encoding; any exception
        // from save shows an error and returns false, which ends the whole export.
        shape->save(QFile::encodeName(path).toStdString(), overwrite);
    } catch (...) {
        VxPromptRequest failure;
        failure.icon = QMessageBox::Critical;
        failure.title = QStringLiteral("Export results");
        failure.text =
            QStringLiteral("File ") + fileName + QStringLiteral(" could not be written.");
        failure.informativeText = failureMessage(std::current_exception());
        failure.plainText = true;
        VxPrompter::ask(failure);
        return false;
    }
    ++written;
    return true;
}

} // namespace voxira
