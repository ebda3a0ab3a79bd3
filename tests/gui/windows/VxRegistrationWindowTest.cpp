/*
 * Drives whole registration windows, with their mediator, canvas and panel, against fixture
 * stacks. It checks how they open, size and place themselves, store geometry in QSettings, react
 * when their stack closes or loses slices, and turn mouse drags into shifts. Windows delete
 * themselves on close through deferred deletion, so tests flush posted events before counting
 * windows or checking a QPointer. The fixture clears the settings store around every test and
 * deletes any window still open. Slices are deleted through an undoable history step, so undo,
 * redo and clearing the history can be exercised.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/ProgressMonitor.h"
#include "core/stack/StackSlice.h"
#include "gui/root/VxRootMediator.h"
#include "gui/root/VxRootWindow.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxHistoryStep.h"
#include "gui/shell/VxSliceInsertionDeletionAction.h"
#include "gui/shell/VxStackServer.h"
#include "gui/views/VxSliceListWidget.h"
#include "gui/windows/registration/VxRegistrationCanvas.h"
#include "gui/windows/registration/VxRegistrationMediator.h"
#include "gui/windows/registration/VxRegistrationPanel.h"
#include "gui/windows/registration/VxRegistrationWindow.h"
#include "tests/support/RegistrationFixtures.h"
#include "tests/support/ScriptedPrompter.h"

namespace voxira {
namespace {

using testing::RegistrationStack;
using testing::ScriptedPrompter;

// Scans top-level widgets, so windows opened by the root mediator are found as well as those the
// fixture creates.
std::vector<VxRegistrationWindow*> openRegistrationWindows()
{
    std::vector<VxRegistrationWindow*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<VxRegistrationWindow*>(w)) windows.push_back(r);
    return windows;
}

void settleRegistrationWindows()
{
    // processEvents runs pending events. The explicit DeferredDelete pass then delivers
    // deleteLater requests, which processEvents does not deliver on its own.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Registration windows on an empty settings store; every window is gone at the end.
class RegistrationWindowTest : public ::testing::Test {
protected:
    RegistrationWindowTest() { QSettings().clear(); }
    // Settles first so windows already closed are deleted, then deletes the rest so no window
    // outlives the fixture stack.
    ~RegistrationWindowTest() override
    {
        settleRegistrationWindows();
        for (VxRegistrationWindow* w : openRegistrationWindows())
            delete w;
        QSettings().clear();
    }

    VxRegistrationWindow* open()
    {
        auto* window = new VxRegistrationWindow;
        // A fixed scale of 10 makes the small fixture slices span many canvas pixels, which the
        // drag test asserts before dragging.
        window->getCanvas()->setScale(10);
        window->setStack(&stack.stack());
        return window;
    }

    RegistrationStack stack;
    ScriptedPrompter prompter;
};

TEST_F(RegistrationWindowTest, TheRegisterCommandOpensOneWindowPerStack)
{
    stack.addUniformSlices(3, 16, 12);
    auto root = std::make_unique<VxRootWindow>();
    VxRootMediator& m = *root->getMediator();
    m.setStack(&stack.stack());
    QAction* registerAction = m.getAction(VxRootMediator::Register);

    // The first trigger opens a window and marks the stack as being registered. A second trigger
    // while that window is open must not open another.
    registerAction->trigger();
    ASSERT_EQ(openRegistrationWindows().size(), 1u);
    VxRegistrationWindow* window = openRegistrationWindows().front();
    EXPECT_EQ(window->getStack(), &stack.stack());
    EXPECT_EQ(window->getMediator()->getStack(), &stack.stack());
    EXPECT_TRUE(stack.stack().isBeingRegistered());
    registerAction->trigger();
    EXPECT_EQ(openRegistrationWindows().size(), 1u);

    // Closing deletes the window once events settle and clears the registration flag, so the
    // command can open a fresh window.
    window->close();
    settleRegistrationWindows();
    EXPECT_TRUE(openRegistrationWindows().empty());
    EXPECT_FALSE(stack.stack().isBeingRegistered());
    registerAction->trigger();
    EXPECT_EQ(openRegistrationWindows().size(), 1u);
}

TEST_F(RegistrationWindowTest, AStackOfOneSliceLeavesTheWindowEmpty)
{
    // One slice leaves nothing to register, so the window does not take the stack and the stack is
    // never marked.
    stack.addUniformSlices(1, 16, 12);
    VxRegistrationWindow* window = open();
    EXPECT_EQ(window->getStack(), nullptr);
    EXPECT_EQ(window->getMediator()->getStack(), nullptr);
    EXPECT_FALSE(stack.stack().isBeingRegistered());
    EXPECT_EQ(window->windowTitle(), "Registration");
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(RegistrationWindowTest, OpensAtTheOriginWithTwoThirdsOfTheDesktop)
{
    stack.addUniformSlices(2, 16, 12);
    VxRegistrationWindow* window = open();
    // No smaller than its layout allows.
    EXPECT_EQ(window->size(),
              VxRegistrationWindow::defaultSize().expandedTo(window->minimumSizeHint()));
    EXPECT_EQ(window->pos(), QPoint(0, 0));
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // Each side is two thirds of the virtual desktop, rounded half up. For example, a width of
    // 1366 gives 910.67 + 0.5, which floors to 911.
    EXPECT_EQ(VxRegistrationWindow::defaultSize(),
              QSize(static_cast<int>(std::floor(desktop.width() * 2.0 / 3.0 + 0.5)),
                    static_cast<int>(std::floor(desktop.height() * 2.0 / 3.0 + 0.5))));
}

TEST_F(RegistrationWindowTest, MovesStoreThePositionResizesAndClosesTheSize)
{
    stack.addUniformSlices(2, 16, 12);
    QSettings().setValue("registrationWindow/pos", QPoint(20, 30));
    // A throwaway window, destroyed at the end of this statement, supplies the layout's minimum so
    // both test sizes are valid.
    const QSize least = VxRegistrationWindow().minimumSizeHint();
    const QSize first = least + QSize(10, 10);
    const QSize second = least + QSize(30, 20);
    settleRegistrationWindows();
    // The position and size are stored before the window opens so that it restores them.
    QSettings().setValue("registrationWindow/size", first);
    QPointer<VxRegistrationWindow> window = open();
    EXPECT_EQ(window->size(), first);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    settleRegistrationWindows();
    auto stored = [](const char* key) { return QSettings().value(key); };

    // The stored size is overwritten with a marker, so the wait below shows that a move stores
    // only the position.
    QSettings().setValue("registrationWindow/size", QSize(1, 1));
    window->move(40, 50);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return stored("registrationWindow/pos").toPoint() == window->pos() &&
                   window->pos() == QPoint(40, 50);
        },
        5000));
    EXPECT_EQ(stored("registrationWindow/size").toSize(), QSize(1, 1));

    // A marker position likewise shows that a resize stores only the size.
    QSettings().setValue("registrationWindow/pos", QPoint(-5, -5));
    window->resize(second);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return stored("registrationWindow/size").toSize() == second; }, 5000));
    EXPECT_EQ(stored("registrationWindow/pos").toPoint(), QPoint(-5, -5));

    // Closing must write the current size over the marker at once, before the deferred deletion
    // runs.
    QSettings().setValue("registrationWindow/size", QSize(1, 1));
    window->close();
    EXPECT_EQ(stored("registrationWindow/size").toSize(), second);
    settleRegistrationWindows();
    EXPECT_TRUE(window.isNull());
}

TEST_F(RegistrationWindowTest, ClosingTheStackClosesTheWindow)
{
    stack.addUniformSlices(2, 16, 12);
    QPointer<VxRegistrationWindow> window = open();
    // Moving to the last slice loads a foreground slice, so there is something for the close to
    // drop.
    window->getMediator()->setLastSlice();
    ASSERT_NE(window->getCanvas()->getForegroundSlice(), nullptr);
    // Closing the stack through the server detaches the window at once. The stack, the current
    // slice and the foreground all go and the window hides; it is deleted on the next settle.
    VxStackServer::instance().close(&stack.stack());
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->getStack(), nullptr);
    EXPECT_EQ(window->getMediator()->getStack(), nullptr);
    EXPECT_EQ(window->getMediator()->getCurrentSlice(), nullptr);
    EXPECT_EQ(window->getCanvas()->getForegroundSlice(), nullptr);
    EXPECT_FALSE(window->isVisible());
    settleRegistrationWindows();
    EXPECT_TRUE(window.isNull());
}

// Asks the window to close at every slice of an automatic registration.
class RegistrationCloseRequester : public ProgressMonitor {
public:
    explicit RegistrationCloseRequester(QWidget* window) : window_(window) {}
    using ProgressMonitor::subjectProgressed;
    // Tries to close the window at each counted progress step. refused stays true only while every
    // attempt is turned down; after the first accepted close, short-circuiting stops further
    // attempts.
    void subjectProgressed(unsigned int, unsigned int) override
    {
        refused = refused && !window_->close();
    }
    bool refused = true;

private:
    QWidget* window_;
};

TEST_F(RegistrationWindowTest, CloseRequestsWaitForTheRegistrationToEnd)
{
    stack.addUniformSlices(3, 16, 12);
    QPointer<VxRegistrationWindow> window = open();
    RegistrationCloseRequester requester(window);
    window->getMediator()->attach(&requester);
    // Progress steps arrive inside this call, so each close request lands while the registration
    // is running.
    window->getMediator()->registerAllSlices();
    window->getMediator()->detach(&requester);
    EXPECT_TRUE(requester.refused);
    settleRegistrationWindows();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    // Once the run has ended, a close is accepted and clears the registration flag.
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(stack.stack().isBeingRegistered());
}

} // namespace
} // namespace voxira

namespace voxira {
namespace {

// Takes the slice at the index out of its stack as one undoable step.
void registrationDeleteSlice(VxStack& stack, int index)
{
    // The action is built for the slice at the index, then set to delete it at that same index.
    auto* action = new VxSliceInsertionDeletionAction(stack.getSlice(index));
    action->setDeletion();
    action->setSliceIndex(index);
    VxHistoryStep step(*stack.getActionHistory());
    // The action is applied before it is pushed, so the step records an action whose effect has
    // already happened. commit then makes it one undoable entry.
    action->apply();
    step.push(action);
    step.commit();
}

std::vector<std::string> registrationListed(VxRegistrationWindow& window)
{
    std::vector<std::string> names;
    // Selected slices come first, each marked with a star, then each row's text from its third
    // character on, top row first. For example, {"*s3", "s3", "s1"} means s3 is selected and the
    // rows are s3 and s1.
    for (StackSlice* s : window.getPanel()->getSliceList()->getSelectedSlices())
        names.push_back("*" + s->getName());
    const QListWidget& list = *window.getPanel()->getSliceList()->getListWidget();
    for (int row = 0; row < list.count(); ++row)
        names.push_back(list.item(row)->text().mid(2).toStdString());
    return names;
}

Registration registrationShift(int x, int y)
{
    Registration r;
    r.setShiftX(x);
    r.setShiftY(y);
    return r;
}

TEST_F(RegistrationWindowTest, DragsMoveTheForegroundInEveryDirectionPixelByPixel)
{
    // Small slices shown large: a slice pixel spans several canvas pixels, so most mouse
    // moves are smaller than a slice pixel.
    stack.addUniformSlices(2, 16, 12);
    VxRegistrationWindow* window = open();
    window->getMediator()->setLastSlice();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    VxRegistrationCanvas& canvas = *window->getCanvas();
    const VxWMConverter& converter = canvas.getForegroundConverter();
    // The foreground model must be more than four times as wide as the slice, so a one-pixel mouse
    // step is less than a slice pixel.
    ASSERT_GT(converter.getModelWidth(), 4 * converter.getWorldWidth());
    // Steps of one pixel in the eight directions, and the 40 x 30 drag in steps of (4, 3).
    const std::pair<QPoint, int> drags[] = {{{1, 0}, 40},  {{1, 1}, 40},  {{0, 1}, 40},
                                            {{-1, 1}, 40}, {{-1, 0}, 40}, {{-1, -1}, 40},
                                            {{0, -1}, 40}, {{1, -1}, 40}, {{4, 3}, 10}};
    for (const auto& [d, steps] : drags) {
        SCOPED_TRACE(::testing::Message() << d.x() << ", " << d.y());
        // Each drag starts from the identity registration.
        window->getMediator()->reset();
        QSignalSpy spy(&canvas, &VxRegistrationCanvas::registrationChanged);
        const QPoint start = canvas.contentsRect().center();
        QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, start);
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(&canvas, start + d * i);
        QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, start + d * steps);
        // Each mouse move emits one registrationChanged, even when it moves less than a slice
        // pixel.
        ASSERT_EQ(spy.count(), steps);

        // The canvas accumulates the drag in its own pixels, and the shift sent out is that total
        // converted to slice pixels. For example, 40 one-pixel steps to the right give 40 on the
        // canvas and modelToWorldX(40) in the panel and mediator.
        const int x = converter.modelToWorldX(d.x() * steps);
        const int y = converter.modelToWorldY(d.y() * steps);
        EXPECT_EQ(canvas.getCanvasRegistration().getShiftX(), d.x() * steps);
        EXPECT_EQ(canvas.getCanvasRegistration().getShiftY(), d.y() * steps);
        const Registration sent = spy.last().at(0).value<Registration>();
        EXPECT_EQ(sent.getShiftX(), x);
        EXPECT_EQ(sent.getShiftY(), y);
        // A non-zero converted shift shows that sub-pixel moves add up rather than being dropped
        // step by step.
        EXPECT_NE(std::abs(x) + std::abs(y), 0);
        EXPECT_EQ(window->getPanel()->getHorizontalShiftField()->text(), QString::number(x));
        EXPECT_EQ(window->getPanel()->getVerticalShiftField()->text(), QString::number(y));
        EXPECT_EQ(window->getMediator()->getRegistration().getShiftY(), y);
    }
}

TEST_F(RegistrationWindowTest, DeletingTheCurrentSliceWhileOpenShowsTheSliceInItsPlace)
{
    stack.addUniformSlices(4, 16, 12);
    VxRegistrationWindow* window = open();
    VxRegistrationMediator& m = *window->getMediator();
    VxRegistrationCanvas& canvas = *window->getCanvas();
    StackSlice* gone = &stack.slice(2);
    StackSlice* after = &stack.slice(3);
    // Slice 2 of four becomes current with a pending shift of (3, 2).
    m.setSlice(*gone);
    m.setRegistration(registrationShift(3, 2));

    // Slice 3 slides into index 2 and becomes current, while the slice at index 1 stays as
    // background.
    registrationDeleteSlice(stack.stack(), 2);
    EXPECT_EQ(m.getCurrentSlice(), after);
    EXPECT_EQ(canvas.getForegroundSlice(), after);
    EXPECT_EQ(canvas.getBackgroundSlice(), &stack.slice(1));
    ASSERT_NE(canvas.getForegroundImage(), nullptr);
    // The pending registration went with its slice.
    EXPECT_TRUE(after->getTransform().isIdentity());
    EXPECT_TRUE(m.getRegistration().isIdentity());
    EXPECT_EQ(window->getPanel()->getForegroundNameField()->text(), "s3");
    EXPECT_EQ(window->getPanel()->getBackgroundNameField()->text(), "s1");
    EXPECT_EQ(registrationListed(*window), (std::vector<std::string>{"*s3", "s3", "s1"}));

    // Once the history lets the slice go, painting and dragging touch only live slices.
    stack.stack().getActionHistory()->clear();
    canvas.repaint();
    const QPoint c = canvas.contentsRect().center();
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, c);
    QTest::mouseMove(&canvas, c + QPoint(5, 5));
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, c + QPoint(5, 5));
    canvas.repaint();
}

TEST_F(RegistrationWindowTest, TheCanvasFollowsANewReferenceAndEmptiesBelowTwoSlices)
{
    stack.addUniformSlices(3, 16, 12);
    VxRegistrationWindow* window = open();
    VxRegistrationMediator& m = *window->getMediator();
    VxRegistrationCanvas& canvas = *window->getCanvas();
    StackSlice* current = &stack.slice(2);
    m.setSlice(*current);
    m.setRegistration(registrationShift(4, -1));

    // The reference below goes: the next one down takes its place, the pending shift stays.
    registrationDeleteSlice(stack.stack(), 1);
    EXPECT_EQ(m.getCurrentSlice(), current);
    EXPECT_EQ(canvas.getBackgroundSlice(), &stack.slice(0));
    EXPECT_EQ(m.getRegistration().getShiftX(), 4);
    EXPECT_EQ(window->getPanel()->getBackgroundNameField()->text(), "s0");
    EXPECT_EQ(registrationListed(*window), (std::vector<std::string>{"*s2", "s2"}));

    // Undone: the reference is back below the current slice.
    stack.stack().getActionHistory()->undo();
    EXPECT_EQ(canvas.getBackgroundSlice(), &stack.slice(1));
    EXPECT_EQ(stack.slice(1).getName(), "s1");
    stack.stack().getActionHistory()->redo();

    // The first slice goes: the current one becomes the only slice and nothing is shown.
    registrationDeleteSlice(stack.stack(), 0);
    EXPECT_EQ(m.getCurrentSlice(), nullptr);
    EXPECT_EQ(canvas.getForegroundSlice(), nullptr);
    EXPECT_EQ(canvas.getBackgroundSlice(), nullptr);
    m.setFirstSlice();
    m.setLastSlice();
    m.setSlice(QString("s2"));
    EXPECT_EQ(m.getCurrentSlice(), nullptr);
    // The pending (4, -1) shift was never written to the slice.
    EXPECT_TRUE(current->getTransform().isIdentity());
    stack.stack().getActionHistory()->clear();
    canvas.repaint();
}

} // namespace
} // namespace voxira
