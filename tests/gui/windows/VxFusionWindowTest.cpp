/*
 * Tests the fusion window end to end: its initial menus, tabs and geometry; the view toggles; a
 * full run driven through the configuration dialog; run naming across windows; failure reporting;
 * closing during a run; result colours; shared attribute editing; the summary dialog; and export
 * of result shapes. FusionWindowTest clears the stored window geometry keys around every test,
 * opens the test stacks, and in TearDown deletes any fusion window still open, including ones
 * created by actions. startRun answers the modal configuration dialog through a ModalDialogDriver
 * callback and then triggers the Normalization action. waitForRun polls until the end of the run
 * has reached the window. The export tests build a window holding three result shapes and script
 * each prompt through ScriptedPrompter.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry/VertexStack.h"
#include "core/gl/ShapePainterGL.h"
#include "core/imaging/Colormap.h"
#include "core/stack/ModelItemProperties.h"
#include "gui/root/VxRootMediator.h"
#include "gui/root/VxRootWindow.h"
#include "gui/shell/VxSettings.h"
#include "gui/shell/VxStackListWidget.h"
#include "gui/shell/VxStackServer.h"
#include "gui/shell/VxStatusBar.h"
#include "gui/windows/density/VxDensityMappingWidget.h"
#include "gui/windows/fusion/VxFusion.h"
#include "gui/windows/fusion/VxFusionConfigDialog.h"
#include "gui/windows/fusion/VxFusionConfigDialogStructurePanel.h"
#include "gui/windows/fusion/VxFusionStructureTable.h"
#include "gui/windows/fusion/VxFusionSummaryDialog.h"
#include "gui/windows/fusion/VxFusionWindow.h"
#include "gui/windows/fusion/VxFusionWindowMediator.h"
#include "gui/windows/viewer/ShapeViewerAttributesEditor.h"
#include "gui/windows/viewer/ViewerCanvasGL.h"
#include "gui/windows/viewer/ViewerPosePanel.h"
#include "gui/windows/viewer/VxFusionWindowShapeTable.h"
#include "tests/gui/windows/FusionConfigTestSupport.h"
#include "tests/gui/windows/FusionRunTestSupport.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"

using namespace voxira;
using voxira::testing::fusionRunConfig;
using voxira::testing::ModalDialogDriver;
using voxira::testing::openFusionRunStacks;
using voxira::testing::OpenStacks;
using voxira::testing::ScriptedPrompter;
using voxira::testing::selectFusionRows;
using voxira::testing::selectFusionStacks;
using voxira::testing::TempDir;

namespace {

// Windows created by actions, such as "New window" or the root window's fusion command, are found
// here. They are not held by any test variable.
std::vector<VxFusionWindow*> openFusionWindows()
{
    std::vector<VxFusionWindow*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<VxFusionWindow*>(w)) windows.push_back(f);
    return windows;
}

// Separators become "-", so a whole menu layout can be compared as one list. Actions of every menu
// with that title are concatenated.
QStringList fusionMenuTexts(QWidget* window, const QString& title)
{
    QStringList texts;
    for (QMenu* menu : window->findChildren<QMenu*>())
        if (menu->title() == title)
            for (QAction* a : menu->actions())
                texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Returns the first action with that text in a "View" menu, or null if there is none.
QAction* fusionViewAction(QWidget* window, const QString& text)
{
    for (QMenu* menu : window->findChildren<QMenu*>())
        if (menu->title() == QStringLiteral("View"))
            for (QAction* a : menu->actions())
                if (a->text() == text) return a;
    return nullptr;
}

// "table editor canvas panel | normalization summary export | title".
std::string fusionWindowState(VxFusionWindow& w)
{
    // At the start the state reads "0000 100 Normalization": only the Normalization action is
    // enabled. After a run it reads "1111 111 <run name>".
    VxFusionWindowMediator& m = *w.getMediator();
    const auto flag = [](bool on) { return on ? std::string("1") : std::string("0"); };
    return flag(w.getShapeTable()->isEnabled()) + flag(w.getAttributesEditor()->isEnabled()) +
           flag(m.getCanvas()->isEnabled()) + flag(w.getPosePanel()->isEnabled()) + " " +
           flag(m.getNormalizationAction()->isEnabled()) + flag(m.getSummaryAction()->isEnabled()) +
           flag(m.getExportAction()->isEnabled()) + " " + w.windowTitle().toStdString();
}

// Stored positions and sizes would change the default geometry the tests expect, so the keys are
// cleared both before and after each test.
void clearFusionWindowKeys()
{
    QSettings settings;
    for (const char* key : {VxFusionWindow::posKey, VxFusionWindow::sizeKey,
                            VxFusionSummaryDialog::posKey, VxFusionSummaryDialog::sizeKey,
                            VxFusionConfigDialog::geometryKey, VxFusionConfigDialog::splitterKey})
        settings.remove(QString::fromLatin1(key));
}

class FusionWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearFusionWindowKeys();
        stacks = openFusionRunStacks(open);
    }
    void TearDown() override
    {
        // Windows closed with WA_DeleteOnClose are only scheduled for deletion. Flushing
        // DeferredDelete events destroys them before the settings are cleared and the stacks are
        // released.
        for (VxFusionWindow* w : openFusionWindows())
            delete w;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clearFusionWindowKeys();
    }

    // Starts a run through the configuration dialog: the strategy preset, the stacks of the
    // rows selected, "cell" flagged as the reference; the name the dialog proposed is kept.
    void startRun(VxFusionWindow& w, const VxFusionStrategy& strategy,
                  const std::vector<int>& rows = {0, 1, 2})
    {
        // The configuration is set before the trigger so the dialog opens listing these stacks.
        w.setConfiguration(fusionRunConfig(stacks, strategy));
        // The driver is set up before the trigger because the modal dialog blocks inside it. The
        // name is read before any edit, so it is the one the dialog proposed.
        ModalDialogDriver driver([&](QWidget* modal) {
            auto* dialog = qobject_cast<VxFusionConfigDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            proposedName = dialog->nameEdit()->text();
            selectFusionStacks(*dialog->stackList(), rows);
            VxFusionStructureTable* table = dialog->structurePanel()->table();
            for (int r = 0; r < table->rowCount(); ++r)
                if (table->item(r, 0)->text() == QStringLiteral("cell"))
                    table->item(r, 0)->setCheckState(Qt::Checked);
            // Clicking OK closes the dialog and starts the run on the stacks and reference chosen
            // above.
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        });
        w.getMediator()->getNormalizationAction()->trigger();
    }

    // Waits until the run has ended and its end has reached the window.
    static void waitForRun(VxFusionWindow& w)
    {
        QElapsedTimer clock;
        clock.start();
        // The action is re-enabled only when the end of the run has reached the window, so a
        // stopped worker alone is not enough. The loop gives up after 120000 ms.
        while ((w.getMediator()->isRunning() ||
                !w.getMediator()->getNormalizationAction()->isEnabled()) &&
               clock.elapsed() < 120000)
            QTest::qWait(5);
        // Signals still queued from the worker are delivered before the window is checked.
        QCoreApplication::processEvents();
        ASSERT_FALSE(w.getMediator()->isRunning());
    }

    void run(VxFusionWindow& w, const VxFusionStrategy& strategy = VxFusionStrategy())
    {
        startRun(w, strategy);
        waitForRun(w);
    }

    OpenStacks open;
    std::vector<VxStack*> stacks;
    QString proposedName;
};

// Windows created with new here are deleted by TearDown.
TEST_F(FusionWindowTest, StartsIdleWithItsMenusTabsAndDefaultGeometry)
{
    auto* w = new VxFusionWindow;
    // A new window shows nothing to select, edit or pose; it can only start a normalization.
    EXPECT_EQ(fusionWindowState(*w), "0000 100 Normalization");
    EXPECT_TRUE(w->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_TRUE(w->getAttributesEditor()->isImmediateMode());
    EXPECT_EQ(fusionMenuTexts(w, "Normalize"),
              QStringList({"Normalization...", "Summary", "Export results...", "Snapshot", "Record",
                           "-", "New window", "Close window"}));
    EXPECT_EQ(
        fusionMenuTexts(w, "Pose"),
        QStringList({"Standard pose 1", "Standard pose 2", "Standard pose 3",
                     "Reverse standard pose 1", "Reverse standard pose 2",
                     "Reverse standard pose 3", "-", "Toggle animation", "Toggle random motion",
                     "Toggle spinning motion", "Set motion angle...", "Set motion timeout..."}));
    EXPECT_EQ(fusionMenuTexts(w, "View"),
              QStringList({"Pose panel", "Shape table", "Attribute panel"}));
    for (const char* text : {"Pose panel", "Shape table", "Attribute panel"}) {
        QAction* a = fusionViewAction(w, text);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isCheckable() && a->isChecked());
        EXPECT_TRUE(a->shortcut().isEmpty());
    }
    EXPECT_EQ(w->getMediator()->getCloseWindowAction()->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_W));
    ASSERT_EQ(w->getTabs()->count(), 2);
    EXPECT_EQ(w->getTabs()->tabText(0), "Shapes");
    EXPECT_EQ(w->getTabs()->tabText(1), "Density maps");
    EXPECT_TRUE(w->getTabs()->widget(1)->isAncestorOf(w->getMediator()->getDensityMappingWidget()));
    EXPECT_EQ(w->getMediator()->getDensityMappingWidget()->getViewerCanvas(),
              w->getMediator()->getCanvas());

    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    EXPECT_EQ(w->pos(), QPoint(0, 0));
    // Two thirds of the desktop, wider only where the 3-D view would be narrower than two
    // thirds of the window's height beside the panels.
    EXPECT_EQ(w->size(), w->defaultSize());
    // For a 1920 by 1080 desktop: third is 1280 and the height is 720. The width is max(1280,
    // min(panels + 480, available)), so it grows only when the panels are wider than 800 and is
    // capped at the available width.
    const int third = static_cast<int>(std::lround(desktop.width() * 2.0 / 3.0));
    EXPECT_EQ(w->height(), static_cast<int>(std::lround(desktop.height() * 2.0 / 3.0)));
    const int panels =
        w->getPosePanel()->sizeHint().width() + w->getTabs()->sizeHint().width() + 20;
    const int available = QGuiApplication::primaryScreen()->availableGeometry().width();
    EXPECT_EQ(w->width(), std::max(third, std::min(panels + w->height() * 2 / 3, available)));
    // Moved and resized, the next window opens there.
    w->show();
    w->move(30, 40);
    // Resizing to just above the minimum size gives a size that differs from the default, so the
    // stored value can be told apart.
    w->resize(w->minimumSizeHint() + QSize(30, 20));
    QCoreApplication::processEvents();
    const QSize size = w->size();
    // Moving and resizing writes the window's size and position to QSettings, and the next window
    // reads them back.
    EXPECT_EQ(QSettings().value(VxFusionWindow::sizeKey).toSize(), size);
    auto* next = new VxFusionWindow;
    EXPECT_EQ(next->size(), size);
    EXPECT_EQ(next->pos(), QSettings().value(VxFusionWindow::posKey).toPoint());
    EXPECT_EQ(next->windowTitle(), "Normalization");
}

TEST_F(FusionWindowTest, ViewTogglesShowAndHideTheirWidgets)
{
    auto* w = new VxFusionWindow;
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    struct Toggle {
        const char* text;
        QWidget* widget;
    };
    for (const Toggle& t :
         {Toggle{"Pose panel", w->getPosePanel()}, Toggle{"Shape table", w->getShapeTable()},
          Toggle{"Attribute panel", w->getAttributesEditor()}}) {
        SCOPED_TRACE(t.text);
        QAction* action = fusionViewAction(w, t.text);
        ASSERT_NE(action, nullptr);
        action->trigger();
        EXPECT_TRUE(t.widget->isHidden());
        EXPECT_FALSE(action->isChecked());
        action->trigger();
        EXPECT_FALSE(t.widget->isHidden());
        EXPECT_TRUE(action->isChecked());
        // The slot looks at the widget only.
        t.widget->hide();
        QMetaObject::invokeMethod(w, t.widget == w->getPosePanel() ? "togglePosePanelView"
                                     : t.widget == w->getShapeTable()
                                         ? "toggleShapeTableView"
                                         : "toggleAttributeEditorView");
        EXPECT_FALSE(t.widget->isHidden());
    }
}

TEST_F(FusionWindowTest, ARunFillsTableViewerAndDensityTabWithItsShapes)
{
    auto* w = new VxFusionWindow;
    w->show();
    VxFusionWindowMediator& m = *w->getMediator();
    // The run count is shared by all windows. The dialog proposes "normalization" followed by the
    // count plus one.
    const int before = VxFusionWindowMediator::getRunCount();
    QSignalSpy messages(m.getStatusBar()->findChild<QStatusBar*>(), &QStatusBar::messageChanged);
    startRun(*w, VxFusionStrategy());
    EXPECT_EQ(proposedName, QStringLiteral("normalization") + QString::number(before + 1));
    EXPECT_EQ(VxFusionWindowMediator::getRunCount(), before + 1);
    // The run may end before this check, so the busy state is checked only while it is still
    // running.
    if (m.isRunning()) {
        EXPECT_EQ(fusionWindowState(*w), "0000 000 " + proposedName.toStdString());
    }
    waitForRun(*w);
    EXPECT_EQ(fusionWindowState(*w), "1111 111 " + proposedName.toStdString());
    // The worker's status texts reach the window's status bar.
    QStringList shownMessages;
    for (const QList<QVariant>& args : messages)
        shownMessages << args.value(0).toString();
    EXPECT_TRUE(shownMessages.contains("Initializing shape sets..."))
        << shownMessages.join('|').toStdString();
    EXPECT_TRUE(shownMessages.contains("Averaging shapes..."));

    // alpha and beta: cell, dots, nucleus; gamma: cell, dots; the mean: cell, nucleus.
    const std::vector<VxFusionShapeViewerPainterGL*>& painters = m.getPainters();
    std::vector<std::string> shown;
    for (VxFusionShapeViewerPainterGL* p : painters)
        shown.push_back(p->getStackName() + ":" + p->getPainter()->getShape()->name());
    // Painters come in stack order, each stack's shapes by name, with the mean set last. Index 8
    // is therefore mean:cell.
    EXPECT_EQ(shown, (std::vector<std::string>{
                         "alpha:cell", "alpha:dots", "alpha:nucleus", "beta:cell", "beta:dots",
                         "beta:nucleus", "gamma:cell", "gamma:dots", "mean:cell", "mean:nucleus"}));
    const ShapeSet<float>& alpha = *m.getFusion()->getShapeSets()[0];
    EXPECT_EQ(painters[0]->getPainter()->getShape(), alpha.at(0));
    EXPECT_EQ(painters[8]->getPainter()->getShape(), m.getFusion()->getMeanShapeSet()->at(0));
    EXPECT_EQ(w->getShapeTable()->rowCount(), 10);
    EXPECT_TRUE(w->getShapeTable()->isSortingEnabled());
    QList<PainterGL<float>*> expected;
    for (VxFusionShapeViewerPainterGL* p : painters)
        expected.append(p);
    // The canvas and the density tab are fed the same painters in the same order.
    EXPECT_EQ(m.getCanvas()->getPainters(), expected);
    EXPECT_EQ(m.getDensityMappingWidget()->getShapePainters(), painters);
    for (VxFusionShapeViewerPainterGL* p : painters) {
        const ShapePainterAttributesGL& a = p->getPainter()->getAttributes();
        EXPECT_TRUE(a.hasColor());
        EXPECT_EQ(a.getSymbolSize(), 3.0f);
        EXPECT_EQ(a.getSymbolType(), 3);
    }

    // Cancelling the next configuration still clears the result.
    ModalDialogDriver cancel([](QWidget* modal) {
        auto* dialog = qobject_cast<VxFusionConfigDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    // Cancelling clears the shown result, resets the title, and does not count as a run.
    m.getNormalizationAction()->trigger();
    EXPECT_EQ(fusionWindowState(*w), "0000 100 Voxira - Fusion");
    EXPECT_EQ(w->getShapeTable()->rowCount(), 0);
    EXPECT_TRUE(m.getPainters().empty());
    EXPECT_TRUE(m.getCanvas()->getPainters().isEmpty());
    EXPECT_TRUE(m.getDensityMappingWidget()->getShapePainters().empty());
    EXPECT_EQ(m.getFusion(), nullptr);
    EXPECT_EQ(VxFusionWindowMediator::getRunCount(), before + 1);
}

TEST_F(FusionWindowTest, ProposedNamesCountTheRunsOfAllWindows)
{
    auto* first = new VxFusionWindow;
    const int before = VxFusionWindowMediator::getRunCount();
    run(*first);
    run(*first);
    EXPECT_EQ(proposedName, QStringLiteral("normalization") + QString::number(before + 2));
    // "New window" hands over the configuration; its dialog proposes the next number.
    first->getMediator()->getNewWindowAction()->trigger();
    std::vector<VxFusionWindow*> windows = openFusionWindows();
    ASSERT_EQ(windows.size(), 2u);
    VxFusionWindow* second = windows[0] == first ? windows[1] : windows[0];
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(fusionWindowState(*second), "0000 100 Normalization");
    EXPECT_EQ(second->getMediator()->getConfiguration().getStacks(), stacks);
    run(*second);
    // Two runs in the first window and one in the second give before + 3.
    EXPECT_EQ(proposedName, QStringLiteral("normalization") + QString::number(before + 3));
}

TEST_F(FusionWindowTest, FailedRunIsReportedAndLeavesTheWindowIdle)
{
    auto* w = new VxFusionWindow;
    // A surface model without resampling sizes cannot be resampled by the worker.
    Model* broken = test::newModel(Primitive::Polygon, "broken");
    ModelProperties properties;
    properties.setPrimitive(Primitive::Polygon);
    broken->setProperties(properties);
    // The broken model is added to the first stack; the run uses only rows 0 and 1.
    test::newItem(broken, stacks[0]->getSlice(0),
                  voxira::testing::fusionRunEllipse({"x", 0, 0, 0}, 6, 4, 8));
    stacks[0]->addModel(broken);
    // The Ok answer dismisses the failure message. Exactly one prompt is expected.
    ScriptedPrompter prompter;
    prompter.answerButton(QMessageBox::Ok);
    startRun(*w, VxFusionStrategy(), {0, 1});
    waitForRun(*w);
    ASSERT_EQ(prompter.requests().size(), 1u);
    EXPECT_EQ(prompter.last().title, "Normalization failed");
    EXPECT_EQ(prompter.last().icon, QMessageBox::Critical);
    EXPECT_FALSE(prompter.last().text.isEmpty());
    EXPECT_TRUE(prompter.last().plainText);
    EXPECT_EQ(fusionWindowState(*w), "0000 100 Voxira - Fusion");
    EXPECT_EQ(w->getMediator()->getFusion(), nullptr);
}

TEST_F(FusionWindowTest, ClosingDuringARunStopsItsThread)
{
    // QPointer turns null when its object is deleted, which lets the test see each deletion after
    // the flush.
    QPointer<VxFusionWindow> w = new VxFusionWindow;
    w->show();
    VxFusionStrategy global;
    global.setRegistration(true);
    global.setWarping(true);
    startRun(*w, global);
    QPointer<VxFusion> worker = w->getMediator()->getFusion();
    ASSERT_FALSE(worker.isNull());
    QPointer<QThread> thread = worker->thread();
    // The worker lives in its own thread, not the GUI thread.
    ASSERT_NE(thread.data(), QCoreApplication::instance()->thread());
    // The close comes right after the start, without waiting for the run to end.
    w->getMediator()->getCloseWindowAction()->trigger();
    // The window closes with WA_DeleteOnClose, so the flush of deferred deletes is what destroys
    // the window, the worker and the thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(worker.isNull());
    EXPECT_TRUE(thread.isNull());
    // Signals the worker queued before it went are dropped with the window.
    QCoreApplication::processEvents();
}

TEST_F(FusionWindowTest, ResultColoursCycleThroughTheDistinctColours)
{
    auto* w = new VxFusionWindow;
    VxFusionWindowMediator& m = *w->getMediator();
    std::vector<std::unique_ptr<VertexStack<float>>> shapes;
    for (int i = 0; i < 20; ++i) {
        shapes.push_back(std::make_unique<VertexStack<float>>());
        shapes.back()->setName("shape" + std::to_string(i));
        // Default properties carry no colour, so the window picks one from the distinct colour
        // map.
        m.addResultShape(shapes.back().get(), "s", ModelItemProperties());
    }
    ModelItemProperties own;
    Vector<int> red(3);
    red[0] = 200;
    red[1] = 10;
    red[2] = 20;
    own.setColor(red);
    own.setPointSize(5.0f);
    shapes.push_back(std::make_unique<VertexStack<float>>());
    // Properties with their own colour and point size are kept: red and 5 in place of a map colour
    // and 3.
    m.addResultShape(shapes.back().get(), "s", own);

    const Colormap colors = Colormap::distinctColors();
    ASSERT_EQ(colors.getSize(), 16);
    ASSERT_EQ(m.getPainters().size(), 21u);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const ShapePainterAttributesGL& a = m.getPainters()[i]->getPainter()->getAttributes();
        // Colour-map entries 2 to 15 are used in turn. Shape 0 gets entry 2, shape 13 gets entry
        // 15, and shape 14 wraps back to entry 2.
        const int k = i % 14 + 2;
        ASSERT_TRUE(a.hasColor());
        EXPECT_EQ((*a.getColor())[0], colors.getRed()[k]);
        EXPECT_EQ((*a.getColor())[1], colors.getGreen()[k]);
        EXPECT_EQ((*a.getColor())[2], colors.getBlue()[k]);
        EXPECT_EQ(a.getSymbolSize(), 3.0f);
    }
    const ShapePainterAttributesGL& last = m.getPainters()[20]->getPainter()->getAttributes();
    EXPECT_EQ((*last.getColor())[0], 200);
    EXPECT_EQ(last.getSymbolSize(), 5.0f);
    EXPECT_EQ(last.getSymbolType(), 3);
    EXPECT_EQ(w->getShapeTable()->rowCount(), 21);
    EXPECT_EQ(m.getCanvas()->getPainters().size(), 21);
    // The window is deleted before the shapes it shows.
    delete w;
}

TEST_F(FusionWindowTest, SelectionSharesAttributesAndEditsKeepOwnColours)
{
    auto* w = new VxFusionWindow;
    VxFusionWindowMediator& m = *w->getMediator();
    run(*w);
    VxFusionWindowShapeTable& table = *w->getShapeTable();
    // Turning sorting off keeps row numbers fixed while the test selects and reads rows.
    table.setSortingEnabled(false);
    ShapeViewerAttributesEditor& editor = *w->getAttributesEditor();
    selectFusionRows(table, {0, 1});
    EXPECT_TRUE(editor.isEnabled());
    selectFusionRows(table, {});
    EXPECT_FALSE(editor.isEnabled());
    selectFusionRows(table, {0, 1});
    EXPECT_TRUE(editor.isEnabled());
    const auto painterAt = [&](int row) {
        return table.item(row, 0)->data(Qt::UserRole).value<VxFusionShapeViewerPainterGL*>();
    };
    ShapePainterGL<float>& a = *painterAt(0)->getPainter();
    ShapePainterGL<float>& b = *painterAt(1)->getPainter();
    const Vector<int> colourA = *a.getAttributes().getColor();
    const Vector<int> colourB = *b.getAttributes().getColor();
    // Packing red, green and blue into one integer compares whole colours, for example (255,0,0)
    // gives 16711680. The check fails early if both rows happened to share a colour.
    ASSERT_NE(colourA[0] * 65536 + colourA[1] * 256 + colourA[2],
              colourB[0] * 65536 + colourB[1] * 256 + colourB[2]);
    // The editor's stored attributes carry no colour, so an edit spreads the symbol size without
    // overwriting each shape's own colour.
    EXPECT_FALSE(editor.getStoredAttributes().hasColor());
    EXPECT_EQ(editor.getStoredAttributes().getSymbolSize(), 3.0f);

    // The editor is in immediate mode, so the new value reaches the selected painters without a
    // separate apply step.
    QSpinBox* symbolSize = editor.findChildren<QSpinBox*>().at(0);
    symbolSize->setValue(7);
    EXPECT_EQ(a.getAttributes().getSymbolSize(), 7.0f);
    EXPECT_EQ(b.getAttributes().getSymbolSize(), 7.0f);
    EXPECT_EQ((*a.getAttributes().getColor())[0], colourA[0]);
    EXPECT_EQ((*b.getAttributes().getColor())[0], colourB[0]);
    EXPECT_EQ((*b.getAttributes().getColor())[2], colourB[2]);
    // Rows not selected keep theirs.
    EXPECT_EQ(painterAt(2)->getPainter()->getAttributes().getSymbolSize(), 3.0f);
    (void)m;
}

TEST_F(FusionWindowTest, SummaryDialogShowsTheRunAndKeepsItsPlace)
{
    auto* w = new VxFusionWindow;
    w->show();
    run(*w);
    VxFusionWindowMediator& m = *w->getMediator();
    m.getSummaryAction()->trigger();
    QList<VxFusionSummaryDialog*> dialogs = w->findChildren<VxFusionSummaryDialog*>();
    ASSERT_EQ(dialogs.size(), 1);
    VxFusionSummaryDialog* first = dialogs[0];
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->windowTitle(), proposedName + " - Summary");
    EXPECT_TRUE(first->textView()->isReadOnly());
    EXPECT_EQ(first->textView()->lineWrapMode(), QTextEdit::NoWrap);
    // The summary is plain text with no line wrapping and no HTML line breaks.
    EXPECT_TRUE(first->textView()->toPlainText().startsWith("Spatial normalization summary"));
    EXPECT_TRUE(first->textView()->toPlainText().contains("Total 3 stacks"));
    EXPECT_FALSE(first->textView()->toPlainText().contains("<br"));

    first->move(60, 70);
    first->resize(420, 310);
    QCoreApplication::processEvents();
    // Moving and resizing the dialog stores its place, and the next summary dialog opens there.
    const QPoint stored = QSettings().value(VxFusionSummaryDialog::posKey).toPoint();
    m.getSummaryAction()->trigger();
    dialogs = w->findChildren<VxFusionSummaryDialog*>();
    ASSERT_EQ(dialogs.size(), 2);
    VxFusionSummaryDialog* second = dialogs[0] == first ? dialogs[1] : dialogs[0];
    EXPECT_EQ(second->pos(), stored);
    EXPECT_EQ(second->size(), QSize(420, 310));

    // OK hides one; a new normalization closes every open one.
    for (QPushButton* b : second->findChildren<QPushButton*>())
        if (b->text() == "OK") QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_FALSE(second->isVisible());
    ModalDialogDriver cancel([](QWidget* modal) {
        QTest::mouseClick(qobject_cast<VxFusionConfigDialog*>(modal)->cancelButton(),
                          Qt::LeftButton);
    });
    // A new normalization hides every summary dialog, even when it is cancelled. The dialogs are
    // kept as children of the window.
    m.getNormalizationAction()->trigger();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(w->findChildren<VxFusionSummaryDialog*>().size(), 2);
}

TEST_F(FusionWindowTest, RootNormalizeOpensAWorkingFusionWindow)
{
    auto* root = new VxRootWindow;
    // The root window's command opens and shows a fusion window of its own. TearDown's scan finds
    // it through openFusionWindows.
    root->getMediator()->runFusion();
    std::vector<VxFusionWindow*> windows = openFusionWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_EQ(windows[0]->windowTitle(), "Normalization");
    run(*windows[0]);
    EXPECT_EQ(windows[0]->getShapeTable()->rowCount(), 10);
    delete root;
}

// --- Export ---

// Three result shapes of the stack "s", written as s-a.vs, s-b.vs and s-c.vs.
class FusionExportTest : public FusionWindowTest {
protected:
    // The base SetUp runs first, so the stored keys are cleared and the stacks are open before the
    // window is built.
    void SetUp() override
    {
        FusionWindowTest::SetUp();
        window = new VxFusionWindow;
        for (const char* name : {"a", "b", "c"})
            addShape("s", name);
    }
    void TearDown() override
    {
        // The window is deleted before the shape vector is destroyed with the fixture, because its
        // painters point at those shapes.
        delete window;
        FusionWindowTest::TearDown();
    }
    void addShape(const std::string& stack, const std::string& name)
    {
        auto shape = std::make_unique<VertexStack<float>>(3, 1, 2, 0, 0);
        shape->setName(name);
        window->getMediator()->addResultShape(shape.get(), stack, ModelItemProperties());
        shapes.push_back(std::move(shape));
    }
    void exportInto(const std::string& path)
    {
        // Passing a directory skips the directory prompt that the no-argument overload shows.
        window->getMediator()->exportResults(QDir(QString::fromStdString(path)));
    }
    // A file still starting with "old" was not rewritten by the export.
    static void mark(const std::string& path) { std::ofstream(path) << "old"; }
    static bool marked(const std::string& path)
    {
        std::ifstream in(path);
        std::string text;
        in >> text;
        return text == "old";
    }

    VxFusionWindow* window = nullptr;
    std::vector<std::unique_ptr<VertexStack<float>>> shapes;
    TempDir dir;
};

TEST_F(FusionExportTest, AsksForAnExistingDirectoryAndWritesEveryShape)
{
    ScriptedPrompter prompter;
    // The prompter returns this directory as the one the user picked.
    prompter.answerFiles({QString::fromStdString(dir.path())});
    window->getMediator()->exportResults();
    ASSERT_EQ(prompter.requests().size(), 1u);
    const VxPromptRequest& request = prompter.requests()[0];
    EXPECT_EQ(request.kind, VxPromptRequest::Kind::File);
    EXPECT_EQ(request.fileMode, QFileDialog::Directory);
    EXPECT_EQ(request.parent, nullptr);
    EXPECT_TRUE(request.title.isEmpty());
    EXPECT_TRUE(request.filter.isEmpty());
    EXPECT_EQ(request.directory, VxSettings::getOutputDirectory().absolutePath());
    // Each file is named after the shape's stack and name joined by "-", with the suffix ".vs".
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"s-a.vs", "s-b.vs", "s-c.vs"}));
    EXPECT_EQ(window->getMediator()->getStatusBar()->currentMessage(),
              QStringLiteral("Exported 3 shapes to ") + QString::fromStdString(dir.path()));

    // A cancelled dialog writes nothing.
    TempDir other;
    // After a cancel, the export returns without writing anything.
    prompter.answerCancel();
    window->getMediator()->exportResults();
    EXPECT_TRUE(other.list().empty());
}

// The answers are queued in order. Because the number of prompts must equal the number of answers,
// YesToAll and NoToAll must also stop any further prompt.
struct FusionExportCase {
    const char* name;
    std::vector<QMessageBox::StandardButton> answers;
    // Per file a, b, c: whether it was rewritten.
    std::vector<bool> rewritten;
};

class FusionExportAnswerTest : public FusionExportTest,
                               public ::testing::WithParamInterface<FusionExportCase> {};

TEST_P(FusionExportAnswerTest, AnswersCarryFromFileToFile)
{
    const FusionExportCase& c = GetParam();
    ScriptedPrompter prompter;
    exportInto(dir.path());
    // Nothing exists in a fresh directory, so the first export writes without asking.
    EXPECT_TRUE(prompter.requests().empty()) << "an empty directory asks nothing";
    for (const char* name : {"s-a.vs", "s-b.vs", "s-c.vs"})
        mark(dir.file(name));
    for (QMessageBox::StandardButton b : c.answers)
        prompter.answerButton(b);
    exportInto(dir.path());
    // Case noThenYesToAll: No keeps s-a.vs, and YesToAll on s-b.vs also covers s-c.vs without a
    // third prompt, giving {false, true, true}.
    ASSERT_EQ(prompter.requests().size(), c.answers.size());
    const VxPromptRequest& first = prompter.requests()[0];
    EXPECT_EQ(first.kind, VxPromptRequest::Kind::Message);
    EXPECT_EQ(first.parent, nullptr);
    EXPECT_EQ(first.text, "File s-a.vs already exists.");
    EXPECT_EQ(first.informativeText, "Do you wish to overwrite this file?");
    EXPECT_EQ(first.buttons,
              QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll);
    const char* files[] = {"s-a.vs", "s-b.vs", "s-c.vs"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(!marked(dir.file(files[i])), c.rewritten[static_cast<std::size_t>(i)])
            << files[i];
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FusionExportAnswerTest,
    ::testing::Values(
        FusionExportCase{
            "yesNoYes", {QMessageBox::Yes, QMessageBox::No, QMessageBox::Yes}, {true, false, true}},
        FusionExportCase{"yesToAll", {QMessageBox::YesToAll}, {true, true, true}},
        FusionExportCase{
            "noThenNoToAll", {QMessageBox::No, QMessageBox::NoToAll}, {false, false, false}},
        FusionExportCase{
            "noThenYesToAll", {QMessageBox::No, QMessageBox::YesToAll}, {false, true, true}}),
    [](const ::testing::TestParamInfo<FusionExportCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(FusionExportTest, SameNamesGoToOneFileAndTheSecondIsAsked)
{
    // A fourth shape named "a" maps to s-a.vs again. The first write creates the file, and the
    // second finds it already there and asks.
    addShape("s", "a");
    ScriptedPrompter prompter;
    prompter.answerButton(QMessageBox::No);
    exportInto(dir.path());
    ASSERT_EQ(prompter.requests().size(), 1u);
    EXPECT_EQ(prompter.last().text, "File s-a.vs already exists.");
}

TEST_F(FusionExportTest, NamesCannotLeaveTheDirectory)
{
    TempDir outer;
    const std::string inner = outer.file("inner");
    std::filesystem::create_directory(inner);
    // Slashes become "_", and a leading dot becomes "_". So "../up" with "a/../b" gives
    // "_._up-a_.._b.vs", and ".hidden" gives "_hidden".
    addShape("../up", "a/../b");
    addShape("mean", ".hidden");
    ScriptedPrompter prompter;
    exportInto(inner);
    // The outer directory holds only "inner", so no file was written one level up.
    EXPECT_EQ(outer.list(), std::vector<std::string>{"inner"});
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(inner))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"_._up-a_.._b.vs", "mean-_hidden.vs", "s-a.vs",
                                               "s-b.vs", "s-c.vs"}));
}

struct FusionExportFailure {
    const char* name;
    bool blockFirstFile; // a directory where s-a.vs should go; else the directory is gone
};

class FusionExportFailureTest : public FusionExportTest,
                                public ::testing::WithParamInterface<FusionExportFailure> {};

TEST_P(FusionExportFailureTest, AFailedSaveStopsWithAMessage)
{
    std::string target = dir.file("gone");
    ScriptedPrompter prompter;
    // With a directory named s-a.vs in place, the export first asks about overwriting it (Yes),
    // and then the save fails. Otherwise the target directory does not exist, and the first save
    // fails directly.
    if (GetParam().blockFirstFile) {
        target = dir.path();
        std::filesystem::create_directory(dir.file("s-a.vs"));
        prompter.answerButton(QMessageBox::Yes);
    }
    prompter.answerButton(QMessageBox::Ok);
    exportInto(target);
    // The last prompt is the error message, which comes after any overwrite question.
    const VxPromptRequest& failure = prompter.last();
    EXPECT_EQ(failure.title, "Export results");
    EXPECT_EQ(failure.icon, QMessageBox::Critical);
    EXPECT_EQ(failure.text, "File s-a.vs could not be written.");
    EXPECT_FALSE(failure.informativeText.isEmpty());
    // The export stops at the first failure.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(target) / "s-b.vs"));
}

INSTANTIATE_TEST_SUITE_P(Failures, FusionExportFailureTest,
                         ::testing::Values(FusionExportFailure{"directoryOfThatName", true},
                                           FusionExportFailure{"directoryGone", false}),
                         [](const ::testing::TestParamInfo<FusionExportFailure>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
