#pragma once

#include <QStringList>

class QApplication;

namespace voxira {

// The run of the workbench once the application object exists: the settings store's
// identity, the settings loaded, one root window, the stack files given, the event loop,
// and the settings saved again, also after a failure.
class VxWorkbench {
public:
    // The event loop's result, or 1 when an exception ended it.
    static int run(QApplication& application, const QStringList& stackFiles);
    // Deletes the root windows and then the stacks still open, asking nothing; run does it
    // before it returns, so that none outlives the application object.
    static void discardWindowsAndStacks();
};

} // namespace voxira
