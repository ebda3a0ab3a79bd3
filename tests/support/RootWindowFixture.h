#pragma once

// Root windows for GUI tests, on an empty settings store.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStatusBar>

#include <string>

#include "gui/root/VxRootMediator.h"
#include "gui/root/VxRootStatusBar.h"
#include "gui/root/VxRootWindow.h"
#include "gui/root/VxWorkbench.h"
#include "gui/shell/VxSettings.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackServer.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/StackFileFixtures.h"
#include "tests/support/TempDir.h"

namespace voxira::testing {

inline QString rootStatusMessage(VxRootWindow& w)
{
    return w.getStatusBar()->findChild<QStatusBar*>()->currentMessage();
}

// The entry of a menu of the menu bar, by their texts; null when there is none.
inline QAction* rootMenuEntry(VxRootWindow& w, const QString& menu, const QString& entry)
{
    for (QAction* m : w.getMenuBar()->actions())
        if (m->text() == menu)
            for (QAction* a : m->menu()->actions())
                if (a->text() == entry) return a;
    return nullptr;
}

// Every window and stack is gone at the end, the settings store is empty before and after,
// and any question that a test does not expect fails it instead of waiting for an answer.
class RootWindowFixture : public ::testing::Test {
protected:
    RootWindowFixture() { QSettings().clear(); }
    ~RootWindowFixture() override
    {
        VxWorkbench::discardWindowsAndStacks();
        VxSettings::getRecentFiles().clear();
        QSettings().clear();
    }

    // Writes a fixture stack file into the test's directory and opens it in the window.
    VxStack* openStack(VxRootWindow& w, const std::string& file, const StackFileSpec& spec)
    {
        EXPECT_TRUE(writeStackFile(dir.path(), file, spec));
        w.openStack(dir.file(file));
        return w.getMediator()->getStack();
    }

    ScriptedPrompter prompter;
    TempDir dir;
};

} // namespace voxira::testing
