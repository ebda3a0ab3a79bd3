#pragma once

// The one-dimensional sampling shared by MatrixResize<T> and VolumeResize<T>; included by their
// .cpp files only. Scale factors and positions are floats whatever T is; a linear blend is
// formed in long double and rounded to T once.

#include <algorithm>
#include <cmath>

#include "core/imaging/PixelMatrix.h"

namespace voxira::detail {

// n old samples spaced for k new ones from sample 0: n / k in single precision.
inline float spacingFactor(int n, int k)
{
    return static_cast<float>(n) / static_cast<float>(k);
}

// Where output sample j falls among n input samples: the sample at or before the position
// and the weight of the next one. A position on or past the last sample takes the last
// sample alone, so nothing beyond the old data is read.
struct Sample {
    int i0;
    long double w;
    bool last;
    // The value is x[i0] alone: no weight on the next sample, whose value then never matters
    // (an infinite or NaN neighbour must not turn an exact hit into NaN).
    bool single(bool linear) const { return !linear || last || w == 0.0L; }
};

inline Sample sampleAt(int j, float f, int n)
{
    const float p = static_cast<float>(j) * f;
    const float base = std::floor(p);
    if (base >= static_cast<float>(n - 1)) return {n - 1, 0.0L, true};
    const int i0 = static_cast<int>(base);
    return {i0, static_cast<long double>(p - base), false};
}

template <class T> T sampleValue(const T* x, const Sample& s, bool linear)
{
    if (s.single(linear)) return x[s.i0];
    return static_cast<T>((1.0L - s.w) * x[s.i0] + s.w * x[s.i0 + 1]);
}

// Output sample j of a line of n inputs held in x (k outputs), computed in place: forwards
// when shrinking (every read lies at or after j), backwards when enlarging (at or before j).
template <class T> void shrinkLine(T* x, int n, int k, float f, bool linear)
{
    for (int j = 0; j < k; ++j)
        x[j] = sampleValue(x, sampleAt(j, f, n), linear);
}

template <class T> void enlargeLine(T* x, int n, int k, float f, bool linear)
{
    int j = k - 1;
    if (linear) x[j--] = x[n - 1];
    for (; j >= 0; --j)
        x[j] = sampleValue(x, sampleAt(j, f, n), linear);
}

// Many lines side by side: dst[e] is sample s of the lines whose samples i0 and i0 + 1 are
// a[e] and b[e], for e < count. dst may be a or b (in-place passes).
template <class T>
void sampleLines(T* dst, const T* a, const T* b, int count, const Sample& s, bool linear)
{
    if (s.single(linear)) {
        if (a != dst) std::copy(a, a + count, dst);
        return;
    }
    const long double w = s.w;
    for (int e = 0; e < count; ++e)
        dst[e] = static_cast<T>((1.0L - w) * a[e] + w * b[e]);
}

// Row i of m from its rows of sample s, over the first cols elements (the columns of m
// resampled side by side).
template <class T> void sampleRow(PixelMatrix<T>& m, int i, const Sample& s, int cols, bool linear)
{
    const T* a = m[s.i0].getData();
    const T* b = s.last ? a : m[s.i0 + 1].getData();
    sampleLines(m[i].getData(), a, b, cols, s, linear);
}

} // namespace voxira::detail
