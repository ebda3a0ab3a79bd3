/*
 * Tests the rendering window. It is opened from the root window's Reconstruct action, and its
 * menus, slots, shortcuts and self-deletion on close are checked. Poses are recorded, listed,
 * selected and deleted by position across every window of one stack. The show toggles and the
 * window geometry persist through QSettings, the motion dialogs keep their ranges, and the window
 * closes when its stack is closed. The fixture builds a three-slice document with a contour model
 * of squares and a points model, clears QSettings before and after each test, and deletes any
 * windows still alive at the end. Dialogs are answered by the fixture's ScriptedPrompter or by a
 * prompter that runs an action while it is asked. Stacks that must be closed through the stack
 * server are handed over by RenderingServedStack.
 */
#include "gui/windows/rendering/VxRenderingWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/stack/Pose.h"
#include "gui/editing/VxModelDialog.h"
#include "gui/editing/VxModelListWidget.h"
#include "gui/root/VxRootMediator.h"
#include "gui/root/VxRootWindow.h"
#include "gui/shell/VxEvents.h"
#include "gui/shell/VxStackServer.h"
#include "gui/windows/rendering/VxRenderingMediator.h"
#include "gui/windows/rendering/VxRenderingPainterGL.h"
#include "gui/windows/rendering/VxRenderingToolbar.h"
#include "gui/windows/viewer/ViewerCanvasGL.h"
#include "gui/windows/viewer/ViewerMediator.h"
#include "gui/windows/viewer/ViewerPosePanel.h"
#include "gui/windows/viewer/ViewerRandomMotion.h"
#include "tests/gui/windows/RenderingTestSupport.h"
#include "tests/gui/windows/ViewerTestSupport.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TopLevelWindows.h"

namespace voxira {
namespace {

using testing::RenderingDocument;
using testing::ScriptedPrompter;

// Only the windows of this type that are still alive are listed, so a window deleted after closing
// no longer appears.
std::vector<VxRenderingWindow*> openRenderingWindows()
{
    return testing::topLevelWindowsOf<VxRenderingWindow>();
}

// Called after a close, before QPointers or the window list are checked, so that closed windows
// can finish deleting themselves.
void settleRenderingWindows()
{
    testing::settleClosedWindows();
}

// The texts of a menu's entries: "-" for a separator, "name>" for a submenu.
std::vector<std::string> renderingMenuEntries(const QMenu* menu)
{
    std::vector<std::string> entries;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator())
            entries.push_back("-");
        else if (a->menu() != nullptr)
            entries.push_back(a->text().toStdString() + ">");
        else
            entries.push_back(a->text().toStdString());
    }
    return entries;
}

// Matches the menu-bar title exactly; returns null when no menu has it.
QMenu* renderingMenu(const VxRenderingWindow& w, const char* title)
{
    for (QAction* a : w.getMenuBar()->actions())
        if (a->text() == QLatin1String(title)) return a->menu();
    return nullptr;
}

// Returns null when either the menu or the entry is missing. Callers that dereference the result
// rely on the entry existing.
QAction* renderingEntry(const VxRenderingWindow& w, const char* menu, const char* text)
{
    QMenu* m = renderingMenu(w, menu);
    if (m == nullptr) return nullptr;
    for (QAction* a : m->actions())
        if (a->text() == QLatin1String(text)) return a;
    return nullptr;
}

// The document's stack handed to the stack server, which deletes it on close.
struct RenderingServedStack {
    // release() hands ownership from the document to the server, so doc.stack is null from here
    // on. Windows must therefore be given the stack before this object is made.
    explicit RenderingServedStack(RenderingDocument& doc) : stack(doc.stack.release())
    {
        VxStackServer::instance().add(stack);
    }
    ~RenderingServedStack() { close(); }
    // Closes only while the server still lists the stack, so the destructor does nothing after an
    // explicit close.
    void close()
    {
        if (VxStackServer::instance().indexOf(stack) >= 0) VxStackServer::instance().close(stack);
    }
    VxStack* stack;
};

