#include "core/foundation/ReplacementFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace voxira {

namespace {

// The kernel's own limit on the links followed for one name.
constexpr int maxLinks = 40;

// The name a chain of symbolic links ends at, each relative link read against the folder
// that holds it; the name itself when it is no link, also when it does not exist. Empty for
// a loop or an unreadable link.
std::string resolveLinks(std::string name)
{
    for (int hops = 0; hops <= maxLinks; ++hops) {
        struct stat st {};
        if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
        std::vector<char> text(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(name.c_str(), text.data(), text.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= text.size()) return {};
        const std::string link(text.data(), static_cast<std::size_t>(n));
        if (link.front() == '/') {
            name = link;
        } else {
            const std::size_t slash = name.rfind('/');
            name = (slash == std::string::npos ? std::string() : name.substr(0, slash + 1)) + link;
        }
    }
    return {};
}

// Gives the new file the owner, group and permission bits of the old one; owner and group
// only where the process may (the superuser, or a group it belongs to). The mode comes last,
// as a change of owner clears set-id bits.
void keepOwnerAndMode(int descriptor, const struct stat& old)
{
    const bool kept = ::fchown(descriptor, old.st_uid, old.st_gid) == 0 ||
                      ::fchown(descriptor, static_cast<uid_t>(-1), old.st_gid) == 0;
    static_cast<void>(kept); // else the replacement stays the process's own
    ::fchmod(descriptor, old.st_mode & 0777);
}

bool writeAll(int descriptor, const char* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(descriptor, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Copies the whole of `from` to `to`. A reader that went away raises SIGPIPE, which would
// end the process: it is held back while copying and taken, so that the write fails instead.
bool copyFile(int from, int to)
{
    sigset_t pipe, old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &old);

    bool ok = true;
    std::vector<char> chunk(1 << 16);
    off_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(from, chunk.data(), chunk.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        at += n;
        if (!writeAll(to, chunk.data(), static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }

    if (!sigismember(&old, SIGPIPE)) {
        sigset_t pending;
        const timespec now{0, 0};
        if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE))
            sigtimedwait(&pipe, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return ok;
}

} // namespace

ReplacementFile::ReplacementFile(const std::string& target) : target_(target)
{
    if (target.empty()) return;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // A directory's entry is never replaced; anything else that is not a regular file is
        // written in place, as a rename would put a regular file where it stood.
        if (!S_ISDIR(st.st_mode)) openSpecial();
        return;
    }
    const std::string file = resolveLinks(target);
    if (!file.empty()) openSibling(file);
}

void ReplacementFile::openSibling(const std::string& file)
{
    struct stat old {};
    const bool exists = ::stat(file.c_str(), &old) == 0;
    // The rename would replace a file the user may not write.
    if (exists && (!S_ISREG(old.st_mode) || ::access(file.c_str(), W_OK) != 0)) return;

    static std::atomic<unsigned int> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[48];
        std::snprintf(suffix, sizeof suffix, ".%ld.%u.tmp", static_cast<long>(::getpid()),
                      counter.fetch_add(1));
        const std::string sibling = file + suffix;
        descriptor_ = ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor_ >= 0) {
            file_ = file;
            sibling_ = sibling;
            break;
        }
        if (errno != EEXIST) return;
    }
    if (descriptor_ >= 0 && exists) keepOwnerAndMode(descriptor_, old);
}

void ReplacementFile::openSpecial()
{
    // Without waiting: a FIFO that nobody reads is refused rather than waited on for ever.
    const int fd = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return;
    }
    if (::lseek(fd, 0, SEEK_CUR) >= 0) {
        descriptor_ = fd;
        return;
    }

    // Writers such as libtiff go back to patch what they wrote, which a FIFO cannot: the data
    // is held in an unnamed temporary file and copied to the target at the commit.
    special_ = fd;
    if (std::FILE* held = std::tmpfile()) {
        buffer_ = ::fcntl(::fileno(held), F_DUPFD_CLOEXEC, 0);
        std::fclose(held);
    }
    if (buffer_ >= 0) descriptor_ = ::fcntl(buffer_, F_DUPFD_CLOEXEC, 0);
    if (descriptor_ < 0) closeSpecial();
}

void ReplacementFile::closeSpecial()
{
    if (buffer_ >= 0) ::close(buffer_);
    if (special_ >= 0) ::close(special_);
    buffer_ = special_ = -1;
}

ReplacementFile::~ReplacementFile()
{
    if (descriptor_ >= 0 && owned_) ::close(descriptor_);
    closeSpecial();
    if (!committed_ && !sibling_.empty()) ::unlink(sibling_.c_str());
}

bool ReplacementFile::sync() const
{
    if (descriptor_ < 0) return false;
    if (special_ >= 0) return true; // the data reaches the target at the commit
    if (::fsync(descriptor_) == 0) return true;
    // A device that has nothing to synchronise says so.
    return sibling_.empty() && (errno == EINVAL || errno == EROFS);
}

bool ReplacementFile::commit()
{
    if (descriptor_ < 0 || committed_) return false;
    bool ok = true;
    if (owned_) {
        ok = ::close(descriptor_) == 0;
        owned_ = false;
    }
    if (sibling_.empty()) {
        if (special_ >= 0) {
            ok = ok && copyFile(buffer_, special_);
            ok = ::close(special_) == 0 && ok;
            special_ = -1;
            closeSpecial();
        }
    } else {
        ok = ok && std::rename(sibling_.c_str(), file_.c_str()) == 0;
        if (!ok) ::unlink(sibling_.c_str());
        sibling_.clear();
    }
    committed_ = ok;
    if (!ok) descriptor_ = -1;
    return ok;
}

} // namespace voxira
