/*
 * Drives the root window through its getters, its menus and its mediator, and checks the start-up
 * size and bars, the Show toggles kept over a restart, actions enabled by the current stack and
 * slice, opening files by dialog, by drop and from the command line, error boxes, quitting with
 * several windows, and the Help menu. Each test builds its windows on the heap. It uses the
 * fixture's temporary directory `dir`, its scripted `prompter` and its `openStack` helper. Stacks
 * live in the shared VxStackServer singleton, so every window sees them. RootUrlCapture takes the
 * URLs the Help entries hand to QDesktopServices.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "core/imaging/Image.h"
#include "core/stack/StackSlice.h"
#include "gui/root/VxAboutWidget.h"
#include "gui/root/VxRootBrowser.h"
#include "gui/root/VxRootMediator.h"
#include "gui/root/VxRootStatusBar.h"
#include "gui/root/VxRootWindow.h"
#include "gui/root/VxWebAddresses.h"
#include "gui/root/VxWorkbench.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/shell/VxMenu.h"
#include "gui/shell/VxSettings.h"
#include "gui/shell/VxSplitter.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackListWidget.h"
#include "gui/shell/VxStackServer.h"
#include "gui/views/VxPanorama.h"
#include "gui/views/VxRootSliceEditWidget.h"
#include "gui/views/VxSliceEditWidgetMediator.h"
#include "gui/views/VxSliceListWidget.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/RootWindowFixture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/StackFileFixtures.h"
#include "tests/support/TempDir.h"

using namespace voxira;
using voxira::testing::ModalDialogDriver;
using voxira::testing::rootMenuEntry;
using voxira::testing::rootStatusMessage;
using voxira::testing::ScriptedPrompter;
using voxira::testing::StackFileSpec;
using voxira::testing::TempDir;
using A = voxira::VxRootMediator;

namespace {

// Path of the example stack, built from the VOXIRA_EXAMPLES_DIR macro; the tests expect it to hold
// six slices of 128 by 128 pixels.
const std::string rootExampleStack = std::string(VOXIRA_EXAMPLES_DIR) + "/cell.sdf";

// The root window tests share the fixture with the mediator's.
class RootWindowTest : public voxira::testing::RootWindowFixture {};

// Matches the title text exactly and returns null when no menu has it, so callers assert on the
// result before using it.
QMenu* rootMenu(VxRootWindow& w, const QString& title)
{
    // Each action of the menu bar stands for one top-level menu, and its menu() is the QMenu
    // behind it.
    for (QAction* m : w.getMenuBar()->actions())
        if (m->text() == title) return m->menu();
    return nullptr;
}

// Takes the addresses the desktop would open in a web browser, so that none starts.
class RootUrlCapture : public QObject {
    Q_OBJECT

public:
    // Registers this object for the http, https and file schemes, so QDesktopServices::openUrl
    // calls capture() and starts no external program.
    RootUrlCapture()
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromUtf8(scheme), this, "capture");
    }
    // Unregisters the schemes again, so the handler only lasts as long as the object's scope in
    // one test.
    ~RootUrlCapture() override
    {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromUtf8(scheme));
    }

    // URLs in the order they were opened.
    QList<QUrl> urls;

public slots:
    // Qt calls this slot by the name given to setUrlHandler, so it must stay a slot named
    // "capture".
    void capture(const QUrl& url) { urls << url; }
};

} // namespace

TEST_F(RootWindowTest, FirstStartUsesTwoThirdsOfTheDesktopAndShowsEveryBar)
{
    auto* w = new VxRootWindow;
    // virtualGeometry spans every screen of the primary screen's virtual desktop, not just its
    // available area.
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // Two thirds of the desktop, wider only where the tool bar or the status bar needs more.
    const int third = static_cast<int>(std::lround(2.0 * desktop.width() / 3));
    // The bar width is the larger of the tool bar's hint and the window's minimum hint, capped at
    // the primary screen's available width. For example, a 1920 wide desktop gives 1280, and a
    // 1400 wide tool bar hint would make the window 1400 wide.
    const int bars =
        std::min(std::max(w->getToolBar()->sizeHint().width(), w->minimumSizeHint().width()),
                 QGuiApplication::primaryScreen()->availableGeometry().width());
    // Only the width gets the bar adjustment; the height is always two thirds, so 1080 gives 720.
    EXPECT_EQ(w->size(), QSize(std::max(third, bars),
                               static_cast<int>(std::lround(2.0 * desktop.height() / 3))));
    EXPECT_EQ(w->windowTitle(), "Voxira");
    EXPECT_TRUE(w->getToolBar()->isVisibleTo(w));
    EXPECT_TRUE(w->getBrowser()->isVisibleTo(w));
    EXPECT_TRUE(w->getStatusBar()->isVisibleTo(w));
    EXPECT_EQ(rootStatusMessage(*w), "Ready.");
    // The splitter has two panes, the second about three times as wide as the first, with 6 pixels
    // of slack for rounding and handle width.
    const QList<int> sizes = w->getSplitter()->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_NEAR(sizes[1], 3 * sizes[0], 6);
    // The panorama exists but is hidden at start.
    EXPECT_FALSE(w->getPanorama()->isVisibleTo(w));
    QStringList menus;
    for (QAction* m : w->getMenuBar()->actions())
        menus << m->text();
    // The order of the top-level menus is checked too, not only their presence.
    EXPECT_EQ(menus, (QStringList{"File", "Edit", "Process", "Analyze", "Show", "Help"}));
}

TEST_F(RootWindowTest, ShowMenuTogglesSurviveARestart)
{
    auto* w = new VxRootWindow;
    QAction* toolBar = rootMenuEntry(*w, "Show", "Tool bar");
    QAction* statusBar = rootMenuEntry(*w, "Show", "Status bar");
    ASSERT_TRUE(toolBar && statusBar);
    EXPECT_TRUE(toolBar->isChecked());
    // Triggering the status bar toggle twice leaves it checked, so the restart checks a toggle
    // that changed and one that went back.
    toolBar->trigger();
    statusBar->trigger();
    statusBar->trigger();
    EXPECT_FALSE(toolBar->isChecked());
    EXPECT_FALSE(w->getToolBar()->isVisibleTo(w));
    const QPoint pos = w->pos();
    // The test relies on the toggles and the position being stored by the time the window is
    // deleted; the next window reads them back.
    delete w;

    w = new VxRootWindow;
    EXPECT_FALSE(rootMenuEntry(*w, "Show", "Tool bar")->isChecked());
    EXPECT_FALSE(w->getToolBar()->isVisibleTo(w));
    EXPECT_TRUE(rootMenuEntry(*w, "Show", "Status bar")->isChecked());
    EXPECT_TRUE(w->getStatusBar()->isVisibleTo(w));
    // The window position is restored along with the toggles.
    EXPECT_EQ(w->pos(), pos);
}

TEST_F(RootWindowTest, ActionsFollowTheCurrentStackAndSlice)
{
    auto* w = new VxRootWindow;
    VxRootMediator& m = *w->getMediator();
    // The actions each state enables; all others are disabled.
    const auto expectEnabled = [&](const char* state, std::set<int> enabled) {
        SCOPED_TRACE(state);
        for (int a : {A::NewWindow, A::CloseWindow, A::Quit, A::NewStack, A::NewStackFromFile,
                      A::OpenStack, A::ShowPanorama, A::ShowSingleSlice})
            enabled.insert(a);
        // Relies on the Action values running without gaps from 0 up to NumActions.
        for (int a = 0; a < A::NumActions; ++a)
            EXPECT_EQ(m.getAction(static_cast<A::Action>(a))->isEnabled(), enabled.count(a) == 1)
                << m.getAction(static_cast<A::Action>(a))->text().toStdString();
        // The recent files menu stays enabled in every state, even with no stack.
        EXPECT_TRUE(m.getRecentFilesMenu()->isEnabled());
    };
    expectEnabled("fresh", {});

    // A stack made in memory and added to the server directly has no slices and no file.
    auto* empty = new VxStack;
    empty->setName("empty");
    VxStackServer::instance().add(empty);
    m.setStack(empty);
    // These actions are enabled whenever any stack is current, whatever its slices.
    const std::set<int> stackActions = {A::SaveStackAs, A::CloseStack,      A::CloseAll,
                                        A::EditModels,  A::StackProperties, A::AnnotateStack,
                                        A::Reconstruct, A::FindSpots,       A::FilterModels,
                                        A::RunAnalysis, A::InsertSlices};
    std::set<int> expected = stackActions;
    // With no slice current, the first and last slice commands stay enabled, but next and previous
    // do not.
    expected.insert({A::FirstSlice, A::LastSlice});
    expectEnabled("stack without slices", expected);
    EXPECT_EQ(m.getSlice(), nullptr);

    // The helper writes a three-slice file and opens it, so two stacks are open from here on.
    VxStack* three = openStack(*w, "three.sdf", {"three", {"a", "b", "c"}});
    ASSERT_NE(three, nullptr);
    m.setSlice(three->getSlice(0));
    expected = stackActions;
    // On the first slice, previous and first stay disabled. SaveStack is absent because the stack
    // is unmodified.
    expected.insert({A::LastSlice, A::NextSlice, A::ShowOverview, A::SliceProperties,
                     A::AnnotateSlice, A::Register, A::Normalize, A::TransferModels,
                     A::DeleteSlice});
    expectEnabled("first of three, two stacks open", expected);

    // Saving toggles with the modified flag, and the window's mark with it.
    three->setModified(true);
    EXPECT_TRUE(m.getAction(A::SaveStack)->isEnabled());
    EXPECT_TRUE(w->isWindowModified());
    three->setModified(false);
    EXPECT_FALSE(m.getAction(A::SaveStack)->isEnabled());
    EXPECT_FALSE(w->isWindowModified());

    // Navigation stops at the ends.
    m.setPreviousSlice();
    EXPECT_EQ(m.getSlice(), three->getSlice(0));
    m.setLastSlice();
    m.setNextSlice();
    EXPECT_EQ(m.getSlice(), three->getSlice(2));

    // With one stack left, "Close all" stays and the two-stack commands go.
    VxStackServer::instance().close(empty);
    EXPECT_TRUE(m.getAction(A::CloseAll)->isEnabled());
    EXPECT_FALSE(m.getAction(A::Normalize)->isEnabled());
    // closeStack closes the current stack, the last one open, so the window returns to the fresh
    // state.
    m.closeStack();
    EXPECT_EQ(m.getStack(), nullptr);
    expectEnabled("all closed", {});
    EXPECT_EQ(w->windowTitle(), "Voxira");
}

TEST_F(RootWindowTest, OpeningTheExampleShowsItsMiddleSection)
{
    auto* w = new VxRootWindow;
    w->openStack(rootExampleStack);
    VxRootMediator& m = *w->getMediator();
    VxStack* stack = m.getStack();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->getNumSlices(), 6);
    ASSERT_NE(m.getSlice(), nullptr);
    // The first slice shown is the stack's last segmented slice, which in the example is at index
    // 2 of 6.
    EXPECT_EQ(m.getSlice()->getName(), stack->getLastSegmentedSlice());
    EXPECT_EQ(stack->getSliceIndex(m.getSlice()), 2);
    // "[*]" is Qt's placeholder where the window's modified mark appears in the title.
    EXPECT_EQ(w->windowTitle(), QString::fromStdString("Voxira - " + rootExampleStack + "[*]"));
    EXPECT_EQ(w->getBrowser()->getStackListWidget()->getSelectedStacks(),
              std::vector<VxStack*>{stack});
    EXPECT_EQ(w->getBrowser()->getSliceListWidget()->getSelectedSlices(),
              std::vector<StackSlice*>{m.getSlice()});
    // The section is on screen.
    VxImageProxy* proxy = w->getSliceEditWidget()->getMediator()->getImageProxy();
    // QTRY_VERIFY spins the event loop until the proxy has an image, because the image is not yet
    // there when openStack returns.
    QTRY_VERIFY(proxy->hasImage());
    EXPECT_EQ(proxy->getImage().getCols(), 128);
    EXPECT_EQ(proxy->getImage().getRows(), 128);
}

TEST_F(RootWindowTest, AMissingFileAmongSeveralOpensTheOthers)
{
    auto* w = new VxRootWindow;
    ASSERT_TRUE(voxira::testing::writeStackFile(dir.path(), "a.sdf", {"a"}));
    ASSERT_TRUE(voxira::testing::writeStackFile(dir.path(), "b.sdf", {"b"}));
    // The Open dialog is answered with three paths, and the last names no file.
    prompter.answerFiles({QString::fromStdString(dir.file("a.sdf")),
                          QString::fromStdString(dir.file("b.sdf")),
                          QString::fromStdString(dir.file("gone.sdf"))});
    w->getMediator()->getAction(A::OpenStack)->trigger();
    // The failed third file does not undo the two that opened before it.
    EXPECT_EQ(VxStackServer::instance().getNumStacks(), 2);
    // The last file failed: the command makes no stack current.
    EXPECT_EQ(w->getMediator()->getStack(), nullptr);
    // The failure is reported in the status bar, and no box is expected.
    EXPECT_EQ(rootStatusMessage(*w), QString::fromStdString("Cannot open " + dir.file("gone.sdf")));
}

// A root window that takes drops from the test.
class RootDropWindow : public VxRootWindow {
public:
    using VxRootWindow::dropEvent;
};

TEST_F(RootWindowTest, DroppedFilesOpenInOrder)
{
    auto* w = new RootDropWindow;
    ASSERT_TRUE(voxira::testing::writeStackFile(dir.path(), "a.sdf", {"a"}));
    ASSERT_TRUE(voxira::testing::writeStackFile(dir.path(), "b.sdf", {"b"}));
    // The mime data is passed to the event by pointer, so it must live until dropEvent returns.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.file("a.sdf"))),
                  QUrl::fromLocalFile(QString::fromStdString(dir.file("b.sdf"))),
                  QUrl("https://example.invalid/c.sdf")});
    // The event is built directly and handed to dropEvent, with no real drag.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    w->dropEvent(&drop);
    ASSERT_EQ(VxStackServer::instance().getNumStacks(), 2);
    // Files open in the order given, so the last one opened becomes current.
    EXPECT_EQ(w->getMediator()->getStack()->getName(), "b");
}

TEST_F(RootWindowTest, AFailingCommandShowsABoxAndTheWindowRunsOn)
{
    auto* w = new VxRootWindow;
    VxStack* kept = openStack(*w, "kept.sdf", {"kept"});
    ASSERT_NE(kept, nullptr);
    const std::string vm = dir.file("cells.VM");
    // Three bytes are not a readable file, so the import fails with a format error.
    voxira::testing::writeBytes(vm, {1, 2, 3});
    // answerFiles returns the prompter, so the error box's Ok can be queued after the file choice.
    prompter.answerFiles({QString::fromStdString(vm)}).answerButton(QMessageBox::Ok);
    w->getMediator()->getAction(A::NewStackFromFile)->trigger();
    // Two requests, the file dialog and then the error box.
    ASSERT_EQ(prompter.requests().size(), 2u);
    EXPECT_EQ(prompter.last().icon, QMessageBox::Critical);
    EXPECT_EQ(prompter.last().title, "Error");
    EXPECT_EQ(prompter.last().text,
              QString::fromStdString("Error: " + vm + ": File format error."));
    // The failed import adds no stack and leaves the earlier current stack in place.
    EXPECT_EQ(VxStackServer::instance().getNumStacks(), 1);
    EXPECT_EQ(w->getMediator()->getStack(), kept);
    // Any override cursor set for the command is removed even when it fails.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(RootWindowTest, QuitStopsAtARefusedCloseAndCloseAsksFirst)
{
    auto* w = new VxRootWindow;
    VxStack* stack = openStack(*w, "q.sdf", {"q"});
    ASSERT_NE(stack, nullptr);
    stack->setModified(true);
    // Cancel answers the prompt about the unsaved stack.
    prompter.answerCancel();
    EXPECT_FALSE(w->quit());
    EXPECT_EQ(rootStatusMessage(*w), "Exit canceled");
    EXPECT_EQ(VxStackServer::instance().getNumStacks(), 1);
    // A refused quit does not leave the static quitting flag set.
    EXPECT_FALSE(VxRootWindow::isQuitting());
    // Closing the only window is a quit: refused again, the window stays.
    prompter.answerCancel();
    // close() returns false because the refused quit keeps the window open.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
}

// isQuitting stays true after a successful quit until the last window has been deleted.
TEST_F(RootWindowTest, QuittingEndsWhenTheLastWindowHasGone)
{
    auto* first = new VxRootWindow;
    auto* second = new VxRootWindow;
    // No stack is modified, so quit succeeds without a prompt.
    ASSERT_TRUE(first->quit());
    EXPECT_TRUE(VxRootWindow::isQuitting());
    delete first;
    EXPECT_TRUE(VxRootWindow::isQuitting());
    delete second;
    EXPECT_FALSE(VxRootWindow::isQuitting());
}

TEST_F(RootWindowTest, TwoWindowsListTheSameStacksAndTheLockHoldsTheOther)
{
    auto* first = new VxRootWindow;
    VxStack* stack = openStack(*first, "s.sdf", {"s", {"a", "b"}});
    ASSERT_NE(stack, nullptr);
    // NewWindow appends the new window to getWindows, which is why index 1 is the second one.
    first->getMediator()->getAction(A::NewWindow)->trigger();
    ASSERT_EQ(VxRootWindow::getWindows().size(), 2u);
    VxRootWindow* second = VxRootWindow::getWindows()[1];
    EXPECT_EQ(second->size(), first->size());
    // The second window lists the stack held by the shared server but has no current stack of its
    // own.
    EXPECT_EQ(second->getBrowser()->getStackListWidget()->getListWidget()->count(), 1);
    EXPECT_EQ(second->getMediator()->getStack(), nullptr);

    VxRootMediator& m = *first->getMediator();
    // While locked, the requesting window disables every action and its stack list but stays
    // enabled itself; every other window is disabled as a whole.
    m.lockRequest(true);
    for (int a = 0; a < A::NumActions; ++a)
        EXPECT_FALSE(m.getAction(static_cast<A::Action>(a))->isEnabled());
    EXPECT_FALSE(first->getBrowser()->getStackListWidget()->isEnabled());
    EXPECT_TRUE(first->isEnabled());
    EXPECT_FALSE(second->isEnabled());
    m.lockRequest(false);
    // Unlocking restores enabling by state: CloseStack comes back, SaveStack stays off because
    // nothing is modified.
    EXPECT_TRUE(m.getAction(A::CloseStack)->isEnabled());
    EXPECT_FALSE(m.getAction(A::SaveStack)->isEnabled());
    EXPECT_TRUE(first->getBrowser()->getStackListWidget()->isEnabled());
    EXPECT_TRUE(second->isEnabled());

    // Closing one of two windows keeps the stacks open.
    EXPECT_TRUE(second->close());
    // The closed window only goes away once deferred deletes run, so they are flushed before
    // counting windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(VxStackServer::instance().getNumStacks(), 1);
    EXPECT_EQ(VxRootWindow::getNumWindows(), 1);
}

TEST_F(RootWindowTest, HelpMenuHasTheWebPagesAndTheAboutBox)
{
    auto* w = new VxRootWindow;
    // Each entry must exist before it is dereferenced below.
    for (const char* entry : {"Voxira Homepage [web]", "Voxira Manual [web]",
                              "Subscribe mailing list [web]", "About Voxira"})
        EXPECT_NE(rootMenuEntry(*w, "Help", entry), nullptr) << entry;
    // No address is set by default: the two web pages are disabled, the manual is not.
    EXPECT_FALSE(rootMenuEntry(*w, "Help", "Voxira Homepage [web]")->isEnabled());
    EXPECT_FALSE(rootMenuEntry(*w, "Help", "Subscribe mailing list [web]")->isEnabled());
    EXPECT_TRUE(rootMenuEntry(*w, "Help", "Voxira Manual [web]")->isEnabled());
    // The about text is static rich text, with the bold version line first.
    const QString about = VxAboutWidget::text();
    EXPECT_TRUE(about.startsWith(" <b>Voxira Version ")) << about.toStdString();
    EXPECT_TRUE(about.contains("General Public License"));
}

TEST_F(RootWindowTest, StartUpOpensTheGivenFilesAndSavesTheSettingsAtTheEnd)
{
    // run() may change the organisation and application names, so they are saved and restored
    // afterwards.
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    // -1 marks that the timer never acted inside the event loop.
    int stacksSeen = -1;
    std::string current;
    // Quits once the event loop runs (the opening repaints, which runs timers before it).
    QTimer quitter;
    quitter.setInterval(10);
    QObject::connect(&quitter, &QTimer::timeout, [&] {
        // Loop level 0 means run() has not yet entered its event loop; ticks during the opening
        // repaint are skipped.
        if (QThread::currentThread()->loopLevel() == 0) return;
        quitter.stop();
        stacksSeen = VxStackServer::instance().getNumStacks();
        for (VxRootWindow* window : VxRootWindow::getWindows()) {
            if (VxStack* s = window->getMediator()->getStack()) current = s->getFileName();
            // Quitting every window ends the event loop, so run() returns.
            window->quit();
        }
    });
    quitter.start();
    // The missing file fails and the example opens, so one stack is seen.
    const int result = VxWorkbench::run(*qApp, {QString::fromStdString(dir.file("missing.sdf")),
                                                QString::fromStdString(rootExampleStack)});
    // Read after run() returns and before the names are restored, so this is what run() saved at
    // its end under its own names.
    const QStringList recent = QSettings().value("recentFiles").toStringList();
    QCoreApplication::setOrganizationName(organisation);
    QCoreApplication::setApplicationName(application);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(stacksSeen, 1);
    EXPECT_EQ(current, rootExampleStack);
    // Only the file that opened is recorded; the missing one is not.
    EXPECT_EQ(recent, QStringList{QString::fromStdString(rootExampleStack)});
    EXPECT_EQ(VxStackServer::instance().getNumStacks(), 0);
    EXPECT_EQ(VxRootWindow::getNumWindows(), 0);
}

TEST_F(RootWindowTest, HelpEntriesOpenTheAddressesOfTheSettingsInTheBrowser)
{
    // Set before the window is built, so the homepage entry is enabled from the start.
    QSettings().setValue(homepageAddressKey, "https://lab.example/voxira/");
    auto* w = new VxRootWindow;
    QAction* homepage = rootMenuEntry(*w, "Help", "Voxira Homepage [web]");
    QAction* mailingList = rootMenuEntry(*w, "Help", "Subscribe mailing list [web]");
    EXPECT_TRUE(homepage->isEnabled());
    EXPECT_FALSE(mailingList->isEnabled());

    // An address set while the program runs counts from the next opening of the menu.
    QSettings().setValue(mailingListAddressKey, " https://lab.example/list ");
    // Emitting aboutToShow stands in for opening the menu, which is when the entries reread the
    // addresses.
    QMenu* help = rootMenu(*w, "Help");
    ASSERT_NE(help, nullptr);
    emit help->aboutToShow();
    EXPECT_TRUE(mailingList->isEnabled());

    RootUrlCapture browser;
    homepage->trigger();
    mailingList->trigger();
    // The surrounding blanks of the mailing list address are trimmed before it is opened.
    EXPECT_EQ(browser.urls,
              (QList<QUrl>{QUrl("https://lab.example/voxira/"), QUrl("https://lab.example/list")}));

    // Cleared again, the entry is disabled and opens nothing.
    QSettings().setValue(homepageAddressKey, "");
    emit help->aboutToShow();
    EXPECT_FALSE(homepage->isEnabled());
    // Called directly with an empty address, openHomepage still opens nothing.
    w->openHomepage();
    EXPECT_EQ(browser.urls.size(), 2);
}

TEST_F(RootWindowTest, ManualEntryOpensTheInstalledManualsIndex)
{
    auto* w = new VxRootWindow;
    // The manual index is a fixed path ending in share/doc/voxira/manual/index.html.
    const QString index = VxRootWindow::manualIndex();
    EXPECT_TRUE(index.endsWith("/share/doc/voxira/manual/index.html")) << index.toStdString();
    // Stops the test before it could write over, or later delete, an installed manual.
    ASSERT_FALSE(QFileInfo::exists(index)) << "a manual lies in the test's tree";
    const QString manualDir = QFileInfo(index).absolutePath();
    // Three levels above the manual directory is the share directory, removed as a whole
    // afterwards.
    const QString shareDir = QDir::cleanPath(manualDir + "/../../..");
    ASSERT_TRUE(QDir().mkpath(manualDir));
    {
        QFile file(index);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body>manual</body></html>");
    }
    RootUrlCapture browser;
    rootMenuEntry(*w, "Help", "Voxira Manual [web]")->trigger();
    // Cleanup runs before the expectations, which do not stop the test when they fail.
    QDir(shareDir).removeRecursively();
    EXPECT_EQ(browser.urls, QList<QUrl>{QUrl::fromLocalFile(index)});
    // When the manual exists, no box is shown.
    EXPECT_TRUE(prompter.requests().empty());
}

TEST_F(RootWindowTest, AMissingManualSaysWhereItWasLookedFor)
{
    auto* w = new VxRootWindow;
    const QString index = VxRootWindow::manualIndex();
    ASSERT_FALSE(QFileInfo::exists(index));
    RootUrlCapture browser;
    // Answers the information box shown for the missing manual.
    prompter.answerButton(QMessageBox::Ok);
    rootMenuEntry(*w, "Help", "Voxira Manual [web]")->trigger();
    ASSERT_EQ(prompter.requests().size(), 1u);
    EXPECT_EQ(prompter.last().title, "Voxira Manual");
    EXPECT_EQ(prompter.last().text, "The manual is not installed: " + index + " was not found.");
    // The text goes out as plain text, so the path is not read as markup.
    EXPECT_TRUE(prompter.last().plainText);
    EXPECT_TRUE(browser.urls.empty());
}

TEST_F(RootWindowTest, AboutBoxShowsTheAboutTextAndClosesWithOk)
{
    auto* w = new VxRootWindow;
    QString title, button, text;
    QWidget* parent = nullptr;
    bool fixedSize = false;
    {
        // The driver runs the lambda on the modal box once it is shown. Values are copied out
        // because an ASSERT inside only leaves the lambda.
        ModalDialogDriver driver([&](QWidget* box) {
            title = box->windowTitle();
            parent = box->parentWidget();
            auto* about = box->findChild<VxAboutWidget*>();
            ASSERT_NE(about, nullptr);
            // A fixed size means the minimum and maximum sizes are equal.
            fixedSize = about->minimumSize() == about->maximumSize();
            for (const QLabel* label : about->findChildren<QLabel*>()) {
                // Only the rich text label holds the about text; other labels are skipped.
                if (label->textFormat() != Qt::RichText) continue;
                text = label->text();
                // No line wraps: the label is as wide as the longest (the first is bold).
                QTextDocument document;
                document.setHtml(text);
                QFont bold = label->font();
                bold.setBold(true);
                // Each block of the document is one line. The first is measured in bold, the rest
                // in the label's font.
                for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
                    const QFont font = b == document.begin() ? bold : label->font();
                    EXPECT_LE(QFontMetrics(font).horizontalAdvance(b.text().trimmed()),
                              label->width())
                        << b.text().toStdString();
                }
            }
            auto* ok = box->findChild<QPushButton*>();
            ASSERT_NE(ok, nullptr);
            button = ok->text();
            // Clicking OK ends the box's modal loop, so the trigger below returns.
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        rootMenuEntry(*w, "Help", "About Voxira")->trigger();
        // handled() confirms the lambda ran, so the captured values are meaningful.
        EXPECT_TRUE(driver.handled());
    }
    EXPECT_EQ(title, "About Voxira");
    EXPECT_EQ(parent, w);
    // The button text has a blank on each side.
    EXPECT_EQ(button, " OK ");
    EXPECT_EQ(text, VxAboutWidget::text());
    EXPECT_TRUE(fixedSize);
    // The box is gone once the command returns.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The box is not left behind as a child of the window.
    EXPECT_TRUE(w->findChildren<QDialog*>().isEmpty());
}

#include "VxRootWindowTest.moc"