// Rendering windows of a three-slice document on an empty settings store; every window is
// gone at the end.
class RenderingWindowTest : public ::testing::Test {
protected:
    // Squares on slices 0, 1 and 2 for the contour model, and a two-point item on slice 1 for the
    // points model.
    RenderingWindowTest()
    {
        QSettings().clear();
        doc.addSquare(doc.contours, 0);
        doc.addSquare(doc.contours, 1);
        doc.addSquare(doc.contours, 2);
        doc.addItem(doc.points, 1, {{3, 3}, {5, 5}});
    }
    ~RenderingWindowTest() override
    {
        // Windows that are already closing finish deleting themselves first, so only windows still
        // alive are deleted here.
        settleRenderingWindows();
        for (VxRenderingWindow* w : openRenderingWindows())
            delete w;
        QSettings().clear();
    }

    VxRenderingWindow* open()
    {
        // Neither shown nor parented; the fixture's destructor deletes it if the test does not
        // close it.
        auto* window = new VxRenderingWindow;
        window->setStack(doc.stack.get());
        return window;
    }
    // The pose menu as the user opens it.
    static void openPoseMenu(VxRenderingWindow& w) { emit w.getPoseMenu()->aboutToShow(); }
    static std::vector<std::string> poseNames(const QMenu* submenu)
    {
        return renderingMenuEntries(submenu);
    }

    RenderingDocument doc;
    ScriptedPrompter prompter;
};

TEST_F(RenderingWindowTest, TheRenderCommandOpensAWindowOnTheCurrentStack)
{
    doc.addSlice("s3");
    // The new slice s3 is not yet in the reconstruction, which still has three depths.
    ASSERT_EQ(doc.stack->getReconstruction().getDepths().getSize(), 3);
    RenderingServedStack served(doc);
    auto root = std::make_unique<VxRootWindow>();
    // The stack served here becomes the root's current stack, which Reconstruct opens.
    root->getMediator()->setStack(served.stack);
    root->getMediator()->getAction(VxRootMediator::Reconstruct)->trigger();
    ASSERT_EQ(openRenderingWindows().size(), 1u);
    VxRenderingWindow* window = openRenderingWindows().front();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getStack(), served.stack);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("rendered"));
    EXPECT_EQ(served.stack->getReconstruction().getDepths().getSize(), 4)
        << "the reconstruction is brought up to date first";
    // One painter for each of the document's two models.
    EXPECT_EQ(window->getMediator()->getPainters().size(), 2u);
    EXPECT_EQ(window->getCanvas()->getPainters().size(), 2u);

    // A second trigger opens another window on the same stack, not the existing one.
    root->getMediator()->getAction(VxRootMediator::Reconstruct)->trigger();
    EXPECT_EQ(openRenderingWindows().size(), 2u) << "one more window on the same stack";
    // Closing the served stack closes both windows.
    served.close();
    settleRenderingWindows();
    EXPECT_TRUE(openRenderingWindows().empty());
}

TEST_F(RenderingWindowTest, IsATopLevelWindowThatDeletesItselfWhenClosed)
{
    QPointer<VxRenderingWindow> window = new VxRenderingWindow;
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Rendering"));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(window->getStack(), nullptr);
    EXPECT_EQ(window->getMediator()->getCanvas(), window->getCanvas());
    EXPECT_EQ(window->getMediator()->getPosePanel(), window->getPosePanel());
    EXPECT_TRUE(window->isAncestorOf(window->getCanvas()));
    EXPECT_TRUE(window->isAncestorOf(window->getToolbar()));
    std::vector<std::string> slotNames;
    const QMetaObject* meta = window->metaObject();
    // Starting at methodOffset skips the slots inherited from the base classes, so only the
    // window's own slots are listed, in declaration order.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i)
        if (meta->method(i).methodType() == QMetaMethod::Slot)
            slotNames.push_back(meta->method(i).methodSignature().toStdString());
    EXPECT_EQ(slotNames, (std::vector<std::string>{"editModels()", "runAnimationAngleDialog()",
                                                   "runAnimationTimeoutDialog()", "initPoseMenu()",
                                                   "updatePoseMenu()", "recordPose()",
                                                   "selectPose(QAction*)", "deletePose(QAction*)",
                                                   "togglePanel()", "toggleToolBar()"}));
    window->setStack(doc.stack.get());
    // Once a stack is set, the title changes from "Rendering" to "rendered".
    EXPECT_EQ(window->windowTitle(), QStringLiteral("rendered"));
    window->show();
    window->close();
    settleRenderingWindows();
    EXPECT_TRUE(window.isNull());
}

