/*
 * Drives the slice commands of a root window (Insert slices... and Delete slice) and checks
 * everything that follows the stack: the slice list, the slice and overview views, the panorama
 * thumbnails, the enabled state of actions, other windows on the same stack and the undo history.
 * The fixture opens a window on a stack of named slices, each carrying one triangle of a "cells"
 * model, or on a copy of the example stack, and answers file and message prompts through its
 * prompter. Free helpers read back slice names, positions, list rows, shown slices and thumbnail
 * order so each command can be compared before, after, on undo and on redo. Saved file text is
 * also compared to show that undo and redo restore what gets written.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/imaging/Image.h"
#include "core/imaging/ImageWriter.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackReader.h"
#include "core/stack/StackSlice.h"
#include "gui/root/VxRootBrowser.h"
#include "gui/root/VxRootMediator.h"
#include "gui/root/VxRootWindow.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxSettings.h"
#include "gui/shell/VxStack.h"
#include "gui/views/VxOverviewWidget.h"
#include "gui/views/VxPanorama.h"
#include "gui/views/VxPanoramaItem.h"
#include "gui/views/VxRootSliceEditWidget.h"
#include "gui/views/VxSliceEditWidgetMediator.h"
#include "gui/views/VxSliceEditWidgetMediatorSelectionDelegate.h"
#include "gui/views/VxSliceListWidget.h"
#include "gui/views/VxSliceWidgetCanvas.h"
#include "tests/core/stack/DocumentTestSupport.h"
#include "tests/support/FileText.h"
#include "tests/support/RootWindowFixture.h"

using namespace voxira;
using voxira::testing::rootMenuEntry;
using A = voxira::VxRootMediator;

namespace {

// Builds on the shared root window fixture, which provides the test directory (dir) and the
// scripted prompter used for file dialogs and message boxes.
class SliceCommandsTest : public voxira::testing::RootWindowFixture {
protected:
    // A root window with a stack of the named slices; an item of the model "cells" on each.
    VxStack* openSlices(const std::vector<std::string>& names)
    {
        // Each opening makes a new window; tests that loop discard windows and stacks between
        // cases.
        window = new VxRootWindow;
        VxStack* stack = openStack(*window, "slices.sdf", {"slices", names});
        if (!stack) return nullptr;
        // One polygon model for the whole stack, with one three-vertex item per slice, so deleting
        // a slice also takes one item out of the model.
        cells = test::newModel(Primitive::Polygon, "cells");
        stack->addModel(cells);
        for (int i = 0; i < stack->getNumSlices(); ++i)
            test::newItem(cells, stack->getSlice(i), {{1, 1}, {3, 1}, {2, 2}});
        return stack;
    }
    VxRootMediator& mediator() { return *window->getMediator(); }

    // An image file in the test's directory; with text instead of an image when asked.
    QString imageFile(const std::string& name, bool readable = true)
    {
        const std::string path = dir.file(name);
        if (readable) {
            // Writes a small image 4 columns wide; the tests read that width back from an inserted
            // slice's image source.
            ImageWriter().write(Image(4, 3, 8), path, true);
        } else {
            QFile file(QString::fromStdString(path));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            // Text content, so reading it as an image fails and the file is reported in the
            // insertion warning.
            file.write("not an image");
        }
        return QString::fromStdString(path);
    }

    // A copy of the example stack (its file and its images) in the test's directory, open
    // in a root window on its last segmented slice.
    VxStack* openExampleCopy()
    {
        namespace fs = std::filesystem;
        const fs::path examples(VOXIRA_EXAMPLES_DIR);
        // The stack file and its image folder are copied, so saves, inserts and new files stay in
        // the test's directory.
        fs::copy(examples / "cell.sdf", dir.file("cell.sdf"));
        fs::copy(examples / "cell", dir.file("cell"), fs::copy_options::recursive);
        window = new VxRootWindow;
        window->openStack(dir.file("cell.sdf"));
        return mediator().getStack();
    }
    // "Save stack as..." into the test's directory; the stack and slice statements written,
    // up to the first model (an item that comes back stands last in its model).
    std::string saveAs(const std::string& name)
    {
        // The prompter answers the next file request with this path, so the triggered action saves
        // without showing a dialog.
        prompter.answerFiles({QString::fromStdString(dir.file(name))});
        mediator().getAction(A::SaveStackAs)->trigger();
        const std::string text = voxira::testing::fileText(dir.file(name), "<not written>");
        // Keeps the text before the first "\nMODEL "; if no model is written, find gives npos and
        // the whole text is kept.
        return text.substr(0, text.find("\nMODEL "));
    }

    VxRootWindow* window = nullptr;
    Model* cells = nullptr;
};

// How a slice sits in its stack: name, distance to the previous slice, depth and mode.
struct SlicePlace {
    // SlicePlace records how a slice is positioned, so undo and redo can be checked for giving
    // back every value exactly.
    std::string name;
    // The slice's relative position, its distance to the previous slice.
    float distance;
    // The slice's absolute position.
    float depth;
    bool relative;
    bool operator==(const SlicePlace& o) const
    {
        // Exact float comparison: values restored by undo must be identical, not merely close.
        return name == o.name && distance == o.distance && depth == o.depth &&
               relative == o.relative;
    }
};

std::ostream& operator<<(std::ostream& out, const SlicePlace& p)
{
    // Lets gtest print a mismatch readably, e.g. a slice named b at spacing 2 and depth 4 shows as
    // "b +2 @4 rel".
    return out << p.name << " +" << p.distance << " @" << p.depth << (p.relative ? " rel" : " abs");
}

std::vector<SlicePlace> slicePlaces(const Stack& stack)
{
    std::vector<SlicePlace> places;
    for (int i = 0; i < stack.getNumSlices(); ++i) {
        const StackSlice& s = *stack.getSlice(i);
        places.push_back({s.getName(), s.getRelativePosition(), s.getAbsolutePosition(),
                          s.isPositionRelative()});
    }
    return places;
}

std::vector<std::string> sliceNames(const Stack& stack)
{
    std::vector<std::string> names;
    for (int i = 0; i < stack.getNumSlices(); ++i)
        names.push_back(stack.getSlice(i)->getName());
    return names;
}

// The rows of the slice list, top (last slice) first, without their marks.
std::vector<std::string> listedNames(VxRootWindow& w)
{
    const QListWidget& list = *w.getBrowser()->getSliceListWidget()->getListWidget();
    std::vector<std::string> names;
    for (int row = 0; row < list.count(); ++row)
        names.push_back(list.item(row)->text().mid(2).toStdString());
    return names;
}

// The slice a slice view shows; null when it shows none.
const StackSlice* shownSlice(VxSliceWidget& view)
{
    const VxSliceWidgetCanvas* canvas = view.getMediator()->getSliceCanvas();
    // Null when the canvas holds no slice, so an empty view compares equal to a null current
    // slice.
    return canvas->hasSlice() ? &canvas->getSlice() : nullptr;
}

// The slices of the panorama's visible thumbnails, in their order.
std::vector<const StackSlice*> panoramaSlices(VxPanorama& panorama)
{
    const QList<VxPanoramaItem*> found = panorama.findChildren<VxPanoramaItem*>();
    std::vector<VxPanoramaItem*> items(found.begin(), found.end());
    // findChildren gives no layout order, so thumbnails are sorted by row (y) and then by column
    // (x) to read them as laid out.
    std::sort(items.begin(), items.end(), [](VxPanoramaItem* a, VxPanoramaItem* b) {
        return std::make_pair(a->y(), a->x()) < std::make_pair(b->y(), b->x());
    });
    std::vector<const StackSlice*> slices;
    for (VxPanoramaItem* item : items)
        if (item->isVisibleTo(&panorama))
            slices.push_back(item->hasSlice() ? &item->getSlice() : nullptr);
    return slices;
}

std::vector<const StackSlice*> stackSlices(const Stack& stack)
{
    std::vector<const StackSlice*> slices;
    for (int i = 0; i < stack.getNumSlices(); ++i)
        slices.push_back(stack.getSlice(i));
    return slices;
}

} // namespace

TEST_F(SliceCommandsTest, InsertAndDeleteStandInTheEditMenuAndTheSliceListMenu)
{
    window = new VxRootWindow;
    QAction* insert = mediator().getAction(A::InsertSlices);
    QAction* remove = mediator().getAction(A::DeleteSlice);
    EXPECT_EQ(insert->text(), "Insert slices...");
    EXPECT_EQ(remove->text(), "Delete slice");
    EXPECT_EQ(rootMenuEntry(*window, "Edit", "Insert slices..."), insert);
    EXPECT_EQ(rootMenuEntry(*window, "Edit", "Delete slice"), remove);
    // Last in the Edit menu, after a separator.
    QMenu* edit = nullptr;
    for (QAction* m : window->getMenuBar()->actions())
        if (m->text() == "Edit") edit = m->menu();
    ASSERT_NE(edit, nullptr);
    const QList<QAction*> entries = edit->actions();
    ASSERT_GE(entries.size(), 3);
    // The two commands end the Edit menu, with a separator just before them.
    EXPECT_TRUE(entries[entries.size() - 3]->isSeparator());
    EXPECT_EQ(entries[entries.size() - 2], insert);
    EXPECT_EQ(entries.back(), remove);

    const QListWidget& list = *window->getBrowser()->getSliceListWidget()->getListWidget();
    // With this policy the list's right-click menu shows exactly the actions added to it: insert,
    // then delete.
    EXPECT_EQ(list.contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(list.actions(), (QList<QAction*>{insert, remove}));
}

TEST_F(SliceCommandsTest, DeletingTheCurrentSliceShowsTheSliceInItsPlaceAndUndoBringsItBack)
{
    struct Case {
        int deleted;
        const char* then;
        std::vector<std::string> left;
    };
    // The slice after the deleted one becomes current, or the one before it when the last slice
    // goes: deleting c (index 2) leaves b.
    const Case cases[] = {
        {0, "b", {"b", "c"}},
        {1, "c", {"a", "c"}},
        {2, "b", {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deleted);
        VxStack* stack = openSlices({"a", "b", "c"});
        ASSERT_NE(stack, nullptr);
        mediator().showPanorama();
        // The overview is shown so that its slice can be checked too.
        mediator().getAction(A::ShowOverview)->setChecked(true);
        StackSlice* gone = stack->getSlice(c.deleted);
        ModelItem* item = gone->getItem(0);
        mediator().setSlice(gone);
        // Cleared here so that the modified flag checked after the deletion comes from the
        // deletion itself.
        stack->setModified(false);

        mediator().getAction(A::DeleteSlice)->trigger();
        EXPECT_EQ(sliceNames(*stack), c.left);
        ASSERT_NE(mediator().getSlice(), nullptr);
        EXPECT_EQ(mediator().getSlice()->getName(), c.then);
        // The deleted slice's triangle leaves the model: 3 items become 2.
        EXPECT_EQ(cells->getNumItems(), 2);
        EXPECT_TRUE(stack->isModified());
        // The list shows the last slice first, so the two remaining names appear reversed.
        EXPECT_EQ(listedNames(*window), (std::vector<std::string>{c.left[1], c.left[0]}));
        EXPECT_EQ(window->getBrowser()->getSliceListWidget()->getSelectedSlices(),
                  std::vector<StackSlice*>{mediator().getSlice()});
        EXPECT_EQ(shownSlice(*window->getSliceEditWidget()), mediator().getSlice());
        EXPECT_EQ(shownSlice(*mediator().getOverview()), mediator().getSlice());
        EXPECT_EQ(panoramaSlices(*window->getPanorama()), stackSlices(*stack));
        EXPECT_EQ(mediator().getAction(A::Undo)->toolTip(), "Undo Delete slice");

        mediator().getAction(A::Undo)->trigger();
        EXPECT_EQ(sliceNames(*stack), (std::vector<std::string>{"a", "b", "c"}));
        // Undo puts back the same slice and item objects, not copies.
        EXPECT_EQ(stack->getSlice(c.deleted), gone);
        EXPECT_EQ(gone->getItem(0), item);
        EXPECT_EQ(cells->getNumItems(), 3);
        EXPECT_EQ(panoramaSlices(*window->getPanorama()), stackSlices(*stack));
        EXPECT_EQ(listedNames(*window), (std::vector<std::string>{"c", "b", "a"}));

        mediator().getAction(A::Redo)->trigger();
        EXPECT_EQ(sliceNames(*stack), c.left);
        // The history lets the slice go: nothing may show it any more.
        stack->getActionHistory()->clear();
        window->repaint();
        mediator().getOverview()->repaint();
        window->getPanorama()->repaint();
        EXPECT_EQ(panoramaSlices(*window->getPanorama()), stackSlices(*stack));
        // Each case starts from new windows and a new stack.
        VxWorkbench::discardWindowsAndStacks();
    }
}

TEST_F(SliceCommandsTest, AnotherWindowShowingTheDeletedSliceMovesOn)
{
    VxStack* stack = openSlices({"a", "b", "c"});
    ASSERT_NE(stack, nullptr);
    auto* other = new VxRootWindow;
    VxRootMediator& second = *other->getMediator();
    // Both windows show c, the last slice, so the other window has to move to b when c is deleted.
    second.setSlice(stack->getSlice(2));
    mediator().setSlice(stack->getSlice(2));
    mediator().deleteSlice();
    ASSERT_NE(second.getSlice(), nullptr);
    EXPECT_EQ(second.getSlice()->getName(), "b");
    EXPECT_EQ(shownSlice(*other->getSliceEditWidget()), second.getSlice());
    EXPECT_EQ(listedNames(*other), (std::vector<std::string>{"b", "a"}));
    stack->getActionHistory()->clear();
    other->repaint();
}

TEST_F(SliceCommandsTest, InsertingPutsTheFilesBeforeTheCurrentSliceInTheirOrder)
{
    VxStack* stack = openSlices({"a", "b", "c"});
    ASSERT_NE(stack, nullptr);
    mediator().setSlice(stack->getSlice(1));
    StackSlice* current = mediator().getSlice();
    const QString x = imageFile("x.tif");
    const QString y = imageFile("y.tif");
    const QString broken = imageFile("broken.tif", false);
    // The file dialog is expected to start in this directory, as checked on the request below.
    VxSettings::setInputDirectory(QDir(QString::fromStdString(dir.path())));

    // A cancelled dialog changes nothing.
    prompter.answerCancel();
    mediator().getAction(A::InsertSlices)->trigger();
    EXPECT_EQ(sliceNames(*stack), (std::vector<std::string>{"a", "b", "c"}));
    const VxPromptRequest& request = prompter.last();
    EXPECT_EQ(request.title, "Select image files");
    EXPECT_EQ(request.fileMode, QFileDialog::ExistingFiles);
    EXPECT_EQ(request.directory, QDir(QString::fromStdString(dir.path())).absolutePath());
    EXPECT_TRUE(request.filter.contains("*.tif"));
    // A cancelled dialog records no undo step.
    EXPECT_EQ(mediator().getAction(A::Undo)->isEnabled(), false);

    // The unreadable file is named in a warning and left out.
    prompter.answerFiles({y, broken, x}, QString::fromStdString(dir.path()))
        .answerButton(QMessageBox::Ok);
    mediator().getAction(A::InsertSlices)->trigger();
    EXPECT_EQ(prompter.last().icon, QMessageBox::Warning);
    EXPECT_TRUE(prompter.last().text.contains(broken)) << prompter.last().text.toStdString();
    EXPECT_FALSE(prompter.last().text.contains(x));
    // y and x go before the current slice b in the order chosen; the unreadable file is skipped
    // and b stays current.
    EXPECT_EQ(sliceNames(*stack), (std::vector<std::string>{"a", "y", "x", "b", "c"}));
    EXPECT_EQ(mediator().getSlice(), current);
    EXPECT_EQ(listedNames(*window), (std::vector<std::string>{"c", "b", "x", "y", "a"}));
    EXPECT_EQ(stack->getSlice(1)->getStack(), stack);
    EXPECT_EQ(stack->getSlice(1)->getImageSource().getCols(), 4);
    EXPECT_TRUE(stack->isModified());
    EXPECT_EQ(mediator().getAction(A::Undo)->toolTip(), "Undo Insert slice");

    mediator().getAction(A::Undo)->trigger();
    EXPECT_EQ(sliceNames(*stack), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(listedNames(*window), (std::vector<std::string>{"c", "b", "a"}));
    mediator().getAction(A::Redo)->trigger();
    EXPECT_EQ(sliceNames(*stack), (std::vector<std::string>{"a", "y", "x", "b", "c"}));
    // Undone and replaced by another step: the inserted slices go for good.
    mediator().getAction(A::Undo)->trigger();
    mediator().setSlice(stack->getSlice(2));
    mediator().deleteSlice();
    EXPECT_EQ(sliceNames(*stack), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(mediator().getAction(A::Redo)->isEnabled());
    // Repainting after the inserted slices are dropped checks that no view still shows them.
    window->repaint();
}

TEST_F(SliceCommandsTest, SlicesInsertedIntoAnEmptyStackShowTheFirst)
{
    window = new VxRootWindow;
    // A stack with no slices, registered with the stack server and set on the window directly.
    auto* empty = new VxStack;
    empty->setName("empty");
    VxStackServer::instance().add(empty);
    mediator().setStack(empty);
    prompter.answerFiles({imageFile("p.tif"), imageFile("q.tif")});
    mediator().insertSlices();
    EXPECT_EQ(sliceNames(*empty), (std::vector<std::string>{"p", "q"}));
    // With no current slice before, the first inserted slice becomes current and is shown.
    ASSERT_EQ(mediator().getSlice(), empty->getSlice(0));
    EXPECT_EQ(shownSlice(*window->getSliceEditWidget()), empty->getSlice(0));
    mediator().undo();
    EXPECT_EQ(empty->getNumSlices(), 0);
    // Undo empties the stack again, leaving no current slice, nothing shown and an empty list.
    EXPECT_EQ(mediator().getSlice(), nullptr);
    EXPECT_EQ(shownSlice(*window->getSliceEditWidget()), nullptr);
    EXPECT_TRUE(listedNames(*window).empty());
    window->repaint();
}

TEST_F(SliceCommandsTest, EnablingFollowsEveryChangeOfTheSlices)
{
    VxStack* stack = openSlices({"a"});
    ASSERT_NE(stack, nullptr);
    const QString x = imageFile("x.tif");
    VxRootMediator& m = mediator();
    // Each step below lists the actions that must be enabled; every other watched action must be
    // disabled.
    const std::vector<A::Action> watched = {A::DeleteSlice, A::InsertSlices,  A::Register,
                                            A::FirstSlice,  A::PreviousSlice, A::NextSlice,
                                            A::LastSlice,   A::Undo,          A::Redo};
    struct Step {
        const char* change;
        std::function<void()> run;
        const char* current;
        std::set<A::Action> enabled;
    };
    const Step steps[] = {
        {"one slice", [] {}, "a", {A::InsertSlices}},
        {"insert before it",
         [&] {
             prompter.answerFiles({x});
             m.insertSlices();
         },
         "a",
         {A::DeleteSlice, A::InsertSlices, A::Register, A::FirstSlice, A::PreviousSlice, A::Undo}},
        {"previous slice",
         [&] { m.setPreviousSlice(); },
         "x",
         {A::DeleteSlice, A::InsertSlices, A::Register, A::NextSlice, A::LastSlice, A::Undo}},
        {"delete it", [&] { m.deleteSlice(); }, "a", {A::InsertSlices, A::Undo}},
        {"undo the deletion",
         [&] { m.undo(); },
         "a",
         {A::DeleteSlice, A::InsertSlices, A::Register, A::FirstSlice, A::PreviousSlice, A::Undo,
          A::Redo}},
        {"undo the insertion", [&] { m.undo(); }, "a", {A::InsertSlices, A::Redo}},
        {"redo the insertion",
         [&] { m.redo(); },
         "a",
         {A::DeleteSlice, A::InsertSlices, A::Register, A::FirstSlice, A::PreviousSlice, A::Undo,
          A::Redo}},
    };
    // Each step runs in order on the same stack, so the expected sets depend on the steps before
    // them.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.run();
        ASSERT_NE(m.getSlice(), nullptr);
        EXPECT_EQ(m.getSlice()->getName(), step.current);
        for (A::Action a : watched)
            EXPECT_EQ(m.getAction(a)->isEnabled(), step.enabled.count(a) == 1)
                << m.getAction(a)->text().toStdString();
    }
    // A one-slice stack keeps its slice and opens no registration.
    m.undo();
    ASSERT_EQ(stack->getNumSlices(), 1);
    m.deleteSlice();
    m.registerCurrentStack();
    EXPECT_EQ(stack->getNumSlices(), 1);
    EXPECT_FALSE(stack->isBeingRegistered());
}

TEST_F(SliceCommandsTest, UndoAndRedoGiveTheSliceViewTheCommandsOfItsSelection)
{
    VxStack* stack = openSlices({"a", "b"});
    ASSERT_NE(stack, nullptr);
    VxSliceEditWidgetMediator& view = *window->getSliceEditWidget()->getMediator();
    // The view's own Delete command, enabled only while model items are selected.
    QAction* remove = view.getEditAction(VxSliceEditWidgetMediator::Delete);
    view.getSelectionDelegate()->selectAllModelItems();
    ASSERT_TRUE(remove->isEnabled());
    remove->trigger();
    ASSERT_EQ(mediator().getSlice()->getNumItems(), 0);
    EXPECT_FALSE(remove->isEnabled());

    // The selected item comes back selected, and goes again.
    mediator().getAction(A::Undo)->trigger();
    ASSERT_EQ(mediator().getSlice()->getNumItems(), 1);
    EXPECT_TRUE(remove->isEnabled());
    mediator().getAction(A::Redo)->trigger();
    EXPECT_FALSE(remove->isEnabled());
}

TEST_F(SliceCommandsTest, UndoAndRedoOfAnInsertionOrADeletionGiveBackEveryDepthAndSpacing)
{
    // One insertion and one deletion, each done on the current slice section3 of a fresh example
    // copy.
    const struct {
        const char* name;
        std::function<void()> command;
    } commands[] = {
        {"insert before section3",
         [this] {
             // Inserts a second image from the file of section1.
             prompter.answerFiles({QString::fromStdString(dir.file("cell/section1.tif"))});
             mediator().getAction(A::InsertSlices)->trigger();
         }},
        {"delete section3", [this] { mediator().deleteSlice(); }},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        // Windows and stacks are discarded and the directory emptied so the example can be copied
        // again; copying onto existing files would fail.
        VxWorkbench::discardWindowsAndStacks();
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        VxStack* stack = openExampleCopy();
        ASSERT_NE(stack, nullptr);
        ASSERT_EQ(mediator().getSlice()->getName(), "section3");
        const std::vector<SlicePlace> before = slicePlaces(*stack);
        const std::string beforeText = saveAs("before.sdf");

        c.command();
        const std::vector<SlicePlace> after = slicePlaces(*stack);
        // A changed slice count shows the command took effect before undo is checked.
        ASSERT_NE(after.size(), before.size());
        const std::string afterText = saveAs("after.sdf");

        mediator().getAction(A::Undo)->trigger();
        EXPECT_EQ(slicePlaces(*stack), before);
        // The saved stack and slice statements match those saved before the command, so undo
        // restored every value that gets written.
        EXPECT_EQ(saveAs("undone.sdf"), beforeText);

        mediator().getAction(A::Redo)->trigger();
        EXPECT_EQ(slicePlaces(*stack), after);
        EXPECT_EQ(saveAs("redone.sdf"), afterText);
    }
}

TEST_F(SliceCommandsTest, AnInsertedImageNamedLikeASliceGetsANameOfItsOwn)
{
    VxStack* stack = openExampleCopy();
    ASSERT_NE(stack, nullptr);
    // section1.tif of the stack and a file of the same name in another folder.
    std::filesystem::create_directories(dir.file("other"));
    std::filesystem::copy(dir.file("cell/section1.tif"), dir.file("other/section1.tif"));
    prompter.answerFiles({QString::fromStdString(dir.file("cell/section1.tif")),
                          QString::fromStdString(dir.file("other/section1.tif"))});
    mediator().getAction(A::InsertSlices)->trigger();
    // The two inserted slices go before section3, the current slice; each takes its file's name
    // with " (copy)" added until it is unique among the slices.
    const std::vector<std::string> named = {
        "section1", "section2", "section1 (copy)", "section1 (copy) (copy)",
        "section3", "section4", "section5",        "section6"};
    EXPECT_EQ(sliceNames(*stack), named);
    // The list shows the last slice first.
    EXPECT_EQ(listedNames(*window).front(), "section6");

    // A contour drawn on the inserted slice is found there after saving and reading back.
    StackSlice* inserted = stack->getSlice(2);
    // Kept to show that section1 itself gains no item from the contour drawn on its namesake.
    const int firstItems = stack->getSlice(0)->getNumItems();
    test::newItem(stack->getModel(0), inserted, {{10, 10}, {20, 10}, {20, 20}});
    saveAs("named.sdf");
    Stack reread;
    // The stack is read back from the saved file into a new Stack.
    ASSERT_TRUE(StackReader().read(reread, dir.file("named.sdf")));
    EXPECT_EQ(sliceNames(reread), named);
    EXPECT_EQ(reread.getSlice(0)->getNumItems(), firstItems);
    // The contour comes back on the inserted slice, not on section1, so the distinct names keep
    // the slices apart in the file.
    EXPECT_EQ(reread.getSlice(2)->getNumItems(), 1);
    // Both slices read the same image file, so their widths match.
    EXPECT_EQ(reread.getSlice(2)->getImageSource().getCols(),
              stack->getSlice(0)->getImageSource().getCols());

    // Undo and redo keep the names.
    mediator().getAction(A::Undo)->trigger();
    // Undo removes both inserted slices; redo brings them back under the same names.
    EXPECT_EQ(sliceNames(*stack), (std::vector<std::string>{"section1", "section2", "section3",
                                                            "section4", "section5", "section6"}));
    mediator().getAction(A::Redo)->trigger();
    EXPECT_EQ(sliceNames(*stack), named);
    window->repaint();
}
