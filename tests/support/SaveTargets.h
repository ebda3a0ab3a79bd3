#pragma once

// Saves through symbolic links and onto special files, for the tests of every writer that
// replaces files: a link stays a link and the file it names gets the content, a FIFO is
// written in place, a failed save leaves every file as it was, and no sibling stays behind.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <chrono>
#include <random>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/foundation/Exception.h"
#include "tests/support/FileText.h"
#include "tests/support/Unprivileged.h"

namespace voxira::testing {

using SaveFunction = std::function<void(const std::string& file)>;

// Reads a FIFO to its end on a thread. The reading end is open before any writer comes, so
// a writer that opens without waiting finds it; finish() ends the wait also when no writer
// ever came, and the thread gives up after ten seconds without data, so nothing can hang.
class FifoReader {
public:
    explicit FifoReader(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        if (fd_ >= 0) thread_ = std::thread([this] { run(); });
    }
    ~FifoReader()
    {
        finish();
        if (fd_ >= 0) ::close(fd_);
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // The bytes read up to the end of the writing.
    const std::string& finish()
    {
        if (thread_.joinable()) {
            // A writer that opens and closes at once: the end of the data for a reader whose
            // writer never came, nothing for one that has seen its end. It is opened through
            // the reader's own descriptor, as the FIFO's name may no longer name it.
            const std::string self = "/proc/self/fd/" + std::to_string(fd_);
            const int w = ::open(self.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (w >= 0) ::close(w);
            thread_.join();
        }
        return data_;
    }
    bool timedOut() const { return timedOut_; }

private:
    void run()
    {
        char chunk[4096];
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            const int ready = ::poll(&p, 1, 10000);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) {
                timedOut_ = true;
                return;
            }
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n > 0)
                data_.append(chunk, static_cast<std::size_t>(n));
            else if (n == 0)
                return; // every writer has closed
            else if (errno != EAGAIN && errno != EINTR)
                return;
        }
    }

    int fd_;
    std::string data_;
    bool timedOut_ = false;
    std::thread thread_;
};

namespace detail {

// Every entry below `root`, links not followed, as paths relative to it.
inline std::set<std::string> entriesBelow(const std::filesystem::path& root)
{
    std::set<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        names.insert(it->path().lexically_relative(root).string());
    return names;
}

// A folder of files with old contents, links and FIFOs; a link text that starts with '/'
// is taken below the folder and made absolute.
struct Layout {
    std::vector<std::string> files;
    std::vector<std::pair<std::string, std::string>> links;
    std::vector<std::string> fifos;

    void make(const std::filesystem::path& root) const
    {
        std::filesystem::create_directories(root / "sub");
        for (const std::string& f : files)
            std::ofstream(root / f, std::ios::binary) << "old contents";
        for (const auto& [name, text] : links)
            std::filesystem::create_symlink(text.front() == '/' ? (root.string() + text) : text,
                                            root / name);
        for (const std::string& f : fifos)
            ASSERT_EQ(::mkfifo((root / f).c_str(), 0600), 0) << f;
    }
};

inline const char* failureOf(const SaveFunction& save, const std::string& file)
{
    try {
        save(file);
    } catch (const FileWriteError&) {
        return nullptr;
    } catch (const Exception&) {
        return "another exception class";
    }
    return "nothing thrown";
}

} // namespace detail

// Saves through every kind of target with `save`, which writes the same content each time,
// and checks where the content landed and that nothing else changed in the folder.
inline void expectSavesThroughLinksAndFifos(const std::string& dir, const SaveFunction& save)
{
    namespace fs = std::filesystem;
    const fs::path base = fs::path(dir) / "save-targets";
    fs::create_directories(base);
    save((base / "reference").string());
    const std::string expected = fileText(base / "reference");
    ASSERT_FALSE(expected.empty());

    struct Case {
        const char* name;
        detail::Layout layout;
        std::string target; // what save is given
        std::string lands;  // the file, or the FIFO, that gets the content
    };
    const Case cases[] = {
        {"plain file", {{"out"}, {}, {}}, "out", "out"},
        {"relative link", {{"sub/real"}, {{"link", "sub/real"}}, {}}, "link", "sub/real"},
        {"absolute link", {{"real"}, {{"link", "/real"}}, {}}, "link", "real"},
        // Each relative link is read against its own folder: sub/third names sub/real.
        {"chain of links",
         {{"sub/real"},
          {{"first", "sub/second"}, {"sub/second", "/sub/third"}, {"sub/third", "real"}},
          {}},
         "first",
         "sub/real"},
        {"dangling link", {{}, {{"link", "sub/missing"}}, {}}, "link", "sub/missing"},
        {"fifo", {{}, {}, {"pipe"}}, "pipe", "pipe"},
        {"link to a fifo", {{}, {{"link", "sub/pipe"}}, {"sub/pipe"}}, "link", "sub/pipe"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path root = base / ("case" + std::to_string(index++));
        c.layout.make(root);
        std::set<std::string> before = detail::entriesBelow(root);
        before.insert(c.lands);

        const bool fifo = !c.layout.fifos.empty();
        std::unique_ptr<FifoReader> reader;
        if (fifo) {
            reader = std::make_unique<FifoReader>((root / c.lands).string());
            ASSERT_TRUE(reader->isOpen());
        }
        try {
            save((root / c.target).string());
        } catch (const Exception& e) {
            ADD_FAILURE() << e.getWhere() << ": " << e.getWhat();
        }
        if (fifo) {
            EXPECT_EQ(reader->finish(), expected);
            EXPECT_FALSE(reader->timedOut());
            EXPECT_TRUE(fs::is_fifo(fs::symlink_status(root / c.lands)));
        } else {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(root / c.lands)));
            EXPECT_EQ(fileText(root / c.lands), expected);
        }
        for (const auto& [name, text] : c.layout.links) {
            const bool link = fs::is_symlink(fs::symlink_status(root / name));
            EXPECT_TRUE(link) << name;
            if (link) {
                EXPECT_EQ(fs::read_symlink(root / name).string(),
                          text.front() == '/' ? root.string() + text : text);
            }
        }
        EXPECT_EQ(detail::entriesBelow(root), before);
    }
}