struct RenderingMenuCase {
    const char* menu;
    std::vector<std::string> entries;
};

// In the expected entries, "-" is a separator and a trailing ">" marks a submenu, as
// renderingMenuEntries writes them.
const RenderingMenuCase renderingMenuCases[] = {
    {"Rendering", {"Snapshot", "Export to STL...", "Close"}},
    {"Edit", {"Edit models...", "Animation timeout", "Animation angle"}},
    {"Pose",
     {"Record...", "Select>", "Delete>", "-", "Standard pose 1", "Standard pose 2",
      "Standard pose 3", "Reverse standard pose 1", "Reverse standard pose 2",
      "Reverse standard pose 3", "-", "Toggle animation", "Toggle random motion",
      "Toggle spinning motion", "Set motion angle...", "Set motion timeout..."}},
    {"Show", {"Tool bar", "Pose panel"}},
};

TEST_F(RenderingWindowTest, MenusHoldTheirEntriesInOrderAndOnlyCloseHasAShortcut)
{
    VxRenderingWindow* window = open();
    std::vector<std::string> titles;
    for (const QAction* a : window->getMenuBar()->actions())
        titles.push_back(a->text().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"Rendering", "Edit", "Pose", "Show"}));

    for (const RenderingMenuCase& c : renderingMenuCases) {
        SCOPED_TRACE(c.menu);
        QMenu* menu = renderingMenu(*window, c.menu);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(renderingMenuEntries(menu), c.entries);
        for (const QAction* a : menu->actions()) {
            const bool isClose = a->text() == QLatin1String("Close");
            // Close is the only entry with a shortcut, Ctrl+W; every other entry must have none.
            EXPECT_EQ(a->shortcut(), isClose ? QKeySequence(Qt::CTRL | Qt::Key_W) : QKeySequence())
                << a->text().toStdString();
        }
    }
    EXPECT_EQ(window->getPoseMenu(), renderingMenu(*window, "Pose"));
    EXPECT_EQ(window->getShowMenu(), renderingMenu(*window, "Show"));
    EXPECT_EQ(window->getSelectMenu()->title(), QStringLiteral("Select"));
    EXPECT_EQ(window->getDeleteMenu()->title(), QStringLiteral("Delete"));
    for (const char* entry : {"Tool bar", "Pose panel"}) {
        EXPECT_TRUE(renderingEntry(*window, "Show", entry)->isCheckable()) << entry;
        EXPECT_TRUE(renderingEntry(*window, "Show", entry)->isChecked()) << entry;
    }
    EXPECT_EQ(renderingEntry(*window, "Rendering", "Export to STL..."),
              window->getMediator()->getExportAction());

    // The QPointer turns null when the window deletes itself.
    QPointer<VxRenderingWindow> guard = window;
    window->show();
    renderingEntry(*window, "Rendering", "Close")->trigger();
    settleRenderingWindows();
    EXPECT_TRUE(guard.isNull()) << "Close closes and deletes the window";
}

