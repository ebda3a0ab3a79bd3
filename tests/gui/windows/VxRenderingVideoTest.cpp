/*
 * Tests video recording. The create-video dialog shows rate, frame count and duration. The encoder
 * builds its command line and probes its program. The recorder writes canvas frames as numbered
 * PNGs into a temporary directory, and on Stop it asks for a movie name and runs the encoder.
 * VideoRecording opens the dialog on a small shown canvas, and record() presses Record and then
 * takes frames by calling saveImage directly, so frame counts are exact. Dialogs are answered by a
 * ScriptedPrompter's queued answers. The encoder program is changed through a static call, so
 * every test that changes it sets "ffmpeg" back.
 */
#include <gtest/gtest.h>

#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "gui/shell/QInputBox.h"
#include "gui/windows/viewer/VideoEncoder.h"
#include "gui/windows/viewer/VxCreateVideoDialog.h"
#include "gui/windows/viewer/VxRenderingVideo.h"
#include "tests/gui/windows/ViewerTestSupport.h"
#include "tests/support/FileText.h"
#include "tests/support/RootWindowFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

namespace voxira {
namespace {

// A recorder filming a small canvas on screen, with a directory for the movies.
struct VideoRecording {
    // Members are built in declaration order (dir, shown, video), so the canvas exists when the
    // body opens the dialog on it. The size 32 by 24 is already even, so the frames keep it.
    VideoRecording() : shown(QSize(32, 24)) { video.openDialog(shown.canvas.get()); }
    QString movie(const QString& name) const
    {
        // Only builds a path inside the temporary directory; no file is created.
        return QString::fromStdString(dir.path()) + "/" + name;
    }
    // Record, then n ticks by hand.
    void record(int frames)
    {
        // Recording starts here. The timer is not waited for: each saveImage call writes the next
        // numbered frame.
        video.getDialog()->getRecordButton()->click();
        for (int i = 0; i < frames; ++i)
            video.saveImage();
    }
    // Declared first, so it is destroyed last, after the recorder and canvas are gone.
    testing::TempDir dir;
    testing::ViewerShownCanvas shown;
    VxRenderingVideo video;
};

// An ASSERT inside a void helper returns only from the helper, so the calling test goes on after a
// failed open.
void writeVideoFile(const QString& name, const QByteArray& content)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray readVideoFile(const QString& name)
{
    return QByteArray::fromStdString(testing::fileText(name.toStdString()));
}

// Duration is whole seconds of frames over rate: 45 frames at 20 give 2.25, shown as "2"; at 15
// they give exactly 3.
TEST(VxCreateVideoDialog, ShowsRateFramesAndDuration)
{
    VxCreateVideoDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Create Video Dialog");
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.getFrameRate(), 20);
    EXPECT_EQ(dialog.getRecordButton()->text(), " Record ");
    EXPECT_EQ(dialog.getStopButton()->text(), " Stop ");
    EXPECT_EQ(dialog.getCancelButton()->text(), " Cancel ");
    EXPECT_FALSE(dialog.getStopButton()->isEnabled());
    dialog.setNumFrames(45);
    EXPECT_EQ(dialog.getFrameCountLabel()->text(), "45");
    EXPECT_EQ(dialog.getDurationLabel()->text(), "2");
    dialog.getFrameRateBox()->setValue(15);
    // The frames are set again at the new rate before the label is read: 45 / 15 = 3.
    dialog.setNumFrames(45);
    EXPECT_EQ(dialog.getDurationLabel()->text(), "3");
    // Starting swaps which of Record and Stop is enabled and resets the shown frame count to 0.
    dialog.startClicked();
    EXPECT_FALSE(dialog.getRecordButton()->isEnabled());
    EXPECT_TRUE(dialog.getStopButton()->isEnabled());
    EXPECT_EQ(dialog.getFrameCountLabel()->text(), "0");
    dialog.stopClicked();
    EXPECT_TRUE(dialog.getRecordButton()->isEnabled());
    EXPECT_FALSE(dialog.getStopButton()->isEnabled());
}

TEST(VideoEncoder, BuildsTheArgumentList)
{
    // The input pattern dir/%04d.png matches the frame names 0000.png, 0001.png and so on. The
    // rate is given once for the input and once for the output.
    EXPECT_EQ(VideoEncoder::encodeArguments("/tmp/f", 20, "/out/m.avi"),
              QStringList({"-nostdin", "-r", "20", "-i", "/tmp/f/%04d.png", "-an", "-r", "20",
                           "-b:v", "10000k", "-y", "/out/m.avi"}));
    // An .mpg output, of either letter case, below 20 frames per second is raised to 24. At 20 and
    // 30 the rate is kept. An .avi at 15 keeps 15, and so does a bare "mpg" with no dot.
    const struct {
        int rate;
        const char* output;
        int outputRate;
    } rates[] = {{15, "m.mpg", 24}, {19, "m.MPG", 24}, {20, "m.mpg", 20},
                 {15, "m.avi", 15}, {30, "m.mpg", 30}, {15, "mpg", 15}};
    for (const auto& r : rates)
        EXPECT_EQ(VideoEncoder::outputFrameRate(r.rate, r.output), r.outputRate) << r.output;
    // Index 7 is the output rate and index 2 the input rate, so for a.mpg at 15 they differ: 24
    // against 15.
    EXPECT_EQ(VideoEncoder::encodeArguments("d", 15, "a.mpg").at(7), "24");
    EXPECT_EQ(VideoEncoder::encodeArguments("d", 15, "a.mpg").at(2), "15");
}

TEST(VideoEncoder, ProbesTheProgram)
{
    // True only where ffmpeg can be run on the test machine. A missing path and the program
    // "false", which exits with failure, both count as unavailable.
    EXPECT_TRUE(VideoEncoder::isAvailable());
    VideoEncoder::setProgram("/nonexistent/voxira-encoder");
    EXPECT_FALSE(VideoEncoder::isAvailable());
    VideoEncoder::setProgram("false");
    EXPECT_FALSE(VideoEncoder::isAvailable());
    VideoEncoder::setProgram("ffmpeg");
}

TEST(VxRenderingVideo, OpensOneDialogAndEvensTheCanvas)
{
    testing::ViewerShownCanvas shown(QSize(301, 200));
    VxRenderingVideo video;
    video.openDialog(shown.canvas.get());
    // An odd width of 301 is raised to the even 302; the height of 200 is already even.
    EXPECT_EQ(shown.canvas->size(), QSize(302, 200));
    VxCreateVideoDialog* dialog = video.getDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), shown.canvas.get());
    EXPECT_TRUE(dialog->isVisible());
    // A second open reuses the same dialog, so the canvas holds exactly one.
    video.openDialog(shown.canvas.get());
    EXPECT_EQ(video.getDialog(), dialog);
    EXPECT_EQ(shown.canvas->findChildren<VxCreateVideoDialog*>().size(), 1);
    // Cancel before any recording only closes the dialog.
    dialog->getCancelButton()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(video.getFrameDirectory().isEmpty());
}

