/*
 * Records a canvas as a movie. openDialog shows the recording dialog. Record (runVideo) makes a
 * fresh temporary frame directory and starts a timer that grabs the canvas framebuffer at the
 * chosen rate. On each tick, saveImage runs the worker thread to write one numbered frame and
 * waits for it. Stop (stopVideo) asks for a file name and encodes the frames into it, asking again
 * until it succeeds or the user gives up. Rejecting the dialog (cleanVideo) discards everything.
 * The thread, the frame directory and frameCount form the recording state, which runVideo and
 * cleanVideo reset in full.
 */
#include "gui/windows/viewer/VxRenderingVideo.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QOpenGLWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "gui/shell/StatusNote.h"
#include "gui/shell/VxPrompter.h"
#include "gui/windows/viewer/VxCreateVideoDialog.h"
#include "gui/windows/viewer/VxRenderingVideoThread.h"

namespace voxira {

namespace {

// Shows a critical message box with no title and a single OK button.
void showError(QWidget* parent, const QString& text)
{
    VxPrompter::message(QMessageBox::Critical, parent, QString(), text, QMessageBox::Ok,
                        QMessageBox::NoButton, true);
}

// The movie is written beside the target under a temporary name with the target's suffix
// (the encoder picks the format from it) and renamed over the target only once complete.
bool encodeInPlaceOf(VxRenderingVideoThread& thread, const QString& target, QString* errorText)
{
    const QFileInfo info(target);
    // For example, the target /videos/spin.avi gives /videos/.spin.XXXXXX.avi, where
    // QTemporaryFile replaces the X's with a unique token. A target without a suffix gets none.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    QTemporaryFile partial(info.absolutePath() + QStringLiteral("/.") + info.completeBaseName() +
                           QStringLiteral(".XXXXXX") + suffix);
    // Opening the file creates it and reserves the unique name. It is closed again so the encoder
    // can write to that path.
    if (!partial.open()) {
        *errorText = partial.errorString();
        return false;
    }
    partial.close();
    thread.setFileName(partial.fileName());
    // On failure, the QTemporaryFile still owns the partial file and removes it when it goes out
    // of scope.
    if (!thread.encode(errorText)) return false;
    // The temporary file is private; the movie gets the old movie's permissions, or the
    // usual ones of a new file.
    const QFileDevice::Permissions usual = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                           QFileDevice::ReadUser | QFileDevice::WriteUser |
                                           QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(partial.fileName(), info.exists() ? QFile::permissions(target) : usual);
    // On POSIX systems, std::rename replaces an existing target in one step, so an old movie stays
    // whole until the new one is complete.
    if (std::rename(QFile::encodeName(partial.fileName()).constData(),
                    QFile::encodeName(target).constData()) != 0) {
        *errorText = QStringLiteral("The movie could not be moved to its place.");
        return false;
    }
    return true;
}

} // namespace

// Each timer timeout saves one frame. Save prompts open in the home directory.
VxRenderingVideo::VxRenderingVideo() : timer(new QTimer(this)), saveDirectory(QDir::homePath())
{
    connect(timer, &QTimer::timeout, this, &VxRenderingVideo::saveImage);
}

VxRenderingVideo::~VxRenderingVideo()
{
    timer->stop();
    delete dialog.data();
}

QString VxRenderingVideo::getFrameDirectory() const
{
    return frameDirectory ? frameDirectory->path() : QString();
}

bool VxRenderingVideo::isRecording() const
{
    return timer->isActive();
}

// The canvas is replaced even when a dialog is already open; in that case createDialog only brings
// the existing dialog forward.
void VxRenderingVideo::openDialog(QOpenGLWidget* c)
{
    canvas = c;
    createDialog();
}

void VxRenderingVideo::createDialog()
{
    if (dialog) {
        dialog->raise();
        dialog->activateWindow();
        return;
    }
    // The dialog is a child of the canvas. frameRate takes the box's starting value, so a
    // recording works before any rate edit.
    dialog = new VxCreateVideoDialog(canvas);
    dialog->setModal(false);
    frameRate = dialog->getFrameRate();
    if (canvas) {
        // The encoders want even frame sizes.
        const int w = canvas->width(), h = canvas->height();
        // For example, 801×600 becomes 802×600: w & 1 adds one only to an odd size.
        canvas->resize(w + (w & 1), h + (h & 1));
    }
    connect(dialog, &VxCreateVideoDialog::videoStartClicked, this, &VxRenderingVideo::runVideo);
    connect(dialog, &VxCreateVideoDialog::videoStopClicked, this, &VxRenderingVideo::stopVideo);
    // Closing or cancelling the dialog rejects it, which discards any recording.
    connect(dialog, &QDialog::rejected, this, &VxRenderingVideo::cleanVideo);
    connect(dialog, &VxCreateVideoDialog::frameChanged, this, &VxRenderingVideo::setFrame);
    dialog->show();
    dialog->activateWindow();
}

