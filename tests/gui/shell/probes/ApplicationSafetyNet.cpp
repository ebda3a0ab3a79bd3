// A program of its own for the application object's safety net (a process holds only one
// application object, and the GUI tests already run under a plain one). It throws from a
// timer's slot, from an event handler and from a handler run while the first box is up, and
// prints what it sees: "box: <text>" for each box, then "still running" and exit code 0.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <iostream>
#include <stdexcept>

#include "core/foundation/Exception.h"
#include "gui/shell/VxApplication.h"
#include "gui/shell/VxPrompter.h"

// Memory that the system libraries under Qt keep until exit is not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n";
}

namespace {

// An object whose event handler throws something that is no exception class at all.
class ProbeThrower : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User) throw 7;
        return QObject::event(event);
    }
};

// Answers every box at once; while answering the first, a second failure arrives.
class ProbePrompter : public voxira::VxPrompter {
public:
    explicit ProbePrompter(ProbeThrower& thrower) : thrower_(thrower) {}

    voxira::VxPromptAnswer prompt(const voxira::VxPromptRequest& request) override
    {
        std::cout << "box: " << request.title.toStdString() << ": " << request.text.toStdString()
                  << std::endl;
        if (++boxes_ == 1) {
            QEvent nested(QEvent::User);
            QCoreApplication::sendEvent(&thrower_, &nested);
        }
        voxira::VxPromptAnswer answer;
        answer.button = QMessageBox::Ok;
        return answer;
    }

private:
    ProbeThrower& thrower_;
    int boxes_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    voxira::VxApplication application(argc, argv);
    ProbeThrower thrower;
    ProbePrompter prompter(thrower);
    voxira::VxPrompter::install(&prompter);

    QTimer::singleShot(0, &application,
                       [] { voxira::throwError<voxira::ValueError>("probe slot", "Slot failed"); });
    QTimer::singleShot(0, &application, [] { throw std::runtime_error("Handler failed"); });
    QTimer::singleShot(0, &application,
                       [&] { QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User)); });
    QTimer::singleShot(50, &application, [] {
        std::cout << "still running" << std::endl;
        QCoreApplication::quit();
    });
    const int result = QCoreApplication::exec();
    voxira::VxPrompter::install(nullptr);
    return result;
}
