/*
 * Tests VxStackIO's stack commands: opening stack files by path or through the open dialog, making
 * a stack from a voxel matrix file, saving under the right extension with the overwrite question
 * and rotating backups, and closing with the question about modified stacks. ScriptedPrompter
 * answers the commands' prompts in the order they are scripted and records each request, so a test
 * checks what was asked; ModalDialogDriver acts on real modal widgets instead. The StackCommands
 * fixture empties the stack server and the recent files when each test ends. The disk and
 * permission tests run their checks inside a small filesystem or an unprivileged run and report
 * problems as a string or a bit mask.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStatusBar>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/foundation/Exception.h"
#include "core/imaging/ImageSourceVoxelMatrixPlane.h"
#include "core/imaging/VoxelMatrix.h"
#include "core/stack/StackSlice.h"
#include "core/stack/VoxelCalibration.h"
#include "gui/editing/VxStackErrorDialog.h"
#include "gui/root/VxRootStatusBar.h"
#include "gui/root/VxStackIO.h"
#include "gui/shell/VxPreferences.h"
#include "gui/shell/VxSettings.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackServer.h"
#include "tests/support/EventRecorder.h"
#include "tests/support/FileDialogTyping.h"
#include "tests/support/FileText.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/SaveTargets.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/StackFileFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"

using namespace voxira;
using voxira::testing::EventRecord;
using voxira::testing::fileText;
using voxira::testing::ModalDialogDriver;
using voxira::testing::RecordingClient;
using voxira::testing::ScriptedPrompter;
using voxira::testing::StackFileSpec;
using voxira::testing::TempDir;

namespace {

// Binary mode with truncation writes the bytes exactly as given, a '\0' included, and replaces
// whatever the file held before.
void stackIOWriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// A window, a status bar for the command's messages, a directory of stack files, and the
// stack server emptied at the end.
class StackCommands : public ::testing::Test {
protected:
    // status and io are children of window, and io reports its messages to status, which
    // statusMessage reads back.
    StackCommands() : status(&window), io(&window) { io.setStatusBar(&status); }
    // Closing from the last index down keeps every remaining index valid while stacks are removed.
    ~StackCommands() override
    {
        VxStackServer& server = VxStackServer::instance();
        while (server.getNumStacks() > 0)
            server.close(server.getStack(server.getNumStacks() - 1));
        VxSettings::getRecentFiles().clear();
    }

    // A failed write is reported but the path is still returned, so the test goes on and fails at
    // its own checks.
    std::string stackFile(const std::string& fileName, const StackFileSpec& spec = {})
    {
        EXPECT_TRUE(voxira::testing::writeStackFile(dir.path(), fileName, spec));
        return dir.file(fileName);
    }
    // VxRootStatusBar holds a QStatusBar child, whose current message is what the commands last
    // showed.
    QString statusMessage() { return status.findChild<QStatusBar*>()->currentMessage(); }
    int numStacks() const { return VxStackServer::instance().getNumStacks(); }

    // Members are built in declaration order, so window exists before status and io take its
    // address in the constructor's initializer list.
    TempDir dir;
    QWidget window;
    VxRootStatusBar status;
    VxStackIO io;
};

// Preferences with another backup count for one test.
class StackBackupCount {
public:
    // Writing the setting and reloading the preferences makes the new backup count take effect;
    // the destructor sets the count back to 5.
    explicit StackBackupCount(int n) { set(n); }
    ~StackBackupCount() { set(5); }

private:
    static void set(int n)
    {
        QSettings().setValue("preferences/maxNumBackups", n);
        VxPreferences::load();
    }
};

} // namespace

TEST_F(StackCommands, OpensAStackFileAndOffersItToTheRecentFiles)
{
    const std::string path = stackFile("a.sdf", {"cell", {"s0", "s1"}, "s1"});
    std::vector<EventRecord> log;
    // The watcher appends each event handler it receives to log, in order.
    RecordingClient watcher("W", log);

    VxStack* stack = io.openStack(path);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(VxStackServer::instance().indexOf(stack), 0);
    EXPECT_EQ(stack->getFileName(), path);
    EXPECT_FALSE(stack->isModified());
    EXPECT_EQ(stack->getName(), "cell");
    EXPECT_EQ(stack->getNumSlices(), 2);
    EXPECT_EQ(VxSettings::getRecentFiles(), QStringList{q(path)});
    // The file name is announced before the opening.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front().handler, "stackFileNameEvent");
    EXPECT_EQ(log.back().handler, "stackOpenEvent");

    // The reader adds the extension; the stack keeps the path as it was given.
    VxStack* plain = io.openStack(dir.file("a"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getFileName(), dir.file("a"));
    EXPECT_EQ(VxSettings::getRecentFiles().first(), q(dir.file("a")));
}

// "voxira corrupt.tif" looked for "corrupt.tif.sdf" and said nothing about the file given.
TEST_F(StackCommands, AFileThatIsNoStackFileIsRefusedByName)
{
    const std::string image = dir.file("corrupt.tif");
    stackIOWriteText(image, "II*\nnot quite an image");
    // A file that exists but is no stack file makes openStack throw, unlike a missing file, which
    // returns null; the message also goes to the status bar.
    try {
        io.openStack(image);
        ADD_FAILURE() << "opened";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.getFileName(), image);
        EXPECT_EQ(e.getWhat(), "Not a stack file: " + image);
    }
    EXPECT_EQ(numStacks(), 0);
    EXPECT_EQ(statusMessage(), q("Not a stack file: " + image));

    // A stack file beside it with the extension added is still what the name means.
    stackFile("corrupt.tif.sdf", {"beside"});
    // Once a.sdf file of that name stands beside it, the same path opens the stack file instead of
    // throwing.
    VxStack* stack = io.openStack(image);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->getName(), "beside");
}

TEST_F(StackCommands, AMissingFileOpensNothingAndSaysSo)
{
    // A missing file gives null without throwing, and the recent files stay empty.
    EXPECT_EQ(io.openStack(dir.file("missing.sdf")), nullptr);
    EXPECT_EQ(numStacks(), 0);
    EXPECT_EQ(statusMessage(), q("Cannot open " + dir.file("missing.sdf")));
    EXPECT_TRUE(VxSettings::getRecentFiles().isEmpty());
}

TEST_F(StackCommands, AStackWhoseImageIsMissingIsNotOpenedAndTheStatusSaysSo)
{
    const std::string file = stackFile("gone.sdf", {"gone", {"a"}});
    // Removes the image file that the fixture writes for slice "a", so the stack file names an
    // image that is gone.
    std::filesystem::remove(dir.file("gone-a.tif"));
    // The status bar is attached only around this open and detached before the checks.
    io.attach(&status);
    {
        // The driver must find the error dialog and accept it so that openStack can return.
        ModalDialogDriver driver([](QWidget* w) {
            ASSERT_NE(qobject_cast<VxStackErrorDialog*>(w), nullptr);
            qobject_cast<QDialog*>(w)->accept();
        });
        EXPECT_EQ(io.openStack(file), nullptr);
    }
    io.detach(&status);
    EXPECT_EQ(numStacks(), 0);
    EXPECT_EQ(statusMessage(), q("The stack " + file + " was not opened."));
}

TEST_F(StackCommands, TypedPathsInTheRealDialogsSetTheDirectories)
{
    // The dialogs start in the test's directory; the user types a path into another folder.
    const QString sub = q(dir.file("sub"));
    QDir().mkpath(sub);
    // Both directories start at the test's folder, so a folder change afterwards can come only
    // from the typed path.
    VxSettings::setInputDirectory(QDir(q(dir.path())));
    VxSettings::setOutputDirectory(QDir(q(dir.path())));
    VxStack* stack = io.openStack(stackFile("source.sdf"));
    ASSERT_NE(stack, nullptr);
    ScriptedPrompter prompter;
    // With real file dialogs shown, the driver types the path into them like a user would.
    prompter.showDialogs(VxPromptRequest::Kind::File);
    {
        ModalDialogDriver driver(
            [&](QWidget* w) { voxira::testing::typeIntoFileDialog(w, sub + "/typed.sdf"); });
        EXPECT_TRUE(io.saveStackAs(*stack));
    }
    EXPECT_TRUE(QFileInfo::exists(sub + "/typed.sdf"));
    // Saving to the typed path moves the output directory to that path's folder.
    EXPECT_EQ(VxSettings::getOutputDirectory().absolutePath(), sub);

    // The stack is closed first, so the open below has to produce a new stack from the typed file.
    VxStackServer::instance().close(stack);
    {
        ModalDialogDriver driver(
            [&](QWidget* w) { voxira::testing::typeIntoFileDialog(w, sub + "/typed.sdf"); });
        VxStack* opened = io.openStack();
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->getFileName(), (sub + "/typed.sdf").toStdString());
    }
    EXPECT_EQ(VxSettings::getInputDirectory().absolutePath(), sub);
}

TEST_F(StackCommands, OpenDialogOpensEachFileAndAnswersForTheLast)
{
    const std::string a = stackFile("a.sdf", {"a"});
    const std::string b = stackFile("b.sdf", {"b"});
    const QDir before = VxSettings::getInputDirectory();
    const QSize sizeBefore = VxSettings::getOpenStackDialogSize();
    {
        ScriptedPrompter prompter;
        // Cancelling gives null and leaves the input directory as it was.
        prompter.answerCancel();
        EXPECT_EQ(io.openStack(), nullptr);
        EXPECT_EQ(prompter.last().title, "Open stack");
        EXPECT_EQ(prompter.last().nameFilters, QStringList{"*.sdf"});
        EXPECT_EQ(prompter.last().fileMode, QFileDialog::ExistingFiles);
        // The dialog is opened at the size stored in the settings.
        EXPECT_EQ(prompter.last().size, sizeBefore);
    }
    EXPECT_EQ(VxSettings::getInputDirectory(), before);
    {
        ScriptedPrompter prompter;
        // The third file does not exist: a and b still open, but the command answers null for the
        // last choice, and the folder and dialog size from the answer are stored.
        prompter.answerFiles({q(a), q(b), q(dir.file("gone.sdf"))}, q(dir.path()), QSize(500, 400));
        EXPECT_EQ(io.openStack(), nullptr);
    }
    ASSERT_EQ(numStacks(), 2);
    EXPECT_EQ(VxStackServer::instance().getStack(0)->getName(), "a");
    EXPECT_EQ(VxStackServer::instance().getStack(1)->getName(), "b");
    EXPECT_EQ(VxSettings::getInputDirectory().absolutePath(), q(dir.path()));
    EXPECT_EQ(VxSettings::getOpenStackDialogSize(), QSize(500, 400));
}

TEST_F(StackCommands, ReadMessagesAreListedAndOnlyAFailedReadIsDiscarded)
{
    struct Case {
        const char* name;
        std::string text;
        std::string message;
        bool opens;
    };
    // A '\0' byte inside the keyword makes the second line unreadable as a stack statement.
    std::string binary = "STACK \"s\";\nPIX";
    binary += '\0';
    binary += "WIDTH 2;\n";
    const std::string file = dir.file("damaged.sdf");
    const Case cases[] = {
        {"truncated", "STACK \"s\";\nPIXWIDTH 2;\n\nMODEL \"m\";\nMODELITEMDATA\n 1,1 2,2\n 3,3\n",
         "Statement not terminated at the end of the file (line 5)", true},
        {"binary", binary, "Error: " + file + ": Not a stack file (line 2).", false},
    };
    // Another stack is opened first, so each case can check it stays at index 0 and only a failed
    // read is discarded.
    VxStack* other = io.openStack(stackFile("other.sdf", {"other"}));
    ASSERT_NE(other, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file is rewritten for each case, so both messages name the same path.
        stackIOWriteText(file, c.text);
        QString header, text;
        VxStack* stack;
        {
            ModalDialogDriver driver([&](QWidget* w) {
                auto* dialog = qobject_cast<VxStackErrorDialog*>(w);
                ASSERT_NE(dialog, nullptr);
                header = dialog->getHeader();
                text = dialog->getText();
                dialog->accept();
            });
            stack = io.openStack(file);
        }
        EXPECT_EQ(header, q("In " + file + ":"));
        EXPECT_EQ(text, q(c.message));
        EXPECT_EQ(stack != nullptr, c.opens);
        // A failed read adds no stack, leaving only the other one; a read with messages adds its
        // stack as the second.
        EXPECT_EQ(numStacks(), c.opens ? 2 : 1);
        EXPECT_EQ(VxStackServer::instance().getStack(0), other);
        if (stack) {
            EXPECT_EQ(stack->getName(), "s");
            EXPECT_EQ(stack->getNumModels(), 1);
            VxStackServer::instance().close(stack);
        }
    }
}

TEST(VxStackErrorDialog, ListsMessagesInOrderAsPlainText)
{
    VxStackErrorDialog dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), "Stack error messages");
    EXPECT_EQ(dialog.getHeader(), "Errors/warnings");
    dialog.setMessages({});
    EXPECT_EQ(dialog.getText(), "");
    // Text is kept as given, markup and ampersands included, joined with newlines; each call
    // replaces the messages of the previous call.
    dialog.setMessages({"first <b>x</b>", "second & third", "last"});
    EXPECT_EQ(dialog.getText(), "first <b>x</b>\nsecond & third\nlast");
    dialog.setMessages({"again"});
    EXPECT_EQ(dialog.getText(), "again");
    dialog.setHeader("In f.sdf:");
    EXPECT_EQ(dialog.getHeader(), "In f.sdf:");
}

TEST_F(StackCommands, VoxelMatrixFilesNeedTheLowerCaseExtension)
{
    // An upper-case extension, another extension or none is never read as a voxel matrix: each
    // throws a FileFormatError with an empty location and a generic text.
    for (const char* name : {"cells.VM", "cells.tif", "cells"}) {
        SCOPED_TRACE(name);
        stackIOWriteText(dir.file(name), "not a matrix");
        try {
            io.createStackFromFile(dir.file(name));
            ADD_FAILURE() << "no exception";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.getWhere(), "");
            EXPECT_EQ(e.getWhat(), "File format error");
            EXPECT_EQ(e.getFileName(), dir.file(name));
        }
    }
    // A damaged matrix leaves no stack behind.
    stackIOWriteText(dir.file("cells.vm"), "not a matrix");
    EXPECT_ANY_THROW(io.createStackFromFile(dir.file("cells.vm")));
    EXPECT_EQ(numStacks(), 0);
}

TEST_F(StackCommands, AVoxelMatrixFileGivesOneSlicePerPlane)
{
    // The third size is the plane count, checked below as 12 slices.
    VoxelMatrix<float> matrix(3, 4, 12);
    VoxelCalibration calibration;
    LengthUnit millimetre;
    millimetre.setScale(-3);
    calibration.setLengthUnit(millimetre);
    // Voxel height and width become the stack's pixel height and width, and voxel depth becomes
    // the slice spacing.
    calibration.setVoxelHeight(0.25f);
    calibration.setVoxelWidth(0.5f);
    calibration.setVoxelDepth(2.0f);
    matrix.setVoxelCalibration(calibration);
    const std::string path = dir.file("cells.vm");
    matrix.save(path, true);

    std::vector<EventRecord> log;
    RecordingClient watcher("W", log);
    VxStack* stack = io.createStackFromFile(path);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(VxStackServer::instance().indexOf(stack), 0);
    EXPECT_EQ(stack->getName(), "cells");
    // The stack comes from a matrix, not a stack file, so it is marked modified and has no file
    // name.
    EXPECT_TRUE(stack->isModified());
    EXPECT_EQ(stack->getFileName(), "");
    EXPECT_EQ(stack->getPixelCalibration().getLengthUnit().getScale(), -3);
    EXPECT_EQ(stack->getPixelCalibration().getPixelWidth(), 0.5f);
    EXPECT_EQ(stack->getPixelCalibration().getPixelHeight(), 0.25f);
    EXPECT_EQ(stack->getSliceSpacing(), 2.0f);
    ASSERT_EQ(stack->getNumSlices(), 12);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const StackSlice* slice = stack->getSlice(i);
        // Each slice is named by its plane in four digits, so plane 7 is "0007".
        EXPECT_EQ(slice->getName(), formatMessage("%04d", i));
        EXPECT_EQ(slice->getStack(), stack);
        const auto* source =
            dynamic_cast<const ImageSourceVoxelMatrixPlane*>(&slice->getImageSource());
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->getFilename(), path);
        EXPECT_EQ(source->getPlane(), i);
    }
    // The stack is modified before it opens.
    std::vector<std::string> handlers;
    for (const EventRecord& r : log)
        if (r.stack == stack) handlers.push_back(r.handler);
    ASSERT_FALSE(handlers.empty());
    EXPECT_EQ(handlers.front(), "stackModifyEvent");
    EXPECT_EQ(handlers.back(), "stackOpenEvent");

    // Through the dialog: a damaged file stops the choice, the earlier one stays open, and
    // the directory is not kept.
    stackIOWriteText(dir.file("damaged.vm"), "not a matrix");
    const QDir before = VxSettings::getInputDirectory();
    ScriptedPrompter prompter;
    // The damaged second file stops the choice, so the third is never opened; the Ok answers the
    // error box, which is the second and last request.
    prompter.answerFiles({q(path), q(dir.file("damaged.vm")), q(path)})
        .answerButton(QMessageBox::Ok);
    EXPECT_EQ(io.createStackFromFile(), nullptr);
    ASSERT_EQ(prompter.requests().size(), 2u);
    EXPECT_EQ(prompter.requests()[0].title, "Open image stack");
    EXPECT_EQ(prompter.requests()[0].nameFilters, QStringList{"*.vm"});
    // The message names the file and what is wrong with it.
    EXPECT_EQ(prompter.last().icon, QMessageBox::Critical);
    EXPECT_EQ(prompter.last().title, "Error");
    EXPECT_EQ(prompter.last().text.toStdString(),
              "Error: " + dir.file("damaged.vm") + ": Truncated voxel matrix file.");
    EXPECT_TRUE(prompter.last().plainText);
    // Two stacks remain: the one made earlier and the one from the first choice.
    EXPECT_EQ(numStacks(), 2);
    EXPECT_EQ(VxSettings::getInputDirectory(), before);
}

TEST_F(StackCommands, SaveAsNamesGetTheExtensionUnlessTheyEndWithIt)
{
    struct Case {
        const char* chosen;
        const char* written;
    };
    // The extension is added unless the name already ends with lower-case ".sdf"; ".sdf" alone
    // counts as ending with it, while "upper.SDF" and "a.sdf.bak" get another one.
    const Case cases[] = {
        {"plain", "plain.sdf"}, {"upper.SDF", "upper.SDF.sdf"}, {"kept.sdf", "kept.sdf"},
        {".sdf", ".sdf"},       {"a.sdf.bak", "a.sdf.bak.sdf"},
    };
    VxStack* stack = io.openStack(stackFile("source.sdf"));
    ASSERT_NE(stack, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Marking the stack each time makes the check that saving clears the mark meaningful for
        // every case.
        stack->setModified(true);
        ScriptedPrompter prompter;
        prompter.answerFiles({q(dir.file(c.chosen))});
        EXPECT_TRUE(io.saveStackAs(*stack));
        EXPECT_EQ(prompter.last().title, "Save stack as...");
        EXPECT_EQ(prompter.last().acceptMode, QFileDialog::AcceptSave);
        // The file dialog's own overwrite check is off; VxStackIO asks itself, as the next test
        // shows.
        EXPECT_TRUE(prompter.last().options.testFlag(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(stack->getFileName(), dir.file(c.written));
        EXPECT_FALSE(stack->isModified());
        EXPECT_TRUE(std::filesystem::exists(dir.file(c.written)));
        EXPECT_EQ(VxSettings::getOutputDirectory().absolutePath(), q(dir.path()));
    }
}

TEST_F(StackCommands, SaveAsAsksBeforeReplacingAFile)
{
    VxStack* stack = io.openStack(stackFile("source.sdf", {"mine"}));
    ASSERT_NE(stack, nullptr);
    stack->setModified(true);
    stackIOWriteText(dir.file("taken.sdf"), "old");
    {
        ScriptedPrompter prompter;
        // Cancel on the overwrite question makes the save fail: the old file, the stack's name and
        // its mark all stay.
        prompter.answerFiles({q(dir.file("taken.sdf"))}).answerCancel();
        EXPECT_FALSE(io.saveStackAs(*stack));
        EXPECT_EQ(prompter.last().title, "Confirm overwrite");
        EXPECT_EQ(prompter.last().text,
                  q(dir.file("taken.sdf")) + "\n\n already exists. Do you wish to overwrite it? ");
        EXPECT_EQ(prompter.last().buttons, QMessageBox::Ok | QMessageBox::Cancel);
    }
    EXPECT_EQ(fileText(dir.file("taken.sdf")), "old");
    EXPECT_TRUE(stack->isModified());
    EXPECT_EQ(stack->getFileName(), dir.file("source.sdf"));
    // The directory is kept even when the question was answered with Cancel.
    EXPECT_EQ(VxSettings::getOutputDirectory().absolutePath(), q(dir.path()));
    {
        ScriptedPrompter prompter;
        prompter.answerFiles({q(dir.file("taken.sdf"))}).answerButton(QMessageBox::Ok);
        EXPECT_TRUE(io.saveStackAs(*stack));
    }
    EXPECT_NE(fileText(dir.file("taken.sdf")).find("mine"), std::string::npos);
    EXPECT_FALSE(stack->isModified());
}

TEST_F(StackCommands, BackupsRotateUpToTheMaximum)
{
    const std::string path = dir.file("b.sdf");
    // Backup n of a file is the path with "~n" appended; ~1 is the newest.
    const auto backup = [&](int n) { return path + "~" + std::to_string(n); };
    {
        StackBackupCount three(3);
        stackIOWriteText(path, "current");
        stackIOWriteText(backup(1), "one");
        stackIOWriteText(backup(2), "two");
        stackIOWriteText(backup(5), "stale");
        // With a maximum of 3 each backup moves up one and the file is copied to ~1; ~5 lies
        // beyond the maximum and is neither moved nor removed, and no ~4 is made.
        EXPECT_EQ(VxStackIO::makeBackups(path), "");
        EXPECT_EQ(fileText(backup(1)), "current");
        EXPECT_EQ(fileText(backup(2)), "one");
        EXPECT_EQ(fileText(backup(3)), "two");
        EXPECT_EQ(fileText(backup(5)), "stale");
        EXPECT_FALSE(std::filesystem::exists(backup(4)));
        // The oldest of the three is dropped.
        stackIOWriteText(path, "newer");
        // A second rotation drops "two" at ~3, moves "current" to ~2 and "one" to ~3, and copies
        // "newer" to ~1.
        EXPECT_EQ(VxStackIO::makeBackups(path), "");
        EXPECT_EQ(fileText(backup(1)), "newer");
        EXPECT_EQ(fileText(backup(3)), "one");
        EXPECT_FALSE(std::filesystem::exists(backup(4)));
    }
    {
        StackBackupCount none(0);
        stackIOWriteText(path, "again");
        // With a count of 0 no backup is made, and ~1 keeps its old text.
        EXPECT_EQ(VxStackIO::makeBackups(path), "");
        EXPECT_EQ(fileText(backup(1)), "newer");
    }
    // Nothing to back up: nothing is made and nothing removed.
    const std::string fresh = dir.file("fresh.sdf");
    stackIOWriteText(fresh + "~1", "kept");
    EXPECT_EQ(VxStackIO::makeBackups(fresh), "");
    EXPECT_EQ(fileText(fresh + "~1"), "kept");
    EXPECT_FALSE(std::filesystem::exists(fresh + "~2"));
}

// A backup that cannot move (a folder stands at path~3) stops the rotation: every backup and
// the file stay, and the message says what failed.
TEST_F(StackCommands, BackupsStayWhenTheRotationFails)
{
    StackBackupCount three(3);
    const std::string path = dir.file("b.sdf");
    const auto backup = [&](int n) { return path + "~" + std::to_string(n); };
    stackIOWriteText(path, "current");
    stackIOWriteText(backup(1), "one");
    stackIOWriteText(backup(2), "two");
    // A folder at ~3 makes renaming ~2 onto it fail, with the system's reason at the end of the
    // message.
    std::filesystem::create_directory(backup(3));
    EXPECT_EQ(VxStackIO::makeBackups(path), "Could not keep all backups of " + path +
                                                ": cannot rename " + backup(2) +
                                                ": Is a directory");
    EXPECT_EQ(fileText(path), "current");
    EXPECT_EQ(fileText(backup(1)), "one");
    EXPECT_EQ(fileText(backup(2)), "two");
    EXPECT_TRUE(std::filesystem::is_directory(backup(3)));
    // The listing shows that no temporary file is left beside the backups.
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"b.sdf", "b.sdf~1", "b.sdf~2", "b.sdf~3"}));
}

// On a full disk no copy can be made: the rotation does not start, so no backup is lost.
TEST_F(StackCommands, AFullDiskLosesNoBackup)
{
    StackBackupCount three(3);
    // The lambda runs inside a small filesystem and returns the problems it found, one per line,
    // so an empty string means every check passed.
    const std::string failure = voxira::testing::inSmallFilesystem(1024, [](const std::string& d) {
        const std::string path = d + "/b.sdf";
        // Each file gets 64 KiB more than its short text, so copying the current file needs room
        // the full disk does not have.
        const std::string big(64 * 1024, 'x');
        for (const auto& [file, text] :
             {std::pair{path, "current" + big}, std::pair{path + "~1", "one" + big},
              std::pair{path + "~2", "two" + big}})
            stackIOWriteText(file, text);
        if (!voxira::testing::fillDisk(d, 8)) return std::string("cannot fill the disk");
        const std::string message = VxStackIO::makeBackups(path);
        std::string result;
        // The copy to path~new comes before any rename, so its failure must leave ~1 and ~2 as
        // they were and no ~3 or ~new behind.
        if (message != "Could not keep all backups of " + path + ": cannot copy it to " + path +
                           "~new: No space left on device")
            result += "message: " + message + "\n";
        int lost = 0;
        if (fileText(path + "~1") != "one" + big) ++lost;
        if (fileText(path + "~2") != "two" + big) ++lost;
        if (lost > 0) result += std::to_string(lost) + " of 2 backups lost\n";
        if (std::filesystem::exists(path + "~3") || std::filesystem::exists(path + "~new"))
            result += "a new file was left\n";
        return result;
    });
    EXPECT_EQ(failure, "");
}

// The stack writer's reason reaches the warning of a failed save.
TEST_F(StackCommands, AFullDiskIsNamedWhenASaveFails)
{
    // With no backups, the failed save can come only from writing the stack file itself.
    StackBackupCount none(0);
    const std::string path = stackFile("full.sdf", StackFileSpec("full", {"a", "b"}));
    VxStack* stack = io.openStack(path);
    ASSERT_NE(stack, nullptr);
    stack->setAbsoluteImagesPathPolicy(true);
    const std::string failure = voxira::testing::inSmallFilesystem(1024, [&](const std::string& d) {
        const std::string target = d + "/full.sdf";
        // After this write, saveStack below goes to target, as the expected message names it.
        if (!io.writeStack(*stack, target)) return std::string("the first save failed");
        const std::string before = fileText(target);
        if (!voxira::testing::fillDisk(d, 0)) return std::string("cannot fill the disk");
        stack->setModified(true);
        ScriptedPrompter prompter;
        prompter.answerButton(QMessageBox::Ok);
        std::string result;
        if (io.saveStack(*stack)) result += "saved\n";
        // A failed save must keep the modified mark.
        if (!stack->isModified()) result += "the stack lost its mark\n";
        if (prompter.requests().size() != 1 ||
            prompter.last().text !=
                q("Error: cannot write to " + target + "\n\nNo space left on device"))
            result += "prompt: " +
                      (prompter.requests().empty() ? std::string("none")
                                                   : prompter.last().text.toStdString()) +
                      "\n";
        // The failed save must leave the previous content of the file in place.
        if (fileText(target) != before) result += "the old file changed\n";
        return result;
    });
    EXPECT_EQ(failure, "");
}

TEST_F(StackCommands, SavingIntoAReadOnlyFolderKeepsTheOldFileAndTheMark)
{
    const std::string path = stackFile("locked.sdf", {"locked"});
    VxStack* stack = io.openStack(path);
    ASSERT_NE(stack, nullptr);
    const std::string before = fileText(path);
    stack->setName("renamed");
    stack->setModified(true);
    // Write permission is removed from the folder; the save runs unprivileged, since a privileged
    // process could write despite the permissions.
    std::filesystem::permissions(dir.path(),
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    const int rc = voxira::testing::runUnprivileged([&] {
        ScriptedPrompter prompter;
        prompter.answerButton(QMessageBox::Ok);
        const bool written = io.saveStack(*stack);
        int result = 0;
        // Bit 1 means the save reported success, bit 2 that the mark was lost, bit 4 that the
        // prompt was missing or wrong; 0 means all checks passed.
        if (written) result |= 1;
        if (!stack->isModified()) result |= 2;
        if (prompter.requests().size() != 1 || prompter.last().title != "Error" ||
            prompter.last().text != q("Error: cannot write to " + path + "\n\nPermission denied"))
            result |= 4;
        return result;
    });
    // Permissions are given back before the checks, so the folder can be written and removed
    // however they turn out.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(fileText(path), before);
}

TEST_F(StackCommands, ClosingAsksOnlyAboutModifiedStacks)
{
    VxStack* clean = io.openStack(stackFile("clean.sdf", {"clean"}));
    ASSERT_NE(clean, nullptr);
    {
        ScriptedPrompter prompter; // nothing is asked
        EXPECT_TRUE(io.closeStack(*clean));
    }
    EXPECT_EQ(numStacks(), 0);

    VxStack* dirty = io.openStack(stackFile("dirty.sdf", {"dirty"}));
    ASSERT_NE(dirty, nullptr);
    dirty->setName("dirty");
    dirty->setModified(true);
    {
        ScriptedPrompter prompter;
        prompter.answerCancel();
        EXPECT_FALSE(io.closeStack(*dirty));
        EXPECT_EQ(prompter.last().title, "Closing stack...");
        // The question names the stack by its current name, the one set just above.
        EXPECT_EQ(prompter.last().text, "Stack \"dirty\" has been modified.");
        EXPECT_EQ(prompter.last().buttons,
                  QMessageBox::Save | QMessageBox::Ignore | QMessageBox::Cancel);
    }
    EXPECT_EQ(numStacks(), 1);
    {
        ScriptedPrompter prompter;
        // Save writes the file before closing, so the file on disk now holds the stack's name.
        prompter.answerButton(QMessageBox::Save);
        EXPECT_TRUE(io.closeStack(*dirty));
    }
    EXPECT_EQ(numStacks(), 0);
    EXPECT_NE(fileText(dir.file("dirty.sdf")).find("dirty"), std::string::npos);
}

TEST_F(StackCommands, ClosingANeverSavedStackAsksForAName)
{
    // The stack is handed to the server without a file name, so Save leads to Save as.
    auto* stack = new VxStack;
    stack->setName("new");
    VxStackServer::instance().add(stack);
    stack->setModified(true);
    {
        // Cancelling the file dialog keeps the stack open and modified.
        ScriptedPrompter prompter;
        // The first answer takes Save on the close question; the second cancels the file dialog,
        // which makes the close fail.
        prompter.answerButton(QMessageBox::Save).answerCancel();
        EXPECT_FALSE(io.closeStack(*stack));
        EXPECT_EQ(prompter.last().title, "Save stack as...");
    }
    EXPECT_EQ(numStacks(), 1);
    EXPECT_TRUE(stack->isModified());
    {
        ScriptedPrompter prompter;
        // "named" gets the extension, as in the save-as cases above.
        prompter.answerButton(QMessageBox::Save).answerFiles({q(dir.file("named"))});
        EXPECT_TRUE(io.closeStack(*stack));
    }
    EXPECT_EQ(numStacks(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.file("named.sdf")));
}

TEST_F(StackCommands, AFailedCloseSaveOffersRetryAndDiscard)
{
    auto* stack = new VxStack;
    stack->setName("w");
    VxStackServer::instance().add(stack);
    // The folder does not exist, so each write fails.
    stack->setFileName(dir.file("no-such-dir/w.sdf"));
    stack->setModified(true);
    {
        ScriptedPrompter prompter;
        // Retry writes again and fails again, so three requests are made: the close question and
        // two write errors, the second of which Cancel answers to keep the stack.
        prompter.answerButton(QMessageBox::Save)
            .answerButton(QMessageBox::Retry)
            .answerButton(QMessageBox::Cancel);
        EXPECT_FALSE(io.closeStack(*stack));
        ASSERT_EQ(prompter.requests().size(), 3u);
        EXPECT_EQ(prompter.last().title, "Write error");
        EXPECT_EQ(prompter.last().text,
                  q("Stack w:\nCould not write file " + dir.file("no-such-dir/w.sdf") +
                    "\n\nNo such file or directory"));
    }
    EXPECT_EQ(numStacks(), 1);
    {
        ScriptedPrompter prompter;
        // Discard closes the stack without writing it.
        prompter.answerButton(QMessageBox::Save).answerButton(QMessageBox::Discard);
        EXPECT_TRUE(io.closeStack(*stack));
    }
    EXPECT_EQ(numStacks(), 0);
}

TEST_F(StackCommands, CloseAllStopsAtTheFirstRefusalFromTheLast)
{
    VxStack* a = io.openStack(stackFile("a.sdf", {"a"}));
    VxStack* b = io.openStack(stackFile("b.sdf", {"b"}));
    VxStack* c = io.openStack(stackFile("c.sdf", {"c"}));
    ASSERT_TRUE(a && b && c);
    // Stacks close from the last: c closes without a question, and the modified b asks; Cancel
    // stops there, so b and a stay open.
    b->setModified(true);
    {
        ScriptedPrompter prompter;
        prompter.answerCancel();
        EXPECT_FALSE(io.closeAllStacks());
    }
    ASSERT_EQ(numStacks(), 2);
    EXPECT_EQ(VxStackServer::instance().getStack(0), a);
    EXPECT_EQ(VxStackServer::instance().getStack(1), b);
    {
        ScriptedPrompter prompter;
        // Ignore closes b unsaved, and the unmodified a then closes with no question.
        prompter.answerButton(QMessageBox::Ignore);
        EXPECT_TRUE(io.closeAllStacks());
    }
    EXPECT_EQ(numStacks(), 0);
}
