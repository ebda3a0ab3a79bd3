#include "core/foundation/ReplacementFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace voxira {

ReplacementFile::ReplacementFile(const std::string& target) : target_(target)
{
    if (target.empty()) return;
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // The rename would replace a directory's entry or a file the user may not write.
    if (exists && (S_ISDIR(old.st_mode) || ::access(target.c_str(), W_OK) != 0)) return;

    static std::atomic<unsigned int> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld.%u.tmp", static_cast<long>(::getpid()),
                      counter.fetch_add(1));
        sibling_ = target + suffix;
        descriptor_ = ::open(sibling_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor_ >= 0 || errno != EEXIST) break;
    }
    if (descriptor_ < 0) return;
    if (exists && S_ISREG(old.st_mode)) ::fchmod(descriptor_, old.st_mode & 0777);
}

ReplacementFile::~ReplacementFile()
{
    if (descriptor_ < 0 || committed_) return;
    if (owned_) ::close(descriptor_);
    ::unlink(sibling_.c_str());
}

bool ReplacementFile::sync() const
{
    return descriptor_ >= 0 && ::fsync(descriptor_) == 0;
}

bool ReplacementFile::commit()
{
    if (descriptor_ < 0 || committed_) return false;
    bool ok = true;
    if (owned_) {
        ok = ::close(descriptor_) == 0;
        owned_ = false;
    }
    if (ok && std::rename(sibling_.c_str(), target_.c_str()) == 0) {
        committed_ = true;
        return true;
    }
    ::unlink(sibling_.c_str());
    descriptor_ = -1;
    return false;
}

} // namespace voxira
