#pragma once

#include "core/foundation/Parallel.h"
#include "core/foundation/ProgressSubject.h"
#include "core/foundation/Vector.h"

namespace voxira {

// The neighbourhood of a window filter: a half-width (radius) and the choice between a square
// (cubic) window of 2 * radius + 1 elements per axis and a disc (ball) of that radius. Only a
// filter that allows ball mode may switch it on.
class NeighbourhoodFilter {
public:
    NeighbourhoodFilter() = default;
    virtual ~NeighbourhoodFilter();

    // Stored without a range check; each filter decides what values below 1 mean.
    virtual void setRadius(const int radius);
    int getRadius() const { return radius_; }

    // Switching on throws ProgramError unless ball mode is allowed; switching off always works.
    void setBallMode(const bool on);
    bool getBallMode() const { return ballMode_; }
    void setBallModeAllowed(const bool allowed) { ballModeAllowed_ = allowed; }
    bool isBallModeAllowed() const { return ballModeAllowed_; }

    // Offsets (rows[i], cols[i]) of every point within Euclidean distance radius of the
    // centre, row by row from the top; the lists are resized to the member count.
    static void getDiscOffsets(const int radius, Vector<int>& rows, Vector<int>& cols);
    // The same for a ball, row offset outermost, plane offset innermost.
    static void getBallOffsets(const int radius, Vector<int>& rows, Vector<int>& cols,
                               Vector<int>& planes);

protected:
    int radius_ = 1;
    bool ballModeAllowed_ = false;
    bool ballMode_ = false;
};

namespace detail {

// Progress of a loop of `steps` equal steps run in pieces: after d steps, wherever they ran,
// the subject may receive first + d * size of total, sent from the calling thread only and
// rising; finish() sends the value of the last step if it was not sent. On one thread every
// step is sent as it ends.
class StepProgress {
public:
    StepProgress(ProgressSubject& subject, unsigned int first, unsigned int size,
                 unsigned int steps, unsigned int total);
    StepProgress(const StepProgress&) = delete;
    StepProgress& operator=(const StepProgress&) = delete;

    void stepDone() { pieces_.pieceDone(); }
    void finish() { pieces_.finish(); }

private:
    class Forward : public ProgressSubject {
    public:
        Forward(ProgressSubject& subject, unsigned int first, unsigned int size, unsigned int total)
            : subject_(subject), first_(first), size_(size), total_(total)
        {
        }
        using ProgressSubject::notifyProgressed;
        void notifyProgressed(unsigned int done, unsigned int) override
        {
            subject_.notifyProgressed(first_ + done * size_, total_);
        }

    private:
        ProgressSubject& subject_;
        unsigned int first_;
        unsigned int size_;
        unsigned int total_;
    };

    Forward forward_;
    PieceProgress pieces_;
};

} // namespace detail

} // namespace voxira