TEST_F(RenderingWindowTest, RecordedPosesAreListedSelectedAndDeletedByPosition)
{
    VxRenderingWindow* window = open();
    // A second window on the same stack, used to show that its menus see the same poses.
    VxRenderingWindow* second = open();
    VxStack& stack = *doc.stack;
    openPoseMenu(*window);
    EXPECT_FALSE(window->getSelectMenu()->isEnabled()) << "no poses yet";
    EXPECT_FALSE(window->getDeleteMenu()->isEnabled());
    EXPECT_TRUE(window->getSelectMenu()->actions().isEmpty());

    // Two poses of one name, then one of an empty name; a cancelled dialog adds none.
    const std::string same = "vue d\xc3\xa9tail";
    // Every field gets a distinct value, so each one can be checked on the recorded pose.
    Pose first;
    first.setRotation(testing::viewerAngles(10, 20, 30));
    first.setShiftX(3);
    first.setShiftY(-4);
    first.setZoom(150);
    window->getMediator()->setPose(first);
    // Cleared first, so the modified flag shows that recording reached the stack.
    stack.setModified(false);
    prompter.answerText(QString::fromStdString(same));
    renderingEntry(*window, "Pose", "Record...")->trigger();
    ASSERT_EQ(prompter.requests().size(), 1u);
    EXPECT_EQ(prompter.last().kind, VxPromptRequest::Kind::Text);
    EXPECT_EQ(prompter.last().title, QStringLiteral("Rendering"));
    EXPECT_EQ(prompter.last().text, QStringLiteral("Enter pose name:"));
    EXPECT_EQ(prompter.last().echoMode, QLineEdit::Normal);
    EXPECT_EQ(prompter.last().textValue, QString());
    EXPECT_EQ(prompter.last().parent, window);
    EXPECT_TRUE(stack.isModified()) << "the create event reaches the stack";
    ASSERT_EQ(stack.getNumPoses(), 1);
    const Pose* recorded = stack.getPose(0);
    EXPECT_EQ(recorded->getName(), same) << "the name is kept as UTF-8";
    EXPECT_EQ(recorded->getOwner(), static_cast<PoseOwner*>(&stack));
    EXPECT_EQ(recorded->getRotationY(), 20);
    EXPECT_EQ(recorded->getShiftX(), 3);
    EXPECT_EQ(recorded->getShiftY(), -4);
    EXPECT_EQ(recorded->getZoom(), 150);
    // The ambient light is not set on the pose above; it comes from the canvas's current pose.
    EXPECT_EQ(recorded->getAmbientLight(), window->getCanvas()->getPose().getAmbientLight());

    // Standard pose 2 is the second recorded pose; its rotation Y of 90 and zoom of 100 are
    // checked when it is selected.
    window->getMediator()->setPose(Pose::getStandardPose2());
    prompter.answerText(QString::fromStdString(same));
    window->recordPose();
    // A default answer is not accepted, so this call records nothing.
    prompter.answer(VxPromptAnswer());
    window->recordPose();
    // An accepted empty name still records a pose, giving three in all.
    prompter.answerText(QString());
    window->recordPose();
    ASSERT_EQ(stack.getNumPoses(), 3);
    EXPECT_EQ(stack.getPose(2)->getName(), "") << "an empty name is accepted";
    // Kept so the deletion below can be checked by identity, not only by count.
    Pose* duplicate = stack.getPose(1);

    // Every window of the stack lists them, each entry carrying its index.
    for (VxRenderingWindow* w : {window, second}) {
        openPoseMenu(*w);
        const std::vector<std::string> names{same, same, ""};
        EXPECT_EQ(poseNames(w->getSelectMenu()), names);
        EXPECT_EQ(poseNames(w->getDeleteMenu()), names);
        EXPECT_TRUE(w->getSelectMenu()->isEnabled());
        EXPECT_TRUE(w->getDeleteMenu()->isEnabled());
        for (int i = 0; i < 3; ++i) {
            // Each action's data is the pose's index, which is what tells apart two poses of the
            // same name.
            EXPECT_EQ(w->getSelectMenu()->actions()[i]->data().toInt(), i);
            EXPECT_EQ(w->getDeleteMenu()->actions()[i]->data().toInt(), i);
        }
    }

    // Selecting takes rotation, shift and zoom; the lights stay.
    ViewerCanvasGL& canvas = *window->getCanvas();
    // Saved first, to show that selecting a pose leaves the lights as they were.
    const int ambient = canvas.getPose().getAmbientLight();
    window->getSelectMenu()->actions()[0]->trigger();
    EXPECT_EQ(canvas.getPose().getRotationX(), 10);
    EXPECT_EQ(canvas.getPose().getRotationZ(), 30);
    EXPECT_EQ(canvas.getPose().getShiftX(), 3);
    EXPECT_EQ(canvas.getPose().getZoom(), 150);
    EXPECT_EQ(canvas.getPose().getAmbientLight(), ambient);
    window->getSelectMenu()->actions()[1]->trigger();
    EXPECT_EQ(canvas.getPose().getRotationY(), 90) << "the second entry of the same name";
    EXPECT_EQ(canvas.getPose().getZoom(), 100);

    // Deleting the first of the two removes that one only.
    stack.setModified(false);
    window->getDeleteMenu()->actions()[0]->trigger();
    EXPECT_TRUE(stack.isModified()) << "the delete event reaches the stack";
    ASSERT_EQ(stack.getNumPoses(), 2);
    // Deleting index 0 shifts the second pose of the same name to index 0.
    EXPECT_EQ(stack.getPose(0), duplicate);
    openPoseMenu(*second);
    EXPECT_EQ(poseNames(second->getSelectMenu()), (std::vector<std::string>{same, ""}));

    // An entry from before the list shrank names no pose any more.
    QAction* stale = second->getDeleteMenu()->actions()[1];
    openPoseMenu(*window);
    // The refreshed menu's index 1 is the empty-named pose; after it is deleted, one pose is left.
    window->getDeleteMenu()->actions()[1]->trigger();
    ASSERT_EQ(stack.getNumPoses(), 1);
    // The stale action from the second window still holds index 1, which is now past the end, so
    // triggering it removes nothing.
    stale->trigger();
    ASSERT_EQ(stack.getNumPoses(), 1);
    EXPECT_EQ(stack.getPose(0), duplicate);
    openPoseMenu(*window);
    window->getDeleteMenu()->actions()[0]->trigger();
    EXPECT_EQ(stack.getNumPoses(), 0);
    openPoseMenu(*window);
    EXPECT_FALSE(window->getSelectMenu()->isEnabled());
    EXPECT_FALSE(window->getDeleteMenu()->isEnabled());
    // With no poses left, both submenus are empty and disabled.
    EXPECT_TRUE(window->getDeleteMenu()->actions().isEmpty());
}

