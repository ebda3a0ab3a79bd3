/*
 * Rotates numbered backups. run copies the file to the copy name through a replacement write,
 * moves existing backups up by renaming from the highest number down, then renames the copy to
 * number 1. Any failure goes through fail, which records errno and the message and returns false.
 */
#include "core/foundation/BackupRotation.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "core/foundation/Exception.h"
#include "core/foundation/ReplacementWrite.h"

namespace voxira {

namespace {

// Whether anything, a dangling link included, stands at the name.
bool isTaken(const std::string& name)
{
    std::error_code ec;
    // Because links are not followed, a dangling link counts as taken.
    return std::filesystem::exists(std::filesystem::symlink_status(name, ec));
}

} // namespace

std::string BackupRotation::backupName(const std::string& file, int number)
{
    return file + "~" + std::to_string(number);
}

std::string BackupRotation::copyName(const std::string& file)
{
    return file + "~new";
}

bool BackupRotation::fail(const std::string& what, int error)
{
    error_ = error;
    message_ = withSystemReason("Could not keep all backups of " + file_ + ": " + what, error);
    return false;
}

bool BackupRotation::run()
{
    message_.clear();
    error_ = 0;
    std::error_code ec;
    // A missing file, a directory or a failed check all count as nothing to back up.
    if (count_ < 1 || !std::filesystem::is_regular_file(file_, ec)) return true;

    const std::string fresh = copyName(file_);
    // Whatever stands at the copy name is unlinked first, and a failed unlink stops the run.
    if (isTaken(fresh) && ::unlink(fresh.c_str()) != 0)
        return fail("cannot remove " + fresh, errno);
    int error = 0;
    const ReplacementWriteResult copied = writeThroughReplacement(
        fresh,
        [this](std::ostream& out) {
            std::ifstream in(file_, std::ios::binary);
            // The file is copied in 64 KiB chunks. The loop also takes the last partial chunk,
            // where read fails but gcount is still positive.
            std::vector<char> chunk(1 << 16);
            while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) ||
                   in.gcount() > 0)
                out.write(chunk.data(), in.gcount());
            if (in.bad()) out.setstate(std::ios::badbit);
        },
        &error);
    if (copied != ReplacementWriteResult::Written) return fail("cannot copy it to " + fresh, error);

    // The oldest kept backup is replaced by the one below it.
    for (int i = count_ - 1; i >= 1; --i) {
        const std::string backup = backupName(file_, i);
        if (!isTaken(backup)) continue;
        // Each rename replaces its target at once. With count 3, file~2 becomes file~3, dropping
        // the old file~3, and then file~1 becomes file~2.
        if (::rename(backup.c_str(), backupName(file_, i + 1).c_str()) != 0) {
            // errno is saved before unlink, which may overwrite it.
            const int renameError = errno;
            ::unlink(fresh.c_str());
            return fail("cannot rename " + backup, renameError);
        }
    }
    if (::rename(fresh.c_str(), backupName(file_, 1).c_str()) != 0) {
        const int renameError = errno;
        ::unlink(fresh.c_str());
        return fail("cannot rename " + fresh, renameError);
    }
    return true;
}

} // namespace voxira
