#include <cmath>
#include <vector>

#include "core/analysis/CurveResampling.h"
#include "core/foundation/ElementTypes.h"
#include "core/geometry/Curve.h"

namespace voxira {

namespace {
const char* const resampleWhere = "Curve<T> Curve<T>::resample(int) const";
const char* const openWhere = "void Curve<T>::resampleOpen(Curve&) const";
const char* const errorWhere =
    "void Curve<T>::resamplingError(const Curve&,Vector<T>&,int,int) const";
} // namespace

template <class T> Curve<T> Curve<T>::resample(int n) const
{
    if (n < 1) throwError<SizeError>(resampleWhere, "Vertex count below 1");
    Curve out(this->dimension(), n, 0, 0, false);
    resample(out);
    return out;
}

template <class T> void Curve<T>::resample(Curve& out) const
{
    out.setOpen(open_);
    if (open_)
        resampleOpen(out);
    else
        resamplePolygon(out);
}

template <class T> void Curve<T>::resampleOpen(Curve& out) const
{
    const int m = this->size();
    if (m == 0) throwError<SizeError>(openWhere, "The curve has no vertex");
    const int n = out.size();
    if (n == 0) throwError<SizeError>(openWhere, "The output curve has no vertex");
    const int d = this->dimension();
    if (out.dimension() != d) out = Curve(d, n, 0, 0, out.isOpen());
    // The input must not change under the walk: in place, it is read from a private copy;
    // an output sharing its server gets one of its own.
    const Curve* in = this;
    Curve snapshot;
    if (&out == this) {
        snapshot = *this;
        snapshot.detach();
        in = &snapshot;
    } else if (out.server() == this->server()) {
        out.detach();
    }

    out.vertex(0) = in->vertex(0);
    out.vertex(n - 1) = in->vertex(m - 1);
    // Norms of the differences: for int the first segment throws, as the vector does.
    std::vector<T> s(m);
    s[0] = 0;
    for (int k = 1; k < m; ++k)
        s[k] = s[k - 1] + (in->vertex(k) - in->vertex(k - 1)).norm();
    if (n <= 2) return;
    const T total = s[m - 1];
    if (!(total > 0)) {
        // A curve of length 0 is a single point.
        for (int q = 1; q < n - 1; ++q)
            out.vertex(q) = in->vertex(0);
        return;
    }
    const T step = total / (n - 1);
    T t = 0;
    int f = 0;
    for (int q = 1; q < n - 1; ++q) {
        // Targets by repeated addition; rounding may carry the last ones to the end.
        t += step;
        if (t >= total) {
            out.vertex(q) = in->vertex(m - 1);
            continue;
        }
        // The first vertex beyond t; zero-length segments are passed over.
        int k = f + 1;
        while (k < m - 1 && s[k] <= t)
            ++k;
        f = k - 1;
        const Vector<T>& a = in->vertex(f);
        const Vector<T>& b = in->vertex(k);
        const T factor = (t - s[f]) / (s[k] - s[f]);
        Vector<T>& v = out.vertex(q);
        v.setSize(b.getSize());
        for (int c = 0; c < b.getSize(); ++c)
            v[c] = (b[c] - a[c]) * factor + a[c];
    }
}

template <class T> void Curve<T>::resamplePolygon(Curve& out) const
{
    if constexpr (!isFloating<T>) {
        (void)out;
        throwError<TypeError>("void Curve<T>::resamplePolygon(Curve&) const",
                              "Method not available for type 'int'");
    } else {
        CurveResampling<T>().resample(*this, out, out.size());
    }
}

template <class T>
void Curve<T>::resamplingError(const Curve& other, Vector<T>& errors, int i, int j) const
{
    if constexpr (!isFloating<T>) {
        (void)other;
        (void)errors;
        (void)i;
        (void)j;
        refuseType<T>("void Curve<int>::resamplingError(...) const");
    } else {
        const int n = this->size();
        const int m = other.size();
        if (n == 0) throwError<SizeError>(errorWhere, "The curve has no vertex");
        if (m < 2) throwError<SizeError>(errorWhere, "The other curve has fewer than two vertices");
        errors.setSize(n);
        errors[0] = 0;
        T g = 0;
        int c = 0;
        int e = 1;
        // The arc length reached on other is kept in single precision.
        float d = static_cast<float>(other.vertex(1).distance(other.vertex(0)));
        for (int k = 1; k < n; ++k) {
            const Vector<T>& v = this->vertex(k);
            g += v.distance(this->vertex(k - 1));
            while (g > d) {
                if (e + 1 == m) {
                    // Past the end of other: its closing segment. Rounding g to float may
                    // leave d below g, so the search stops here.
                    c = m - 1;
                    d = static_cast<float>(g);
                    e = 0;
                    break;
                }
                d = static_cast<float>(d + other.vertex(e + 1).distance(other.vertex(e)));
                c = e;
                ++e;
            }
            const Vector<T>& oc = other.vertex(c);
            const Vector<T>& oe = other.vertex(e);
            const T dx = oe[i] - oc[i];
            const T dy = oe[j] - oc[j];
            errors[k] =
                std::abs(dx * (v[j] - oc[j]) - dy * (v[i] - oc[i])) / std::sqrt(dx * dx + dy * dy);
            d = static_cast<float>(g + oe.distance(v));
        }
    }
}

#define VOXIRA_INSTANTIATE_CURVE_RESAMPLING(T)                                                     \
    template Curve<T> Curve<T>::resample(int) const;                                               \
    template void Curve<T>::resample(Curve&) const;                                                \
    template void Curve<T>::resampleOpen(Curve&) const;                                            \
    template void Curve<T>::resamplePolygon(Curve&) const;                                         \
    template void Curve<T>::resamplingError(const Curve&, Vector<T>&, int, int) const;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_CURVE_RESAMPLING)
#undef VOXIRA_INSTANTIATE_CURVE_RESAMPLING

} // namespace voxira
