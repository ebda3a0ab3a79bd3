#pragma once

// Saves through symbolic links and onto special files, for the tests of every writer that
// replaces files: a link stays a link and the file it names gets the content, a FIFO is
// written in place, a failed save leaves every file as it was, and no sibling stays behind.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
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

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/foundation/Exception.h"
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

inline std::string fileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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
    const std::string expected = detail::fileText(base / "reference");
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
            EXPECT_EQ(detail::fileText(root / c.lands), expected);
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
        EXPECT_EQ(detail::fileText(root / "sub/real"), "old contents");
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
    EXPECT_EQ(detail::fileText(root / "sub/real"), "old contents");
    EXPECT_EQ(detail::entriesBelow(root), before);
    struct stat st {};
    EXPECT_TRUE(::stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode));
}

} // namespace voxira::testing
