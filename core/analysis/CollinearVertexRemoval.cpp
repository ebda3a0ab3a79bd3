#include "core/analysis/CollinearVertexRemoval.h"

#include <cstdint>

#include "core/foundation/Exception.h"

namespace voxira {

namespace {

// Whether B lies on the line through C and A, wherever on it, A and C possibly the same point.
// Differences and products in 64 bits stay exact for any coordinates of a traced contour.
bool collinear(const Vector<int>& c, const Vector<int>& b, const Vector<int>& a)
{
    const std::int64_t bax = std::int64_t(b[0]) - a[0];
    const std::int64_t bay = std::int64_t(b[1]) - a[1];
    const std::int64_t cbx = std::int64_t(c[0]) - b[0];
    const std::int64_t cby = std::int64_t(c[1]) - b[1];
    return bax * cby == cbx * bay;
}

} // namespace

void CollinearVertexRemoval::apply(Curve<int>& curve)
{
    // The first candidate is the last vertex (closed) or the last but one (open).
    const int candidates = curve.isOpen() ? curve.size() - 2 : curve.size() - 1;
    if (candidates >= 1 && curve.dimension() < 2)
        throwError<SizeError>("void CollinearVertexRemoval::apply(Curve<int>&)",
                              "The curve has fewer than two coordinates");
    int removed = pass(curve);
    while (repeat_ && removed > 0)
        removed = pass(curve);
}

int CollinearVertexRemoval::pass(Curve<int>& curve)
{
    int removed = 0;
    for (int m = curve.isOpen() ? curve.size() - 2 : curve.size() - 1; m >= 1; --m) {
        // The vertex that follows m now: removals behind m have moved it up.
        const int next = m + 1 < curve.size() ? m + 1 : 0;
        if (collinear(curve.vertex(m - 1), curve.vertex(m), curve.vertex(next))) {
            curve.removeVertex(m);
            ++removed;
        }
    }
    return removed;
}

} // namespace voxira
