#pragma once

#include "core/foundation/Vector.h"
#include "core/geometry/Curve.h"
#include "core/geometry/Edge.h"

namespace voxira {

// Removes vertices from a plane curve by the Douglas-Peucker rule: between two kept vertices
// the one farthest from the straight line through them is kept when its distance exceeds the
// tolerance, and both halves are treated alike. Open curves keep both ends; a closed curve
// then tests the vertices on either side of its closing segment. Distances are taken in
// single precision on the first two coordinates.
template <class T> class DouglasPeuckerDecimation {
public:
    DouglasPeuckerDecimation() = default;
    ~DouglasPeuckerDecimation() = default;

    // A vertex is kept only when its distance is strictly greater. ValueError for a negative
    // tolerance, which is left as it was.
    void setTolerance(int tolerance);
    // Leaves the kept vertices, in order and with all their coordinates, on a vertex store of
    // the curve's own; the open flag is kept. Curves of fewer than three vertices are left
    // as they are; SizeError for a curve of fewer than two coordinates.
    void apply(Curve<T>& curve);

private:
    // Marks the vertices to keep strictly between first and last.
    void decimate(const Curve<T>& curve, Vector<bool>& keep, int first, int last);
    // The distance of each vertex strictly between first and last, into distances_.
    void computeDistances(const Curve<T>& curve, int first, int last);
    // The distance of point from the straight line through the chord's two vertices; from
    // the chord's first vertex when the two coincide.
    static float distance(const Vector<T>& point, const Edge<T>& chord);
    // The end test of a closed curve.
    void decimateEnds(const Curve<T>& curve, Vector<bool>& keep) const;

    int tolerance_ = 0;
    // One entry per vertex of the curve being decimated.
    Vector<float> distances_;
};

extern template class DouglasPeuckerDecimation<double>;
extern template class DouglasPeuckerDecimation<long double>;
extern template class DouglasPeuckerDecimation<float>;
extern template class DouglasPeuckerDecimation<int>;

} // namespace voxira
