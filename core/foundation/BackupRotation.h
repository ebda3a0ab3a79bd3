#pragma once

#include <string>

namespace voxira {

// Numbered backups kept before a save replaces a file: a copy of the file becomes "file~1"
// and the backups already there move up one number, "file~count" being replaced by the one
// below it; backups above the count, and numbers missing in between, are left as they are.
//
// Contract: the copy is made first (as "file~new", through a replacement write), so that a
// full disk or a folder that cannot be written stops the rotation before anything moves. The
// renames then run from the highest number down, each replacing the next name at once, so
// that no backup is ever missing; the last one puts the copy at "file~1". The file itself is
// never touched. The first failure ends the run, removes the copy and leaves a message that
// names the file, what failed and the system's reason; renames done before it stay done.
class BackupRotation {
public:
    // "file~number".
    static std::string backupName(const std::string& file, int number);
    // Where the copy is made before the rotation: "file~new".
    static std::string copyName(const std::string& file);

    void setFile(const std::string& file) { file_ = file; }
    // How many backups are kept; below 1 none are made.
    void setCount(int count) { count_ = count; }

    // True when the backups were made or there was nothing to back up (a count below 1, or
    // no regular file of that name); false after a failure.
    bool run();

    // "Could not keep all backups of <file>: <what failed>: <reason>"; empty after a run that
    // did not fail.
    const std::string& getMessage() const { return message_; }
    // The errno of the failure; 0 when none.
    int getError() const { return error_; }

private:
    bool fail(const std::string& what, int error);

    std::string file_;
    int count_ = 0;
    std::string message_;
    int error_ = 0;
};

} // namespace voxira