bool VxRenderingVideo::makeFrameDirectory()
{
    // QTemporaryDir makes a new, uniquely named directory under the system temp path and removes
    // it with its contents when destroyed.
    frameDirectory = std::make_unique<QTemporaryDir>();
    if (frameDirectory->isValid()) return true;
    frameDirectory.reset();
    return false;
}

void VxRenderingVideo::removeFrames()
{
    // Removes the recording's own directory and nothing else.
    frameDirectory.reset();
}

void VxRenderingVideo::runVideo()
{
    // Any earlier recording is dropped first, so pressing Record again restarts from frame 0.
    timer->stop();
    removeFrames();
    thread.reset();
    frameCount = 0;
    if (!makeFrameDirectory()) {
        showError(dialog ? static_cast<QWidget*>(dialog.data()) : this,
                  QStringLiteral("Could not create a directory for the frames in\n\n") +
                      QDir::tempPath());
        // The dialog switches to recording after this slot; switch it back.
        if (dialog)
            QMetaObject::invokeMethod(dialog.data(), &VxCreateVideoDialog::stopClicked,
                                      Qt::QueuedConnection);
        return;
    }
    thread = std::make_unique<VxRenderingVideoThread>();
    thread->setDirectory(frameDirectory->path());
    // For example, 20 fps gives a 50 ms interval and 30 fps gives 33 ms. std::max keeps a zero
    // rate from dividing by zero.
    timer->start(1000 / std::max(1, frameRate));
}

void VxRenderingVideo::saveImage()
{
    // The grab stops itself when the recording was cancelled or there is no canvas to grab.
    if (!thread || !canvas) {
        timer->stop();
        return;
    }
    // The grabbed framebuffer is converted to 32-bit RGB before it is written.
    const QImage image = canvas->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    // The count shown includes the frame being written, and it is stepped back below if the write
    // fails.
    if (dialog) dialog->setNumFrames(frameCount + 1);
    thread->setImage(&image);
    thread->setIndex(frameCount);
    thread->start();
    // The thread is started and waited on at once, so the local image outlives the write and
    // frames are written in order. The pointer is cleared afterwards.
    thread->wait();
    thread->setImage(nullptr);
    if (!thread->isWritten()) {
        // The frames so far stay for Stop.
        timer->stop();
        if (dialog) dialog->setNumFrames(frameCount);
        showError(dialog ? static_cast<QWidget*>(dialog.data()) : this,
                  QStringLiteral("Could not write file\n\n") + thread->frameFileName());
        return;
    }
    // frameCount counts only frames that were written, and it is also the index of the next frame.
    ++frameCount;
}

void VxRenderingVideo::stopVideo()
{
    timer->stop();
    // Without a recording, Stop has nothing to encode.
    if (!thread || !frameDirectory) return;
    // Asks for a file name again after each failed encode. Cancelling the prompt discards the
    // frames through cleanVideo.
    for (;;) {
        VxPromptRequest request;
        request.kind = VxPromptRequest::Kind::File;
        request.parent = this;
        request.title = QStringLiteral("Save video");
        request.directory = saveDirectory;
        request.nameFilters = {QStringLiteral("*.mpg"), QStringLiteral("*.avi"),
                               QStringLiteral("*.mov"), QStringLiteral("*.flv")};
        request.fileMode = QFileDialog::AnyFile;
        request.acceptMode = QFileDialog::AcceptSave;
        request.size = QSize(400, 300);
        const VxPromptAnswer answer = VxPrompter::ask(request);
        if (!answer.accepted || answer.fileNames.isEmpty()) {
            cleanVideo();
            return;
        }
        const QString output = answer.fileNames.first();
        // The encode uses the rate currently set in the dialog.
        thread->setFrameRate(frameRate);
        QString errors;
        if (encodeInPlaceOf(*thread, output, &errors)) {
            showStatusNote(this,
                           QStringLiteral("Saved video ") + QFileInfo(output).absoluteFilePath());
            break;
        }
        showError(this, QStringLiteral("Could not make the movie\n\n") + output +
                            QStringLiteral("\n\n") + errors);
    }
    // After a successful save, the frames are removed and the count restarts but the thread stays,
    // so a second Stop finds no frame directory and returns.
    removeFrames();
    frameCount = 0;
}

void VxRenderingVideo::cleanVideo()
{
    // Does nothing when no recording was started. Otherwise it stops grabbing and drops the
    // thread, the frames and the count.
    if (!thread) return;
    timer->stop();
    removeFrames();
    thread.reset();
    frameCount = 0;
}

// The new rate sets the grab interval at the next Record and the encoding rate at the next Stop.
void VxRenderingVideo::setFrame(int rate)
{
    frameRate = rate;
}

} // namespace voxira
