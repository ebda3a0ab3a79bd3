/*
 * Tests ReplacementFile, which is built for a target path and hands out a descriptor for new
 * contents that reach the target only at commit. Until then the target keeps its old contents, and
 * once the object goes no sibling file is left in the folder. Each test works in a folder of its
 * own and counts that folder's entries to prove nothing extra stays. The tests cover kept mode and
 * owner, symlinks followed to their file, refused targets with their errno, FIFOs that get the
 * data at commit, devices written in place, killed writers, and clean-up of the siblings that
 * killed saves left.
 */
#include "core/foundation/ReplacementFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/FileText.h"
#include "tests/support/SaveTargets.h"
#include "tests/support/Unprivileged.h"

namespace voxira {
namespace {

namespace fs = std::filesystem;

class ReplacementFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep parallel runs and separate tests out of each
        // other's folders.
        dir_ = fs::temp_directory_path() /
               ("voxira-replace-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run that was killed before TearDown may have left.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    static void put(const std::string& file, const std::string& text)
    {
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string get(const std::string& file) { return testing::fileText(file); }
    static bool writeAll(const ReplacementFile& f, const std::string& text)
    {
        // A short write counts as failure, and so does -1, because it never equals the size.
        return ::write(f.getDescriptor(), text.data(), text.size()) ==
               static_cast<ssize_t>(text.size());
    }
    int entries() const
    {
        // Counts only the direct entries of the test folder, which is how the tests show that no
        // temporary sibling is left.
        return static_cast<int>(std::distance(fs::directory_iterator(dir_), {}));
    }

    fs::path dir_;
};

TEST_F(ReplacementFileTest, CommitReplacesTheTargetAndKeepsItsPermissions)
{
    const std::string file = path("a.dat");
    put(file, "old contents");
    ::chmod(file.c_str(), 0640);
    {
        ReplacementFile f(file);
        ASSERT_TRUE(f.isOpen());
        ASSERT_TRUE(writeAll(f, "new"));
        EXPECT_EQ(get(file), "old contents"); // untouched until the commit
        EXPECT_TRUE(f.sync());
        // Commit comes after sync, which flushes the descriptor's data.
        EXPECT_TRUE(f.commit());
    }
    EXPECT_EQ(get(file), "new");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The new file takes over the 0640 mode of the file it replaced, not a default mode.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Only the target is left, so the sibling the data was written to became the target.
    EXPECT_EQ(entries(), 1);
}

TEST_F(ReplacementFileTest, CommitCreatesAMissingTarget)
{
    const std::string file = path("new.dat");
    {
        ReplacementFile f(file);
        ASSERT_TRUE(writeAll(f, "x"));
        EXPECT_TRUE(f.commit());
        EXPECT_FALSE(f.commit()); // only once
    }
    EXPECT_EQ(get(file), "x");
    EXPECT_EQ(entries(), 1);
}

TEST_F(ReplacementFileTest, AnAbandonedWriteLeavesTheOldFileAndNoSibling)
{
    const std::string file = path("a.dat");
    put(file, "old");
    {
        ReplacementFile f(file);
        ASSERT_TRUE(writeAll(f, "partial"));
    }
    EXPECT_EQ(get(file), "old");
    // Leaving the scope without a commit drops the written data and removes the sibling.
    EXPECT_EQ(entries(), 1);
}

TEST_F(ReplacementFileTest, AReleasedDescriptorIsLeftToItsOwner)
{
    const std::string file = path("a.dat");
    {
        ReplacementFile f(file);
        const int fd = f.getDescriptor();
        // After release the descriptor still works but belongs to the caller, who closes it;
        // commit must still succeed without it.
        f.release();
        ASSERT_TRUE(writeAll(f, "owned"));
        ASSERT_EQ(::close(fd), 0);
        EXPECT_TRUE(f.commit());
    }
    EXPECT_EQ(get(file), "owned");
}

TEST_F(ReplacementFileTest, RefusedTargets)
{
    // An empty path, a folder and a path under a missing folder are each refused at construction.
    EXPECT_FALSE(ReplacementFile("").isOpen());
    EXPECT_FALSE(ReplacementFile(dir_.string()).isOpen());
    EXPECT_FALSE(ReplacementFile(path("missing/a.dat")).isOpen());
    ReplacementFile refused(dir_.string());
    EXPECT_FALSE(refused.sync());
    EXPECT_FALSE(refused.commit());
    EXPECT_TRUE(fs::is_directory(dir_));
    // Refused targets create nothing, and sync and commit on them fail.
    EXPECT_EQ(entries(), 0);
}

TEST_F(ReplacementFileTest, AReadOnlyTargetIsRefused)
{
    const std::string file = path("readonly.dat");
    put(file, "keep");
    ::chmod(file.c_str(), 0444);
    auto refused = [&] { return !ReplacementFile(file).isOpen(); };
    // The superuser would be allowed to write a 0444 file, so the refusal is checked in a child
    // with lower rights.
    if (::geteuid() != 0) {
        EXPECT_TRUE(refused());
    } else {
        // Permissions do not bind the superuser: try as an unprivileged user.
        ::chmod(dir_.c_str(), 0777);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child reports through its exit status alone; _exit keeps it from running the test
        // framework's shutdown in the forked copy.
        if (child == 0) _exit(::setgid(65534) == 0 && ::setuid(65534) == 0 && refused() ? 0 : 1);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(get(file), "keep");
    EXPECT_EQ(entries(), 1);
}

TEST_F(ReplacementFileTest, TheReplacementKeepsOwnerAndGroupWhereItMay)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may give a file away";
    const std::string file = path("owned.dat");
    put(file, "old");
    // The target is given to another uid and gid, so the check below shows the replacement takes
    // both over instead of staying with the writing superuser.
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0604), 0);
    {
        ReplacementFile f(file);
        ASSERT_TRUE(writeAll(f, "new"));
        EXPECT_TRUE(f.commit());
    }
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 0777, 0604u);
    EXPECT_EQ(get(file), "new");
}