// Accepts every dialog with a name after running the given action, as if it happened while
// the dialog was open.
class RenderingMeanwhilePrompter : public VxPrompter {
public:
    // install returns the prompter it replaces, and the destructor puts that one back. While this
    // prompter is installed, each prompt first runs the action and then answers "late" as
    // accepted.
    explicit RenderingMeanwhilePrompter(std::function<void()> meanwhile)
        : meanwhile_(std::move(meanwhile)), previous_(VxPrompter::install(this))
    {
    }
    ~RenderingMeanwhilePrompter() override { VxPrompter::install(previous_); }
    VxPromptAnswer prompt(const VxPromptRequest&) override
    {
        meanwhile_();
        VxPromptAnswer a;
        a.accepted = true;
        a.textValue = QStringLiteral("late");
        return a;
    }

private:
    std::function<void()> meanwhile_;
    VxPrompter* previous_;
};

TEST_F(RenderingWindowTest, AStackClosedWhileThePoseNameIsAskedGetsNoPose)
{
    RenderingServedStack served(doc);
    QPointer<VxRenderingWindow> window = new VxRenderingWindow;
    window->setStack(served.stack);
    {
        // The stack is closed through the server while the pose name is being asked.
        RenderingMeanwhilePrompter meanwhile([&served] { served.close(); });
        window->recordPose();
    }
    // Still alive just after the prompt, because the window's deletion is deferred until the
    // pending events run.
    ASSERT_FALSE(window.isNull());
    // The window has dropped its stack, so no pose is recorded with the late name.
    EXPECT_EQ(window->getStack(), nullptr);
    settleRenderingWindows();
    EXPECT_TRUE(window.isNull());
}

TEST_F(RenderingWindowTest, EditModelsRunsTheModelDialogOnTheStack)
{
    VxRenderingWindow* window = open();
    bool seen = false;
    {
        // The callback runs on the modal dialog while it is open. The dialog has no parent and
        // lists the document's two models, and rejecting it ends the modal run.
        testing::ModalDialogDriver driver([&](QWidget* modal) {
            auto* dialog = qobject_cast<VxModelDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            seen = true;
            EXPECT_EQ(dialog->parentWidget(), nullptr);
            EXPECT_EQ(dialog->modelList()->count(), 2);
            dialog->reject();
        });
        renderingEntry(*window, "Edit", "Edit models...")->trigger();
    }
    // Set only inside the callback, so this fails if no modal dialog appeared.
    EXPECT_TRUE(seen);
}

struct RenderingToggleCase {
    const char* entry;
    const char* key;
    std::function<QWidget*(const VxRenderingWindow&)> widget;
};

// Each Show entry is paired with its settings key and the widget it hides or shows.
const RenderingToggleCase renderingToggleCases[] = {
    {"Tool bar", "renderingWindow/toolBarVisible",
     [](const VxRenderingWindow& w) -> QWidget* { return w.getToolbar(); }},
    {"Pose panel", "renderingWindow/panelVisible",
     [](const VxRenderingWindow& w) -> QWidget* { return w.getPosePanel(); }},
};

