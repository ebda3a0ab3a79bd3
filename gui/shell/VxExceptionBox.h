#pragma once

#include <QString>

#include <exception>
#include <utility>

class QWidget;

namespace voxira {

// Reports an exception that reached a command: a critical message box with the exception's
// report, so that the application runs on. One box shows at a time; exceptions that arrive
// while it shows are only printed to the standard output.
class VxExceptionBox {
public:
    // The report of an exception: the four lines of the program's exceptions, the
    // description of a standard one, "No details available" otherwise.
    static QString report(std::exception_ptr exception);
    static void show(QWidget* parent, std::exception_ptr exception);

    // Runs the command and reports whatever it throws.
    template <class Command> static void guard(QWidget* parent, Command&& command)
    {
        try {
            std::forward<Command>(command)();
        } catch (...) {
            show(parent, std::current_exception());
        }
    }
};

} // namespace voxira