TEST_F(ReplacementFileTest, LinksAreFollowedToTheFileTheyName)
{
    fs::create_directory(path("sub"));
    put(path("sub/real.dat"), "old");
    fs::create_symlink("sub/real.dat", path("link.dat"));
    {
        ReplacementFile f(path("link.dat"));
        ASSERT_TRUE(writeAll(f, "partial"));
        // An abandoned write leaves no sibling beside the link's file either.
    }
    EXPECT_EQ(get(path("sub/real.dat")), "old");
    // The sibling would be made beside the real file in sub, so that folder is counted.
    EXPECT_EQ(std::distance(fs::directory_iterator(path("sub")), {}), 1);
    {
        ReplacementFile f(path("link.dat"));
        // getTarget returns the path as given, not the file the link resolves to.
        EXPECT_EQ(f.getTarget(), path("link.dat"));
        ASSERT_TRUE(writeAll(f, "new"));
        EXPECT_TRUE(f.commit());
    }
    EXPECT_TRUE(fs::is_symlink(path("link.dat")));
    EXPECT_EQ(get(path("sub/real.dat")), "new");
    // The link and sub: committing through the link rewrote the file it names and left the link a
    // link.
    EXPECT_EQ(entries(), 2);
}

TEST_F(ReplacementFileTest, LoopsAndLinksToFoldersAreRefused)
{
    // a and b point at each other, and folder points at a directory; both kinds must be refused.
    fs::create_symlink("b", path("a"));
    fs::create_symlink("a", path("b"));
    fs::create_directory(path("sub"));
    fs::create_symlink("sub", path("folder"));
    for (const char* name : {"a", "folder"}) {
        ReplacementFile f(path(name));
        EXPECT_FALSE(f.isOpen()) << name;
    }
    EXPECT_TRUE(fs::is_symlink(path("a")));
    EXPECT_TRUE(fs::is_symlink(path("folder")));
    // All four entries are still there and sub is still empty, so nothing was created on the way.
    EXPECT_EQ(entries(), 4);
    EXPECT_TRUE(fs::is_empty(path("sub")));
}

TEST_F(ReplacementFileTest, AFifoWithoutAReaderIsRefusedWithoutWaiting)
{
    const std::string fifo = path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // No reader holds the FIFO open, and the constructor must return a refusal instead of blocking
    // on the open.
    EXPECT_FALSE(ReplacementFile(fifo).isOpen());
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(entries(), 1);
}

TEST_F(ReplacementFileTest, AFifoGetsTheDataAtTheCommit)
{
    const std::string fifo = path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The reader holds the read end open, so the FIFO has someone to take the data.
    voxira::testing::FifoReader reader(fifo);
    ASSERT_TRUE(reader.isOpen());
    {
        ReplacementFile f(fifo);
        ASSERT_TRUE(f.isOpen());
        ASSERT_TRUE(writeAll(f, "abcdef"));
        // Writers seek back to patch what they wrote, which the FIFO itself could not take.
        ASSERT_EQ(::lseek(f.getDescriptor(), 0, SEEK_SET), 0);
        ASSERT_TRUE(writeAll(f, "A"));
        EXPECT_TRUE(f.sync());
        EXPECT_TRUE(f.commit());
    }
    // The reader gets "Abcdef", so the data, with its patch, went to the FIFO only at commit.
    EXPECT_EQ(reader.finish(), "Abcdef");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(entries(), 1);
}

