#pragma once

#include <type_traits>

#include "core/foundation/Vector.h"

// The exact planar segment tests shared by edges and curves. No tolerance: touching counts as
// meeting, parallel and collinear segments never meet.
namespace voxira::segment {

// The type the tests compute in: T for the floating types; for int a 128-bit integer, in which
// no product of coordinate differences can overflow, so the integer tests are exact.
template <class T> using Exact = std::conditional_t<std::is_integral_v<T>, __int128, T>;

// Segments AB and CD in the plane of coordinates i (x) and j (y): the common point is
// A + t (B - A) = C + u (D - C) with t = tn / m and u = un / m; m is 0 for parallel segments.
template <class T> struct Crossing {
    Exact<T> m;
    Exact<T> tn;
    Exact<T> un;
};

template <class T>
Crossing<T> crossing(const Vector<T>& a, const Vector<T>& b, const Vector<T>& c, const Vector<T>& d,
                     int i, int j)
{
    using W = Exact<T>;
    const W ax = a[i], ay = a[j], bx = b[i], by = b[j];
    const W cx = c[i], cy = c[j], dx = d[i], dy = d[j];
    return {(cx - dx) * (ay - by) - (cy - dy) * (ax - bx),
            (cy - dy) * (cx - ax) + (cx - dx) * (ay - cy),
            (ax - bx) * (ay - cy) + (ay - by) * (cx - ax)};
}

// Whether n / m lies in [0, 1], judged without dividing; m is not 0.
template <class W> bool withinUnit(W n, W m)
{
    return m > 0 ? (0 <= n && n <= m) : (m <= n && n <= 0);
}

// Whether the closed segments AB and CD have a common point in the plane (i, j).
template <class T>
bool intersect(const Vector<T>& a, const Vector<T>& b, const Vector<T>& c, const Vector<T>& d,
               int i, int j)
{
    const Crossing<T> x = crossing(a, b, c, d, i, j);
    return x.m != 0 && withinUnit(x.tn, x.m) && withinUnit(x.un, x.m);
}

} // namespace voxira::segment