TEST_F(RenderingWindowTest, ShowTogglesPersistIntoTheNextWindow)
{
    for (const RenderingToggleCase& c : renderingToggleCases) {
        SCOPED_TRACE(c.entry);
        VxRenderingWindow* window = open();
        window->show();
        QAction* entry = renderingEntry(*window, "Show", c.entry);
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(c.widget(*window)->isVisible());
        entry->trigger();
        EXPECT_FALSE(c.widget(*window)->isVisible());
        EXPECT_FALSE(entry->isChecked());
        // The hidden state is stored at once, before the window closes.
        EXPECT_EQ(QSettings().value(c.key), QVariant(false));
        window->close();
        settleRenderingWindows();

        window = open();
        window->show();
        entry = renderingEntry(*window, "Show", c.entry);
        EXPECT_FALSE(c.widget(*window)->isVisible()) << "starts hidden";
        EXPECT_FALSE(entry->isChecked());
        // The slot follows the widget, not the check mark.
        entry->setChecked(false);
        if (QString(c.entry) == QLatin1String("Tool bar"))
            window->toggleToolBar();
        else
            window->togglePanel();
        EXPECT_TRUE(c.widget(*window)->isVisible());
        EXPECT_TRUE(entry->isChecked());
        EXPECT_EQ(QSettings().value(c.key), QVariant(true));
        window->close();
        settleRenderingWindows();
    }
}

TEST_F(RenderingWindowTest, OpensAtTheOriginWithTwoThirdsOfTheDesktopAndKeepsItsGeometry)
{
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    if (desktop.size() == QSize(1280, 1024)) {
        // Two thirds of the desktop, rounded half up: 1280 × 2 / 3 = 853.33 gives 853, and 1024 ×
        // 2 / 3 = 682.67 gives 683.
        EXPECT_EQ(VxRenderingWindow::defaultSize(), QSize(853, 683));
    }
    EXPECT_EQ(VxRenderingWindow::defaultSize(),
              QSize(static_cast<int>(std::floor(desktop.width() * 2.0 / 3.0 + 0.5)),
                    static_cast<int>(std::floor(desktop.height() * 2.0 / 3.0 + 0.5))));
    QPointer<VxRenderingWindow> window = open();
    EXPECT_EQ(window->size(), VxRenderingWindow::defaultSize());
    // A window that has no stored geometry opens at the origin.
    EXPECT_EQ(window->pos(), QPoint(0, 0));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    settleRenderingWindows();

    auto stored = [](const char* key) { return QSettings().value(key); };
    window->move(40, 50);
    // The move and its stored position can arrive later, so both are polled for up to 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return window->pos() == QPoint(40, 50) &&
                   stored("renderingWindow/pos").toPoint() == QPoint(40, 50);
        },
        5000));
    // At least 700 by 500 and above the minimum size hint, plus 10 each way, so the size is one
    // the window accepts and differs from the default.
    const QSize second = window->minimumSizeHint().expandedTo(QSize(700, 500)) + QSize(10, 10);
    window->resize(second);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return stored("renderingWindow/size").toSize() == second; }, 5000));
    window->close();
    settleRenderingWindows();

    window = open();
    // A new window takes the size and position stored by the last one.
    EXPECT_EQ(window->size(), second);
    EXPECT_EQ(window->pos(), QPoint(40, 50));
}

struct RenderingMotionDialogCase {
    const char* entry;
    const char* label;
    int minimum;
    int maximum;
    int answer;
    std::function<int(const ViewerMediator&)> value;
};

// The angle is asked within -180 to 180 degrees and the interval within 0 to 10000 ms; each answer
// lies inside its range.
const RenderingMotionDialogCase renderingMotionDialogCases[] = {
    {"Animation angle", "Enter animation angle (deg.):", -180, 180, -45,
     [](const ViewerMediator& m) { return m.getMotionAngle(); }},
    {"Animation timeout", "Enter animation interval (msec):", 0, 10000, 250,
     [](const ViewerMediator& m) { return m.getMotionTimeout(); }},
};

