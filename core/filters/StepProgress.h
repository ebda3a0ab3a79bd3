#pragma once

// Progress of a pass cut into pieces, counted in the pass's own steps (lines, planes): the
// steps are added atomically as they end, and the running count is sent only from the thread
// that made the object, so that at one thread the subject sees exactly the sequential
// reports, and at any count a rising one that finish() completes.

#include <atomic>
#include <thread>

#include "core/foundation/ProgressSubject.h"

namespace voxira::detail {

class StepProgress {
public:
    // The count starts at `done`; a null subject counts without sending.
    StepProgress(ProgressSubject* subject, unsigned int done, unsigned int total)
        : subject_(subject), total_(total), owner_(std::this_thread::get_id()), done_(done),
          sent_(done)
    {
    }

    void add(unsigned int steps)
    {
        done_.fetch_add(steps, std::memory_order_relaxed);
        if (std::this_thread::get_id() == owner_) send(done_.load(std::memory_order_relaxed));
    }

    // On the owner thread once every piece has ended: sends the count unless it was the last
    // one sent (as it is at one thread).
    void finish()
    {
        const unsigned int done = done_.load(std::memory_order_relaxed);
        if (done != sent_) send(done);
    }

    bool isCanceled() const { return subject_ != nullptr && subject_->isCanceled(); }

private:
    void send(unsigned int done)
    {
        sent_ = done;
        if (subject_ != nullptr) subject_->notifyProgressed(done, total_);
    }

    ProgressSubject* subject_;
    unsigned int total_;
    std::thread::id owner_;
    std::atomic<unsigned int> done_;
    unsigned int sent_; // owner thread only
};

} // namespace voxira::detail
