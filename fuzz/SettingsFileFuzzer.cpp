// The workbench's settings file on arbitrary bytes: the directory settings and the
// preferences are loaded from it as at start-up, under a GUI application as in the workbench
// (a stored pixmap or cursor needs one). Each input gets a directory of its own, since the
// settings store caches a file it has read.

#include <QGuiApplication>
#include <QSettings>

#include "fuzz/FuzzInput.h"
#include "gui/shell/VxPreferences.h"
#include "gui/shell/VxSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 3;
    static char name[] = "fuzz_settings_file", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    static const QGuiApplication* application = [] {
        // Warnings about values of unknown types would fill the log; a fatal one still aborts.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
            if (type == QtFatalMsg) std::abort();
        });
        auto* app = new QGuiApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Zent"));
        QCoreApplication::setApplicationName(QStringLiteral("Voxira"));
        return app;
    }();
    static_cast<void>(application);
    static unsigned long long run = 0;
    const std::string dir = voxira::fuzz::scratchDirectory() + "/" + std::to_string(run++);
    std::filesystem::create_directories(dir + "/Zent");
    {
        std::FILE* f = std::fopen((dir + "/Zent/Voxira.conf").c_str(), "wb");
        if (!f || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0)
            std::abort();
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(dir));
    voxira::VxSettings::load();
    voxira::VxPreferences::load();
    static_cast<void>(voxira::VxSettings::getRecentFiles().size());
    static_cast<void>(voxira::VxPreferences::getMaxNumBackups());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
