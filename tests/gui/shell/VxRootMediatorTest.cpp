/*
 * Tests VxRootMediator inside a VxRootWindow, using RootWindowFixture for the temporary dir, the
 * scripted prompter and the openStack helper. The actions' icons are compared pixel by pixel with
 * pictures from the resources, including the annotation icons that switch with the current stack's
 * and slice's annotations. The recent-files menu is read by emitting aboutToShow and collecting
 * each action's data path. Other tests check that undo and redo follow the current stack's history
 * and that bad paths or stale list selections change nothing. Most tests need stacks opened first
 * through the fixture.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QPixmap>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/Exception.h"
#include "core/stack/StackSlice.h"
#include "gui/root/VxRootBrowser.h"
#include "gui/root/VxRootMediator.h"
#include "gui/root/VxRootWindow.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxEventClient.h"
#include "gui/shell/VxMenu.h"
#include "gui/shell/VxSettings.h"
#include "gui/shell/VxSliceAnnotationEvent.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackListWidget.h"
#include "gui/shell/VxStackServer.h"
#include "gui/views/VxSliceListWidget.h"
#include "tests/support/LoggingAction.h"
#include "tests/support/RootWindowFixture.h"

using namespace voxira;
using voxira::testing::LoggingAction;
using voxira::testing::rootStatusMessage;
using RM = voxira::VxRootMediator;

namespace {

class RootMediatorTest : public voxira::testing::RootWindowFixture {};

// Renders at 32x32 and converts to ARGB32, the same format mediatorPicture uses, so QImage
// equality compares pixels.
QImage mediatorIconImage(const QIcon& icon)
{
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Loads from the Qt resource path ":/icons/<name>.xpm"; a missing picture gives a null image.
QImage mediatorPicture(const std::string& name)
{
    return QImage(QString::fromStdString(":/icons/" + name + ".xpm"))
        .convertToFormat(QImage::Format_ARGB32);
}

// The menu is filled when it is about to show, so the signal is emitted first; each entry's path
// sits in its action's data, not its text.
QStringList mediatorRecentEntries(VxRootMediator& m)
{
    emit m.getRecentFilesMenu()->aboutToShow();
    QStringList entries;
    for (QAction* a : m.getRecentFilesMenu()->actions())
        entries << a->data().toString();
    return entries;
}

// Returns nullptr when no entry holds that path.
QAction* mediatorRecentEntry(VxRootMediator& m, const QString& path)
{
    emit m.getRecentFilesMenu()->aboutToShow();
    for (QAction* a : m.getRecentFilesMenu()->actions())
        if (a->data().toString() == path) return a;
    return nullptr;
}

// Pushes one finished step of one logging action onto the stack's history.
void mediatorPushStep(VxStack& stack, const char* name, std::vector<std::string>& log)
{
    VxActionHistory& history = *stack.getActionHistory();
    history.openStep();
    history.push(new LoggingAction(name, log, QString::fromUtf8(name)), true);
    history.closeStep();
}

} // namespace

// Each action either has no icon or shows exactly its picture. The table must follow the enum
// order: the static_assert checks the count and the loop checks each index.
TEST_F(RootMediatorTest, ActionsShowTheirOwnPictures)
{
    struct Case {
        RM::Action action;
        const char* picture; // null: no icon
    };
    const Case cases[] = {
        {RM::NewWindow, nullptr},
        {RM::CloseWindow, nullptr},
        {RM::Quit, nullptr},
        {RM::NewStack, "root-new-stack"},
        {RM::NewStackFromFile, nullptr},
        {RM::OpenStack, "root-open-stack"},
        {RM::SaveStack, "root-save-stack"},
        {RM::SaveStackAs, nullptr},
        {RM::CloseStack, "root-close-stack"},
        {RM::CloseAll, nullptr},
        {RM::ShowPanorama, "root-panorama"},
        {RM::ShowSingleSlice, "root-single-slice"},
        {RM::ShowOverview, "root-overview"},
        {RM::FirstSlice, "root-first-slice"},
        {RM::LastSlice, "root-last-slice"},
        {RM::NextSlice, "root-next-slice"},
        {RM::PreviousSlice, "root-previous-slice"},
        {RM::Undo, "root-undo"},
        {RM::Redo, "root-redo"},
        {RM::EditModels, nullptr},
        {RM::StackProperties, nullptr},
        {RM::SliceProperties, nullptr},
        {RM::AnnotateStack, "root-not-annotated"},
        {RM::AnnotateSlice, "root-not-annotated"},
        {RM::Register, "root-register"},
        {RM::Reconstruct, "root-reconstruct"},
        {RM::FindSpots, nullptr},
        {RM::Normalize, nullptr},
        {RM::TransferModels, nullptr},
        {RM::FilterModels, nullptr},
        {RM::RunAnalysis, nullptr},
        {RM::InsertSlices, nullptr},
        {RM::DeleteSlice, nullptr},
    };
    static_assert(std::size(cases) == RM::NumActions);
    auto* w = new VxRootWindow;
    std::vector<QImage> pictures;
    for (const Case& c : cases) {
        QAction* action = w->getMediator()->getAction(c.action);
        SCOPED_TRACE(action->text().toStdString());
        // The pointer difference is the row's index, which must equal the action's enum value.
        ASSERT_EQ(static_cast<int>(&c - cases), c.action);
        if (!c.picture) {
            EXPECT_TRUE(action->icon().isNull());
            continue;
        }
        const QImage picture = mediatorPicture(c.picture);
        ASSERT_EQ(picture.size(), QSize(32, 32));
        EXPECT_EQ(mediatorIconImage(action->icon()), picture);
        // AnnotateSlice is skipped because it uses the same picture as AnnotateStack. That leaves
        // 16 pictures, plus "root-annotated" makes 17, all of which must differ pairwise.
        if (c.action != RM::AnnotateSlice) pictures.push_back(picture);
    }
    // Every picture differs from the others, the annotated one included.
    pictures.push_back(mediatorPicture("root-annotated"));
    ASSERT_EQ(pictures.size(), 17u);
    ASSERT_FALSE(pictures.back().isNull());
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]) << i << " " << j;
}

// The stack icon follows the current stack's annotation; the slice icon follows the current
// slice's annotation, updating on the annotation event and on moving between slices. Closing the
// stack sets both back to the plain picture.
TEST_F(RootMediatorTest, AnnotateIconsShowWhetherThereIsAnAnnotation)
{
    auto* w = new VxRootWindow;
    VxRootMediator& m = *w->getMediator();
    VxStack* stack = openStack(*w, "notes.sdf", {"notes", {"a", "b"}});
    ASSERT_NE(stack, nullptr);
    const QImage annotated = mediatorPicture("root-annotated");
    const QImage plain = mediatorPicture("root-not-annotated");
    const auto stackIcon = [&] {
        return mediatorIconImage(m.getAction(RM::AnnotateStack)->icon());
    };
    const auto sliceIcon = [&] {
        return mediatorIconImage(m.getAction(RM::AnnotateSlice)->icon());
    };
    EXPECT_EQ(stackIcon(), plain);
    EXPECT_EQ(sliceIcon(), plain);

    stack->setAnnotation("fixed in glutaraldehyde");
    stack->setModified(true);
    EXPECT_EQ(stackIcon(), annotated);
    EXPECT_EQ(sliceIcon(), plain);

    StackSlice* first = m.getSlice();
    first->setAnnotation("torn at the edge");
    VxSliceAnnotationEvent event(first);
    // The broadcast event is how the mediator learns that the slice's annotation changed.
    VxEventClient::broadcast(event);
    EXPECT_EQ(sliceIcon(), annotated);
    // The icon follows the current slice.
    m.setNextSlice();
    EXPECT_EQ(sliceIcon(), plain);
    m.setSlice(first);
    EXPECT_EQ(sliceIcon(), annotated);

    stack->setAnnotation("");
    stack->setModified(true);
    EXPECT_EQ(stackIcon(), plain);
    VxStackServer::instance().close(stack);
    EXPECT_EQ(stackIcon(), plain);
    EXPECT_EQ(sliceIcon(), plain);
}

// Twelve files are opened, r0 to r11. The menu lists only the ten latest, newest first, and it
// keeps an entry even after its file is removed.
TEST_F(RootMediatorTest, RecentFilesMenuListsTheLatestTenAndKeepsMissingFiles)
{
    auto* w = new VxRootWindow;
    VxRootMediator& m = *w->getMediator();
    EXPECT_TRUE(mediatorRecentEntries(m).isEmpty());
    std::vector<QString> paths;
    for (int i = 0; i < 12; ++i) {
        const std::string name = "r" + std::to_string(i) + (i == 11 ? " & co.sdf" : ".sdf");
        ASSERT_NE(openStack(*w, name, {"r" + std::to_string(i)}), nullptr);
        paths.push_back(QString::fromStdString(dir.file(name)));
    }
    QStringList expected;
    // Runs from 11 down to 2, giving the ten newest paths in menu order.
    for (int i = 11; i >= 2; --i)
        expected << paths[i];
    EXPECT_EQ(mediatorRecentEntries(m), expected);
    // The menu is built anew each time it shows.
    EXPECT_EQ(mediatorRecentEntries(m), expected);

    // Opening a listed file again does not move it.
    w->openStack(QFile::encodeName(paths[5]).toStdString());
    EXPECT_EQ(mediatorRecentEntries(m), expected);

    // Choosing an entry opens its file, also one whose name holds an "&".
    const int open = VxStackServer::instance().getNumStacks();
    mediatorRecentEntry(m, paths[11])->trigger();
    EXPECT_EQ(VxStackServer::instance().getNumStacks(), open + 1);
    EXPECT_EQ(m.getStack()->getName(), "r11");

    // A file that is gone stays listed; choosing it opens nothing.
    std::filesystem::remove(QFile::encodeName(paths[7]).toStdString());
    // The removed file's entry is still found; choosing it opens nothing and leaves a status
    // message.
    QAction* gone = mediatorRecentEntry(m, paths[7]);
    ASSERT_NE(gone, nullptr);
    gone->trigger();
    EXPECT_EQ(VxStackServer::instance().getNumStacks(), open + 1);
    EXPECT_EQ(rootStatusMessage(*w), "Cannot open " + paths[7]);
    EXPECT_EQ(mediatorRecentEntries(m), expected);
}

// "voxira corrupt.tif" showed nothing: the file given is named in an error message.
TEST_F(RootMediatorTest, ACommandLineFileThatIsNoStackFileGetsAMessageNamingIt)
{
    auto* w = new VxRootWindow;
    const std::string image = dir.file("corrupt.tif");
    // Any content that is not a stack file will do; opening it must show one box whose text names
    // the path and says "Not a stack file", and leave no stack open.
    std::ofstream(image) << "II*";
    prompter.answerButton(QMessageBox::Ok);
    w->openStack(image);
    ASSERT_EQ(prompter.requests().size(), 1u);
    const QString text = prompter.requests()[0].text;
    EXPECT_TRUE(text.contains(QString::fromStdString(image))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Not a stack file"))) << text.toStdString();
    EXPECT_EQ(w->getMediator()->getStack(), nullptr);
    EXPECT_EQ(VxStackServer::instance().getNumStacks(), 0);
}

// Undo and redo are enabled, and show tool tips, according to the current stack's history. The log
// shows each step applied or reverted in the expected order.
TEST_F(RootMediatorTest, UndoAndRedoFollowTheHistory)
{
    auto* w = new VxRootWindow;
    VxRootMediator& m = *w->getMediator();
    QAction* undo = m.getAction(RM::Undo);
    QAction* redo = m.getAction(RM::Redo);
    VxStack* stack = openStack(*w, "h.sdf", {"h", {"a"}});
    ASSERT_NE(stack, nullptr);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    std::vector<std::string> log;
    mediatorPushStep(*stack, "Move vertex", log);
    mediatorPushStep(*stack, "Delete item", log);
    struct State {
        bool undo, redo;
        const char* undoTip;
        const char* redoTip;
    };
    const auto expectState = [&](const char* when, const State& s) {
        SCOPED_TRACE(when);
        EXPECT_EQ(undo->isEnabled(), s.undo);
        EXPECT_EQ(redo->isEnabled(), s.redo);
        EXPECT_EQ(undo->toolTip(), s.undoTip);
        EXPECT_EQ(redo->toolTip(), s.redoTip);
    };
    expectState("two steps", {true, false, "Undo Delete item", "Redo (Nothing to redo)"});
    undo->trigger();
    expectState("one undone", {true, true, "Undo Move vertex", "Redo Delete item"});
    undo->trigger();
    expectState("both undone", {false, true, "Undo (Nothing to undo)", "Redo Move vertex"});
    redo->trigger();
    expectState("one redone", {true, true, "Undo Move vertex", "Redo Delete item"});
    EXPECT_EQ(log, (std::vector<std::string>{"apply Move vertex", "apply Delete item",
                                             "revert Delete item", "revert Move vertex",
                                             "apply Move vertex"}));

    // While a gesture holds a step open, neither the actions nor the slots touch the history
    // (the scripted prompter fails the test on any box).
    stack->getActionHistory()->openStep();
    undo->trigger();
    redo->trigger();
    EXPECT_NO_THROW(m.undo());
    EXPECT_NO_THROW(m.redo());
    EXPECT_EQ(log.size(), 5u);
    stack->getActionHistory()->abortStep();
    EXPECT_TRUE(stack->getActionHistory()->canUndo());

    // Another current stack brings its own history; the first one no longer drives the actions.
    VxStack* other = openStack(*w, "o.sdf", {"o", {"a"}});
    ASSERT_EQ(m.getStack(), other);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    // Pushing onto the history of a stack that is no longer current must not enable undo.
    mediatorPushStep(*stack, "Hidden", log);
    EXPECT_FALSE(undo->isEnabled());
    VxStackServer::instance().close(other);
    // Called directly after closing the other stack: with it gone, both actions stay disabled.
    m.stackHistoryChange();
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    // The actions log into this test's list until they go with the stack.
    VxStackServer::instance().close(stack);
}

// An empty path, a missing file, a folder named like a stack file and the temporary folder itself:
// none may throw, open a stack, change the current stack or show a box.
TEST_F(RootMediatorTest, OpeningByPathNeverLeavesTheCommand)
{
    auto* w = new VxRootWindow;
    VxRootMediator& m = *w->getMediator();
    VxStack* kept = openStack(*w, "kept.sdf", {"kept", {"a"}});
    ASSERT_NE(kept, nullptr);
    std::filesystem::create_directory(dir.file("folder.sdf"));
    for (const std::string& path :
         {std::string(), dir.file("missing.sdf"), dir.file("folder.sdf"), dir.path()}) {
        SCOPED_TRACE(path);
        EXPECT_NO_THROW(m.openStack(QFile::decodeName(path.c_str())));
        EXPECT_EQ(VxStackServer::instance().getNumStacks(), 1);
        EXPECT_EQ(m.getStack(), kept);
    }
    EXPECT_TRUE(prompter.requests().empty());
}

TEST_F(RootMediatorTest, SelectionsOfStacksAndSlicesNoLongerOpenAreIgnored)
{
    auto* w = new VxRootWindow;
    VxRootMediator& m = *w->getMediator();
    VxStackListWidget& stacks = *w->getBrowser()->getStackListWidget();
    VxSliceListWidget& slices = *w->getBrowser()->getSliceListWidget();

    // Nothing current, nothing listed.
    m.sliceSelectionChange();
    m.stackSelectionChange();
    m.setFirstSlice();
    m.setLastSlice();
    m.setNextSlice();
    m.setPreviousSlice();
    m.setSlice(nullptr);
    m.setStack(nullptr);
    m.runSlicePropertiesDialog();
    m.runStackPropertiesDialog();
    m.runStackAnnotationDialog();
    m.runSliceAnnotationDialog();
    EXPECT_EQ(m.getStack(), nullptr);

    VxStack* stack = openStack(*w, "sel.sdf", {"sel", {"a", "b", "c"}});
    ASSERT_NE(stack, nullptr);
    StackSlice* current = m.getSlice();
    ASSERT_EQ(current, stack->getSlice(0));

    // The row of a stack that is not open: selecting it changes nothing, and the dialogs on
    // the selection do not run (a modal dialog would hold the test).
    VxStack closed;
    closed.setName("closed");
    stacks.addStack(&closed);
    stacks.getListWidget()->item(1)->setSelected(true);
    stacks.getListWidget()->item(0)->setSelected(false);
    EXPECT_EQ(m.getStack(), stack);
    m.runStackPropertiesDialog();
    m.runStackAnnotationDialog();
    m.setStack(&closed);
    EXPECT_EQ(m.getStack(), stack);
    stacks.removeStack(&closed);

    // The row of a slice taken out of the stack (the top row), while it lives and after.
    QListWidget& sliceRows = *slices.getListWidget();
    // removeSlice hands the slice over; round 0 checks its row while the slice is alive, round 1
    // after it has been deleted (the second reset does nothing).
    auto removed = std::unique_ptr<StackSlice>(stack->removeSlice(2));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        sliceRows.clearSelection();
        sliceRows.item(0)->setSelected(true);
        EXPECT_EQ(m.getSlice(), current);
        m.runSlicePropertiesDialog();
        m.runSliceAnnotationDialog();
        if (round == 0) {
            m.setSlice(removed.get());
            EXPECT_EQ(m.getSlice(), current);
        }
        removed.reset();
    }
    EXPECT_EQ(m.getStack(), stack);

    // A listed slice of the open stack is still taken.
    sliceRows.clearSelection();
    sliceRows.item(1)->setSelected(true);
    EXPECT_EQ(m.getSlice(), stack->getSlice(1));

    // A slice that is not the given stack's own is not chosen with it.
    VxStack* other = openStack(*w, "other.sdf", {"other", {"x", "y"}});
    ASSERT_EQ(m.getStack(), other);
    // The slice belongs to the other stack, so the stack is still taken but its own first slice
    // becomes current.
    m.setStack(stack, other->getSlice(1));
    EXPECT_EQ(m.getStack(), stack);
    EXPECT_EQ(m.getSlice(), stack->getSlice(0));
}
