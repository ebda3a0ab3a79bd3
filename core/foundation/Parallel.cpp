#include "core/foundation/Parallel.h"

#include "core/foundation/ProgressSubject.h"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_arena.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <limits>
#include <mutex>
#include <string>

// OpenBLAS's thread count, when the BLAS linked is OpenBLAS.
extern "C" void openblas_set_num_threads(int threads) __attribute__((weak));

namespace voxira {

namespace {

constexpr const char* kThreadsVariable = "VOXIRA_THREADS";

int readThreadsVariable()
{
    const char* text = std::getenv(kThreadsVariable);
    if (text != nullptr) {
        char* end = nullptr;
        const long value = std::strtol(text, &end, 10);
        if (end != text && *end == '\0' && value > 0 && value <= 4096)
            return static_cast<int>(value);
    }
    return std::max(1, tbb::info::default_concurrency());
}

// OpenBLAS stays on one thread: its threaded routines give other bits at other thread counts
// (and by default it would take every core). Solves that need the cores are cut into pieces
// of their own (RadialBasisSystem). Set when the program starts, before any solve.
const bool blasOnOneThread = [] {
    if (openblas_set_num_threads != nullptr)
        openblas_set_num_threads(1);
    return true;
}();

tbb::task_arena& programArena()
{
    static const int threads = Parallel::defaultThreadCount();
    // A cap above the core count is taken as asked (oneTBB would otherwise hold it down).
    static tbb::global_control allowed(
        tbb::global_control::max_allowed_parallelism,
        std::max<std::size_t>(static_cast<std::size_t>(threads),
                              tbb::global_control::active_value(
                                  tbb::global_control::max_allowed_parallelism)));
    static tbb::task_arena arena(threads);
    return arena;
}

// Freed memory is kept for the next large buffer instead of going back to the system at once:
// once worker threads exist, giving the top of the heap back and faulting it in again costs
// every core an interrupt, which made a one-thread filter pass several times slower than
// the work itself. Blocks up to 64 MB come from the heap, and up to 128 MB of free heap stays.
const bool heapKeptForReuse = [] {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    return true;
}();

// The arena of the loop this thread is running a piece of, or of the innermost scope open on
// it; null: the program's arena.
thread_local tbb::task_arena* currentArena = nullptr;

tbb::task_arena& arenaForCaller()
{
    return currentArena != nullptr ? *currentArena : programArena();
}

class ArenaBinding {
public:
    explicit ArenaBinding(tbb::task_arena* arena) : previous_(currentArena)
    {
        currentArena = arena;
    }
    ~ArenaBinding() { currentArena = previous_; }
    ArenaBinding(const ArenaBinding&) = delete;
    ArenaBinding& operator=(const ArenaBinding&) = delete;

private:
    tbb::task_arena* previous_;
};

// Keeps the exception of the lowest-numbered piece that threw.
class FirstFailure {
public:
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    bool skips(std::size_t piece) const { return piece > first_.load(std::memory_order_acquire); }

    void record(std::size_t piece, std::exception_ptr error)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (piece < first_.load(std::memory_order_relaxed)) {
            error_ = std::move(error);
            first_.store(piece, std::memory_order_release);
        }
    }

    void rethrow()
    {
        if (error_)
            std::rethrow_exception(error_);
    }

private:
    std::atomic<std::size_t> first_{kNone};
    std::mutex mutex_;
    std::exception_ptr error_;
};

} // namespace

int Parallel::defaultThreadCount()
{
    static const int threads = readThreadsVariable();
    return threads;
}

int Parallel::threadCount()
{
    return arenaForCaller().max_concurrency();
}

void Parallel::forEach(std::size_t pieces, FunctionRef<void(std::size_t)> piece)
{
    if (pieces == 0)
        return;
    tbb::task_arena& arena = arenaForCaller();
    if (pieces == 1 || arena.max_concurrency() == 1) {
        // In order on the caller, as the pieces of a parallel run would be on one thread.
        ArenaBinding binding(&arena);
        for (std::size_t i = 0; i < pieces; ++i)
            piece(i);
        return;
    }
    FirstFailure failure;
    arena.execute([&] {
        tbb::parallel_for(
            tbb::blocked_range<std::size_t>(0, pieces, 1),
            [&](const tbb::blocked_range<std::size_t>& range) {
                ArenaBinding binding(&arena);
                for (std::size_t i = range.begin(); i != range.end(); ++i) {
                    if (failure.skips(i))
                        return;
                    try {
                        piece(i);
                    } catch (...) {
                        failure.record(i, std::current_exception());
                        return;
                    }
                }
            },
            tbb::simple_partitioner());
    });
    failure.rethrow();
}

void Parallel::forRanges(std::size_t count, std::size_t grain,
                         FunctionRef<void(std::size_t, std::size_t)> body)
{
    if (grain == 0)
        grain = 1;
    forEach(pieceCount(count, grain), [&](std::size_t i) {
        const std::size_t begin = i * grain;
        body(begin, std::min(count, begin + grain));
    });
}

struct ThreadCountScope::Impl {
    explicit Impl(int threads)
        : allowed(tbb::global_control::max_allowed_parallelism,
                  static_cast<std::size_t>(
                      std::max(threads, static_cast<int>(tbb::global_control::active_value(
                                            tbb::global_control::max_allowed_parallelism))))),
          arena(threads), previous(currentArena)
    {
        currentArena = &arena;
    }
    ~Impl() { currentArena = previous; }

    tbb::global_control allowed;
    tbb::task_arena arena;
    tbb::task_arena* previous;
};

ThreadCountScope::ThreadCountScope(int threads) : threads_(std::max(1, threads))
{
    impl_ = std::make_unique<Impl>(threads_);
}

ThreadCountScope::~ThreadCountScope() = default;

PieceProgress::PieceProgress(ProgressSubject* subject, unsigned int total, unsigned int done)
    : PieceProgress(subject, total, done, false)
{
}

PieceProgress::PieceProgress(ProgressSubject* subject, unsigned int total, unsigned int done,
                             bool everyStep)
    : subject_(subject), total_(total), owner_(std::this_thread::get_id()), done_(done),
      sent_(done), everyStep_(everyStep)
{
}

PieceProgress PieceProgress::everyStep(ProgressSubject* subject, unsigned int total)
{
    return PieceProgress(subject, total, 0, true);
}

void PieceProgress::add(unsigned int steps)
{
    done_.fetch_add(steps, std::memory_order_relaxed);
    if (std::this_thread::get_id() == owner_)
        send();
}

void PieceProgress::finish()
{
    send();
}

void PieceProgress::send()
{
    const unsigned int done = done_.load(std::memory_order_relaxed);
    if (done == sent_)
        return;
    if (everyStep_) {
        for (; sent_ < done; ++sent_)
            if (subject_ != nullptr)
                subject_->notifyProgressed(sent_, total_);
        return;
    }
    sent_ = done;
    if (subject_ != nullptr)
        subject_->notifyProgressed(done, total_);
}

} // namespace voxira