TEST(VxRenderingVideo, RecordsFramesIntoItsOwnDirectory)
{
    VideoRecording r;
    // The frame-rate box wraps a spin box, found as its child. At 30 frames per second the timer
    // interval is 1000 / 30, truncated to 33 ms.
    r.video.getDialog()->getFrameRateBox()->findChild<QSpinBox*>()->setValue(30);
    r.record(3);
    EXPECT_TRUE(r.video.isRecording());
    EXPECT_EQ(r.video.getTimer()->interval(), 33);
    const QString frames = r.video.getFrameDirectory();
    ASSERT_FALSE(frames.isEmpty());
    // Frame names have four digits and start at 0000.
    EXPECT_EQ(QDir(frames).entryList(QDir::Files),
              QStringList({"0000.png", "0001.png", "0002.png"}));
    EXPECT_EQ(QImage(frames + "/0001.png").size(), QSize(32, 24));
    EXPECT_EQ(r.video.getFrameCount(), 3);
    EXPECT_EQ(r.video.getDialog()->getFrameCountLabel()->text(), "3");
    // Changing the rate keeps the running timer's interval.
    r.video.getDialog()->getFrameRateBox()->findChild<QSpinBox*>()->setValue(15);
    // The new rate of 15 is recorded, but the timer already running keeps its 33 ms.
    EXPECT_EQ(r.video.getTimer()->interval(), 33);
    EXPECT_EQ(r.video.getFrameRate(), 15);

    // Cancel during a recording stops it and removes the frames with their directory.
    r.video.getDialog()->getCancelButton()->click();
    EXPECT_FALSE(r.video.isRecording());
    EXPECT_FALSE(QFileInfo::exists(frames));
    EXPECT_EQ(r.video.getFrameCount(), 0);
}

