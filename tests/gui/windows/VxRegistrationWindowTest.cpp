#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include "core/foundation/ProgressMonitor.h"
#include "gui/shell/VxRootMediator.h"
#include "gui/shell/VxRootWindow.h"
#include "gui/shell/VxStackServer.h"
#include "gui/windows/VxRegistrationCanvas.h"
#include "gui/windows/VxRegistrationMediator.h"
#include "gui/windows/VxRegistrationWindow.h"
#include "tests/support/RegistrationFixtures.h"
#include "tests/support/ScriptedPrompter.h"

namespace voxira {
namespace {

using testing::RegistrationStack;
using testing::ScriptedPrompter;

std::vector<VxRegistrationWindow*> openRegistrationWindows()
{
    std::vector<VxRegistrationWindow*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* r = qobject_cast<VxRegistrationWindow*>(w)) windows.push_back(r);
    return windows;
}

void settleRegistrationWindows()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Registration windows on an empty settings store; every window is gone at the end.
class RegistrationWindowTest : public ::testing::Test {
protected:
    RegistrationWindowTest() { QSettings().clear(); }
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

    registerAction->trigger();
    ASSERT_EQ(openRegistrationWindows().size(), 1u);
    VxRegistrationWindow* window = openRegistrationWindows().front();
    EXPECT_EQ(window->getStack(), &stack.stack());
    EXPECT_EQ(window->getMediator()->getStack(), &stack.stack());
    EXPECT_TRUE(stack.stack().isBeingRegistered());
    registerAction->trigger();
    EXPECT_EQ(openRegistrationWindows().size(), 1u);

    window->close();
    settleRegistrationWindows();
    EXPECT_TRUE(openRegistrationWindows().empty());
    EXPECT_FALSE(stack.stack().isBeingRegistered());
    registerAction->trigger();
    EXPECT_EQ(openRegistrationWindows().size(), 1u);
}

TEST_F(RegistrationWindowTest, AStackOfOneSliceLeavesTheWindowEmpty)
{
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
    EXPECT_EQ(VxRegistrationWindow::defaultSize(),
              QSize(static_cast<int>(std::floor(desktop.width() * 2.0 / 3.0 + 0.5)),
                    static_cast<int>(std::floor(desktop.height() * 2.0 / 3.0 + 0.5))));
}

TEST_F(RegistrationWindowTest, MovesStoreThePositionResizesAndClosesTheSize)
{
    stack.addUniformSlices(2, 16, 12);
    QSettings().setValue("registrationWindow/pos", QPoint(20, 30));
    const QSize least = VxRegistrationWindow().minimumSizeHint();
    const QSize first = least + QSize(10, 10);
    const QSize second = least + QSize(30, 20);
    settleRegistrationWindows();
    QSettings().setValue("registrationWindow/size", first);
    QPointer<VxRegistrationWindow> window = open();
    EXPECT_EQ(window->size(), first);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    settleRegistrationWindows();
    auto stored = [](const char* key) { return QSettings().value(key); };

    QSettings().setValue("registrationWindow/size", QSize(1, 1));
    window->move(40, 50);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return stored("registrationWindow/pos").toPoint() == window->pos() &&
                   window->pos() == QPoint(40, 50);
        },
        5000));
    EXPECT_EQ(stored("registrationWindow/size").toSize(), QSize(1, 1));

    QSettings().setValue("registrationWindow/pos", QPoint(-5, -5));
    window->resize(second);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return stored("registrationWindow/size").toSize() == second; }, 5000));
    EXPECT_EQ(stored("registrationWindow/pos").toPoint(), QPoint(-5, -5));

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
    window->getMediator()->setLastSlice();
    ASSERT_NE(window->getCanvas()->getForegroundSlice(), nullptr);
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
    window->getMediator()->registerAllSlices();
    window->getMediator()->detach(&requester);
    EXPECT_TRUE(requester.refused);
    settleRegistrationWindows();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(stack.stack().isBeingRegistered());
}

} // namespace
} // namespace voxira
