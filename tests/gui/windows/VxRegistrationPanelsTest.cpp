/*
 * Tests the registration window's widgets one at a time. Each is built with a null parent and
 * driven through its getters, its signals and the Qt test helpers. The slice panel is given a
 * fixture stack, then checked for which slices it lists and in what order, which name fields it
 * fills, and when it emits or stays silent. Signal spies catch what buttons, check boxes and child
 * tool bars relay. The status bar is attached to a progress subject as an observer and read back
 * after each notification.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include "core/foundation/ProgressSubject.h"
#include "gui/shell/VxModeToolBar.h"
#include "gui/shell/VxNavigationToolBar.h"
#include "gui/views/VxSliceListWidget.h"
#include "gui/windows/registration/VxAutomaticRegistrationPanel.h"
#include "gui/windows/registration/VxRegistrationPanel.h"
#include "gui/windows/registration/VxRegistrationStatusBar.h"
#include "gui/windows/registration/VxRegistrationToolBar.h"
#include "tests/support/RegistrationFixtures.h"

namespace voxira {
namespace {

using testing::RegistrationStack;

// Reads the slice pointer each list row carries under Qt::UserRole, top row first, so the tests
// compare the list with the fixture's slices by identity rather than by shown text.
std::vector<StackSlice*> registrationPanelListed(VxRegistrationPanel& panel)
{
    std::vector<StackSlice*> slices;
    QListWidget* list = panel.getSliceList()->getListWidget();
    for (int row = 0; row < list->count(); ++row)
        slices.push_back(list->item(row)->data(Qt::UserRole).value<StackSlice*>());
    return slices;
}

TEST(VxRegistrationPanel, ListsEveryButTheFirstSliceAndShowsTheNames)
{
    RegistrationStack stack;
    stack.addUniformSlices(3, 8, 8);
    VxRegistrationPanel panel(nullptr);
    int clicked = 0;
    QObject::connect(&panel, &VxRegistrationPanel::sliceClicked, [&](StackSlice&) { ++clicked; });
    panel.setStack(stack.stack());
    // Three slices give two rows, with the last slice on top. Slice 0 has nothing below it to
    // register against, so it gets no row.
    EXPECT_EQ(registrationPanelListed(panel),
              (std::vector<StackSlice*>{&stack.slice(2), &stack.slice(1)}));
    EXPECT_EQ(panel.getStackNameField()->text(), "registered");

    // Choosing a slice from code names the slice below it as background and selects its row.
    // sliceClicked must stay silent, since no user clicked.
    panel.setSlice(stack.slice(2));
    EXPECT_EQ(panel.getBackgroundNameField()->text(), "s1");
    EXPECT_EQ(panel.getForegroundNameField()->text(), "s2");
    EXPECT_EQ(panel.getSliceList()->getSelectedSlices(), std::vector<StackSlice*>{&stack.slice(2)});
    EXPECT_EQ(clicked, 0);
    for (QLineEdit* field : {panel.getStackNameField(), panel.getHorizontalShiftField(),
                             panel.getVerticalShiftField()}) {
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_EQ(field->width(), 100);
    }
}

TEST(VxRegistrationPanel, OnlyASingleSelectionChoosesASlice)
{
    RegistrationStack stack;
    stack.addUniformSlices(4, 8, 8);
    VxRegistrationPanel panel(nullptr);
    panel.setStack(stack.stack());
    QListWidget* list = panel.getSliceList()->getListWidget();
    // Extended selection lets the test make multi-row selections that the panel's own mode might
    // not allow.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    std::vector<StackSlice*> clicked;
    QObject::connect(&panel, &VxRegistrationPanel::sliceClicked,
                     [&](StackSlice& slice) { clicked.push_back(&slice); });

    // Row 0 is the top row, which holds the last of the four slices (index 3).
    list->item(0)->setSelected(true);
    EXPECT_EQ(clicked, std::vector<StackSlice*>{&stack.slice(3)});
    // Growing the selection to two rows and then clearing it must not emit again. Only a selection
    // of exactly one row picks a slice.
    list->item(1)->setSelected(true);
    list->clearSelection();
    EXPECT_EQ(clicked.size(), 1u);
}

TEST(VxRegistrationPanel, WrittenRegistrationIsNotEchoedAndEnablesRestore)
{
    VxRegistrationPanel panel(nullptr);
    QSignalSpy changed(&panel, &VxRegistrationPanel::registrationChanged);
    // Starts disabled, so the check below shows that setRegistration itself enables restore.
    panel.setRestoreEnabled(false);
    Registration r;
    r.setShiftX(3);
    r.setShiftY(-4);
    r.setAngle(400.0f);
    panel.setRegistration(r);
    EXPECT_EQ(panel.getHorizontalShiftField()->text(), "3");
    EXPECT_EQ(panel.getVerticalShiftField()->text(), "-4");
    // The angle 400 does not fit the box and is shown as its top value, 359.9.
    EXPECT_DOUBLE_EQ(panel.getAngleBox()->value(), 359.9);
    EXPECT_TRUE(panel.getRestoreButton()->isEnabled());
    // Writing a registration from code must not echo it back as registrationChanged.
    EXPECT_EQ(changed.count(), 0);

    // Stepping past the top wraps, and a change by the user goes out with the shown shifts.
    panel.getAngleBox()->stepBy(1);
    EXPECT_DOUBLE_EQ(panel.getAngleBox()->value(), 0.0);
    ASSERT_EQ(changed.count(), 1);
    const Registration sent = changed.at(0).at(0).value<Registration>();
    EXPECT_EQ(sent.getShiftX(), 3);
    EXPECT_EQ(sent.getShiftY(), -4);
    EXPECT_FLOAT_EQ(sent.getAngle(), 0.0f);
    EXPECT_EQ(panel.getAngleBox()->suffix(), " deg.");
}

TEST(VxRegistrationPanel, ButtonsRelayTheirSignals)
{
    VxRegistrationPanel panel(nullptr);
    // Each button text is paired with the panel signal its click should emit; SCOPED_TRACE names
    // the failing button.
    const std::pair<const char*, void (VxRegistrationPanel::*)()> cases[] = {
        {"First", &VxRegistrationPanel::firstClicked},
        {"Next", &VxRegistrationPanel::nextClicked},
        {"Prev", &VxRegistrationPanel::previousClicked},
        {"Last", &VxRegistrationPanel::lastClicked},
        {"Bigger", &VxRegistrationPanel::biggerClicked},
        {"Smaller", &VxRegistrationPanel::smallerClicked},
        {"Reset", &VxRegistrationPanel::resetClicked},
        {"Restore", &VxRegistrationPanel::restoreClicked},
        {"Cancel", &VxRegistrationPanel::cancelClicked},
        {"Apply", &VxRegistrationPanel::applyClicked},
    };
    for (const auto& [text, signal] : cases) {
        SCOPED_TRACE(text);
        QPushButton* button = panel.findButton(QString::fromUtf8(text));
        ASSERT_NE(button, nullptr);
        QSignalSpy spy(&panel, signal);
        button->click();
        EXPECT_EQ(spy.count(), 1);
    }
    QSignalSpy frames(&panel, &VxRegistrationPanel::framesEnabled);
    EXPECT_FALSE(panel.getFramesCheckBox()->isChecked());
    panel.getFramesCheckBox()->click();
    ASSERT_EQ(frames.count(), 1);
    // The box starts unchecked, so one click emits framesEnabled with true.
    EXPECT_TRUE(frames.at(0).at(0).toBool());
}

TEST(VxAutomaticRegistrationPanel, RunSendsTheCheckBoxState)
{
    VxAutomaticRegistrationPanel panel(nullptr);
    QSignalSpy run(&panel, qOverload<const VxAutomaticRegistrationConfig&>(
                               &VxAutomaticRegistrationPanel::runClicked));
    QPushButton* runButton = nullptr;
    for (QPushButton* button : panel.findChildren<QPushButton*>()) {
        if (button->text() == "Run") runButton = button;
        if (button->text() == "Cancel") {
            // Nothing is running yet, so Cancel starts disabled.
            EXPECT_FALSE(button->isEnabled());
        }
    }
    ASSERT_NE(runButton, nullptr);
    // The first run has the box unchecked and the second has it checked. Each click sends a config
    // carrying the state at that moment.
    runButton->click();
    panel.getAllSlicesCheckBox()->setChecked(true);
    runButton->click();
    ASSERT_EQ(run.count(), 2);
    EXPECT_FALSE(run.at(0).at(0).value<VxAutomaticRegistrationConfig>().getAllSlices());
    EXPECT_TRUE(run.at(1).at(0).value<VxAutomaticRegistrationConfig>().getAllSlices());
}

TEST(VxRegistrationToolBar, RelaysModeAndNavigation)
{
    VxRegistrationToolBar bar(nullptr);
    QSignalSpy mode(&bar, &VxRegistrationToolBar::modeClicked);
    // Emits straight on the child mode tool bar; the registration tool bar must forward the same
    // mode.
    emit bar.getModeToolBar()->modeClicked(CanvasModeItems);
    ASSERT_EQ(mode.count(), 1);
    EXPECT_EQ(mode.at(0).at(0).value<CanvasMode>(), CanvasModeItems);

    const std::pair<void (VxNavigationToolBar::*)(), void (VxRegistrationToolBar::*)()> cases[] = {
        {&VxNavigationToolBar::firstClicked, &VxRegistrationToolBar::firstClicked},
        {&VxNavigationToolBar::lastClicked, &VxRegistrationToolBar::lastClicked},
        {&VxNavigationToolBar::nextClicked, &VxRegistrationToolBar::nextClicked},
        {&VxNavigationToolBar::previousClicked, &VxRegistrationToolBar::previousClicked},
    };
    for (const auto& [from, to] : cases) {
        QSignalSpy spy(&bar, to);
        (bar.getNavigationToolBar()->*from)();
        EXPECT_EQ(spy.count(), 1);
    }
}

TEST(VxRegistrationStatusBar, ShowsTextsAndFollowsTheCountsOnly)
{
    VxRegistrationStatusBar bar(nullptr);
    ProgressSubject subject;
    subject.attach(&bar);
    // A text-only progress notification becomes the status message.
    subject.notifyProgressed(std::string("Loading foreground slice image..."));
    EXPECT_EQ(bar.getStatusBar()->currentMessage(), "Loading foreground slice image...");

    // Started and finished texts leave the message as it was. Only the counts reach the bar: 2 of
    // 5 gives maximum 5 and value 2.
    subject.notifyStarted("Running automatic registration...");
    subject.notifyProgressed(2u, 5u);
    subject.notifyFinished("");
    EXPECT_EQ(bar.getStatusBar()->currentMessage(), "Loading foreground slice image...");
    EXPECT_EQ(bar.getProgressBar()->maximum(), 5);
    EXPECT_EQ(bar.getProgressBar()->value(), 2);
    EXPECT_EQ(bar.getProgressBar()->width(), 150);

    bar.hideProgressBar();
    // Hiding resets the bar, and a reset QProgressBar holds minimum minus one, here 0 - 1 = -1.
    EXPECT_EQ(bar.getProgressBar()->value(), -1);
    bar.message("done", 0);
    EXPECT_EQ(bar.getStatusBar()->currentMessage(), "done");
}

} // namespace
} // namespace voxira
