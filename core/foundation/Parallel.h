#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace voxira {

class ProgressSubject;

// A non-owning reference to a callable, cheap to pass by value; the callable must outlive it.
template <class Signature> class FunctionRef;

template <class R, class... Args> class FunctionRef<R(Args...)> {
public:
    template <class F,
              class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, FunctionRef>>>
    FunctionRef(F&& f) // NOLINT: implicit on purpose, as for a function pointer
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* object, Args... args) -> R {
              return (*static_cast<std::add_pointer_t<F>>(object))(std::forward<Args>(args)...);
          })
    {
    }
    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    void* object_;
    R (*call_)(void*, Args...);
};

// The program's one parallel runtime: a oneTBB task arena whose width is every core, or the
// positive number in the environment variable VOXIRA_THREADS. OpenBLAS gets the same cap.
//
// Work is cut into pieces whose number and bounds never depend on the thread count, so that a
// computation that writes each output from one piece, and joins per-piece lists or sums in
// piece order, gives the one-thread result bit for bit at any thread count.
//
// A loop started from inside a piece runs in the arena of the outer loop; a loop started from
// any other thread (the GUI's worker threads among them) joins the program's arena, or the
// arena of a ThreadCountScope open on that thread.
class Parallel {
public:
    // Width of the arena a loop started on the calling thread would run in.
    static int threadCount();
    // Width of the program's arena: VOXIRA_THREADS if it is a positive integer, else the
    // number of cores.
    static int defaultThreadCount();

    // Runs piece(i) for every i in [0, pieces), possibly at once on several threads, and
    // returns when all have ended. If pieces throw, the exception of the lowest-numbered
    // piece that threw reaches the caller (as itself) once every running piece has ended;
    // pieces numbered above it may not run.
    static void forEach(std::size_t pieces, FunctionRef<void(std::size_t)> piece);

    // [0, count) cut into pieces of `grain` elements (the last one shorter): body(begin, end)
    // for each, through forEach. A grain of 0 is taken as 1.
    static void forRanges(std::size_t count, std::size_t grain,
                          FunctionRef<void(std::size_t, std::size_t)> body);

    // Number of pieces of `grain` elements that forRanges makes of `count` elements.
    static std::size_t pieceCount(std::size_t count, std::size_t grain)
    {
        if (grain == 0)
            grain = 1;
        return (count + grain - 1) / grain;
    }
};

// Makes loops started on this thread run in an arena of its own width while it lives (tests
// and benchmarks compare thread counts with it); scopes nest. At least that many threads may
// run even where the machine has fewer cores.
class ThreadCountScope {
public:
    explicit ThreadCountScope(int threads);
    ~ThreadCountScope();
    ThreadCountScope(const ThreadCountScope&) = delete;
    ThreadCountScope& operator=(const ThreadCountScope&) = delete;

    int threads() const { return threads_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int threads_;
};

// Scratch objects lent to the pieces of loops: a piece takes one for its run and gives it back,
// so only as many are made as pieces run at once, and large buffers are reused instead of being
// freed and faulted in again for every piece. A piece must leave nothing in its scratch that
// another piece's result could depend on (which object a piece gets depends on the timing).
template <class T> class ScratchPool {
public:
    // make() builds a new object when none is free.
    explicit ScratchPool(std::function<std::unique_ptr<T>()> make = [] {
        return std::make_unique<T>();
    })
        : make_(std::move(make))
    {
    }
    ScratchPool(const ScratchPool&) = delete;
    ScratchPool& operator=(const ScratchPool&) = delete;

    class Lease {
    public:
        Lease(ScratchPool& pool, std::unique_ptr<T> object)
            : pool_(&pool), object_(std::move(object))
        {
        }
        Lease(Lease&& other) noexcept = default;
        Lease& operator=(Lease&&) = delete;
        ~Lease()
        {
            if (object_)
                pool_->giveBack(std::move(object_));
        }
        T& operator*() const { return *object_; }
        T* operator->() const { return object_.get(); }

    private:
        ScratchPool* pool_;
        std::unique_ptr<T> object_;
    };

    Lease take()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!free_.empty()) {
                std::unique_ptr<T> object = std::move(free_.back());
                free_.pop_back();
                return Lease(*this, std::move(object));
            }
        }
        return Lease(*this, make_());
    }

    // Objects made so far and given back.
    std::size_t idle() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return free_.size();
    }

private:
    void giveBack(std::unique_ptr<T> object)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        free_.push_back(std::move(object));
    }

    std::function<std::unique_ptr<T>()> make_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<T>> free_;
};

// Progress of a parallel loop: pieces are counted atomically as they end, and the count is
// sent to the subject only from the thread that made this object (the subject's monitors are
// not made for other threads), so what it sees rises monotonically. finish() sends the total
// if it was not sent yet.
class PieceProgress {
public:
    // A null subject counts without sending.
    PieceProgress(ProgressSubject* subject, unsigned int total);

    // Counts one piece, and sends the count when called on the owner thread.
    void pieceDone();
    void finish();

    unsigned int done() const { return done_.load(std::memory_order_relaxed); }

private:
    void send(unsigned int done);

    ProgressSubject* subject_;
    unsigned int total_;
    std::thread::id owner_;
    std::atomic<unsigned int> done_{0};
    unsigned int sent_ = 0;
};

} // namespace voxira