TEST_F(RenderingWindowTest, MotionDialogsAskWithinTheirRangesAndApplyOnlyWhenAccepted)
{
    VxRenderingWindow* window = open();
    const ViewerMediator& mediator = *window->getMediator();
    for (const RenderingMotionDialogCase& c : renderingMotionDialogCases) {
        SCOPED_TRACE(c.entry);
        const int before = c.value(mediator);
        // A default answer is not accepted, so the value must stay. The request still shows the
        // current value, the range, a step of 1 and the window as parent.
        prompter.answer(VxPromptAnswer());
        renderingEntry(*window, "Edit", c.entry)->trigger();
        EXPECT_EQ(c.value(mediator), before) << "cancelled";
        const VxPromptRequest& r = prompter.last();
        EXPECT_EQ(r.kind, VxPromptRequest::Kind::Integer);
        EXPECT_EQ(r.title, QStringLiteral("Rendering"));
        EXPECT_EQ(r.text, QLatin1String(c.label));
        EXPECT_EQ(r.intValue, before);
        EXPECT_EQ(r.intMinimum, c.minimum);
        EXPECT_EQ(r.intMaximum, c.maximum);
        EXPECT_EQ(r.intStep, 1);
        EXPECT_EQ(r.parent, window);

        // An accepted integer answer is applied to the mediator.
        prompter.answerInt(c.answer);
        renderingEntry(*window, "Edit", c.entry)->trigger();
        EXPECT_EQ(c.value(mediator), c.answer);
    }
}

TEST_F(RenderingWindowTest, ClosingItsStackClosesAndDeletesEveryWindowOfIt)
{
    RenderingDocument other;
    QPointer<VxRenderingWindow> a = open();
    QPointer<VxRenderingWindow> b = open();
    QPointer<VxRenderingWindow> elsewhere = new VxRenderingWindow;
    // A window on another document, which must outlive the close.
    elsewhere->setStack(other.stack.get());
    for (VxRenderingWindow* w : {a.data(), b.data(), elsewhere.data()})
        w->show();

    // The server deletes the stack right after the event, before the windows go.
    RenderingServedStack served(doc);
    served.close();
    ASSERT_FALSE(a.isNull());
    // At once, before the event loop runs, the windows are hidden, hold no stack and have no
    // painters left.
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(a->getStack(), nullptr);
    EXPECT_TRUE(a->getMediator()->getPainters().empty());
    EXPECT_TRUE(a->getCanvas()->getPainters().empty());
    // A short wait runs the event loop, so that the deferred deletions can happen during the
    // settle that follows.
    QTest::qWait(1);
    settleRenderingWindows();
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    ASSERT_FALSE(elsewhere.isNull());
    EXPECT_TRUE(elsewhere->isVisible());
    // A window on another stack keeps showing its own stack.
    EXPECT_EQ(elsewhere->getStack(), other.stack.get());
}

TEST_F(RenderingWindowTest, ACappedSurfaceShowsAtTheCentreOfTheCanvas)
{
    testing::viewerClearSettings();
    // Surface mode with both caps, so the contour model draws a closed, capped mesh.
    doc.contours->getProperties().setRenderingMode(RenderingMode::Surface);
    doc.contours->getProperties().setBeginCapFlag(true);
    doc.contours->getProperties().setEndCapFlag(true);
    // The points model is removed and deleted here, and the pointer is set to null so the fixture
    // holds no dangling pointer; only one painter is left.
    doc.stack->removeModel(doc.points);
    delete doc.points;
    doc.points = nullptr;

    // A window with no stack gives the background to compare against, at the same canvas size.
    auto* empty = new VxRenderingWindow;
    empty->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(empty));
    const QImage background =
        empty->getCanvas()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    // Pixel coordinates of the middle of the canvas, used for both images.
    const QPoint centre(background.width() / 2, background.height() / 2);

    VxRenderingWindow* window = open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_EQ(window->getCanvas()->getPainters().size(), 1u);
    // Seen askew: straight along the axis the line of sight meets the small opening that the
    // caps keep at their tips.
    Pose askew;
    askew.setRotation(testing::viewerAngles(30, 30, 0));
    window->getMediator()->setPose(askew);
    const QImage image =
        window->getCanvas()->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), background.size());
    // The centre differs from the background only if the surface is drawn there.
    EXPECT_NE(image.pixel(centre), background.pixel(centre));
    EXPECT_EQ(image.pixel(1, 1), background.pixel(1, 1)) << "the corner stays background";
}

} // namespace
} // namespace voxira
