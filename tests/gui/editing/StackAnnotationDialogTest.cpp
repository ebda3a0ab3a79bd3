/*
 * Tests the annotation dialog, which edits the text of either a stack or one of its slices. While
 * exec runs, a ModalDialogDriver callback replaces the editor's text key by key and presses OK or
 * Cancel. Afterwards the target's annotation and the events logged by the shared test document
 * show what OK stored and that Cancel changes nothing. OK stores the text trimmed at both ends as
 * UTF-8 and marks the stack modified. When both setStack and setSlice are called, the last call
 * picks the target.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

#include "gui/editing/VxStackAnnotationDialog.h"
#include "tests/gui/editing/StackDialogsTestSupport.h"
#include "tests/support/ModalDialogDriver.h"

using namespace voxira;
using voxira::testing::ModalDialogDriver;
using voxira::testing::StackDialogDocument;
using Trail = std::vector<std::string>;

namespace {

// Runs the dialog modally; the user replaces the text (unless null) and presses the button.
int runAnnotationDialog(VxStackAnnotationDialog& dialog, const char* typed, bool ok)
{
    // The callback runs once the dialog is shown modally; exec returns with whatever button it
    // pressed.
    ModalDialogDriver driver([&](QWidget* modal) {
        ASSERT_EQ(modal, &dialog);
        if (typed) {
            // Selecting everything first makes the first typed key replace the shown text.
            dialog.textEditor()->selectAll();
            for (const QString& line : QString::fromUtf8(typed).split('\n')) {
                // keyClicks with an empty line sends no key, so a selection would survive; Delete
                // removes it. In "\n  first..." the first piece is empty, so the old text is
                // deleted this way.
                if (line.isEmpty() && dialog.textEditor()->textCursor().hasSelection())
                    QTest::keyClick(dialog.textEditor(), Qt::Key_Delete);
                QTest::keyClicks(dialog.textEditor(), line);
                // Return after each piece rejoins the pieces split at line breaks.
                QTest::keyClick(dialog.textEditor(), Qt::Key_Return);
            }
            // For "a\nb" the keys are a, Return, b, Return, then Backspace, leaving "a\nb".
            QTest::keyClick(dialog.textEditor(), Qt::Key_Backspace); // the last Return
        }
        QTest::mouseClick(ok ? dialog.okButton() : dialog.cancelButton(), Qt::LeftButton);
    });
    return dialog.exec();
}

// The events the dialog broadcast (without sender) and the stack's modify events.
Trail annotationTrail(StackDialogDocument& d)
{
    // Keeps every broadcast without a sender plus the stack's modify events, which come with a
    // sender. The log is cleared so the next call sees only later events.
    Trail trail;
    for (const auto& r : d.log)
        if (!r.sender || r.handler == "stackModifyEvent") trail.push_back(r.handler);
    d.log.clear();
    return trail;
}

} // namespace

TEST(VxStackAnnotationDialog, OkStoresTheTrimmedTextOfTheStackOrSlice)
{
    struct Case {
        const char* name;
        const char* typed; // null: the text is left as shown
        std::string stored;
    };
    // The first case trims to nothing; the second loses its leading break and trailing blanks but
    // keeps the blank line inside.
    const Case cases[] = {
        {"blanks and line breaks", "  \n \n ", ""},
        {"inner line breaks stay", "\n  first\n\nsecond  \n", "first\n\nsecond"},
        {"unchanged", nullptr, "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StackDialogDocument d;
        d.stack->setAnnotation("before");
        // The slice also starts with "before", so the unchanged case expects it for both targets.
        d.slices[1]->setAnnotation("before");

        VxStackAnnotationDialog forStack;
        forStack.setStack(d.stack.get());
        EXPECT_EQ(forStack.windowTitle(), "Stack annotation");
        EXPECT_EQ(forStack.textEditor()->toPlainText(), "before");
        EXPECT_EQ(runAnnotationDialog(forStack, c.typed, true), QDialog::Accepted);
        EXPECT_EQ(d.stack->getAnnotation(), c.stored);
        // Even an unchanged text marks the stack modified.
        EXPECT_EQ(annotationTrail(d), Trail{"stackModifyEvent"});

        VxStackAnnotationDialog forSlice;
        forSlice.setSlice(d.slices[1]);
        EXPECT_EQ(forSlice.windowTitle(), "Slice annotation");
        EXPECT_EQ(runAnnotationDialog(forSlice, c.typed, true), QDialog::Accepted);
        EXPECT_EQ(d.slices[1]->getAnnotation(), c.stored);
        // The stack marks itself modified on the slice's event.
        EXPECT_EQ(annotationTrail(d), (Trail{"stackModifyEvent", "sliceAnnotationEvent"}));
    }
}

TEST(VxStackAnnotationDialog, CancelChangesAndSendsNothing)
{
    StackDialogDocument d;
    // Both targets share one document, so the checks below cover both cancelled runs.
    for (bool slice : {false, true}) {
        VxStackAnnotationDialog dialog;
        if (slice)
            dialog.setSlice(d.slices[0]);
        else
            dialog.setStack(d.stack.get());
        EXPECT_EQ(runAnnotationDialog(dialog, "new text", false), QDialog::Rejected);
    }
    EXPECT_EQ(d.stack->getAnnotation(), "");
    EXPECT_EQ(d.slices[0]->getAnnotation(), "");
    EXPECT_EQ(annotationTrail(d), Trail{});
    // Cancel leaves the stack unmodified as well as unannotated.
    EXPECT_FALSE(d.stack->isModified());
}

TEST(VxStackAnnotationDialog, NonAsciiTextIsStoredAsUtf8AndShownBackAlike)
{
    StackDialogDocument d;
    // The escaped bytes are UTF-8 for the accented, micro, dash and Greek characters.
    const std::string text = "Schnitt \xC3\xA9t\xC3\xA9 5 \xC2\xB5m \xE2\x80\x94 \xCE\xB1\xCE\xB2";
    VxStackAnnotationDialog first;
    first.setSlice(d.slices[0]);
    first.textEditor()->setPlainText(QString::fromUtf8(text.c_str()));
    // OK is clicked without exec; storing the text does not depend on a modal run.
    QTest::mouseClick(first.okButton(), Qt::LeftButton);
    EXPECT_EQ(d.slices[0]->getAnnotation(), text);

    VxStackAnnotationDialog second;
    second.setSlice(d.slices[0]);
    // A new dialog on the same slice decodes the stored bytes back to the same text.
    EXPECT_EQ(second.textEditor()->toPlainText(), QString::fromUtf8(text.c_str()));
}

TEST(VxStackAnnotationDialog, TheLastTargetSetIsTheOneEdited)
{
    StackDialogDocument d;
    VxStackAnnotationDialog dialog;
    dialog.setStack(d.stack.get());
    // The slice is set after the stack, so only the slice receives the text and the stack keeps
    // its empty annotation.
    dialog.setSlice(d.slices[2]);
    dialog.textEditor()->setPlainText("slice only");
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(d.slices[2]->getAnnotation(), "slice only");
    EXPECT_EQ(d.stack->getAnnotation(), "");
}
