#include "core/analysis/CurveResampling.h"

#include <vector>

#include "core/foundation/Exception.h"

namespace voxira {

template <class T>
void CurveResampling<T>::resample(const Curve<T>& in, Curve<T>& out, int count) const
{
    const char* const where =
        "void CurveResampling<T>::resample(const Curve<T>&,Curve<T>&,int) const";
    if (in.size() == 0) throwError<SizeError>(where, "The input curve has no vertex");
    if (count < 1) throwError<SizeError>(where, "Vertex count below 1");
    // The input must not change under the walk: in place, it is read from a private copy;
    // an output sharing its server gets one of its own.
    const Curve<T>* source = &in;
    Curve<T> snapshot;
    if (&out == &in) {
        snapshot = in;
        snapshot.detach();
        source = &snapshot;
    } else if (out.server() == in.server()) {
        out.detach();
    }
    if (out.dimension() != source->dimension() || out.size() != count)
        out = Curve<T>(source->dimension(), count, 0, 0, source->isOpen());
    out.setOpen(source->isOpen());
    if (source->isOpen())
        resampleOpen(*source, out);
    else
        resampleClosed(*source, out);
}

// The open case is the curve's own: the same end vertices, the same summed positions.
template <class T> void CurveResampling<T>::resampleOpen(const Curve<T>& in, Curve<T>& out) const
{
    in.resampleOpen(out);
}

template <class T> void CurveResampling<T>::resampleClosed(const Curve<T>& in, Curve<T>& out) const
{
    const int n = in.size();
    const int count = out.size();
    // Vertex n stands for vertex 0: the last entry is the closing segment.
    auto vertex = [&](int k) -> const Vector<T>& { return in.vertex(k < n ? k : 0); };
    std::vector<T> r(n + 1);
    r[0] = 0;
    for (int k = 1; k <= n; ++k)
        r[k] = r[k - 1] + vertex(k).distance(vertex(k - 1));
    const T total = r[n];

    out.vertex(0) = vertex(0);
    if (count < 2) return;
    if (!(total > 0)) {
        // A curve of length 0 is a single point.
        for (int q = 1; q < count; ++q)
            out.vertex(q) = vertex(0);
        return;
    }
    const T s = total / count;
    int j = 1;
    for (int q = 1; q < count; ++q) {
        // Positions as products, not sums; the search only moves forward.
        const T p = q * s;
        if (p >= total) {
            // Rounding reached the end of the loop, which is the first vertex.
            out.vertex(q) = vertex(0);
            continue;
        }
        while (j < n && p > r[j])
            ++j;
        const Vector<T>& a = vertex(j - 1);
        const Vector<T>& b = vertex(j);
        if (p == r[j]) {
            out.vertex(q) = b;
            continue;
        }
        const T t = (p - r[j - 1]) / (r[j] - r[j - 1]);
        Vector<T>& v = out.vertex(q);
        v.setSize(a.getSize());
        for (int c = 0; c < a.getSize(); ++c)
            v[c] = a[c] + t * (b[c] - a[c]);
    }
}

template class CurveResampling<double>;
template class CurveResampling<long double>;
template class CurveResampling<float>;

} // namespace voxira