TEST(VxRenderingVideo, AFrameThatCannotBeWrittenStopsTheRecording)
{
    VideoRecording r;
    r.record(2);
    const QString frames = r.video.getFrameDirectory();
    // With the frame directory gone, the next frame, number 0002, cannot be written.
    ASSERT_TRUE(QDir(frames).removeRecursively());
    {
        // Scoped so the scripted answers apply only to this one save.
        testing::ScriptedPrompter prompter;
        prompter.answerButton(QMessageBox::Ok);
        r.video.saveImage();
        ASSERT_EQ(prompter.requests().size(), 1u);
        EXPECT_EQ(prompter.last().icon, QMessageBox::Critical);
        EXPECT_EQ(prompter.last().text, "Could not write file\n\n" + frames + "/0002.png");
    }
    EXPECT_FALSE(r.video.isRecording());
    // The failed frame is not counted, so the count and its label stay at 2.
    EXPECT_EQ(r.video.getFrameCount(), 2);
    EXPECT_EQ(r.video.getDialog()->getFrameCountLabel()->text(), "2");
    r.video.getDialog()->getCancelButton()->click();
    // Cancel after a failed frame still resets the count.
    EXPECT_EQ(r.video.getFrameCount(), 0);
}

// TMPDIR set for its lifetime.
struct VideoTempDirGuard {
    // The old value is kept so the destructor can restore it. A null array marks a variable that
    // was unset, which is unset again rather than set empty.
    explicit VideoTempDirGuard(const QString& dir) : previous(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(dir));
    }
    ~VideoTempDirGuard()
    {
        if (previous.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previous);
    }
    QByteArray previous;
};

TEST(VxRenderingVideo, NoDirectoryForTheFramesRecordsNothing)
{
    VideoRecording r;
    // A temporary "directory" that is a plain file: nothing can be made in it.
    const QString notADirectory = r.movie("plain-file");
    writeVideoFile(notADirectory, "x");
    {
        const VideoTempDirGuard guard(notADirectory);
        testing::ScriptedPrompter prompter;
        prompter.answerButton(QMessageBox::Ok);
        r.video.getDialog()->getRecordButton()->click();
        ASSERT_EQ(prompter.requests().size(), 1u);
        EXPECT_EQ(prompter.last().icon, QMessageBox::Critical);
        // QDir::tempPath follows TMPDIR here, so the message names the plain file.
        EXPECT_EQ(prompter.last().text,
                  "Could not create a directory for the frames in\n\n" + QDir::tempPath());
    }
    EXPECT_FALSE(r.video.isRecording());
    // Recording never began, so no frame directory is kept.
    EXPECT_TRUE(r.video.getFrameDirectory().isEmpty());
    // The dialog goes back to waiting for Record.
    QCoreApplication::processEvents();
    EXPECT_TRUE(r.video.getDialog()->getRecordButton()->isEnabled());
    EXPECT_FALSE(r.video.getDialog()->getStopButton()->isEnabled());
}

