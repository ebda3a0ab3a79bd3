#include "core/analysis/DouglasPeuckerDecimation.h"

#include <cmath>
#include <utility>
#include <vector>

#include "core/foundation/Exception.h"

namespace voxira {

namespace {

// The straight line through A and B, in single precision.
class Line {
public:
    Line(float ax, float ay, float bx, float by)
        : ax_(ax), ay_(ay), dx_(bx - ax), dy_(by - ay), length_(std::sqrt(dx_ * dx_ + dy_ * dy_))
    {
    }

    // The distance of P from the whole line, not from the segment. A line of no length
    // stands for its point: dividing by the length would give NaN and drop P whatever its
    // distance.
    float distance(float px, float py) const
    {
        if (length_ == 0) return std::sqrt((px - ax_) * (px - ax_) + (py - ay_) * (py - ay_));
        const float t = (dx_ * (px - ax_) + dy_ * (py - ay_)) / length_ / length_;
        const float qx = ax_ + t * dx_;
        const float qy = ay_ + t * dy_;
        return std::sqrt((qx - px) * (qx - px) + (qy - py) * (qy - py));
    }

private:
    float ax_;
    float ay_;
    float dx_;
    float dy_;
    float length_;
};

template <class T> Line lineThrough(const Vector<T>& a, const Vector<T>& b)
{
    return Line(static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(b[0]),
                static_cast<float>(b[1]));
}

// A chord of a curve's two vertices, on a store of its own.
template <class T> Edge<T> chordOf(const Curve<T>& curve, int first, int last)
{
    Edge<T> chord(2);
    for (int c = 0; c < 2; ++c) {
        chord.vertex(0)[c] = curve.vertex(first)[c];
        chord.vertex(1)[c] = curve.vertex(last)[c];
    }
    return chord;
}

} // namespace

template <class T> void DouglasPeuckerDecimation<T>::setTolerance(int tolerance)
{
    // A negative tolerance would keep vertices of distance 0 over and over.
    if (tolerance < 0)
        throwError<ValueError>("void DouglasPeuckerDecimation<T>::setTolerance(int)",
                               formatMessage("The tolerance %d is negative", tolerance));
    tolerance_ = tolerance;
}

template <class T> void DouglasPeuckerDecimation<T>::apply(Curve<T>& curve)
{
    const int n = curve.size();
    if (n < 3) return;
    if (curve.dimension() < 2)
        throwError<SizeError>("void DouglasPeuckerDecimation<T>::apply(Curve<T>&)",
                              "The curve has fewer than two coordinates");
    Vector<bool> keep(n);
    keep.fill(false);
    distances_.setSize(n);
    distances_.setZeros();
    keep[0] = true;
    keep[n - 1] = true;
    decimate(curve, keep, 0, n - 1);
    decimateEnds(curve, keep);

    int kept = 0;
    for (int i = 0; i < n; ++i)
        kept += keep[i] ? 1 : 0;
    // Written into a store of the final size: appending one by one regrows the index list.
    Curve<T> result(curve.dimension(), kept, 0, 0, curve.isOpen());
    for (int i = 0, j = 0; i < n; ++i)
        if (keep[i]) result.vertex(j++) = curve.vertex(i);
    curve = result;
}

template <class T>
void DouglasPeuckerDecimation<T>::decimate(const Curve<T>& curve, Vector<bool>& keep, int first,
                                           int last)
{
    // The spans still to examine, on a stack of their own: a deep split cannot overflow the
    // call stack. Each span's outcome depends on its ends only, so the order is free.
    std::vector<std::pair<int, int>> pending{{first, last}};
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        if (b - a < 2) continue;
        computeDistances(curve, a, b);
        // The first largest distance of the span; the entries outside it count as 0, so a
        // span without a positive distance ends here.
        float largest = 0;
        int at = -1;
        for (int i = a + 1; i < b; ++i)
            if (distances_[i] > largest) {
                largest = distances_[i];
                at = i;
            }
        if (!(largest > tolerance_)) continue;
        keep[at] = true;
        pending.emplace_back(at, b);
        pending.emplace_back(a, at);
    }
}

template <class T>
void DouglasPeuckerDecimation<T>::computeDistances(const Curve<T>& curve, int first, int last)
{
    // Only the span's interior is written: no scan reads beyond it.
    const Line line = lineThrough(curve.vertex(first), curve.vertex(last));
    for (int i = first + 1; i < last; ++i) {
        const Vector<T>& p = curve.vertex(i);
        distances_[i] = line.distance(static_cast<float>(p[0]), static_cast<float>(p[1]));
    }
}

template <class T>
float DouglasPeuckerDecimation<T>::distance(const Vector<T>& point, const Edge<T>& chord)
{
    return lineThrough(chord.vertex(0), chord.vertex(1))
        .distance(static_cast<float>(point[0]), static_cast<float>(point[1]));
}

template <class T>
void DouglasPeuckerDecimation<T>::decimateEnds(const Curve<T>& curve, Vector<bool>& keep) const
{
    if (curve.isOpen()) return;
    const int n = curve.size();
    // The neighbours in the input order, kept or not.
    keep[n - 1] = distance(curve.vertex(n - 1), chordOf(curve, 0, n - 2)) > tolerance_;
    if (keep[n - 1]) keep[0] = distance(curve.vertex(0), chordOf(curve, 1, n - 1)) > tolerance_;
}

template class DouglasPeuckerDecimation<double>;
template class DouglasPeuckerDecimation<long double>;
template class DouglasPeuckerDecimation<float>;
template class DouglasPeuckerDecimation<int>;

} // namespace voxira
