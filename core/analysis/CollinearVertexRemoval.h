#pragma once

#include "core/geometry/Curve.h"

namespace voxira {

// Thins an integer polyline in place: every vertex on the straight line through its two
// neighbours goes, so that a contour traced pixel by pixel keeps its corners. The test is
// exact. A pass scans the curve backwards from its last candidate; vertex 0, and the last
// vertex of an open curve, always stay. With repeat set, passes follow one another until one
// removes nothing.
class CollinearVertexRemoval {
public:
    CollinearVertexRemoval() = default;
    ~CollinearVertexRemoval() = default;

    void setRepeat(bool repeat) { repeat_ = repeat; }
    // Removes the collinear vertices from the curve's vertex list; the store keeps every
    // coordinate. SizeError for a curve of fewer than two coordinates that has a candidate.
    void apply(Curve<int>& curve);

private:
    // One backward pass; returns the number of vertices removed.
    static int pass(Curve<int>& curve);

    bool repeat_ = false;
};

} // namespace voxira
