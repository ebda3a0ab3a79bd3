// Entry point of the GUI test executables: one application object for the whole run,
// with settings kept in a temporary directory under a test-only organisation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);

    QTemporaryDir configHome;
    if (!configHome.isValid()) return 2;
    setenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()).constData(), 1);

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::setOrganizationName(QStringLiteral("VoxiraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("VoxiraGuiTests"));
    QApplication app(argc, argv);

    return RUN_ALL_TESTS();
}