// Saves that fail, each with a FileWriteError that leaves every file as it was and no sibling
// behind: a file-size limit below the content's size, through a link; a folder that refuses
// new files, directly and through a link; and the always-full device. The last two run as an
// unprivileged user, as the superuser's writes are not refused (and a device node is never
// offered to the superuser's save).
inline void expectFailedSavesLeaveEverything(const std::string& dir, const SaveFunction& save)
{
    namespace fs = std::filesystem;
    const fs::path base = fs::path(dir) / "failed-saves";
    fs::create_directories(base);
    save((base / "reference").string());
    const std::uintmax_t size = fs::file_size(base / "reference");
    ASSERT_GT(size, 200u);
    fs::remove(base / "reference");

    // The file-size limit, as a full disk would refuse the write.
    {
        const fs::path root = base / "limit";
        detail::Layout{{"sub/real"}, {{"link", "sub/real"}}, {}}.make(root);
        const std::set<std::string> before = detail::entriesBelow(root);
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
        rlimit small = old;
        small.rlim_cur = size / 2;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const char* failure = detail::failureOf(save, (root / "link").string());
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, SIG_DFL);
        EXPECT_EQ(failure, nullptr) << failure;
        EXPECT_EQ(fileText(root / "sub/real"), "old contents");
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(root / "link")));
        EXPECT_EQ(detail::entriesBelow(root), before);
    }

    // A folder that refuses new files, and the full device.
    const fs::path root = base / "locked";
    detail::Layout{{"sub/real"}, {{"link", "sub/real"}}, {}}.make(root);
    for (const fs::path& p : {fs::path(dir), base, root})
        fs::permissions(p, fs::perms::all, fs::perm_options::add);
    fs::permissions(root / "sub/real", fs::perms::all, fs::perm_options::add);
    fs::permissions(root / "sub", static_cast<fs::perms>(0555));
    const std::set<std::string> before = detail::entriesBelow(root);
    const auto run = [&]() -> int {
        if (detail::failureOf(save, (root / "sub/real").string())) return 1;
        if (detail::failureOf(save, (root / "link").string())) return 2;
        if (detail::failureOf(save, "/dev/full")) return 3;
        return 0;
    };
    EXPECT_EQ(runUnprivileged(run), 0) << "1: folder, 2: link into it, 3: full device";
    fs::permissions(root / "sub", fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(fileText(root / "sub/real"), "old contents");
    EXPECT_EQ(detail::entriesBelow(root), before);
    struct stat st {};
    EXPECT_TRUE(::stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode));
}

namespace detail {

// Whether any descriptor of process `pid` names something below `folder` (an unnamed file
// there too: "/folder/#123 (deleted)").
inline bool holdsFileBelow(pid_t pid, const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string prefix = folder + "/";
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code lec;
        const std::string name = fs::read_symlink(entry.path(), lec).string();
        if (!lec && name.compare(0, prefix.size(), prefix) == 0) return true;
    }
    return false;
}

inline bool writeText(const std::string& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    return out.good();
}

} // namespace detail

