#pragma once

#include <string>

#include "core/foundation/ProgressProxy.h"

class QWidget;

namespace voxira {

class VxRootStatusBar;
class VxStack;

// The File-menu commands on stack files and open stacks: open, create, save with numbered
// backups, close. Made for one command with the window whose dialogs it parents; it relays
// the reader's and writer's progress to the monitors its caller attaches.
class VxStackIO : public ProgressProxy {
public:
    explicit VxStackIO(QWidget* parent);

    // Where messages that need no answer go (a file that cannot be opened, a failed backup);
    // none by default.
    void setStatusBar(VxRootStatusBar* statusBar) { statusBar_ = statusBar; }

    // The stack of the last chosen file, or null; the returned stack is open and owned by
    // the stack server.
    VxStack* openStack();
    // FileFormatError naming the file when it exists under another extension than "sdf" and
    // no stack file of its name plus ".sdf" does (an image given on the command line).
    VxStack* openStack(const std::string& path);
    VxStack* createStack();
    VxStack* createStackFromFile();
    // Throws FileFormatError unless the extension is "vm"; reading errors pass on and leave
    // no stack behind.
    VxStack* createStackFromFile(const std::string& path);
    VxStack* createStackFromVoxelMatrix(const std::string& path);

    // Saves to the stack's file, or asks for one when it has none; true once written.
    bool saveStack(VxStack& stack);
    // False when the dialog or the overwrite question is cancelled or the write fails.
    bool saveStackAs(VxStack& stack);
    bool writeStack(VxStack& stack, const std::string& path);
    // Keeps as many numbered backups of the file as the preference says (BackupRotation); the
    // message says what failed (empty when all went well).
    static std::string makeBackups(const std::string& path);

    // Asks for image files and inserts one slice per readable file, named after it, at the
    // index given, in the order of the files: one undoable step. Files that cannot be read
    // are reported and left out. Returns the number of slices inserted.
    int insertSlices(VxStack& stack, int index);

    // False when the user keeps the stack open.
    bool closeStack(VxStack& stack);
    bool closeAllStacks();

private:
    void showStatus(const std::string& message);

    QWidget* parent_;
    VxRootStatusBar* statusBar_ = nullptr;
};

} // namespace voxira
