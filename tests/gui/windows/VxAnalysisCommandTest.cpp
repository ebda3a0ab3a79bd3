/*
 * Tests the root mediator's runAnalysis. It opens nothing without a stack, and a new top-level
 * VxAnalysisWindow on the current stack at each call. A window keeps its table texts after its
 * stack is closed. Windows are found by scanning the application's top-level widgets, and TearDown
 * deletes them, the root window and every open stack before the settings base class tears down.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "gui/editing/VxModelListWidget.h"
#include "gui/root/VxRootMediator.h"
#include "gui/root/VxRootWindow.h"
#include "gui/shell/VxStackServer.h"
#include "gui/windows/analysis/VxAnalysisWindow.h"
#include "gui/windows/analysis/VxModelItemAnalysisWidget.h"
#include "gui/windows/analysis/VxSliceAnalysisTable.h"
#include "tests/gui/windows/AnalysisTestSupport.h"
#include "tests/support/StackFileFixtures.h"
#include "tests/support/TempDir.h"

namespace voxira {
namespace {

// qobject_cast filters the top-level widgets down to analysis windows, in the order Qt lists them.
std::vector<VxAnalysisWindow*> openAnalysisWindows()
{
    std::vector<VxAnalysisWindow*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<VxAnalysisWindow*>(w)) windows.push_back(a);
    return windows;
}

class VxAnalysisCommand : public testing::AnalysisSettingsTest {
protected:
    void TearDown() override
    {
        for (VxAnalysisWindow* w : openAnalysisWindows())
            delete w;
        delete root;
        VxStackServer& server = VxStackServer::instance();
        // Closes from the last index down, so the index asked for stays valid as the count
        // shrinks.
        while (server.getNumStacks() > 0)
            server.close(server.getStack(server.getNumStacks() - 1));
        // Delivers pending deleteLater calls so that closed objects are really gone before the
        // next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AnalysisSettingsTest::TearDown();
    }

    // Each test gets its own root window, deleted in TearDown.
    VxRootWindow* root = new VxRootWindow;
    testing::TempDir dir;
};

TEST_F(VxAnalysisCommand, OpensOneWindowPerUseForTheCurrentStack)
{
    root->getMediator()->runAnalysis();
    EXPECT_TRUE(openAnalysisWindows().empty()) << "no stack, no window";

    ASSERT_TRUE(testing::writeStackFile(dir.path(), "three.sdf",
                                        testing::StackFileSpec("three", {"a", "b", "c"})));
    root->openStack(dir.file("three.sdf"));
    VxStack* stack = root->getMediator()->getStack();
    ASSERT_NE(stack, nullptr);
    // Two calls open two separate windows, not one reused window.
    root->getMediator()->runAnalysis();
    root->getMediator()->runAnalysis();
    const std::vector<VxAnalysisWindow*> windows = openAnalysisWindows();
    ASSERT_EQ(windows.size(), 2u);
    // A QPointer becomes null if the window is deleted, which the check after closing the stack
    // relies on.
    QPointer<VxAnalysisWindow> window = windows.front();
    EXPECT_EQ(window->getSliceTable()->rowCount(), 3);
    EXPECT_EQ(window->getSliceTable()->item(2, 0)->text(), "c");

    // Closing the stack leaves the window with the texts it has.
    VxStackServer::instance().close(stack);
    // The slice table keeps its text "c" while the model list is emptied.
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(window->getSliceTable()->item(2, 0)->text(), "c");
    EXPECT_EQ(window->getItemWidget()->getModelList()->count(), 0);
}

} // namespace
} // namespace voxira