TEST(VxRenderingVideo, EncodesMoviesWithTheRealEncoder)
{
    const struct {
        const char* name;
        int rate;
    } movies[] = {{"m.avi", 20}, {"m.mov", 20}, {"m.flv", 20}, {"m.mpg", 15}};
    VideoRecording r;
    // The saved-video message is read from this root window's status.
    auto root = std::make_unique<VxRootWindow>();
    for (const auto& m : movies) {
        r.video.getDialog()->getFrameRateBox()->findChild<QSpinBox*>()->setValue(m.rate);
        r.record(5);
        const QString frames = r.video.getFrameDirectory();
        testing::ScriptedPrompter prompter;
        // Only one answer is queued: the movie path for the save dialog.
        prompter.answerFiles({r.movie(m.name)});
        r.video.getDialog()->getStopButton()->click();
        ASSERT_EQ(prompter.requests().size(), 1u) << m.name;
        const VxPromptRequest& ask = prompter.last();
        EXPECT_EQ(ask.title, "Save video");
        EXPECT_EQ(ask.directory, QDir::homePath());
        // The save dialog opens in the home directory with the four formats, in save mode, with
        // overwrite confirmation left on, at 400 by 300.
        EXPECT_EQ(ask.nameFilters, QStringList({"*.mpg", "*.avi", "*.mov", "*.flv"}));
        EXPECT_EQ(ask.acceptMode, QFileDialog::AcceptSave);
        EXPECT_FALSE(ask.options.testFlag(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(ask.size, QSize(400, 300));
        EXPECT_GT(QFileInfo(r.movie(m.name)).size(), 0) << m.name;
        EXPECT_EQ(testing::rootStatusMessage(*root), "Saved video " + r.movie(m.name));
        // A newly written movie is readable by others.
        EXPECT_TRUE(QFileInfo(r.movie(m.name)).permissions().testFlag(QFileDevice::ReadOther));
        // After a successful encode the frames and their directory are removed and the dialog
        // waits for Record again.
        EXPECT_FALSE(QFileInfo::exists(frames));
        EXPECT_EQ(r.video.getFrameCount(), 0);
        EXPECT_TRUE(r.video.getDialog()->getRecordButton()->isEnabled());
    }
    // Only the movies are left beside them.
    EXPECT_EQ(
        QDir(QString::fromStdString(r.dir.path())).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST(VxRenderingVideo, FailedEncodingKeepsFramesAndAsksAgain)
{
    VideoRecording r;
    r.record(2);
    const QString frames = r.video.getFrameDirectory();
    const QString bare = r.movie("movie"); // no suffix: no format to write
    testing::ScriptedPrompter prompter;
    // Answers in order: the bare name for the save dialog, OK for the error box, then Cancel for
    // the save dialog that is asked again.
    prompter.answerFiles({bare}).answerButton(QMessageBox::Ok).answerCancel();
    r.video.getDialog()->getStopButton()->click();
    ASSERT_EQ(prompter.requests().size(), 3u);
    const VxPromptRequest& box = prompter.requests()[1];
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_TRUE(box.text.startsWith("Could not make the movie\n\n" + bare + "\n\n"))
        << box.text.toStdString();
    // The message must carry more than its fixed prefix after the blank line, which is text from
    // the failed encode.
    EXPECT_GT(box.text.size(), ("Could not make the movie\n\n" + bare + "\n\n").size());
    EXPECT_EQ(prompter.requests()[2].title, "Save video");
    // Cancel at the second dialog removes the frames.
    EXPECT_FALSE(QFileInfo::exists(frames));
    EXPECT_FALSE(QFileInfo::exists(bare));
    EXPECT_EQ(
        QDir(QString::fromStdString(r.dir.path())).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST(VxRenderingVideo, ExistingMovieSurvivesAFailedEncodeAndGoesOnASuccess)
{
    VideoRecording r;
    const QString old = r.movie("old.avi");
    writeVideoFile(old, "an older movie");
    // No permission for others, unlike the new movie in the real-encoder test, so this checks that
    // replacing the file keeps its own permissions.
    const QFileDevice::Permissions kept = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadUser | QFileDevice::WriteUser |
                                          QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(old, kept));
    r.record(2);
    // With "false" as the program, encoding fails once a file has been chosen.
    VideoEncoder::setProgram("false");
    {
        testing::ScriptedPrompter prompter;
        prompter.answerFiles({old}).answerButton(QMessageBox::Ok).answerCancel();
        r.video.getDialog()->getStopButton()->click();
        EXPECT_EQ(prompter.requests().size(), 3u);
    }
    // Set back right after the failed attempt, so the second recording uses the real encoder.
    VideoEncoder::setProgram("ffmpeg");
    EXPECT_EQ(readVideoFile(old), "an older movie");

    r.record(2);
    {
        testing::ScriptedPrompter prompter;
        prompter.answerFiles({old});
        r.video.getDialog()->getStopButton()->click();
    }
    const QByteArray movie = readVideoFile(old);
    // More than 100 bytes and different content: the encoded movie has replaced the old one.
    EXPECT_GT(movie.size(), 100);
    EXPECT_NE(movie, "an older movie");
    EXPECT_EQ(QFile::permissions(old), kept);
    // Only the replaced movie remains, with no temporary file beside it.
    EXPECT_EQ(QDir(QString::fromStdString(r.dir.path())).entryList(QDir::Files | QDir::Hidden),
              QStringList({"old.avi"}));
}

} // namespace
} // namespace voxira
