// Entry point of the GUI test executables: one application object for the whole run,
// with settings kept in a temporary directory under a test-only organisation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>

// Memory that the system libraries under Qt keep until exit is not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libfontconfig.so\n";
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    QTemporaryDir configHome;
    QTemporaryDir runtimeDir;
    if (!configHome.isValid() || !runtimeDir.isValid()) return 2;
    setenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()).constData(), 1);
    setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()).constData(), 1);

    // Mesa's software rasterizer draws on the calling thread unless told otherwise: the test
    // windows are small, and its worker threads cost more than they save.
    setenv("LP_NUM_THREADS", "0", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::setOrganizationName(QStringLiteral("VoxiraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("VoxiraGuiTests"));
    QApplication app(argc, argv);

    return RUN_ALL_TESTS();
}
