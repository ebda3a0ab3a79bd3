/*
 * Tests the stack and slice properties dialogs, which share a base holding a properties editor, an
 * Apply, a Reset and a Close button. Each test loads a stack or slice from a StackDialogDocument,
 * edits fields the way a user would and clicks Apply. It then checks the stored values, the two
 * buttons' enabled state as a short string and the trail of broadcast events. Apply sends its
 * events inside one event batch that ends with eventBatchEnd. ScriptedPrompter answers the
 * questions asked about slices with values of their own and records error reports;
 * ModalDialogDriver drives the one modal run.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/foundation/Exception.h"
#include "gui/editing/VxPixelCalibrationEditor.h"
#include "gui/editing/VxSlicePropertiesDialog.h"
#include "gui/editing/VxStackPropertiesDialog.h"
#include "gui/editing/VxStackPropertiesEditor.h"
#include "gui/shell/VxEvents.h"
#include "tests/gui/editing/StackDialogsTestSupport.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/ScriptedPrompter.h"

using namespace voxira;
using voxira::testing::calibrationOf;
using voxira::testing::chooseItem;
using voxira::testing::enabledButtons;
using voxira::testing::ModalDialogDriver;
using voxira::testing::ScriptedPrompter;
using voxira::testing::StackDialogDocument;
using voxira::testing::typeInto;
using Trail = std::vector<std::string>;

namespace {

// "AR" when Apply and Reset are both enabled, "--" when neither is.
std::string propertiesButtons(const VxPropertiesDialogBase& dialog)
{
    return enabledButtons(dialog.applyButton(), dialog.resetButton());
}

// The pixel width field belongs to the calibration editor nested inside the properties editor.
QLineEdit* propertiesWidthField(const VxPropertiesDialogBase& dialog)
{
    return dialog.editor()->calibrationEditor()->pixelWidthField();
}

void propertiesClickApply(const VxPropertiesDialogBase& dialog)
{
    QTest::mouseClick(dialog.applyButton(), Qt::LeftButton);
}

} // namespace

TEST(VxStackPropertiesDialog, FillsFromTheStackSilentlyAndStartsWithNothingToApply)
{
    StackDialogDocument d;
    d.stack->setAbsoluteImagesPathPolicy(true);
    LengthUnit nano;
    nano.setScale(-9);
    d.stack->setLengthUnit(nano);
    d.stack->setSliceSpacing(2.5f);
    VxStackPropertiesDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Stack properties");
    EXPECT_EQ(dialog.closeButton()->text(), "Close");
    dialog.setStack(d.stack.get());
    const VxStackPropertiesEditor& e = *dialog.editor();
    EXPECT_EQ(e.nameField()->text(), "cells");
    // Filling the name field leaves no text selected.
    EXPECT_EQ(e.nameField()->selectedText(), "");
    EXPECT_EQ(e.getLengthUnit().getScale(), -9);
    EXPECT_EQ(e.spacingField()->text(), "2.5");
    EXPECT_TRUE(e.getAbsoluteImagesPathPolicy());
    // Loading the stack counts as no edit, and it broadcasts nothing.
    EXPECT_EQ(propertiesButtons(dialog), "--");
    EXPECT_EQ(d.takeTrail(), Trail{});
}

TEST(VxStackPropertiesDialog, ANewNameIsOneNameEventInsideTheBatch)
{
    StackDialogDocument d;
    VxStackPropertiesDialog dialog;
    dialog.setStack(d.stack.get());
    typeInto(dialog.editor()->nameField(), "renamed");
    EXPECT_EQ(propertiesButtons(dialog), "AR");
    propertiesClickApply(dialog);
    EXPECT_EQ(d.stack->getName(), "renamed");
    // The stack marks itself modified on the name event; the dialog sends no modify event.
    EXPECT_EQ(d.takeTrail(), (Trail{"stackNameEvent", "eventBatchEnd"}));
    EXPECT_TRUE(d.stack->isModified());
    // After Apply the fields match the stack again, so both buttons disable and the typed name
    // stays shown.
    EXPECT_EQ(propertiesButtons(dialog), "--");
    EXPECT_EQ(dialog.editor()->nameField()->text(), "renamed");
    // Apply leaves no event batch open.
    EXPECT_FALSE(VxEventClient::isEventBatchEnabled());
}

TEST(VxStackPropertiesDialog, ANewDefaultSpacingReachesTheSlicesThatFollowedTheOldOne)
{
    StackDialogDocument d;
    VxStackPropertiesDialog dialog;
    dialog.setStack(d.stack.get());
    typeInto(dialog.editor()->spacingField(), "2");
    propertiesClickApply(dialog);
    EXPECT_EQ(d.stack->getSliceSpacing(), 2.0f);
    // All three slices followed the old default spacing 1, so each takes the new 2 without a
    // question, and s2's absolute position becomes 4.
    EXPECT_EQ(d.relativePositions(), (std::vector<float>{2, 2, 2}));
    EXPECT_EQ(d.slices[2]->getAbsolutePosition(), 4.0f);
    // Only the stack event is sent; the slices that followed the default get no spacing events of
    // their own.
    EXPECT_EQ(d.takeTrail(), (Trail{"stackSliceSpacingEvent", "eventBatchEnd"}));
}

TEST(VxStackPropertiesDialog, SlicesWithValuesOfTheirOwnChangeOnlyWhenTheUserAgrees)
{
    // s1 and s2 have values of their own; s0 has the stack's.
    struct Case {
        const char* name;
        bool calibration; // else spacing
        std::vector<QMessageBox::StandardButton> answers;
        std::vector<bool> changed;
    };
    using B = QMessageBox;
    // Answers are used in slice order, first for s1 and then for s2. YesToAll is a single answer
    // that also covers s2. s0 held the stack's value, so it changes without a question in every
    // case.
    const Case cases[] = {
        {"spacing No No", false, {B::No, B::No}, {true, false, false}},
        {"spacing Yes No", false, {B::Yes, B::No}, {true, true, false}},
        {"spacing Yes to All", false, {B::YesToAll}, {true, true, true}},
        {"calibration No No", true, {B::No, B::No}, {true, false, false}},
        {"calibration No Yes", true, {B::No, B::Yes}, {true, false, true}},
        {"calibration Yes to All", true, {B::YesToAll}, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StackDialogDocument d;
        d.slices[1]->setRelativePosition(3.0f);
        d.slices[2]->setRelativePosition(4.0f);
        // Calibrations 3 x 3 and 4 x 4 differ from the stack's 1 x 1, just as the relative
        // positions 3 and 4 differ from spacing 1.
        d.slices[1]->setPixelCalibration(calibrationOf(3.0f, 3.0f));
        d.slices[2]->setPixelCalibration(calibrationOf(4.0f, 4.0f));
        const std::vector<float> oldSpacings = d.relativePositions();
        const std::vector<float> oldWidths = d.pixelWidths();
        VxStackPropertiesDialog dialog;
        dialog.setStack(d.stack.get());
        ScriptedPrompter prompter;
        for (QMessageBox::StandardButton b : c.answers)
            prompter.answerButton(b);
        typeInto(c.calibration ? propertiesWidthField(dialog) : dialog.editor()->spacingField(),
                 "2");
        propertiesClickApply(dialog);

        // One question is asked for each differing slice, stopping after YesToAll; fewer scripted
        // answers than questions would fail here.
        ASSERT_EQ(prompter.requests().size(), c.answers.size());
        // The first question concerns s1, the first slice with a value of its own.
        const VxPromptRequest& q = prompter.requests().front();
        EXPECT_EQ(q.parent, &dialog);
        EXPECT_EQ(q.icon, QMessageBox::Question);
        EXPECT_EQ(q.buttons, B::Yes | B::YesToAll | B::No);
        EXPECT_EQ(q.defaultButton, B::No);
        EXPECT_TRUE(q.plainText);
        if (c.calibration) {
            EXPECT_EQ(q.title, "Changing image calibration");
            EXPECT_EQ(q.text, "Slice s1: calibration differed from default stack image "
                              "calibration.\nSet calibration to new value?");
        } else {
            EXPECT_EQ(q.title, "Changing slice spacing");
            EXPECT_EQ(q.text, "Slice s1: spacing differs from default stack spacing.\n"
                              "Set spacing to new value?");
        }
        Trail expected;
        for (int i = 0; i < 3; ++i) {
            const float now = c.calibration ? d.pixelWidths()[i] : d.relativePositions()[i];
            const float old = c.calibration ? oldWidths[i] : oldSpacings[i];
            EXPECT_EQ(now, c.changed[i] ? 2.0f : old) << i;
            // A calibration change sends one slice event for each slice that changed, s0 included;
            // a spacing change sends none.
            if (c.calibration && c.changed[i]) expected.push_back("sliceImageCalibrationEvent");
        }
        // The stack's own event follows any slice events.
        expected.push_back(c.calibration ? "stackImageCalibrationEvent" : "stackSliceSpacingEvent");
        expected.push_back("eventBatchEnd");
        EXPECT_EQ(d.takeTrail(), expected);
        // The stack's default changes whatever the answers.
        if (c.calibration)
            EXPECT_EQ(d.stack->getPixelCalibration().getPixelWidth(), 2.0f);
        else
            EXPECT_EQ(d.stack->getSliceSpacing(), 2.0f);
    }
}

TEST(VxStackPropertiesDialog, ANewUnitAloneIsAModifyEventAndEverySliceFollows)
{
    StackDialogDocument d;
    VxStackPropertiesDialog dialog;
    dialog.setStack(d.stack.get());
    chooseItem(dialog.editor()->unitBox(), 5); // nanometre
    EXPECT_EQ(propertiesButtons(dialog), "AR");
    propertiesClickApply(dialog);
    // A unit change alone sends only a modify event, with no event of its own, and each slice's
    // calibration takes the new unit.
    EXPECT_EQ(d.stack->getLengthUnit().getScale(), -9);
    for (const StackSlice* s : d.slices)
        EXPECT_EQ(s->getPixelCalibration().getLengthUnit().getScale(), -9);
    EXPECT_EQ(d.takeTrail(), (Trail{"stackModifyEvent", "eventBatchEnd"}));
    EXPECT_TRUE(d.stack->isModified());
}

TEST(VxStackPropertiesDialog, ANewPathPolicyIsStoredAndAnnounced)
{
    StackDialogDocument d;
    VxStackPropertiesDialog dialog;
    dialog.setStack(d.stack.get());
    // The path box starts unchecked, so one click turns the policy on.
    QTest::mouseClick(dialog.editor()->absolutePathBox(), Qt::LeftButton);
    propertiesClickApply(dialog);
    EXPECT_TRUE(d.stack->getAbsoluteImagesPathPolicy());
    EXPECT_EQ(d.takeTrail(), (Trail{"stackModifyEvent", "eventBatchEnd"}));
}

TEST(VxStackPropertiesDialog, EveryChangeAtOnceComesInOneBatchInTheOrderOfTheFields)
{
    // A single slice keeps the trail short: one slice calibration event.
    StackDialogDocument d(1);
    VxStackPropertiesDialog dialog;
    dialog.setStack(d.stack.get());
    typeInto(dialog.editor()->nameField(), "all");
    chooseItem(dialog.editor()->unitBox(), 7);
    typeInto(dialog.editor()->spacingField(), "3");
    typeInto(propertiesWidthField(dialog), "0.5");
    QTest::mouseClick(dialog.editor()->absolutePathBox(), Qt::LeftButton);
    propertiesClickApply(dialog);
    // The order is name, unit (a modify event), spacing, slice then stack calibration, and path
    // (another modify event).
    EXPECT_EQ(d.takeTrail(), (Trail{"stackNameEvent", "stackModifyEvent", "stackSliceSpacingEvent",
                                    "sliceImageCalibrationEvent", "stackImageCalibrationEvent",
                                    "stackModifyEvent", "eventBatchEnd"}));
    // The calibration keeps the unit chosen with it.
    EXPECT_EQ(d.slices[0]->getPixelCalibration().getLengthUnit().getScale(), -3);
    // Only the width was typed, yet the height is 0.5 as well; the loaded 1 x 1 calibration kept a
    // ratio of 1 between them.
    EXPECT_FLOAT_EQ(d.slices[0]->getPixelCalibration().getPixelHeight(), 0.5f);
}

TEST(VxStackPropertiesDialog, InvalidFieldsDisableApplyAndResetUntilCorrected)
{
    struct Case {
        const char* name;
        std::function<QLineEdit*(const VxPropertiesDialogBase&)> field;
        const char* invalid;
    };
    // A non-number, "nan", a blank name and a zero width each disable both buttons, and "7" makes
    // each field valid again.
    const Case cases[] = {
        {"spacing", [](const VxPropertiesDialogBase& g) { return g.editor()->spacingField(); },
         "x"},
        {"spacing nan", [](const VxPropertiesDialogBase& g) { return g.editor()->spacingField(); },
         "nan"},
        {"name", [](const VxPropertiesDialogBase& g) { return g.editor()->nameField(); }, "  "},
        {"width", propertiesWidthField, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StackDialogDocument d;
        VxStackPropertiesDialog dialog;
        dialog.setStack(d.stack.get());
        typeInto(c.field(dialog), c.invalid);
        EXPECT_EQ(propertiesButtons(dialog), "--");
        typeInto(c.field(dialog), "7");
        EXPECT_EQ(propertiesButtons(dialog), "AR");
    }
}

TEST(VxStackPropertiesDialog, ResetRestoresTheStackValuesAndDisablesBoth)
{
    StackDialogDocument d;
    VxStackPropertiesDialog dialog;
    dialog.setStack(d.stack.get());
    typeInto(dialog.editor()->nameField(), "other");
    typeInto(dialog.editor()->spacingField(), "9");
    chooseItem(dialog.editor()->unitBox(), 2);
    // Reset refills name, spacing and unit from the stack without sending events; spacing 1 is
    // shown as "1".
    QTest::mouseClick(dialog.resetButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.editor()->nameField()->text(), "cells");
    EXPECT_EQ(dialog.editor()->spacingField()->text(), "1");
    EXPECT_EQ(dialog.editor()->getLengthUnit().getScale(), -6);
    EXPECT_EQ(propertiesButtons(dialog), "--");
    EXPECT_EQ(d.takeTrail(), Trail{});
    EXPECT_EQ(d.stack->getName(), "cells");
}

TEST(VxStackPropertiesDialog, ANaNSpacingShowsAsInvalidUntilReplaced)
{
    StackDialogDocument d(1);
    d.stack->setSliceSpacing(NAN);
    VxStackPropertiesDialog dialog;
    dialog.setStack(d.stack.get());
    // A NaN spacing is shown as "nan" and is invalid, so even a valid name edit leaves both
    // buttons disabled.
    EXPECT_EQ(dialog.editor()->spacingField()->text(), "nan");
    EXPECT_FALSE(dialog.editor()->isSliceSpacingValid());
    typeInto(dialog.editor()->nameField(), "n");
    EXPECT_EQ(propertiesButtons(dialog), "--");
    typeInto(dialog.editor()->spacingField(), "2");
    ScriptedPrompter prompter; // the slice's NaN differs from the NaN default
    prompter.answerButton(QMessageBox::Yes);
    propertiesClickApply(dialog);
    EXPECT_EQ(d.stack->getSliceSpacing(), 2.0f);
    // After the Yes answer the slice takes the new spacing like the stack.
    EXPECT_EQ(d.slices[0]->getRelativePosition(), 2.0f);
}

TEST(VxStackPropertiesDialog, AFailingReceiverIsReportedAndTheBatchStillCloses)
{
    StackDialogDocument d;
    // The client throws on the name event, so Apply fails partway through.
    d.client.onEvent = [](VxEvent& e) {
        if (e.getType() == VxStackNameEvent::Code) throwError<ProgramError>("here", "boom");
    };
    VxStackPropertiesDialog dialog;
    dialog.setStack(d.stack.get());
    typeInto(dialog.editor()->nameField(), "renamed");
    ScriptedPrompter prompter;
    prompter.answerButton(QMessageBox::Ok);
    propertiesClickApply(dialog);
    // The failure is reported once, as a critical message over the dialog that contains the thrown
    // text.
    ASSERT_EQ(prompter.requests().size(), 1u);
    EXPECT_EQ(prompter.last().icon, QMessageBox::Critical);
    EXPECT_TRUE(prompter.last().text.contains("boom"));
    EXPECT_EQ(prompter.last().parent, &dialog);
    EXPECT_FALSE(VxEventClient::isEventBatchEnabled());
    // A new batch can still be opened and closed after the failure.
    VxEventClient::enableEventBatch(true);
    VxEventClient::enableEventBatch(false);
    // What was set and announced before the failure stays; the buttons are as they were.
    EXPECT_EQ(d.stack->getName(), "renamed");
    // Apply and Reset stay enabled after the failure, so the edit can be applied again.
    EXPECT_EQ(propertiesButtons(dialog), "AR");
}

TEST(VxStackPropertiesDialog, RunsModallyAndCloseKeepsPendingChangesOut)
{
    StackDialogDocument d;
    VxStackPropertiesDialog dialog;
    dialog.setStack(d.stack.get());
    ModalDialogDriver driver([&](QWidget* modal) {
        ASSERT_EQ(modal, &dialog);
        typeInto(dialog.editor()->nameField(), "pending");
        QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
    });
    // Close ends exec with Accepted, yet the typed name is never applied and nothing is broadcast.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(d.stack->getName(), "cells");
    EXPECT_EQ(d.takeTrail(), Trail{});
}

TEST(VxSlicePropertiesDialog, FillsFromTheSliceWithItsStackUnit)
{
    StackDialogDocument d;
    LengthUnit milli;
    milli.setScale(-3);
    d.stack->setLengthUnit(milli);
    d.slices[1]->setRelativePosition(3.5f);
    // The slice's own 0.25 x 0.5 calibration is shown with an aspect ratio of 2, height divided by
    // width.
    d.slices[1]->setPixelCalibration(calibrationOf(0.25f, 0.5f, -3));
    VxSlicePropertiesDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Slice properties");
    dialog.setSlice(d.slices[1]);
    const VxStackPropertiesEditor& e = *dialog.editor();
    EXPECT_EQ(e.nameField()->text(), "s1");
    EXPECT_EQ(e.getLengthUnit().getScale(), -3);
    // A slice shows its stack's unit (milli here) but cannot change it.
    EXPECT_FALSE(e.unitBox()->isEnabled());
    EXPECT_EQ(e.spacingField()->text(), "3.5");
    EXPECT_EQ(e.calibrationEditor()->aspectRatioField()->text(), "2");
    EXPECT_EQ(propertiesButtons(dialog), "--");
}

TEST(VxSlicePropertiesDialog, AppliesNameSpacingAndCalibrationAsSliceEvents)
{
    StackDialogDocument d;
    VxSlicePropertiesDialog dialog;
    dialog.setSlice(d.slices[1]);
    typeInto(dialog.editor()->nameField(), "middle");
    // Zero is accepted as a slice spacing, unlike the zero pixel width that is invalid for the
    // stack.
    typeInto(dialog.editor()->spacingField(), "0");
    typeInto(propertiesWidthField(dialog), "0.5");
    propertiesClickApply(dialog);
    EXPECT_EQ(d.slices[1]->getName(), "middle");
    EXPECT_EQ(d.relativePositions(), (std::vector<float>{1, 0, 1}));
    // Only s1 changes, and its calibration keeps the stack's micrometre unit.
    EXPECT_EQ(d.pixelWidths(), (std::vector<float>{1, 0.5f, 1}));
    EXPECT_EQ(d.slices[1]->getPixelCalibration().getLengthUnit().getScale(), -6);
    // A slice sends slice events where the stack dialog sent stack events, and the stack still
    // marks itself modified.
    EXPECT_EQ(d.takeTrail(), (Trail{"sliceNameEvent", "sliceSpacingEvent",
                                    "sliceImageCalibrationEvent", "eventBatchEnd"}));
    EXPECT_TRUE(d.stack->isModified());
    EXPECT_EQ(propertiesButtons(dialog), "--");
}

TEST(VxSlicePropertiesDialog, ThePathCheckBoxCountsAsAnEditButChangesNothing)
{
    StackDialogDocument d;
    VxSlicePropertiesDialog dialog;
    dialog.setSlice(d.slices[0]);
    // The path box enables Apply and Reset for a slice, but Apply stores no policy and sends only
    // the batch end.
    QTest::mouseClick(dialog.editor()->absolutePathBox(), Qt::LeftButton);
    EXPECT_EQ(propertiesButtons(dialog), "AR");
    propertiesClickApply(dialog);
    EXPECT_FALSE(d.stack->getAbsoluteImagesPathPolicy());
    EXPECT_EQ(d.takeTrail(), Trail{"eventBatchEnd"});
    EXPECT_FALSE(d.stack->isModified());
}

TEST(VxSlicePropertiesDialog, AFailingReceiverIsReportedAndTheBatchStillCloses)
{
    StackDialogDocument d;
    // As in the stack test, the client throws on the slice's name event.
    d.client.onEvent = [](VxEvent& e) {
        if (e.getType() == VxSliceNameEvent::Code) throwError<ProgramError>("here", "boom");
    };
    VxSlicePropertiesDialog dialog;
    dialog.setSlice(d.slices[0]);
    typeInto(dialog.editor()->nameField(), "x");
    ScriptedPrompter prompter;
    prompter.answerButton(QMessageBox::Ok);
    propertiesClickApply(dialog);
    // The failure is reported once, the batch is closed and both buttons stay enabled.
    EXPECT_EQ(prompter.requests().size(), 1u);
    EXPECT_FALSE(VxEventClient::isEventBatchEnabled());
    EXPECT_EQ(propertiesButtons(dialog), "AR");
}
