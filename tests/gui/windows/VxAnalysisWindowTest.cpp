/*
 * Tests VxAnalysisWindow on a fresh analysisStack in every test. The tests cover its tabs and
 * menus, how the model list chooses what the item table shows, which pages follow later edits and
 * broadcast events with undo and redo, what remains after the stack is destroyed, shortcuts acting
 * on the shown table, failed and cancelled saves, and geometry carried to the next window through
 * QSettings. The window deletes itself on close, so it is held by QPointer, and TearDown closes it
 * if alive and delivers the deferred deletes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>

#include <filesystem>

#include "core/stack/ModelItem.h"
#include "gui/editing/VxModelDeletionAction.h"
#include "gui/editing/VxModelListWidget.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxHistoryStep.h"
#include "gui/shell/VxModelItemCreateEvent.h"
#include "gui/shell/VxSliceInsertionDeletionAction.h"
#include "gui/shell/VxSliceSpacingEvent.h"
#include "gui/windows/analysis/VxAnalysisWindow.h"
#include "gui/windows/analysis/VxAnalysisWindowMediator.h"
#include "gui/windows/analysis/VxModelAnalysisTable.h"
#include "gui/windows/analysis/VxModelAnalysisWidget.h"
#include "gui/windows/analysis/VxModelItemAnalysisTable.h"
#include "gui/windows/analysis/VxModelItemAnalysisWidget.h"
#include "gui/windows/analysis/VxSliceAnalysisTable.h"
#include "tests/gui/windows/AnalysisTestSupport.h"
#include "tests/support/FileText.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unprivileged.h"
#include "tests/support/WindowActivation.h"

namespace voxira {
namespace {

using testing::analysisCellTexts;
using testing::analysisHeaderLabels;
using testing::ScriptedPrompter;
using testing::TempDir;

// An analysis window on the test stack; the window is closed (and so deleted) at the end.
class VxAnalysisWindowTest : public testing::AnalysisSettingsTest {
protected:
    // The stack is owned by the fixture. The window deletes itself on close, so the QPointer turns
    // null rather than dangling.
    std::unique_ptr<VxStack> stack;
    QPointer<VxAnalysisWindow> window;

    // The settings base class is set up first, then the stack, then a window on it.
    void SetUp() override
    {
        AnalysisSettingsTest::SetUp();
        stack = testing::analysisStack();
        window = new VxAnalysisWindow;
        window->setStack(stack.get());
    }
    void TearDown() override
    {
        // A test may already have closed the window, for example through Ctrl+W.
        if (window) window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AnalysisSettingsTest::TearDown();
    }

    QTabWidget* tabs() const
    {
        // Direct children only, so the nested tab widget of the Models page is not matched instead
        // of the outer one.
        return window->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly);
    }
    QTabWidget* modelTabs() const { return window->getModelWidget()->findChild<QTabWidget*>(); }
    VxModelListWidget* modelList() const { return window->getItemWidget()->getModelList(); }
    VxModelItemAnalysisTable* itemTable() const { return window->getItemWidget()->getTable(); }
    // Selects the list entries of the given rows (list order, sorted by name).
    void selectAnalysisNames(std::initializer_list<int> rows)
    {
        // Cleared first, so only the given rows end up selected. An empty list leaves nothing
        // selected.
        modelList()->clearSelection();
        for (int r : rows)
            modelList()->item(r)->setSelected(true);
    }
    QAction* analysisAction(const QString& menu, const QString& text) const
    {
        // Searches the menu bar's top-level entries by text, then that menu's actions. Returns
        // nullptr if either text is not found.
        for (QAction* m : window->findChild<QMenuBar*>()->actions())
            if (m->text() == menu)
                for (QAction* a : m->menu()->actions())
                    if (a->text() == text) return a;
        return nullptr;
    }
    // Key shortcuts reach the window only once it is active for input.
    void activate() { ASSERT_TRUE(voxira::testing::activateForInput(window)); }
};

TEST_F(VxAnalysisWindowTest, TabsMenusAndPages)
{
    EXPECT_EQ(window->windowTitle(), "Voxira - Analysis");
    EXPECT_TRUE(window->isVisible());
    // Deleting itself on close is what lets TearDown rely on close() plus the deferred deletes.
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    QTabWidget* pages = tabs();
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->count(), 3);
    const char* const tabTexts[][2] = {{"Items", "Displays analysis of 2D individual items"},
                                       {"Slices", "Displays analysis of 2D slices contents"},
                                       {"Models", "Displays analysis of 3D models"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages->tabText(i), tabTexts[i][0]);
        EXPECT_EQ(pages->tabToolTip(i), tabTexts[i][1]);
    }
    EXPECT_EQ(pages->widget(0), window->getItemWidget());
    EXPECT_EQ(pages->widget(1), window->getSliceTable());
    EXPECT_EQ(pages->widget(2), window->getModelWidget());
    ASSERT_EQ(modelTabs()->count(), 3);
    EXPECT_EQ(modelTabs()->tabText(0), "Closed surfaces");
    EXPECT_EQ(modelTabs()->tabText(1), "Open surfaces");
    EXPECT_EQ(modelTabs()->tabText(2), "Point clouds");
    EXPECT_EQ(modelTabs()->widget(1), window->getModelWidget()->getOpenSurfaceTable());

    const struct {
        const char* menu;
        const char* text;
        QKeySequence keys;
    } actions[] = {{"File", "Close", QKeySequence(Qt::CTRL | Qt::Key_W)},
                   {"File", "Save ...", QKeySequence(Qt::CTRL | Qt::Key_S)},
                   {"Edit", "Copy", QKeySequence(Qt::CTRL | Qt::Key_C)}};
    for (const auto& a : actions) {
        QAction* action = analysisAction(a.menu, a.text);
        ASSERT_NE(action, nullptr) << a.text;
        EXPECT_EQ(action->shortcut(), a.keys) << a.text;
    }

    // The list shows every name sorted, the tables were filled from the stack.
    QStringList names;
    for (int r = 0; r < modelList()->count(); ++r)
        names << modelList()->item(r)->text();
    // Names are sorted and duplicates are kept, so "twin" appears twice.
    EXPECT_EQ(names,
              QStringList({"double", "empty", "line", "pair", "points", "square", "twin", "twin"}));
    // Nothing is selected yet, so the item table has no columns. The other pages are filled as
    // soon as setStack runs.
    EXPECT_EQ(itemTable()->columnCount(), 0);
    EXPECT_EQ(window->getSliceTable()->rowCount(), 5);
    EXPECT_EQ(window->getModelWidget()->getClosedSurfaceTable()->rowCount(), 5);
    EXPECT_EQ(window->getModelWidget()->getPointCloudTable()->rowCount(), 1);
}

TEST_F(VxAnalysisWindowTest, ListSelectionChoosesTheModel)
{
    struct SelectionCase {
        std::initializer_list<int> rows;
        int columns;
        int numRows;
    };
    // Rows of the list: 0 double, 1 empty, 2 line, 3 pair, 4 points, 5 square, 6 and 7 twin.
    const SelectionCase cases[] = {
        {{5}, 7, 2},                // square
        {{4}, 4, 8},                // points
        {{6}, 6, 1},                // either twin: the polyline, first in the stack
        {{7}, 6, 1},    {{}, 0, 0}, // nothing chosen: empty
        {{1}, 7, 0},                // a model without items: header alone
        {{3, 5}, 7, 1},             // several: the first the list reports (pair)
    };
    // Each case replaces the selection. Seven columns mean the polygon layout, six the polyline
    // layout and four the point layout.
    for (const SelectionCase& c : cases) {
        selectAnalysisNames(c.rows);
        EXPECT_EQ(itemTable()->columnCount(), c.columns);
        EXPECT_EQ(itemTable()->rowCount(), c.numRows);
    }
    // A name that no longer names a model empties the table.
    stack->getModel(0)->setName("renamed");
    selectAnalysisNames({5});
    EXPECT_EQ(itemTable()->columnCount(), 0);
    EXPECT_EQ(itemTable()->rowCount(), 0);
}

TEST_F(VxAnalysisWindowTest, EditsAfterOpeningReachOnlyTheItemTable)
{
    const auto slices = analysisCellTexts(*window->getSliceTable());
    const auto closed = analysisCellTexts(*window->getModelWidget()->getClosedSurfaceTable());
    // The new item and the model are added without any broadcast event.
    test::newItem(stack->getModel(0), stack->getSlice(2), {{0, 0}, {4, 0}, {4, 4}});
    stack->addModel(test::newModel(Primitive::Polygon, "late"));
    // The slice and closed-surface pages keep the texts captured before the edits.
    EXPECT_EQ(analysisCellTexts(*window->getSliceTable()), slices);
    EXPECT_EQ(analysisCellTexts(*window->getModelWidget()->getClosedSurfaceTable()), closed);
    // The model list does not show "late".
    EXPECT_EQ(modelList()->count(), 8);
    selectAnalysisNames({5});
    // The item table is built from the stack when a model is chosen, so it does see the square's
    // new item on s2: 3 rows.
    EXPECT_EQ(itemTable()->rowCount(), 3);
}

TEST_F(VxAnalysisWindowTest, ADeletedSliceIsNotReadAgain)
{
    {
        VxSliceInsertionDeletionAction deletion(stack->getSlice(1));
        deletion.setDeletion();
        deletion.setSliceIndex(1);
        // The action is applied and then destroyed with the block, taking the slice and its items
        // with it.
        deletion.apply();
    } // the slice and its items are gone
    selectAnalysisNames({5});
    // The square is now found only on s0.
    ASSERT_EQ(itemTable()->rowCount(), 1);
    EXPECT_EQ(itemTable()->item(0, 0)->text(), "s0");
    // Draws the window at once, after the slice is gone.
    window->repaint();
}

// Every text of a window's pages: the model list with its selection, the item table, the
// slice table and the three model tables, headers first.
std::vector<QStringList> analysisPageTexts(VxAnalysisWindow& w)
{
    std::vector<QStringList> texts;
    QStringList names;
    VxModelListWidget& list = *w.getItemWidget()->getModelList();
    for (int r = 0; r < list.count(); ++r)
        names << list.item(r)->text() + (list.item(r)->isSelected() ? "*" : "");
    texts.push_back(names);
    VxModelAnalysisWidget& models = *w.getModelWidget();
    // Cast to one pointer type so the five tables can form a single initializer list.
    for (const QTableWidget* table : {static_cast<QTableWidget*>(w.getItemWidget()->getTable()),
                                      static_cast<QTableWidget*>(w.getSliceTable()),
                                      static_cast<QTableWidget*>(models.getClosedSurfaceTable()),
                                      static_cast<QTableWidget*>(models.getOpenSurfaceTable()),
                                      static_cast<QTableWidget*>(models.getPointCloudTable())}) {
        texts.push_back(analysisHeaderLabels(*table));
        for (const QStringList& row : analysisCellTexts(*table))
            texts.push_back(row);
    }
    return texts;
}

TEST_F(VxAnalysisWindowTest, PagesFollowSliceAndModelChangesWithTheirUndoAndRedo)
{
    VxActionHistory& history = *stack->getActionHistory();
    // Refreshes arrive as posted events, so they are delivered first and the mediator must then
    // report no refresh left pending.
    const auto settle = [&] {
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(window->getMediator()->isRefreshPending());
    };
    // A window opened now on the stack, with the same names selected, shows the same texts.
    const auto expectFresh = [&](const char* when) {
        SCOPED_TRACE(when);
        settle();
        QPointer<VxAnalysisWindow> fresh = new VxAnalysisWindow;
        fresh->setStack(stack.get());
        VxModelListWidget& list = *fresh->getItemWidget()->getModelList();
        // Copies the selection by row index, stopping at the shorter list if the two differ in
        // length.
        for (int r = 0; r < list.count() && r < modelList()->count(); ++r)
            list.item(r)->setSelected(modelList()->item(r)->isSelected());
        EXPECT_EQ(analysisPageTexts(*window), analysisPageTexts(*fresh));
        fresh->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // Applies the action and records it as one committed history step, so undo and redo can replay
    // it.
    const auto pushApplied = [&](VxAction* action) {
        VxHistoryStep step(history);
        action->apply();
        step.push(action);
        step.commit();
    };
    selectAnalysisNames({5}); // square: on s0 and s1
    // Snapshot of the pages before any change, compared again after undo.
    const auto opened = analysisPageTexts(*window);

    // Deleting s1: its row, its square and its twin go.
    auto* deletion = new VxSliceInsertionDeletionAction(stack->getSlice(1));
    deletion->setDeletion();
    deletion->setSliceIndex(1);
    pushApplied(deletion);
    settle();
    // Five slices become four, and s2 moves up to row 1.
    ASSERT_EQ(window->getSliceTable()->rowCount(), 4);
    EXPECT_EQ(window->getSliceTable()->item(1, 0)->text(), "s2");
    ASSERT_EQ(itemTable()->rowCount(), 1);
    EXPECT_EQ(itemTable()->item(0, 0)->text(), "s0");
    expectFresh("after the deletion");
    const auto deleted = analysisPageTexts(*window);
    history.undo();
    settle();
    EXPECT_EQ(analysisPageTexts(*window), opened);
    history.redo();
    settle();
    EXPECT_EQ(analysisPageTexts(*window), deleted);
    // This last undo returns to the opened state, and the insertion below settles the events it
    // queued.
    history.undo();

    // Inserting a slice, and undoing it.
    auto* insertion =
        new VxSliceInsertionDeletionAction(test::newSlice(stack.get(), 100, 50, "new"));
    insertion->setSliceIndex(2);
    pushApplied(insertion);
    expectFresh("after the insertion");
    EXPECT_EQ(window->getSliceTable()->rowCount(), 6);
    history.undo();
    expectFresh("after undoing the insertion");

    // A new depth of s1 reaches the Z column of its square.
    stack->getSlice(1)->setAbsolutePosition(7.0f);
    VxSliceSpacingEvent spacing(stack->getSlice(1));
    VxEventClient::broadcast(spacing);
    settle();
    ASSERT_EQ(itemTable()->rowCount(), 2);
    EXPECT_EQ(itemTable()->item(1, 6)->text(), "7");
    expectFresh("after a spacing change");

    // A new contour, a deleted model and its undo.
    ModelItem* item =
        test::newItem(stack->getModel(0), stack->getSlice(2), {{0, 0}, {4, 0}, {4, 4}});
    VxModelItemCreateEvent created(item);
    VxEventClient::broadcast(created);
    expectFresh("after a new contour");
    EXPECT_EQ(itemTable()->rowCount(), 3);
    // Deleting the model shown empties the item table and takes one row off the closed-surface
    // table, 5 to 4. Undo restores the 5.
    pushApplied(new VxModelDeletionAction(stack.get(), stack->getModel(0)));
    expectFresh("after deleting the model shown");
    EXPECT_EQ(itemTable()->rowCount(), 0);
    EXPECT_EQ(window->getModelWidget()->getClosedSurfaceTable()->rowCount(), 4);
    history.undo();
    expectFresh("after undoing the model deletion");
    EXPECT_EQ(window->getModelWidget()->getClosedSurfaceTable()->rowCount(), 5);
    // Draws the window after the whole sequence of changes.
    window->repaint();
}

TEST_F(VxAnalysisWindowTest, DestroyedStackEmptiesTheItemPageOnly)
{
    selectAnalysisNames({5});
    const auto slices = analysisCellTexts(*window->getSliceTable());
    // Destroying the stack empties only the model list and the item table. The slice and model
    // pages keep their texts.
    stack.reset();
    EXPECT_EQ(modelList()->count(), 0);
    EXPECT_EQ(itemTable()->columnCount(), 0);
    EXPECT_EQ(itemTable()->rowCount(), 0);
    EXPECT_EQ(analysisCellTexts(*window->getSliceTable()), slices);
    EXPECT_EQ(window->getModelWidget()->getOpenSurfaceTable()->rowCount(), 2);

    tabs()->setCurrentIndex(1);
    window->getSliceTable()->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 0), true);
    // Copying still works from the kept slice table: the cell at row 0, column 0 gives its quoted
    // label and "s0".
    window->getMediator()->copySelection();
    EXPECT_EQ(QApplication::clipboard()->text(), "\"Slice\"\ns0");
}

TEST_F(VxAnalysisWindowTest, ShortcutsActOnTheTableShown)
{
    activate();
    QClipboard* clipboard = QApplication::clipboard();
    // Row 1, columns 0 to 1 of whichever table is selected.
    const QTableWidgetSelectionRange cell(1, 0, 1, 1);

    // Items: the item table is copied, never the list.
    selectAnalysisNames({5});
    itemTable()->setRangeSelected(cell, true);
    // With the list focused, Ctrl+C still copies the item table of the page shown: s1 with 4
    // vertices.
    modelList()->setFocus();
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "\"Slice\"\t\"Vertices\"\ns1\t4");

    tabs()->setCurrentIndex(1);
    window->getSliceTable()->setRangeSelected(cell, true);
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "\"Slice\"\t\"square\"\ns1\t1");

    tabs()->setCurrentIndex(2);
    // The open-surfaces tab of the Models page is shown, so the next Ctrl+C and Ctrl+S act on that
    // table.
    modelTabs()->setCurrentIndex(1);
    VxModelAnalysisTable* open = window->getModelWidget()->getOpenSurfaceTable();
    open->setRangeSelected(cell, true);
    open->setFocus();
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), "\"Model\"\t\"Vertices\"\ntwin\t2");

    TempDir dir;
    const QString name = QString::fromStdString(dir.file("open.txt"));
    {
        // The prompter is scoped so it is gone before the file is checked, and exactly one dialog
        // is expected.
        ScriptedPrompter prompter;
        prompter.answerFiles({name});
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(prompter.requests().size(), 1u);
    }
    // The file must equal the text of the full range of the open-surface table, as Latin-1 bytes.
    EXPECT_EQ(testing::fileText(name.toStdString(), "<missing>"),
              open->getText(QTableWidgetSelectionRange(0, 0, open->rowCount() - 1,
                                                       open->columnCount() - 1))
                  .toLatin1()
                  .toStdString());

    // Ctrl+W closes the window, and after the deferred deletes the QPointer is null.
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(VxAnalysisWindowTest, FailedOrCancelledSavesKeepTheFiles)
{
    TempDir dir;
    const std::string old = dir.file("old.txt");
    // A file with known bytes that no save below may alter.
    testing::writeBytes(old, {'o', 'l', 'd'});
    const std::string folder = dir.file("folder");
    std::filesystem::create_directory(folder);
    tabs()->setCurrentIndex(1);

    {
        ScriptedPrompter prompter;
        // A cancelled dialog must leave the directory as it was: only the folder and old.txt.
        prompter.answerCancel();
        window->getMediator()->saveCurrentSheet();
        EXPECT_EQ(dir.list(), (std::vector<std::string>{"folder", "old.txt"}));
    }
    const QString overFolder = QString::fromStdString(folder);
    {
        ScriptedPrompter prompter;
        // Saving onto a directory path fails. The error dialog, shown with the Critical icon, is
        // answered with OK, and the directory remains.
        prompter.answerFiles({overFolder}).answerButton(QMessageBox::Ok);
        window->getMediator()->saveCurrentSheet();
        ASSERT_EQ(prompter.requests().size(), 2u);
        EXPECT_EQ(prompter.last().title, "Write error");
        EXPECT_EQ(prompter.last().text, "Cannot write " + overFolder);
        EXPECT_EQ(prompter.last().icon, QMessageBox::Critical);
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    // The temporary directory loses write permission, while old.txt itself is left fully writable.
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                        std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
    std::filesystem::permissions(old, std::filesystem::perms::all);
    const QString inReadOnly = QString::fromStdString(old);
    // 0: the error was shown as expected.
    const int result = testing::runUnprivileged([&] {
        ScriptedPrompter prompter;
        prompter.answerFiles({inReadOnly}).answerButton(QMessageBox::Ok);
        window->getMediator()->saveCurrentSheet();
        const auto& r = prompter.requests();
        return r.size() == 2 && r[1].title == "Write error" &&
                       r[1].text == "Cannot write " + inReadOnly
                   ? 0
                   : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(testing::readBytes(old), (testing::Bytes{'o', 'l', 'd'}));
}

class VxAnalysisWindowPlacement : public testing::AnalysisSettingsTest {};

TEST_F(VxAnalysisWindowPlacement, PositionAndSizeCarryToTheNextWindow)
{
    QPointer<VxAnalysisWindow> first = new VxAnalysisWindow;
    // The first window opens at (0, 0) with a size of two thirds of the virtual desktop, e.g. 1280
    // x 720 on a 1920 x 1080 desktop.
    EXPECT_EQ(first->pos(), QPoint(0, 0));
    EXPECT_EQ(first->size(), VxAnalysisWindow::defaultSize());
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    EXPECT_EQ(VxAnalysisWindow::defaultSize(), QSize(std::lround(desktop.width() * 2.0 / 3),
                                                     std::lround(desktop.height() * 2.0 / 3)));
    auto* splitter = first->getItemWidget()->findChild<QSplitter*>();
    ASSERT_NE(splitter, nullptr);
    EXPECT_FALSE(splitter->childrenCollapsible());
    const QList<int> sizes = splitter->sizes();
    ASSERT_EQ(sizes.size(), 2);
    // The item page's list takes about 250 of 1100 parts of the splitter, within 0.02.
    EXPECT_NEAR(double(sizes[0]) / (sizes[0] + sizes[1]), 250.0 / 1100, 0.02);

    // The user's division is stored at every handle move.
    splitter->setSizes({400, 100});
    emit splitter->splitterMoved(400, 1);

    first->move(40, 30);
    first->resize(500, 400);
    // Delivers the move and resize events before close, so the stored geometry is the new one.
    QCoreApplication::processEvents();
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    QPointer<VxAnalysisWindow> second = new VxAnalysisWindow;
    // The second window takes the stored size and position.
    EXPECT_EQ(second->size(), QSize(500, 400));
    EXPECT_EQ(QSettings().value("analysisWindow/pos").toPoint(), QPoint(40, 30));
    EXPECT_EQ(second->pos(), QPoint(40, 30));
    const QList<int> restored = second->getItemWidget()->findChild<QSplitter*>()->sizes();
    ASSERT_EQ(restored.size(), 2);
    // The stored 400:100 division comes back with the first pane more than three times the second,
    // leaving room for rounding.
    EXPECT_GT(restored[0], 3 * restored[1]);
    second->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace voxira