TEST_F(ReplacementFileTest, AReaderThatLeavesFailsTheCommitAndNotTheProcess)
{
    const std::string fifo = path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A non-blocking reader lets the constructor's open succeed; closing it at once leaves the
    // FIFO with no reader when commit writes.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ReplacementFile f(fifo);
    ::close(reader);
    ASSERT_TRUE(f.isOpen());
    ASSERT_TRUE(writeAll(f, "lost"));
    // The commit returns false and the test process keeps running after writing into a FIFO with
    // no reader.
    EXPECT_FALSE(f.commit());
    EXPECT_TRUE(fs::is_fifo(fifo));
}

TEST_F(ReplacementFileTest, AWriterKilledBeforeTheCommitLeavesNothingBeside)
{
    const std::string file = path("a.dat");
    put(file, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ReplacementFile f(file);
        // Exit code 1 marks a failed setup, which must not be mistaken for the kill below.
        if (!f.isOpen() || !writeAll(f, std::string(1 << 20, 'x'))) _exit(1);
        ::raise(SIGKILL);
        // Reached only if raise returned; the parent then sees a normal exit and fails.
        _exit(2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(get(file), "old");
    EXPECT_EQ(entries(), 1);
}

// Siblings that killed saves left (here made by hand) go with the next save of their target;
// the sibling of a save that still runs, names that are not siblings and the siblings of
// other targets stay.
TEST_F(ReplacementFileTest, TheNextSaveRemovesSiblingsThatKilledSavesLeft)
{
    const std::string file = path("a.dat");
    put(file, "old");
    // Only names made of the target's name, two numeric fields and ".tmp" count as siblings: one
    // number, a non-numeric field, another target's name or an extra suffix each keep a file out.
    for (const char* name : {"a.dat.123.4.tmp", "a.dat.7.0.tmp", "a.dat.9.tmp", "a.dat.x.1.tmp",
                             "b.dat.1.2.tmp", "a.dat.5.6.tmp.bak", "a.dat.8.8.tmp"})
        put(path(name), "left");
    const int live = ::open(path("a.dat.8.8.tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    // A held exclusive flock marks this sibling as belonging to a save that is still running, so
    // it must survive.
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    {
        ReplacementFile f(file);
        ASSERT_TRUE(writeAll(f, "new"));
        EXPECT_TRUE(f.commit());
    }
    ::close(live);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
        names.insert(e.path().filename().string());
    // Of the hand-made names, only a.dat.123.4.tmp and a.dat.7.0.tmp are gone.
    EXPECT_EQ(names,
              (std::set<std::string>{"a.dat", "a.dat.9.tmp", "a.dat.x.1.tmp", "b.dat.1.2.tmp",
                                     "a.dat.5.6.tmp.bak", "a.dat.8.8.tmp"}));
    EXPECT_EQ(get(file), "new");
}

TEST_F(ReplacementFileTest, FailuresKeepTheSystemsReason)
{
    // A missing parent folder gives ENOENT, and a folder as target gives EISDIR.
    EXPECT_EQ(ReplacementFile(path("missing/a.dat")).getError(), ENOENT);
    EXPECT_EQ(ReplacementFile(dir_.string()).getError(), EISDIR);
    EXPECT_EQ(ReplacementFile("").getError(), ENOENT);
    ReplacementFile good(path("a.dat"));
    ASSERT_TRUE(writeAll(good, "x"));
    EXPECT_TRUE(good.commit());
    // A successful commit leaves the error at zero.
    EXPECT_EQ(good.getError(), 0);
    const auto full = [] {
        ReplacementFile f("/dev/full");
        // /dev/full opens but fails every write with ENOSPC; the lambda returns 0 only when that
        // is the failure seen.
        return f.isOpen() && !writeAll(f, "x") && errno == ENOSPC ? 0 : 1;
    };
    EXPECT_EQ(voxira::testing::runUnprivileged(full), 0);
}

// Devices are written in place, here as an unprivileged user: a device node is never
// offered to the superuser's writes.
TEST_F(ReplacementFileTest, DevicesAreWrittenInPlace)
{
    const auto run = [] {
        ReplacementFile sink("/dev/null");
        // The codes 1 and 2 tell which device check failed.
        if (!sink.isOpen() || !writeAll(sink, "x") || !sink.sync() || !sink.commit()) return 1;
        ReplacementFile full("/dev/full");
        if (!full.isOpen() || writeAll(full, "x")) return 2;
        return 0;
    };
    EXPECT_EQ(voxira::testing::runUnprivileged(run), 0);
    struct stat st {};
    // /dev/null is still a character device after the commit, so it was written in place and not
    // replaced by a file.
    EXPECT_TRUE(::stat("/dev/null", &st) == 0 && S_ISCHR(st.st_mode));
}

} // namespace
} // namespace voxira
