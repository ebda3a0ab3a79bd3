/*
 * Tests the new-stack dialog and the workbench commands that use it. NewStackTest writes small
 * images into a temporary directory, answers file and message prompts through a ScriptedPrompter,
 * and restores the stored input directory after each test, because several tests change it. The
 * dialog tests drive its editors through their accessors with QTest clicks and typing, checking
 * which fields Done accepts, how the image list sorts and removes files, and what file request is
 * made. NewStackCommandTest triggers root-window actions with a ModalDialogDriver playing the user
 * inside each modal dialog, then inspects the stack the server opened. Its destructor deletes the
 * windows and closes every stack so that tests do not affect one another.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <filesystem>
#include <functional>
#include <string>

#include "core/imaging/Image.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/imaging/ImageWriter.h"
#include "core/stack/StackSlice.h"
#include "gui/editing/VxNewStackDialog.h"
#include "gui/editing/VxPixelCalibrationEditor.h"
#include "gui/editing/VxSlicePropertiesDialog.h"
#include "gui/editing/VxStackAnnotationDialog.h"
#include "gui/editing/VxStackImageListEditor.h"
#include "gui/editing/VxStackPropertiesDialog.h"
#include "gui/editing/VxStackPropertiesEditor.h"
#include "gui/root/VxRootMediator.h"
#include "gui/root/VxRootWindow.h"
#include "gui/shell/VxSettings.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackServer.h"
#include "tests/gui/editing/StackDialogsTestSupport.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/OpenStacks.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

using namespace voxira;
using voxira::testing::chooseItem;
using voxira::testing::ModalDialogDriver;
using voxira::testing::OpenStacks;
using voxira::testing::ScriptedPrompter;
using voxira::testing::TempDir;
using voxira::testing::typeInto;

namespace {

// Both the invalid-field cases and the no-files cases expect this exact warning text.
const char* const newStackWarning = "The stack cannot be created because\n"
                                    "there are undefined or invalid fields";

// A directory of small images, a scripted prompter, and the input directory given back at
// the end.
class NewStackTest : public ::testing::Test {
protected:
    // The stored input directory is read at construction and written back in the destructor, so a
    // test that changes it leaves the next test unaffected.
    NewStackTest() : savedInput(VxSettings::getInputDirectory()) {}
    ~NewStackTest() override { VxSettings::setInputDirectory(savedInput); }

    QString image(const std::string& name)
    {
        const std::string path = dir.file(name);
        // Writes a real 4 by 3 image so the file exists for the dialog and for any stack built
        // from it, then returns its full path.
        ImageWriter().write(Image(4, 3, 8), path, true);
        return QString::fromStdString(path);
    }
    // The user clicks "Add..." and the file dialog returns these files.
    void addFiles(VxNewStackDialog& dialog, const QStringList& files)
    {
        // The answer is queued before the click, because the click makes the list editor ask the
        // prompter for files.
        prompter.answerFiles(files);
        QTest::mouseClick(dialog.imageListEditor()->addButton(), Qt::LeftButton);
    }
    QListWidget* list(const VxNewStackDialog& dialog) { return dialog.imageListEditor()->list(); }
    void pressDone(VxNewStackDialog& dialog)
    {
        QTest::mouseClick(dialog.doneButton(), Qt::LeftButton);
    }

    TempDir dir;
    QDir savedInput;
    // Answers are consumed in the order the dialogs ask for them, so a test that expects a warning
    // queues an Ok answer before the step that triggers it.
    ScriptedPrompter prompter;
};

} // namespace

TEST_F(NewStackTest, ProposesTheNextNumberOfEveryStackOpenedSinceStartUp)
{
    // The server counts every stack opened since start-up, closed ones included, and the dialog
    // proposes "stack" followed by that count plus one.
    const int opened = VxStackServer::getNumOpenedStacks();
    {
        VxNewStackDialog dialog;
        EXPECT_EQ(dialog.windowTitle(), "New stack");
        const std::string expected = "stack" + std::to_string(opened + 1);
        EXPECT_EQ(dialog.getName(), expected);
        // Selected, so that typing replaces it.
        EXPECT_EQ(dialog.propertiesEditor()->nameField()->selectedText(),
                  QString::fromStdString(expected));
        // The proposed name is selected, so typed text replaces it completely.
        QTest::keyClicks(dialog.propertiesEditor()->nameField(), "mine");
        EXPECT_EQ(dialog.getName(), "mine");
    }
    OpenStacks stacks;
    VxStack* a = stacks.open("a");
    VxStack* b = stacks.open("b");
    stacks.open("c");
    VxStackServer::instance().close(a);
    VxStackServer::instance().close(b);
    VxNewStackDialog dialog;
    // With opened = 5, the three new stacks raise the count to 8 and the proposal is "stack9",
    // although only one of the three is still open.
    EXPECT_EQ(dialog.getName(), "stack" + std::to_string(opened + 4));
}

TEST_F(NewStackTest, AccessorsPassThroughToTheEditors)
{
    VxNewStackDialog dialog;
    dialog.setName("named");
    // Unlike the proposed name, a name set through setName is not selected.
    EXPECT_EQ(dialog.propertiesEditor()->nameField()->selectedText(), "");
    dialog.setSliceSpacing(0.25f);
    // The spacing is stored as the field's text and parsed back by getSliceSpacing.
    EXPECT_EQ(dialog.propertiesEditor()->spacingField()->text(), "0.25");
    EXPECT_EQ(dialog.getSliceSpacing(), 0.25f);
    dialog.setPixelCalibration(voxira::testing::calibrationOf(0.5f, 1.5f));
    chooseItem(dialog.propertiesEditor()->unitBox(), 7); // millimetre
    const PixelCalibration c = dialog.getPixelCalibration();
    EXPECT_FLOAT_EQ(c.getPixelWidth(), 0.5f);
    EXPECT_FLOAT_EQ(c.getPixelHeight(), 1.5f);
    // The length unit comes from the unit box entry chosen above, read back with scale -3.
    EXPECT_EQ(c.getLengthUnit().getScale(), -3);
}

TEST_F(NewStackTest, DoneAcceptsOnlyValidFieldsAndKeepsWhatWasTyped)
{
    struct Case {
        const char* name;
        const char* spacing;
        const char* width;
        bool accepted;
    };
    // A spacing of zero or a negative spacing is accepted. A blank or whitespace-only name, a
    // spacing that is non-numeric, empty or "inf", and a pixel width of zero or below are refused.
    const Case cases[] = {
        {"cells", "1.0", "1.0", true}, {"cells", "0", "1.0", true},
        {"cells", "-2", "1.0", true},  {"   ", "1.0", "1.0", false},
        {"", "1.0", "1.0", false},     {"cells", "abc", "1.0", false},
        {"cells", "", "1.0", false},   {"cells", "inf", "1.0", false},
        {"cells", "1.0", "0", false},  {"cells", "1.0", "-1", false},
    };
    const QString file = image("a.tif");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.spacing + "/" + c.width);
        VxNewStackDialog dialog;
        // The dialog is shown so that isVisible tells whether Done closed it.
        dialog.show();
        addFiles(dialog, {file});
        typeInto(dialog.propertiesEditor()->nameField(), c.name);
        typeInto(dialog.propertiesEditor()->spacingField(), c.spacing);
        typeInto(dialog.propertiesEditor()->calibrationEditor()->pixelWidthField(), c.width);
        // A refused case shows a warning, so an Ok answer is queued for it before Done is pressed.
        if (!c.accepted) prompter.answerButton(QMessageBox::Ok);
        pressDone(dialog);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        // A refused dialog stays open with the default Rejected result; an accepted one closes
        // with Accepted.
        EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected);
        // The fields keep exactly what was typed in either case, so "   " stays three spaces and
        // "abc" stays in the spacing field.
        EXPECT_EQ(dialog.getName(), c.name);
        EXPECT_EQ(dialog.propertiesEditor()->spacingField()->text(), c.spacing);
        EXPECT_EQ(dialog.getImageFiles(), QStringList{file});
    }
}

TEST_F(NewStackTest, DoneWithoutFilesWarnsAndStaysOpen)
{
    VxNewStackDialog dialog;
    typeInto(dialog.propertiesEditor()->nameField(), "kept");
    prompter.answerButton(QMessageBox::Ok);
    // The driver runs once exec has made the dialog modal. Done without files only warns, and the
    // dialog stays open inside exec until Cancel ends the loop.
    ModalDialogDriver driver([&](QWidget* modal) {
        ASSERT_EQ(modal, &dialog);
        pressDone(dialog);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(prompter.requests().size(), 1u);
        const VxPromptRequest& warning = prompter.last();
        EXPECT_EQ(warning.icon, QMessageBox::Warning);
        EXPECT_EQ(warning.parent, &dialog);
        EXPECT_EQ(warning.title, "Error");
        EXPECT_EQ(warning.text, newStackWarning);
        EXPECT_EQ(warning.buttons, QMessageBox::Ok);
        EXPECT_EQ(warning.defaultButton, QMessageBox::Ok);
        QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    });
    // exec returns only after the driver's Cancel click, with Rejected.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(dialog.getName(), "kept");
}

TEST_F(NewStackTest, FilesAreListedInCodePointOrderWhateverTheOrderOfAdding)
{
    VxNewStackDialog dialog;
    const QString a = image("a.tif");
    const QString b = image("b.tif");
    const QString upper = image("C.tif");
    // Two separate additions still give a sorted list, not the order of adding.
    addFiles(dialog, {b});
    addFiles(dialog, {a});
    EXPECT_EQ(dialog.getImageFiles(), (QStringList{a, b}));
    // Upper case sorts before lower case, in every locale; a file chosen twice is listed twice.
    addFiles(dialog, {upper, a});
    EXPECT_EQ(dialog.getImageFiles(), (QStringList{upper, a, a, b}));
}

TEST_F(NewStackTest, RemoveDeletesTheSelectedFilesAndIsEnabledOnlyWithASelection)
{
    VxNewStackDialog dialog;
    dialog.show();
    const QStringList files{image("a.tif"), image("b.tif"), image("c.tif"), image("d.tif")};
    addFiles(dialog, files);
    QPushButton* remove = dialog.imageListEditor()->removeButton();
    // Remove is disabled while nothing is selected.
    EXPECT_FALSE(remove->isEnabled());
    QListWidget* l = list(dialog);
    // A click on row 1 and a Ctrl-click on row 3 select b and d together.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(1)).center());
    QTest::mouseClick(l->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      l->visualItemRect(l->item(3)).center());
    EXPECT_EQ(l->selectedItems().size(), 2);
    EXPECT_TRUE(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    // Removing b and d leaves a and c, and the emptied selection disables Remove again.
    EXPECT_EQ(dialog.getImageFiles(), (QStringList{files[0], files[2]}));
    EXPECT_FALSE(remove->isEnabled());

    // With every file removed, "Done" warns although the other fields are valid.
    l->selectAll();
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_TRUE(dialog.getImageFiles().isEmpty());
    prompter.answerButton(QMessageBox::Ok);
    pressDone(dialog);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompter.last().text, newStackWarning);
}

TEST_F(NewStackTest, AddAsksForExistingImagesInTheInputDirectory)
{
    // The request's directory must be the absolute path of the stored input directory set here.
    VxSettings::setInputDirectory(QDir(QString::fromStdString(dir.path())));
    VxNewStackDialog dialog;
    addFiles(dialog, {image("a.tif")});
    const VxPromptRequest& request = prompter.last();
    EXPECT_EQ(request.kind, VxPromptRequest::Kind::File);
    EXPECT_EQ(request.parent, dialog.imageListEditor());
    EXPECT_EQ(request.title, "Select image files");
    // The request fixes the file dialog setup: open mode, existing files only, this filter and a
    // 400 by 300 size.
    EXPECT_EQ(request.filter, "*.tif *.TIF *.img");
    EXPECT_EQ(request.fileMode, QFileDialog::ExistingFiles);
    EXPECT_EQ(request.acceptMode, QFileDialog::AcceptOpen);
    EXPECT_EQ(request.directory, QDir(QString::fromStdString(dir.path())).absolutePath());
    EXPECT_EQ(request.size, QSize(400, 300));
}

TEST_F(NewStackTest, ACancelledOrEmptyChoiceChangesNeitherListNorInputDirectory)
{
    const QDir start(QString::fromStdString(dir.path()));
    VxSettings::setInputDirectory(start);
    VxNewStackDialog dialog;
    const QString a = image("a.tif");
    addFiles(dialog, {a});
    // The directory is reset after the first addition, because an accepted choice can move it.
    VxSettings::setInputDirectory(start);

    // The same answer is checked both ways: rejected with a directory of "/", and accepted with no
    // files. Neither may add files or store "/" as the input directory.
    VxPromptAnswer cancelled; // the file dialog ended elsewhere, then was cancelled
    cancelled.directory = "/";
    VxPromptAnswer empty = cancelled;
    empty.accepted = true;
    for (const VxPromptAnswer& answer : {cancelled, empty}) {
        prompter.answer(answer);
        QTest::mouseClick(dialog.imageListEditor()->addButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.getImageFiles(), QStringList{a});
        EXPECT_EQ(VxSettings::getInputDirectory(), start);
    }
}

TEST_F(NewStackTest, AnAcceptedChoiceMakesTheDialogsLastDirectoryTheStoredInputDirectory)
{
    // The test writes to QSettings and removes the key afterwards. This check makes sure the
    // default QSettings scope is the test organisation.
    ASSERT_EQ(QCoreApplication::organizationName(), "VoxiraTests");
    std::filesystem::create_directory(dir.file("sub"));
    const QString inside = image("sub/a.tif");
    const QString last = QString::fromStdString(dir.file("sub"));
    VxSettings::setInputDirectory(QDir(QString::fromStdString(dir.path())));
    VxNewStackDialog dialog;
    // The answer names "sub" as the dialog's last directory. Because it is accepted with a file,
    // "sub" becomes the stored input directory.
    prompter.answerFiles({inside}, last);
    QTest::mouseClick(dialog.imageListEditor()->addButton(), Qt::LeftButton);
    EXPECT_EQ(VxSettings::getInputDirectory().absolutePath(), last);
    // save writes the stored directory under the key "inputDirectory".
    VxSettings::save();
    EXPECT_EQ(QSettings().value("inputDirectory").toString(), last);
    // The key is removed so that later runs start without it.
    QSettings().remove("inputDirectory");
}

// The workbench's "New stack" command, from the menu action to the open stack.
class NewStackCommandTest : public NewStackTest {
protected:
    ~NewStackCommandTest() override
    {
        // Objects deleted with deleteLater during the test are destroyed first. Then every listed
        // window is deleted, and stacks are closed from the last one backwards until the server
        // holds none, so the indices of the remaining stacks never shift during the loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (VxRootWindow* window : VxRootWindow::getWindows())
            delete window;
        VxStackServer& server = VxStackServer::instance();
        while (server.getNumStacks() > 0)
            server.close(server.getStack(server.getNumStacks() - 1));
    }
};

TEST_F(NewStackCommandTest, BuildsAndOpensAStackOfTheChosenImagesInListOrder)
{
    // The window is created with new and deleted by the fixture destructor.
    auto* window = new VxRootWindow;
    const QString a = image("a.tif");
    const QString b = image("b.tif");
    const int before = VxStackServer::instance().getNumStacks();
    ModalDialogDriver driver([&](QWidget* modal) {
        auto* dialog = qobject_cast<VxNewStackDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        typeInto(dialog->propertiesEditor()->nameField(), "made");
        typeInto(dialog->propertiesEditor()->spacingField(), "2.5");
        chooseItem(dialog->propertiesEditor()->calibrationEditor()->modeBox(), 2);
        typeInto(dialog->propertiesEditor()->calibrationEditor()->pixelWidthField(), "0.5");
        typeInto(dialog->propertiesEditor()->calibrationEditor()->pixelHeightField(), "0.25");
        // The files are added as b then a, to show that the stack follows the sorted list, not the
        // order of adding.
        addFiles(*dialog, {b, a});
        pressDone(*dialog);
    });
    // trigger blocks in the dialog until Done, and handled confirms that the driver's callback
    // actually ran.
    window->getMediator()->getAction(VxRootMediator::NewStack)->trigger();
    ASSERT_TRUE(driver.handled());

    ASSERT_EQ(VxStackServer::instance().getNumStacks(), before + 1);
    // The new stack is appended after the existing ones, at index before.
    VxStack* stack = VxStackServer::instance().getStack(before);
    EXPECT_EQ(window->getMediator()->getStack(), stack);
    EXPECT_EQ(stack->getName(), "made");
    EXPECT_EQ(stack->getSliceSpacing(), 2.5f);
    // With a width of 0.5 and a height of 0.25, the expected ratio of 0.5 equals height divided by
    // width.
    EXPECT_FLOAT_EQ(stack->getPixelCalibration().getAspectRatio(), 0.5f);
    EXPECT_EQ(stack->getLengthUnit().getScale(), -6);
    ASSERT_EQ(stack->getNumSlices(), 2);
    // Slice a comes first although it was added second, and each slice is named after its file
    // without the extension.
    EXPECT_EQ(stack->getSlice(0)->getName(), "a");
    EXPECT_EQ(stack->getSlice(1)->getName(), "b");
    // A dynamic_cast to a reference throws if the slice's image source is not file-based.
    const auto& source = dynamic_cast<const ImageSourceFile&>(stack->getSlice(1)->getImageSource());
    EXPECT_EQ(QString::fromStdString(source.getFilename()), b);
    EXPECT_FLOAT_EQ(stack->getSlice(1)->getPixelCalibration().getPixelHeight(), 0.25f);
    // A newly built stack has not been saved, so it counts as modified.
    EXPECT_TRUE(stack->isModified());
}

TEST_F(NewStackCommandTest, CancelOpensNothing)
{
    auto* window = new VxRootWindow;
    const int before = VxStackServer::instance().getNumStacks();
    ModalDialogDriver driver([&](QWidget* modal) {
        auto* dialog = qobject_cast<VxNewStackDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        addFiles(*dialog, {image("a.tif")});
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    window->getMediator()->getAction(VxRootMediator::NewStack)->trigger();
    // Cancelling leaves the server's stack count unchanged.
    EXPECT_EQ(VxStackServer::instance().getNumStacks(), before);
}

TEST_F(NewStackCommandTest, PropertiesAndAnnotationCommandsEditTheSelectedStackAndSlice)
{
    auto* window = new VxRootWindow;
    const QString a = image("a.tif");
    {
        ModalDialogDriver driver([&](QWidget* modal) {
            auto* dialog = qobject_cast<VxNewStackDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            typeInto(dialog->propertiesEditor()->nameField(), "made");
            addFiles(*dialog, {a});
            pressDone(*dialog);
        });
        // The inner scope ends this driver before the commands below install their own drivers.
        window->getMediator()->getAction(VxRootMediator::NewStack)->trigger();
    }
    VxStack* stack = window->getMediator()->getStack();
    ASSERT_NE(stack, nullptr);
    StackSlice* slice = stack->getSlice(0);
    // After creation, the new stack and its first slice are the mediator's selection.
    ASSERT_EQ(window->getMediator()->getSlice(), slice);

    // Each command runs its dialog on the selection; the user changes the name or the text.
    struct Case {
        VxRootMediator::Action action;
        std::function<void(QWidget*)> user;
    };
    // Shared by both properties commands: it checks that the dialog type matches the target,
    // checks the starting name, types a new one, presses Apply, then presses Close.
    const auto rename = [](QWidget* modal, bool forSlice) {
        auto* dialog = qobject_cast<VxPropertiesDialogBase*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(forSlice, qobject_cast<VxSlicePropertiesDialog*>(modal) != nullptr);
        EXPECT_EQ(dialog->editor()->getName(), forSlice ? "a" : "made");
        typeInto(dialog->editor()->nameField(), forSlice ? "first" : "renamed");
        QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    };
    // Each annotation becomes the dialog's own title, so the stack and the slice get distinct
    // texts to check.
    const auto annotate = [](QWidget* modal, const QString& title) {
        auto* dialog = qobject_cast<VxStackAnnotationDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), title);
        dialog->textEditor()->setPlainText(title);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    };
    const Case cases[] = {
        {VxRootMediator::StackProperties, [&](QWidget* m) { rename(m, false); }},
        {VxRootMediator::SliceProperties, [&](QWidget* m) { rename(m, true); }},
        {VxRootMediator::AnnotateStack, [&](QWidget* m) { annotate(m, "Stack annotation"); }},
        {VxRootMediator::AnnotateSlice, [&](QWidget* m) { annotate(m, "Slice annotation"); }},
    };
    // Each action gets a fresh driver. The action code is printed if its dialog never came up.
    for (const Case& c : cases) {
        ModalDialogDriver driver(c.user);
        window->getMediator()->getAction(c.action)->trigger();
        EXPECT_TRUE(driver.handled()) << c.action;
    }
    // All four edits must land on the selected stack and slice.
    EXPECT_EQ(stack->getName(), "renamed");
    EXPECT_EQ(slice->getName(), "first");
    EXPECT_EQ(stack->getAnnotation(), "Stack annotation");
    EXPECT_EQ(slice->getAnnotation(), "Slice annotation");
}
