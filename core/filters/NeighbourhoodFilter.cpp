/*
 * Stores the radius and ball-mode settings and builds the offset lists of discs and balls. Each
 * builder walks the bounding square or cube twice. The first walk counts the offsets whose squared
 * distance is at most radius squared, throwing SizeError once the count passes INT_MAX. The second
 * walk fills the resized vectors in the same order, so its writes match that count.
 */
#include "core/filters/NeighbourhoodFilter.h"

#include <climits>
#include <cstdint>

#include "core/foundation/Exception.h"

namespace voxira {

NeighbourhoodFilter::~NeighbourhoodFilter() = default;

void NeighbourhoodFilter::setRadius(const int radius)
{
    radius_ = radius;
}

void NeighbourhoodFilter::setBallMode(const bool on)
{
    if (on && !ballModeAllowed_)
        throwError<ProgramError>("void NeighbourhoodFilter::setBallMode(const bool)",
                                 "This filter does not accept ball mode");
    ballMode_ = on;
}

// Distances and counts are taken in 64 bits, so that no radius makes them wrap; for every
// radius whose squares fit in int the members are the same as in int arithmetic.

namespace {
using Offset = std::int64_t;

[[noreturn]] void refuseRadius(const char* where)
{
    throwError<SizeError>(where, "Radius too large for an offset list");
}
} // namespace

void NeighbourhoodFilter::getDiscOffsets(const int radius, Vector<int>& rows, Vector<int>& cols)
{
    const char* where = "void NeighbourhoodFilter::getDiscOffsets(...)";
    const Offset r = radius;
    const Offset r2 = r * r;
    Offset count = 0;
    // A negative radius leaves the loops empty and the lists at size 0; radius 1 gives 5 offsets,
    // (-1,0), (0,-1), (0,0), (0,1), (1,0).
    for (Offset dr = -r; dr <= r; ++dr) {
        for (Offset dc = -r; dc <= r; ++dc)
            if (dr * dr + dc * dc <= r2) ++count;
        // The check after each row lets the count pass INT_MAX by at most one row before it is
        // refused.
        if (count > INT_MAX) refuseRadius(where);
    }

    // The count has passed the INT_MAX check, so the cast keeps its value.
    const int n = static_cast<int>(count);
    rows.setSize(n);
    cols.setSize(n);
    int* pr = rows.getData();
    int* pc = cols.getData();
    int i = 0;
    for (Offset dr = -r; dr <= r; ++dr)
        for (Offset dc = -r; dc <= r; ++dc)
            if (dr * dr + dc * dc <= r2) {
                pr[i] = static_cast<int>(dr);
                pc[i] = static_cast<int>(dc);
                ++i;
            }
}

void NeighbourhoodFilter::getBallOffsets(const int radius, Vector<int>& rows, Vector<int>& cols,
                                         Vector<int>& planes)
{
    const char* where = "void NeighbourhoodFilter::getBallOffsets(...)";
    const Offset r = radius;
    const Offset r2 = r * r;
    Offset count = 0;
    for (Offset dr = -r; dr <= r; ++dr)
        for (Offset dc = -r; dc <= r; ++dc) {
            const Offset d2 = dr * dr + dc * dc;
            // A row and column already outside the radius cannot gain a plane offset that brings
            // it back, so the plane loop is skipped; radius 1 gives 7 offsets.
            if (d2 > r2) continue;
            for (Offset dp = -r; dp <= r; ++dp)
                if (d2 + dp * dp <= r2) ++count;
            if (count > INT_MAX) refuseRadius(where);
        }

    const int n = static_cast<int>(count);
    rows.setSize(n);
    cols.setSize(n);
    planes.setSize(n);
    int* pr = rows.getData();
    int* pc = cols.getData();
    int* pp = planes.getData();
    int i = 0;
    for (Offset dr = -r; dr <= r; ++dr)
        for (Offset dc = -r; dc <= r; ++dc) {
            const Offset d2 = dr * dr + dc * dc;
            if (d2 > r2) continue;
            for (Offset dp = -r; dp <= r; ++dp)
                if (d2 + dp * dp <= r2) {
                    pr[i] = static_cast<int>(dr);
                    pc[i] = static_cast<int>(dc);
                    pp[i] = static_cast<int>(dp);
                    ++i;
                }
        }
}


} // namespace voxira
