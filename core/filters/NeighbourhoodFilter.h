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


} // namespace voxira
