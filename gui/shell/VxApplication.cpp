/*
 * Runs every event delivery inside a catch-all that shows any escaping exception in a box without
 * a parent and reports the event as not handled.
 */
#include "gui/shell/VxApplication.h"

#include "gui/shell/VxExceptionBox.h"

namespace voxira {

VxApplication::VxApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool VxApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        VxExceptionBox::show(nullptr, std::current_exception());
        return false;
    }
}

} // namespace voxira
