#include "core/foundation/ReplacementFile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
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
        if (w == 0) errno = EIO;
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

// The folder part of a name ("." for none) and the entry's own name.
std::pair<std::string, std::string> splitName(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return {".", name};
    return {slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1)};
}

// A fresh sibling name "<file>.<pid>.<n>.tmp".
std::string siblingName(const std::string& file)
{
    static std::atomic<unsigned int> counter{0};
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".%ld.%u.tmp", static_cast<long>(::getpid()),
                  counter.fetch_add(1));
    return file + suffix;
}

bool isDigits(const std::string& text, std::size_t from, std::size_t to)
{
    if (from >= to) return false;
    for (std::size_t i = from; i < to; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Whether `name` is "<base>.<digits>.<digits>.tmp", as siblingName makes them.
bool isSiblingName(const std::string& name, const std::string& base)
{
    const std::string tail = ".tmp";
    if (name.size() < base.size() + 1 + 3 + tail.size()) return false;
    if (name.compare(0, base.size(), base) != 0 || name[base.size()] != '.') return false;
    if (name.compare(name.size() - tail.size(), tail.size(), tail) != 0) return false;
    const std::size_t from = base.size() + 1;
    const std::size_t to = name.size() - tail.size();
    const std::size_t dot = name.find('.', from);
    return dot < to && isDigits(name, from, dot) && isDigits(name, dot + 1, to);
}

// Removes the siblings of `file` that saves killed before their rename left behind. A live
// save holds its sibling's lock, so only siblings whose lock can be taken go; the entry must
// still be the file that was locked.
void removeLeftSiblings(const std::string& file)
{
    const auto [folder, base] = splitName(file);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int at = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!isSiblingName(name, base)) continue;
        const int fd =
            ::openat(at, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(at, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlinkat(at, name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace

std::string ReplacementFile::writtenFile(const std::string& target)
{
    return resolveLinks(target);
}

ReplacementFile::ReplacementFile(const std::string& target) : target_(target)
{
    if (target.empty()) {
        error_ = ENOENT;
        return;
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        // A directory's entry is never replaced; anything else that is not a regular file is
        // written in place, as a rename would put a regular file where it stood.
        if (S_ISDIR(st.st_mode))
            error_ = EISDIR;
        else
            openSpecial();
        return;
    }
    const std::string file = resolveLinks(target);
    if (file.empty())
        error_ = ELOOP;
    else
        openSibling(file);
}

void ReplacementFile::openSibling(const std::string& file)
{
    struct stat old {};
    const bool exists = ::stat(file.c_str(), &old) == 0;
    // The rename would replace a file the user may not write.
    if (exists && !S_ISREG(old.st_mode)) {
        error_ = EISDIR;
        return;
    }
    if (exists && ::access(file.c_str(), W_OK) != 0) {
        error_ = errno;
        return;
    }
    removeLeftSiblings(file);
    if (!openUnnamed(splitName(file).first) && !openNamed(file)) return;
    file_ = file;
    if (exists) keepOwnerAndMode(descriptor_, old);
}

bool ReplacementFile::openUnnamed(const std::string& folder)
{
#ifdef O_TMPFILE
    // Naming the file at the commit goes through its descriptor's entry in /proc.
    if (::access("/proc/self/fd", X_OK) != 0) return false;
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return false; // not offered by this filesystem, or refused as a named file is
    lock_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (lock_ < 0 || ::flock(fd, LOCK_EX) != 0) {
        if (lock_ >= 0) ::close(lock_);
        lock_ = -1;
        ::close(fd);
        return false;
    }
    descriptor_ = fd;
    unnamed_ = true;
    return true;
#else
    static_cast<void>(folder);
    return false;
#endif
}

bool ReplacementFile::openNamed(const std::string& file)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string sibling = siblingName(file);
        const int fd = ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            error_ = errno;
            return false;
        }
        // Another save's clearing may have taken the new file before its lock: start again.
        struct stat held {
        }, named{};
        const bool raced = (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) ||
                           ::fstat(fd, &held) != 0 || ::stat(sibling.c_str(), &named) != 0 ||
                           held.st_ino != named.st_ino || held.st_dev != named.st_dev;
        if (raced) {
            ::close(fd);
            continue;
        }
        descriptor_ = fd;
        sibling_ = sibling;
        lock_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        return true;
    }
    error_ = EEXIST;
    return false;
}

bool ReplacementFile::nameUnnamed()
{
    const std::string self = "/proc/self/fd/" + std::to_string(lock_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string sibling = siblingName(file_);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, sibling.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            sibling_ = sibling;
            unnamed_ = false;
            return true;
        }
        if (errno != EEXIST) {
            setError(errno);
            return false;
        }
    }
    setError(EEXIST);
    return false;
}

void ReplacementFile::openSpecial()
{
    // Without waiting: a FIFO that nobody reads is refused rather than waited on for ever.
    const int fd = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error_ = errno;
        return;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error_ = errno;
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
    if (descriptor_ < 0) {
        error_ = errno;
        closeSpecial();
    }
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
    if (lock_ >= 0) ::close(lock_);
}

bool ReplacementFile::sync()
{
    if (descriptor_ < 0) return false;
    if (special_ >= 0) return true; // the data reaches the target at the commit
    if (::fsync(descriptor_) == 0) return true;
    // A device that has nothing to synchronise says so.
    if (file_.empty() && (errno == EINVAL || errno == EROFS)) return true;
    setError(errno);
    return false;
}

bool ReplacementFile::commit()
{
    if (descriptor_ < 0 || committed_) return false;
    bool ok = true;
    if (owned_) {
        ok = ::close(descriptor_) == 0;
        if (!ok) setError(errno);
        owned_ = false;
    }
    if (file_.empty()) {
        if (special_ >= 0) {
            if (ok && !copyFile(buffer_, special_)) {
                setError(errno);
                ok = false;
            }
            if (::close(special_) != 0 && ok) {
                setError(errno);
                ok = false;
            }
            special_ = -1;
            closeSpecial();
        }
    } else {
        if (ok && unnamed_) ok = nameUnnamed();
        if (ok && std::rename(sibling_.c_str(), file_.c_str()) != 0) {
            setError(errno);
            ok = false;
        }
        if (!ok && !sibling_.empty()) ::unlink(sibling_.c_str());
        sibling_.clear();
        // The sibling's lock is needed only until the rename.
        if (lock_ >= 0) ::close(lock_);
        lock_ = -1;
    }
    committed_ = ok;
    if (!ok) descriptor_ = -1;
    return ok;
}

} // namespace voxira
