#pragma once

#include "core/geometry/Curve.h"

namespace voxira {

// Redistributes the vertices of a curve evenly along its arc length. A closed curve is sampled
// around its whole perimeter from its first vertex; an open one keeps both end vertices. No
// state: one object serves any number of calls.
template <class T> class CurveResampling {
public:
    CurveResampling() = default;
    ~CurveResampling() = default;

    // Fills out with count vertices resampled from in and gives it in's open flag. An output
    // of another dimension or vertex count is replaced by a curve of its own; one that shares
    // in's server is detached first, and out may be in itself. A length of 0 gives copies of
    // the first vertex. SizeError for an empty input or a count below 1.
    void resample(const Curve<T>& in, Curve<T>& out, int count) const;

private:
    void resampleClosed(const Curve<T>& in, Curve<T>& out) const;
    void resampleOpen(const Curve<T>& in, Curve<T>& out) const;
};

extern template class CurveResampling<double>;
extern template class CurveResampling<long double>;
extern template class CurveResampling<float>;

} // namespace voxira
