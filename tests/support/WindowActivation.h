#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

namespace voxira::testing {

// Makes the window the active one, so that its shortcuts and keys reach it as a user's do.
// Without a window manager the X server may drop the focus request of a window mapped a moment
// ago; Qt is then told directly. True when the window is active.
inline bool activateForInput(QWidget* window)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, 2000)) QApplication::setActiveWindow(window);
    return window->isActiveWindow();
}

} // namespace voxira::testing
