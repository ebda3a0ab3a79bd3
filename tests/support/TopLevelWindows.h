#pragma once

#include <QApplication>
#include <QWidget>

#include <vector>

namespace voxira::testing {

// The top-level widgets of one class, in the application's order.
template <class W> std::vector<W*> topLevelWindowsOf()
{
    std::vector<W*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<W*>(w)) windows.push_back(t);
    return windows;
}

// Runs the pending events, then deletes the widgets closed with Qt::WA_DeleteOnClose.
inline void settleClosedWindows()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace voxira::testing
