/*
 * Turns an exception pointer into readable text and shows it in a critical message box, after
 * always printing it to standard output. A static flag marks a box as open, so only one box shows
 * at a time.
 */
#include "gui/shell/VxExceptionBox.h"

#include <iostream>
#include <sstream>

#include <QFile>

#include "core/foundation/Exception.h"
#include "gui/shell/VxPrompter.h"

namespace voxira {

namespace {

bool& exceptionBoxShowing()
{
    static bool showing = false;
    return showing;
}

} // namespace

QString VxExceptionBox::report(std::exception_ptr exception)
{
    try {
        std::rethrow_exception(exception);
    } catch (const FileError& e) {
        std::ostringstream os;
        os << e;
        QString text = QString::fromStdString(os.str()).trimmed();
        if (!e.getFileName().empty())
            text += QStringLiteral("\n  File: ") + QFile::decodeName(e.getFileName().c_str());
        return text;
    } catch (const Exception& e) {
        std::ostringstream os;
        os << e;
        return QString::fromStdString(os.str()).trimmed();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("No details available");
    }
}

void VxExceptionBox::show(QWidget* parent, std::exception_ptr exception)
{
    const QString text = report(exception);
    std::cout << "*** Exception ***" << std::endl << text.toStdString() << std::endl;
    bool& showing = exceptionBoxShowing();
    // A call made while a box is open returns after printing. The flag is cleared after the
    // prompt, even when the prompt throws.
    if (showing) return;
    showing = true;
    try {
        VxPrompter::message(QMessageBox::Critical, parent, QStringLiteral("Error"), text,
                            QMessageBox::Ok, QMessageBox::NoButton, true);
    } catch (...) {
        // The report is printed; a box that cannot be shown must not end the program.
    }
    showing = false;
}

} // namespace voxira
