/*
 * Tests VxPrompter, whose static helpers turn each call into a VxPromptRequest and hand it to the
 * current prompter, then turn the VxPromptAnswer back into a return value. ScriptedPrompter
 * installs itself as current for its lifetime, answers from a queue filled beforehand and records
 * every request. The remaining tests cover the standard prompter: buildMessageBox, buildFileDialog
 * and buildInputDialog turn a request into a real Qt dialog, and ask runs it. There
 * ModalDialogDriver gets hold of the modal dialog as soon as it shows and clicks, types or accepts
 * on the test's behalf.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include "gui/shell/VxPrompter.h"
#include "tests/support/FileDialogTyping.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

using namespace voxira;
using voxira::testing::ModalDialogDriver;
using voxira::testing::ScriptedPrompter;

namespace {

// One row per message helper. The function-pointer type matches all four, so a single loop checks
// each helper against the icon it should put into the request.
struct PrompterMessageCase {
    const char* name;
    QMessageBox::StandardButton (*show)(QWidget*, const QString&, const QString&,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton);
    QMessageBox::Icon icon;
};

const PrompterMessageCase prompterMessageCases[] = {
    {"information", &VxPrompter::information, QMessageBox::Information},
    {"warning", &VxPrompter::warning, QMessageBox::Warning},
    {"critical", &VxPrompter::critical, QMessageBox::Critical},
    {"question", &VxPrompter::question, QMessageBox::Question},
};

} // namespace

// Each helper must send exactly one Message request carrying its parent, texts, buttons and
// default button unchanged, with plainText left false, and must return the scripted button.
TEST(VxPrompter, MessageHelpersSendOneRequestAndReturnTheAnswer)
{
    QWidget parent;
    for (const auto& c : prompterMessageCases) {
        SCOPED_TRACE(c.name);
        // A fresh prompter for each case, so requests() holds only this case's request.
        ScriptedPrompter prompter;
        prompter.answerButton(QMessageBox::Save);
        EXPECT_EQ(c.show(&parent, "Closing stack...", "Stack \"a\" has been modified.",
                         QMessageBox::Save | QMessageBox::Ignore | QMessageBox::Cancel,
                         QMessageBox::Cancel),
                  QMessageBox::Save);
        ASSERT_EQ(prompter.requests().size(), 1u);
        const VxPromptRequest& r = prompter.last();
        EXPECT_EQ(r.kind, VxPromptRequest::Kind::Message);
        EXPECT_EQ(r.icon, c.icon);
        EXPECT_EQ(r.parent, &parent);
        EXPECT_EQ(r.title, "Closing stack...");
        EXPECT_EQ(r.text, "Stack \"a\" has been modified.");
        EXPECT_EQ(r.buttons, QMessageBox::Save | QMessageBox::Ignore | QMessageBox::Cancel);
        EXPECT_EQ(r.defaultButton, QMessageBox::Cancel);
        EXPECT_FALSE(r.plainText);
    }
}

TEST(VxPrompter, DialogHelpersCarryTheirSetUpAndTheAnswer)
{
    QWidget parent;
    ScriptedPrompter prompter;
    // The answer calls chain and are queued in call order; the seven helper calls below consume
    // them one by one.
    prompter.answerFiles({"/d/a.sdf"})
        .answerFiles({"/d/a.tif", "/d/b.tif"})
        .answerFiles({"/d/out.txt"})
        .answerFiles({"/d/e"})
        .answerColor(QColor(1, 2, 3))
        .answerInt(7)
        .answerText("name");

    EXPECT_EQ(VxPrompter::getOpenFileName(&parent, "Open", "/d", "Stacks (*.sdf)"), "/d/a.sdf");
    EXPECT_EQ(VxPrompter::getOpenFileNames(&parent, "Images", "/d", "*.tif"),
              QStringList({"/d/a.tif", "/d/b.tif"}));
    // Given only a title, the save helper sends an empty directory and filter (third row of files
    // below).
    EXPECT_EQ(VxPrompter::getSaveFileName(&parent, "Save table"), "/d/out.txt");
    EXPECT_EQ(VxPrompter::getExistingDirectory(&parent, "Export", "/d"), "/d/e");
    EXPECT_EQ(VxPrompter::getColor(Qt::red, &parent), QColor(1, 2, 3));
    bool ok = false;
    EXPECT_EQ(VxPrompter::getInt(&parent, "Level", "Enter level:", 3, 0, 50, 1, &ok), 7);
    EXPECT_TRUE(ok);
    EXPECT_EQ(VxPrompter::getText(&parent, "Name", "Enter name:", QLineEdit::Normal, "x", &ok),
              "name");
    EXPECT_TRUE(ok);

    const auto& r = prompter.requests();
    ASSERT_EQ(r.size(), 7u);
    struct Expected {
        QFileDialog::FileMode mode;
        QFileDialog::AcceptMode accept;
        const char* title;
        const char* directory;
        const char* filter;
    };
    // How each file helper maps to a dialog set-up: single or several existing files, any file for
    // saving, or a directory.
    const Expected files[] = {
        {QFileDialog::ExistingFile, QFileDialog::AcceptOpen, "Open", "/d", "Stacks (*.sdf)"},
        {QFileDialog::ExistingFiles, QFileDialog::AcceptOpen, "Images", "/d", "*.tif"},
        {QFileDialog::AnyFile, QFileDialog::AcceptSave, "Save table", "", ""},
        {QFileDialog::Directory, QFileDialog::AcceptOpen, "Export", "/d", ""},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r[i].kind, VxPromptRequest::Kind::File);
        EXPECT_EQ(r[i].parent, &parent);
        EXPECT_EQ(r[i].fileMode, files[i].mode);
        EXPECT_EQ(r[i].acceptMode, files[i].accept);
        EXPECT_EQ(r[i].title, files[i].title);
        EXPECT_EQ(r[i].directory, files[i].directory);
        EXPECT_EQ(r[i].filter, files[i].filter);
    }
    EXPECT_EQ(r[4].kind, VxPromptRequest::Kind::Color);
    EXPECT_EQ(r[4].color, QColor(Qt::red));
    EXPECT_EQ(r[5].kind, VxPromptRequest::Kind::Integer);
    EXPECT_EQ(r[5].text, "Enter level:");
    EXPECT_EQ(r[5].intValue, 3);
    EXPECT_EQ(r[5].intMinimum, 0);
    EXPECT_EQ(r[5].intMaximum, 50);
    EXPECT_EQ(r[6].kind, VxPromptRequest::Kind::Text);
    EXPECT_EQ(r[6].textValue, "x");
}

// A default-constructed answer acts as a cancel. It gives an empty file name, an invalid color,
// the start value 12 from getInt and an empty string from getText, and each of the last two clears
// ok.
TEST(VxPrompter, CancelledDialogsGiveEmptyAnswersAndTheStartValue)
{
    ScriptedPrompter prompter;
    VxPromptAnswer cancelled;
    for (int i = 0; i < 4; ++i)
        prompter.answer(cancelled);
    EXPECT_TRUE(VxPrompter::getSaveFileName(nullptr, "Save").isEmpty());
    EXPECT_FALSE(VxPrompter::getColor(Qt::red, nullptr).isValid());
    // Starts true so the false that follows proves the helper wrote it.
    bool ok = true;
    EXPECT_EQ(VxPrompter::getInt(nullptr, "t", "l", 12, 0, 50, 1, &ok), 12);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(VxPrompter::getText(nullptr, "t", "l", QLineEdit::Normal, "x", &ok).isEmpty());
    EXPECT_FALSE(ok);
}

// Prompters nest: destroying the inner one reinstates the outer one, and destroying that
// reinstates the standard prompter that was current before.
TEST(VxPrompter, InstallRestoresThePreviousPrompter)
{
    VxPrompter* standard = &VxPrompter::current();
    {
        ScriptedPrompter outer;
        {
            ScriptedPrompter inner;
            EXPECT_EQ(&VxPrompter::current(), &inner);
        }
        EXPECT_EQ(&VxPrompter::current(), &outer);
    }
    EXPECT_EQ(&VxPrompter::current(), standard);
}

// With plainText set, the markup in the text is shown literally (Qt::PlainText). Clearing it gives
// some other format.
TEST(VxPrompter, DefaultMessageBoxHasTheRequestedTextsButtonsAndFormat)
{
    QWidget parent;
    VxPromptRequest r;
    r.icon = QMessageBox::Warning;
    r.parent = &parent;
    r.title = "Confirm overwrite";
    r.text = "<b>a.sdf</b>";
    r.plainText = true;
    r.informativeText = "Do you wish to overwrite this file?";
    r.buttons = QMessageBox::Yes | QMessageBox::No;
    r.defaultButton = QMessageBox::No;
    auto box = VxPrompter::buildMessageBox(r);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->parentWidget(), &parent);
    EXPECT_EQ(box->windowTitle(), "Confirm overwrite");
    EXPECT_EQ(box->text(), "<b>a.sdf</b>");
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->informativeText(), "Do you wish to overwrite this file?");
    EXPECT_EQ(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));

    r.plainText = false;
    EXPECT_NE(VxPrompter::buildMessageBox(r)->textFormat(), Qt::PlainText);
}

// A non-empty nameFilters list is used as given. When it is empty, the single filter string
// becomes the only name filter.
TEST(VxPrompter, DefaultFileDialogHasTheRequestedSetUp)
{
    voxira::testing::TempDir dir;
    VxPromptRequest r;
    r.kind = VxPromptRequest::Kind::File;
    r.title = "Save stack as...";
    r.directory = QString::fromStdString(dir.path());
    r.nameFilters = QStringList({"*.mpg", "*.avi"});
    r.fileMode = QFileDialog::AnyFile;
    r.acceptMode = QFileDialog::AcceptSave;
    r.options = QFileDialog::DontConfirmOverwrite;
    r.size = QSize(400, 300);
    auto dialog = VxPrompter::buildFileDialog(r);
    EXPECT_EQ(dialog->windowTitle(), "Save stack as...");
    // Compared as absolute paths on both sides so differences in spelling of the same folder do
    // not fail the test.
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(r.directory).absolutePath());
    EXPECT_EQ(dialog->nameFilters(), r.nameFilters);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->size(), QSize(400, 300));

    r.nameFilters.clear();
    r.filter = "Voxel matrices (*.vm)";
    EXPECT_EQ(VxPrompter::buildFileDialog(r)->nameFilters(),
              QStringList({"Voxel matrices (*.vm)"}));
}

// The request's kind picks the input mode, integer or text, of the dialog that is built.
TEST(VxPrompter, DefaultInputDialogsHaveTheRequestedRangeAndValue)
{
    VxPromptRequest r;
    r.kind = VxPromptRequest::Kind::Integer;
    r.title = "Automatic thresholding";
    r.text = "Enter smoothing level:";
    r.intValue = 80;
    r.intMinimum = 0;
    r.intMaximum = 50;
    r.intStep = 1;
    auto dialog = VxPrompter::buildInputDialog(r);
    EXPECT_EQ(dialog->inputMode(), QInputDialog::IntInput);
    EXPECT_EQ(dialog->windowTitle(), "Automatic thresholding");
    EXPECT_EQ(dialog->labelText(), "Enter smoothing level:");
    EXPECT_EQ(dialog->intMinimum(), 0);
    EXPECT_EQ(dialog->intMaximum(), 50);
    EXPECT_EQ(dialog->intValue(), 50); // clamped into the range

    r.kind = VxPromptRequest::Kind::Text;
    r.textValue = "model";
    auto text = VxPrompter::buildInputDialog(r);
    EXPECT_EQ(text->inputMode(), QInputDialog::TextInput);
    EXPECT_EQ(text->textValue(), "model");
}

// The driver checks that the shown widget is the message box with the right title, then clicks
// Retry; ask must report exactly that button.
TEST(VxPrompter, DefaultPrompterRunsTheMessageBoxAndReportsTheClickedButton)
{
    ModalDialogDriver driver([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), "Write error");
        QTest::mouseClick(box->button(QMessageBox::Retry), Qt::LeftButton);
    });
    EXPECT_EQ(VxPrompter::warning(nullptr, "Write error", "Could not write file",
                                  QMessageBox::Retry | QMessageBox::Cancel),
              QMessageBox::Retry);
}

// The answer carries the chosen name as an absolute path, the folder the dialog showed, and the
// requested size 420x310.
TEST(VxPrompter, DefaultPrompterRunsTheFileDialogAndReportsNamesAndDirectory)
{
    voxira::testing::TempDir dir;
    const QString path = QString::fromStdString(dir.path());
    ModalDialogDriver driver([](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile("table.txt");
        // accept is a slot, so it can be called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    VxPromptRequest r;
    r.kind = VxPromptRequest::Kind::File;
    r.title = "Save table";
    r.directory = path;
    r.fileMode = QFileDialog::AnyFile;
    r.acceptMode = QFileDialog::AcceptSave;
    r.size = QSize(420, 310);
    const VxPromptAnswer answer = VxPrompter::ask(r);
    EXPECT_TRUE(answer.accepted);
    EXPECT_EQ(answer.fileNames, QStringList({QDir(path).absoluteFilePath("table.txt")}));
    EXPECT_EQ(answer.directory, QDir(path).absolutePath());
    EXPECT_EQ(answer.size, QSize(420, 310));
}

// intValueChanged is called as the dialog's value changes: setting 9 yields exactly one call with
// 9, and the accepted answer also holds 9.
TEST(VxPrompter, DefaultPrompterRunsTheIntegerDialogAndFollowsItsValue)
{
    std::vector<int> followed;
    ModalDialogDriver driver([](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->setIntValue(9);
        dialog->accept();
    });
    VxPromptRequest r;
    r.kind = VxPromptRequest::Kind::Integer;
    r.intValue = 4;
    r.intMinimum = 0;
    r.intMaximum = 10;
    r.intValueChanged = [&](int v) { followed.push_back(v); };
    const VxPromptAnswer answer = VxPrompter::ask(r);
    EXPECT_TRUE(answer.accepted);
    EXPECT_EQ(answer.intValue, 9);
    EXPECT_EQ(followed, std::vector<int>({9}));
}

// Whether the user types a folder or a file inside it, the answer's directory is that folder
// ("out"), not the starting one. The non-native dialog is used so text can be typed into it.
TEST(VxPrompter, ATypedFolderOrFileNamesTheFolderTheDialogEndedIn)
{
    voxira::testing::TempDir dir;
    const QString start = QString::fromStdString(dir.path());
    QDir(start).mkpath(QStringLiteral("out"));
    const QString out = QDir(start).absoluteFilePath(QStringLiteral("out"));
    struct Case {
        const char* name;
        QFileDialog::FileMode mode;
        QFileDialog::AcceptMode accept;
        QString typed;
        QStringList files;
    };
    const Case cases[] = {
        {"folder", QFileDialog::Directory, QFileDialog::AcceptOpen, out, {out}},
        {"file to save",
         QFileDialog::AnyFile,
         QFileDialog::AcceptSave,
         out + "/shot.png",
         {out + "/shot.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalDialogDriver driver(
            [&](QWidget* w) { voxira::testing::typeIntoFileDialog(w, c.typed); });
        VxPromptRequest r;
        r.kind = VxPromptRequest::Kind::File;
        r.directory = start;
        r.fileMode = c.mode;
        r.acceptMode = c.accept;
        r.options = QFileDialog::DontUseNativeDialog;
        const VxPromptAnswer answer = VxPrompter::ask(r);
        EXPECT_TRUE(answer.accepted);
        EXPECT_EQ(answer.fileNames, c.files) << answer.fileNames.join(' ').toStdString();
        EXPECT_EQ(answer.directory, out) << answer.directory.toStdString();
    }
}

// For message, file, color and integer dialogs alike, a parent with WA_DeleteOnClose is closed
// while its modal child runs. The parent must end up deleted and the answer must be neither
// accepted nor carry file names.
TEST(VxPrompter, ADialogWhoseParentIsClosedWhileItRunsIsFreedOnce)
{
    const VxPromptRequest::Kind kinds[] = {
        VxPromptRequest::Kind::Message, VxPromptRequest::Kind::File, VxPromptRequest::Kind::Color,
        VxPromptRequest::Kind::Integer};
    for (const VxPromptRequest::Kind kind : kinds) {
        // The enum class is cast so the trace prints a number.
        SCOPED_TRACE(static_cast<int>(kind));
        QPointer<QWidget> parent = new QWidget;
        parent->setAttribute(Qt::WA_DeleteOnClose);
        parent->show();
        // The parent is closed once the dialog runs; a dialog left open is closed and fails.
        ModalDialogDriver driver([&](QWidget*) { parent->close(); });
        VxPromptRequest r;
        r.kind = kind;
        r.parent = parent;
        r.title = QStringLiteral("Orphan");
        r.options = QFileDialog::DontUseNativeDialog;
        const VxPromptAnswer answer = VxPrompter::ask(r);
        EXPECT_TRUE(parent.isNull());
        EXPECT_FALSE(answer.accepted);
        EXPECT_TRUE(answer.fileNames.isEmpty());
        // If the close deleted the parent, the QPointer is null and this delete does nothing;
        // otherwise it frees the parent that is still alive.
        delete parent.data();
    }
}