// Saves `save` in a child process over and over and kills it with SIGKILL while it holds a
// file in the folder, `kills` times at random moments, each kill followed by a good save in
// this process; then the folder holds what one good save leaves, and nothing else.
inline void expectKilledSavesLeaveNoSibling(const std::string& dir, const SaveFunction& save,
                                            int kills = 3)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(dir) / "killed-saves";
    fs::create_directories(folder);
    const std::string target = (folder / "out").string();
    save(target);
    const std::set<std::string> expected = detail::entriesBelow(folder);
    const std::string content = fileText(target);

    std::mt19937 random(20261216);
    int caught = 0;
    for (int k = 0; k < kills; ++k) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                for (;;)
                    save(target);
            } catch (...) {
            }
            _exit(2);
        }
        // Seen mid-save, then a little later, so that the kill lands at different stages.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        bool seen = false;
        while (!(seen = detail::holdsFileBelow(child, folder.string())) &&
               std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself";
        if (seen) ++caught;
        save(target);
        EXPECT_EQ(detail::entriesBelow(folder), expected) << "after kill " << k;
        EXPECT_EQ(fileText(target), content);
    }
    EXPECT_EQ(caught, kills) << "kills that found the child saving";
}

// Runs `f` in a child process, in a mount namespace of its own (with a user namespace when
// not the superuser), on a fresh tmpfs of `kilobytes` mounted on a temporary folder. The
// result is what f returns (empty for success), or why the filesystem could not be made.
inline std::string inSmallFilesystem(int kilobytes,
                                     const std::function<std::string(const std::string&)>& f)
{
    std::string folder = (std::filesystem::temp_directory_path() / "voxira-small-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return "mkdtemp failed";
    int channel[2];
    if (::pipe(channel) != 0) return "pipe failed";
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    const pid_t child = ::fork();
    if (child < 0) return "fork failed";
    if (child == 0) {
        ::close(channel[0]);
        std::string result;
        const auto map = [](const char* file, const std::string& text) {
            return detail::writeText(file, text);
        };
        if (uid != 0 &&
            (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !map("/proc/self/setgroups", "deny") ||
             !map("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
             !map("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")))
            result = "cannot make a user and mount namespace: " + std::string(strerror(errno));
        else if (uid == 0 && ::unshare(CLONE_NEWNS) != 0)
            result = "cannot make a mount namespace: " + std::string(strerror(errno));
        else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            result = "cannot make the mounts private: " + std::string(strerror(errno));
        else if (::mount("tmpfs", folder.c_str(), "tmpfs", 0,
                         ("size=" + std::to_string(kilobytes) + "k").c_str()) != 0)
            result = "cannot mount a tmpfs: " + std::string(strerror(errno));
        else {
            try {
                result = f(folder);
            } catch (const Exception& e) {
                result = "exception: " + e.getWhat();
            } catch (...) {
                result = "unexpected exception";
            }
        }
        std::size_t at = 0;
        while (at < result.size()) {
            const ssize_t n = ::write(channel[1], result.data() + at, result.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char chunk[1024];
    for (ssize_t n; (n = ::read(channel[0], chunk, sizeof chunk)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        result.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    std::error_code ec;
    std::filesystem::remove(folder, ec);
    if (!WIFEXITED(status)) return "the child did not end normally";
    return result;
}

// Fills the filesystem of `folder` with a file "filler" until `kilobytes` are left free.
inline bool fillDisk(const std::string& folder, int kilobytes)
{
    const std::string filler = folder + "/filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const std::vector<char> block(4096, 'f');
    off_t size = 0;
    for (;;) {
        const ssize_t n = ::write(fd, block.data(), block.size());
        if (n <= 0) break;
        size += n;
    }
    const off_t keep = size - static_cast<off_t>(kilobytes) * 1024;
    const bool ok = errno == ENOSPC && keep >= 0 && ::ftruncate(fd, keep) == 0;
    ::close(fd);
    return ok;
}

// Saves onto a filesystem with 8 KB free, over a file "out" with old contents: `save` must
// throw FileWriteError naming a file in the folder with the system's reason ("...: No space
// left on device"), and leave the folder as it was. The content must need more than 8 KB.
inline void expectFullDiskNamesTheReason(const SaveFunction& save)
{
    const std::string failure = inSmallFilesystem(1024, [&](const std::string& folder) {
        const std::string target = folder + "/out";
        if (!detail::writeText(target, "old contents")) return std::string("no old file");
        if (!fillDisk(folder, 8)) return std::string("cannot fill the disk");
        const std::set<std::string> before = detail::entriesBelow(folder);
        std::string result;
        try {
            save(target);
            result = "nothing thrown";
        } catch (const FileWriteError& e) {
            const std::string reason = ": No space left on device";
            if (e.getWhat().size() < reason.size() ||
                e.getWhat().compare(e.getWhat().size() - reason.size(), reason.size(), reason))
                result = "message without the reason: " + e.getWhat();
            else if (e.getFileName().compare(0, folder.size() + 1, folder + "/") != 0)
                result = "names " + e.getFileName();
            else if (e.getWhere().empty())
                result = "no where text";
        } catch (const Exception& e) {
            result = "another exception class: " + e.getWhat();
        }
        if (result.empty() && fileText(target) != "old contents") result = "the old file changed";
        if (result.empty() && detail::entriesBelow(folder) != before) result = "the folder changed";
        return result;
    });
    EXPECT_EQ(failure, "");
}

} // namespace voxira::testing
