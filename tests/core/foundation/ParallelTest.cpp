/*
 * Checks the Parallel loop helpers over a range of thread counts. forEach must run each index
 * once, and forRanges must cut a count into grain-sized pieces that don't depend on the thread
 * count. Nested loops must keep the outer loop's width, and the lowest failing piece's exception
 * must reach the caller. Progress and cancel are checked through a ProgressSubject, and
 * ScratchPool must build at most one object per piece running at once. Most tests loop over
 * kThreadCounts with a ThreadCountScope setting the width, while the environment test reruns the
 * executable in forked child processes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/foundation/Exception.h"
#include "core/foundation/Parallel.h"
#include "core/foundation/ProgressSubject.h"
#include "tests/support/ProgressRecorder.h"
#include "tests/support/ThreadCounts.h"

namespace voxira {
namespace {

using testing::kThreadCounts;

TEST(ParallelTest, RunsEveryPieceOnceAtEveryThreadCount)
{
    for (const int threads : kThreadCounts) {
        ThreadCountScope scope(threads);
        // Constructing the scope must change the width Parallel reports straight away.
        EXPECT_EQ(Parallel::threadCount(), threads);
        std::vector<int> runs(1000, 0);
        // Each piece touches only its own slot, so no lock is needed; a 0 or 2 left in any slot
        // means an index was skipped or run twice.
        Parallel::forEach(runs.size(), [&](std::size_t i) { ++runs[i]; });
        EXPECT_EQ(runs, std::vector<int>(1000, 1)) << threads << " threads";
    }
}

TEST(ParallelTest, CutsRangesByGrainWhateverTheThreadCount)
{
    struct Case {
        std::size_t count, grain, pieces;
    };
    // Each case is {count, grain, expected pieces}. For example {9, 4, 3} gives [0,4), [4,8),
    // [8,9). Grain 0 is treated as 1, so {5, 0, 5} yields five single-index pieces, and count 0
    // makes no calls at all.
    const Case cases[] = {{0, 4, 0}, {1, 4, 1}, {8, 4, 2}, {9, 4, 3}, {5, 0, 5}, {3, 100, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Parallel::pieceCount(c.count, c.grain), c.pieces) << c.count << "/" << c.grain;
        // atEveryThreadCount collects one result per thread count; the last loop requires every
        // result to equal the first, so the cuts cannot depend on how many threads ran them.
        const auto cuts = testing::atEveryThreadCount([&] {
            std::vector<std::pair<std::size_t, std::size_t>> ranges(c.pieces);
            std::atomic<std::size_t> calls{0};
            Parallel::forRanges(c.count, c.grain, [&](std::size_t begin, std::size_t end) {
                const std::size_t grain = c.grain == 0 ? 1 : c.grain;
                // Stores each range under its piece index rather than in call order, because with
                // several threads pieces finish in any order.
                ranges[begin / grain] = {begin, end};
                ++calls;
            });
            EXPECT_EQ(calls.load(), c.pieces);
            return ranges;
        });
        // Piece i must start at i * grain and end at the next multiple of grain or at count,
        // whichever is smaller, so the last piece may be short.
        for (std::size_t i = 0; i < c.pieces; ++i) {
            const std::size_t grain = c.grain == 0 ? 1 : c.grain;
            EXPECT_EQ(cuts[0][i].first, i * grain);
            EXPECT_EQ(cuts[0][i].second, std::min(c.count, (i + 1) * grain));
        }
        for (const auto& cut : cuts)
            EXPECT_EQ(cut, cuts[0]);
    }
}

TEST(ParallelTest, UsesSeveralThreadsWhenGivenThem)
{
    ThreadCountScope scope(4);
    std::mutex mutex;
    std::set<std::thread::id> ids;
    // The deadline keeps the test from hanging when only one thread ever shows up; each piece then
    // gives up and the check below fails instead.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    Parallel::forEach(4, [&](std::size_t) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ids.insert(std::this_thread::get_id());
        }
        // Each piece waits for a second thread to come, so that idle workers take the others.
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (ids.size() > 1)
                    return;
            }
            if (std::chrono::steady_clock::now() > deadline)
                return;
            std::this_thread::yield();
        }
    });
    EXPECT_GT(ids.size(), 1u);
}

TEST(ParallelTest, RunsNestedLoopsInTheOuterLoopsArena)
{
    ThreadCountScope scope(3);
    std::vector<int> widths(16, 0);
    std::vector<int> sums(16, 0);
    Parallel::forEach(16, [&](std::size_t i) {
        // Read inside an outer piece, threadCount must still report the outer loop's 3, so the
        // inner loop runs in the same arena rather than a fresh one.
        widths[i] = Parallel::threadCount();
        std::vector<int> inner(50, 0);
        // The inner loop writes only to this piece's own vector, so nesting needs no locking.
        Parallel::forEach(inner.size(), [&](std::size_t j) { inner[j] = static_cast<int>(i + j); });
        for (const int v : inner)
            sums[i] += v;
    });
    for (std::size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(widths[i], 3);
        // Inner values are i + j for j from 0 to 49, so the sum is 50 * i + 1225; for i = 2 that
        // is 1325.
        EXPECT_EQ(sums[i], static_cast<int>(50 * i + 49 * 50 / 2));
    }
}

TEST(ParallelTest, LetsTheLowestFailingPieceReachTheCallerAsItself)
{
    for (const int threads : kThreadCounts) {
        ThreadCountScope scope(threads);
        std::atomic<int> after{0};
        try {
            Parallel::forEach(400, [&](std::size_t i) {
                // Three pieces throw, and whatever order they run in, the caller must see piece
                // 37, the lowest index, not 38 or 300.
                if (i == 37 || i == 38 || i == 300) {
                    ProgramError e;
                    e.setWhere("piece");
                    e.setWhat(std::to_string(i));
                    throw e;
                }
                // Counts pieces past the last failing one, to show on one thread that nothing
                // after a failure runs.
                if (i > 300)
                    ++after;
            });
            ADD_FAILURE() << "nothing thrown at " << threads << " threads";
        } catch (const ProgramError& e) {
            EXPECT_EQ(e.getWhere(), "piece");
            EXPECT_EQ(e.getWhat(), "37") << threads << " threads";
        }
        // On one thread pieces run in order and stop at 37, so no piece above 300 starts; with
        // more threads some may already have run.
        if (threads == 1) {
            EXPECT_EQ(after.load(), 0);
        }
    }
    // Other exception types arrive as they were thrown.
    EXPECT_THROW(Parallel::forEach(10, [](std::size_t i) {
                     if (i == 5)
                         throw std::out_of_range("five");
                 }),
                 std::out_of_range);
}

TEST(ParallelTest, ReportsProgressRisingToTheTotalFromTheCallingThreadOnly)
{
    for (const int threads : kThreadCounts) {
        ThreadCountScope scope(threads);
        ProgressSubject subject;
        testing::ProgressRecorder recorder;
        subject.attach(&recorder);
        const std::thread::id caller = std::this_thread::get_id();
        // Counts callbacks that arrive on any thread other than the test's own, which must stay
        // zero even when pieces run on workers.
        struct CallerCheck : ProgressMonitor {
            std::thread::id caller;
            std::atomic<int> foreign{0};
            void subjectProgressed(unsigned int, unsigned int) override
            {
                if (std::this_thread::get_id() != caller)
                    ++foreign;
            }
        } check;
        check.caller = caller;
        subject.attach(&check);
        // Reports to subject against a total of 64; pieceDone is called from whichever thread runs
        // the piece, finish after the loop, and done() must then be 64.
        PieceProgress progress(&subject, 64);
        Parallel::forEach(64, [&](std::size_t) { progress.pieceDone(); });
        progress.finish();
        EXPECT_EQ(progress.done(), 64u);
        EXPECT_EQ(check.foreign.load(), 0);
        ASSERT_FALSE(recorder.events.empty());
        EXPECT_EQ(recorder.events.back(), "64/64");
        unsigned int last = 0;
        // Recorder events are text like "12/64"; stoul reads the count before the slash, and each
        // must exceed the one before, so no count repeats or goes back.
        for (const std::string& e : recorder.events) {
            const unsigned int done = static_cast<unsigned int>(std::stoul(e));
            EXPECT_GT(done, last) << threads << " threads";
            last = done;
        }
        // On one thread the test expects one report per piece, 64 in all.
        if (threads == 1) {
            EXPECT_EQ(recorder.events.size(), 64u);
        }
    }
}

TEST(ParallelTest, StopsWithinAPieceOfACancel)
{
    for (const int threads : kThreadCounts) {
        ThreadCountScope scope(threads);
        ProgressSubject subject;
        std::atomic<int> ran{0};
        Parallel::forEach(10000, [&](std::size_t i) {
            // Pieces that start after the cancel return at once without counting.
            if (subject.isCanceled())
                return;
            ++ran;
            if (i == 10)
                subject.cancel();
        });
        // In order on one thread; on more, the pieces other threads had started meanwhile.
        if (threads == 1) {
            // Pieces 0 to 10 run before the cancel in piece 10 takes effect, so 11 are counted.
            EXPECT_EQ(ran.load(), 11);
        }
        // With more threads only a bound is checked: not all 10000 pieces may run.
        EXPECT_LT(ran.load(), 10000) << threads << " threads";
    }
}

TEST(ParallelTest, LendsScratchToAsManyPiecesAsRunAtOnce)
{
    for (const int threads : kThreadCounts) {
        ThreadCountScope scope(threads);
        std::atomic<int> made{0};
        // The factory counts how many scratch vectors the pool has to build.
        ScratchPool<std::vector<int>> pool([&] {
            ++made;
            return std::make_unique<std::vector<int>>();
        });
        std::vector<long> sums(500, 0);
        Parallel::forEach(sums.size(), [&](std::size_t i) {
            // take lends a vector for this piece; it must be back in the pool once scratch goes
            // out of scope, as the idle() check below requires.
            auto scratch = pool.take();
            scratch->assign(100, static_cast<int>(i));
            for (const int v : *scratch)
                sums[i] += v;
        });
        for (std::size_t i = 0; i < sums.size(); ++i)
            EXPECT_EQ(sums[i], static_cast<long>(100 * i));
        EXPECT_GE(made.load(), 1);
        // No more vectors than threads may be built, since returned vectors are reused by later
        // pieces.
        EXPECT_LE(made.load(), threads) << threads << " threads";
        EXPECT_EQ(pool.idle(), static_cast<std::size_t>(made.load()));
    }
}

// Cores this process may run on.
int allowedCores()
{
    // sched_getaffinity reports the CPUs this process may use, which can be fewer than the machine
    // has; if the call fails, the hardware count is used instead.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return static_cast<int>(std::thread::hardware_concurrency());
    return CPU_COUNT(&set);
}

// The program's arena is made once per process, so each setting of the variable is checked in
// a fresh run of this test executable.
TEST(ParallelTest, TakesTheThreadCapFromTheEnvironment)
{
    // Set only in the child runs started below; there the test checks the cap instead of starting
    // more children.
    if (const char* expected = std::getenv("VOXIRA_THREADS_EXPECTED")) {
        // atoi turns the expected text into a count; a value that isn't positive means the cap
        // falls back to allowedCores().
        const int threads = std::atoi(expected) > 0 ? std::atoi(expected) : allowedCores();
        EXPECT_EQ(Parallel::defaultThreadCount(), threads);
        EXPECT_EQ(Parallel::threadCount(), threads);
        std::vector<int> runs(100, 0);
        Parallel::forEach(runs.size(), [&](std::size_t i) { ++runs[i]; });
        EXPECT_EQ(runs, std::vector<int>(100, 1));
        return;
    }
    struct Case {
        const char* value;    // null: unset
        const char* expected; // "0": every core
    };
    // Only plain positive integers set the cap. "0", negatives, words, trailing text such as "4x"
    // and an unset variable all expect every allowed core.
    const Case cases[] = {{"3", "3"}, {"1", "1"}, {"12", "12"}, {"0", "0"},
                          {"-2", "0"}, {"two", "0"}, {"4x", "0"}, {nullptr, "0"}};
    for (const Case& c : cases) {
        // fork then execl of /proc/self/exe restarts this same executable, filtered to this one
        // test, with the environment set for the case.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.value != nullptr)
                setenv("VOXIRA_THREADS", c.value, 1);
            else
                unsetenv("VOXIRA_THREADS");
            setenv("VOXIRA_THREADS_EXPECTED", c.expected, 1);
            execl("/proc/self/exe", "/proc/self/exe",
                  "--gtest_filter=ParallelTest.TakesTheThreadCapFromTheEnvironment",
                  "--gtest_brief=1", static_cast<char*>(nullptr));
            // Reached only if execl fails; exit code 127 makes the parent's status check fail.
            _exit(127);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child's exit code is gtest's result, so a nonzero code means the cap check failed in
        // that run.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "VOXIRA_THREADS=" << (c.value ? c.value : "(unset)");
    }
}

} // namespace
} // namespace voxira
