/*
 * Runs the application from start to end: it names the application, loads the settings and
 * preferences, opens one root window with the given stacks, and runs the event loop. Any exception
 * from that part is printed and turns into result 1. The settings and preferences are saved on
 * every path, and only then are the windows and stacks torn down.
 */
#include "gui/root/VxWorkbench.h"

#include <QApplication>
#include <QFile>

#include <clocale>
#include <exception>
#include <iostream>
#include <locale>

#include "core/foundation/Exception.h"
#include "gui/root/VxRootWindow.h"
#include "gui/shell/DialogPlacement.h"
#include "gui/shell/VxPreferences.h"
#include "gui/shell/VxSettings.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackServer.h"

namespace voxira {

int VxWorkbench::run(QApplication& application, const QStringList& stackFiles)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Zent"));
    QCoreApplication::setApplicationName(QStringLiteral("Voxira"));
    VxSettings::load();
    VxPreferences::load();
    DialogPlacement::install();
    // Closing the last window ends the event loop, and with it the call to exec below.
    QObject::connect(&application, &QGuiApplication::lastWindowClosed, &application,
                     &QCoreApplication::quit);
    // Numbers are written and read with "." whatever the user's locale.
    std::locale::global(std::locale::classic());

    int result = 0;
    try {
        auto* window = new VxRootWindow;
        // Files are opened one by one; an exception from any of them ends the run before the event
        // loop starts.
        for (const QString& file : stackFiles)
            window->openStack(QFile::encodeName(file).toStdString());
        result = QApplication::exec();
    } catch (const Exception& e) {
        std::cout << "*** Exception ***" << std::endl << e << std::endl;
        result = 1;
    } catch (const std::exception& e) {
        std::cout << "*** Exception ***" << std::endl << e.what() << std::endl;
        result = 1;
    } catch (...) {
        std::cout << "*** Exception ***" << std::endl << "No details available" << std::endl;
        result = 1;
    }

    // Saved after the catch blocks, so the settings survive a failed run too.
    VxSettings::save();
    VxPreferences::save();

    discardWindowsAndStacks();
    return result;
}

void VxWorkbench::discardWindowsAndStacks()
{
    // The windows go first (they delete themselves once the loop has ended), then any stack
    // still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (VxRootWindow* window : VxRootWindow::getWindows())
        delete window;
    VxStackServer& server = VxStackServer::instance();
    // The last stack is closed each time until the server is empty; nothing is asked.
    while (server.getNumStacks() > 0)
        server.close(server.getStack(server.getNumStacks() - 1));
}

} // namespace voxira
