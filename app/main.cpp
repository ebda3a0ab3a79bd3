// The voxira workbench: every argument names a stack file to open.
#include <QCoreApplication>
#include <QStringList>

#include "gui/root/VxWorkbench.h"
#include "gui/shell/VxApplication.h"

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    voxira::VxApplication application(argc, argv);
    QStringList files = QCoreApplication::arguments();
    files.removeFirst();
    return voxira::VxWorkbench::run(application, files);
}
