/*
 * Implements the box queries and edits. Most members first check that the max corner has at least
 * as many coordinates as the min corner, and axis queries also check that the axis lies below the
 * dimension; then they work per axis on the corners directly. Refusals go through throwError with
 * the member's signature and one of the fixed messages below. gridSize finds every cell count
 * before it moves any corner.
 */
#include "core/geometry/BoundingBox.h"

#include <climits>
#include <cmath>
#include <utility>

#include "core/foundation/ElementTypes.h"
#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/Shape.h"
#include "core/geometry/Vertices.h"

namespace voxira {

namespace {
// Messages handed to throwError; the where argument names the refusing member.
const char* const shortMaxCorner = "The max corner has fewer coordinates than the min corner";
const char* const badAxis = "Axis out of range";
const char* const shortPoint = "The point has fewer coordinates than the box";
const char* const shortOther = "The other box has fewer axes than this box";
const char* const tooManyAxes = "Too many axes to list the corners";
const char* const badStep = "The step is not positive";
const char* const tooManyCells = "Too many cells of this step";

// Enough for 2^n corners to be counted in an int.
constexpr int maxCornerAxes = 30;

// Needs only a comparison with 0 and negation, so the same code serves the int and the floating
// instantiations.
template <class T> T absolute(T x)
{
    return x < 0 ? -x : x;
}
} // namespace

template <class T>
BoundingBox<T>::BoundingBox(const Vector<T>& min, const Vector<T>& max) : min_(min), max_(max)
{
}

template <class T> void BoundingBox<T>::requireCorners(const char* where) const
{
    // Only a max shorter than min is refused; a longer max passes, and its extra coordinates are
    // never read because the loops run to min's size.
    if (max_.getSize() < min_.getSize()) throwError<SizeError>(where, shortMaxCorner);
}

template <class T> void BoundingBox<T>::requireAxis(int axis, const char* where) const
{
    requireCorners(where);
    // requireCorners runs first, so an axis below min's size also exists in max.
    if (axis < 0 || axis >= min_.getSize()) throwError<UsageError>(where, badAxis);
}

template <class T> T BoundingBox<T>::lower(int axis) const
{
    requireAxis(axis, "T BoundingBox<T>::lower(int) const");
    // For min 5 and max 2, lower gives 2 and upper gives 5, whatever the order of the corners.
    return min_[axis] < max_[axis] ? min_[axis] : max_[axis];
}

template <class T> T BoundingBox<T>::upper(int axis) const
{
    requireAxis(axis, "T BoundingBox<T>::upper(int) const");
    return min_[axis] < max_[axis] ? max_[axis] : min_[axis];
}

template <class T> T BoundingBox<T>::extent(int axis) const
{
    requireAxis(axis, "T BoundingBox<T>::extent(int) const");
    return absolute<T>(max_[axis] - min_[axis]);
}

template <class T> Vector<T> BoundingBox<T>::extents() const
{
    requireCorners("Vector<T> BoundingBox<T>::extents() const");
    Vector<T> e(min_.getSize());
    for (int i = 0; i < e.getSize(); ++i)
        e[i] = absolute<T>(max_[i] - min_[i]);
    return e;
}

template <class T> Vector<T> BoundingBox<T>::center() const
{
    Vector<T> c = min_ + max_;
    // Integer halves truncate toward zero: min -3 and max 0 give -3 / 2 = -1.
    if constexpr (isFloating<T>)
        c *= static_cast<T>(0.5);
    else
        for (int i = 0; i < c.getSize(); ++i)
            c[i] /= 2;
    return c;
}

template <class T> T BoundingBox<T>::diagonal() const
{
    return min_.distance(max_);
}

template <class T> bool BoundingBox<T>::contains(const Vector<T>& v) const
{
    const int n = min_.getSize();
    // Returns before the corner check, so a box of dimension 0 accepts any point, even an empty
    // one.
    if (n == 0) return true;
    requireCorners("bool BoundingBox<T>::contains(const Vector<T>&) const");
    if (v.getSize() < n)
        throwError<SizeError>("bool BoundingBox<T>::contains(const Vector<T>&) const", shortPoint);
    // Only these comparisons reject, so a coordinate that is not a number is accepted.
    for (int i = 0; i < n; ++i) {
        if (min_[i] > v[i]) return false;
        if (v[i] > max_[i]) return false;
    }
    return true;
}

template <class T> bool BoundingBox<T>::containsAny(const Shape<T>& s) const
{
    // Stops at the first vertex inside; a shape without vertices gives false.
    for (ConstVertexIterator<T> v(s); *v; v++)
        if (contains(**v)) return true;
    return false;
}

template <class T> Vertices<T> BoundingBox<T>::corners() const
{
    const char* const where = "Vertices<T> BoundingBox<T>::corners() const";
    requireCorners(where);
    const int n = min_.getSize();
    if (n > maxCornerAxes) throwError<SizeError>(where, tooManyAxes);
    const int count = 1 << n;
    Vertices<T> result(n, count, 0, 0);
    // With two axes: j = 0 gives (max0, max1), j = 1 gives (min0, max1), j = 2 gives (max0, min1)
    // and j = 3 gives (min0, min1).
    for (int j = 0; j < count; ++j) {
        Vector<T>& c = result.vertex(j);
        for (int i = 0; i < n; ++i)
            c[i] = (j >> i) & 1 ? min_[i] : max_[i];
    }
    return result;
}

template <class T> BoundingBox<T> BoundingBox<T>::unite(const BoundingBox& other) const
{
    const auto unset = [](const BoundingBox& b) {
        return b.min_.getSize() == 0 && b.max_.getSize() == 0;
    };
    // An unset side returns the other box as it is, before any size check, so two unset boxes
    // unite to an unset box.
    if (unset(*this)) return other;
    if (unset(other)) return *this;
    const char* const where = "BoundingBox<T> BoundingBox<T>::unite(const BoundingBox&) const";
    requireCorners(where);
    other.requireCorners(where);
    const int n = min_.getSize();
    // other's own requireCorners makes its max at least as long as its min, so both of its corners
    // have n coordinates here; further axes of other are dropped.
    if (other.min_.getSize() < n) throwError<SizeError>(where, shortOther);
    Vector<T> lo(n);
    Vector<T> hi(n);
    // Per axis the smaller min and the larger max: [0, 2] and [1, 5] give [0, 5].
    for (int i = 0; i < n; ++i) {
        lo[i] = other.min_[i] < min_[i] ? other.min_[i] : min_[i];
        hi[i] = other.max_[i] > max_[i] ? other.max_[i] : max_[i];
    }
    return BoundingBox(lo, hi);
}

template <class T> void BoundingBox<T>::normalize()
{
    requireCorners("void BoundingBox<T>::normalize()");
    for (int i = 0; i < min_.getSize(); ++i)
        if (min_[i] > max_[i]) std::swap(min_[i], max_[i]);
}

template <class T> void BoundingBox<T>::enlarge(const Vector<T>& margin)
{
    min_ -= margin;
    max_ += margin;
}

template <class T> void BoundingBox<T>::enlarge(const T margin)
{
    // The scalar is subtracted from every coordinate of min and added to every coordinate of max.
    min_ -= margin;
    max_ += margin;
}

template <class T> Vector<int> BoundingBox<T>::gridSize(const T step)
{
    const char* const where = "Vector<int> BoundingBox<T>::gridSize(const T)";
    requireCorners(where);
    const int d = min_.getSize();
    if (d == 0) return Vector<int>();
    // The negated test also refuses a step that is not a number.
    if (!(step > 0)) throwError<ValueError>(where, badStep);

    // All counts are found before any axis moves, so a refused step changes nothing.
    Vector<int> n(d);
    for (int i = 0; i < d; ++i) {
        const T e = absolute<T>(max_[i] - min_[i]);
        if constexpr (isFloating<T>) {
            // Extent 10 and step 3 give ceil(3.33) = 4 cells.
            const T q = std::ceil(e / step);
            // 2147483648 is 2^31, one past INT_MAX, so a count reaching it, or one that is not a
            // number, is refused.
            if (!(q < static_cast<T>(2147483648.0L))) throwError<ValueError>(where, tooManyCells);
            n[i] = static_cast<int>(q);
        } else {
            // The difference of two ints may wrap; its magnitude is taken in 64 bits.
            const long long span = absolute<long long>(static_cast<long long>(max_[i]) - min_[i]);
            // Rounds up in integers: span 11 and step 3 give (11 + 2) / 3 = 4.
            const long long q = (span + step - 1) / step;
            if (q > INT_MAX) throwError<ValueError>(where, tooManyCells);
            n[i] = static_cast<int>(q);
        }
    }
    for (int i = 0; i < d; ++i) {
        const T e = absolute<T>(max_[i] - min_[i]);
        if constexpr (isFloating<T>) {
            // Half the excess goes to each side: 4 cells of 3 against extent 10 give c = 1, so
            // with min below max the box goes from [0, 10] to [-1, 11], extent 12.
            const T c = (static_cast<T>(n[i]) * step - e) * static_cast<T>(0.5);
            min_[i] -= c;
            max_[i] += c;
        } else {
            // The whole excess is shared out, the odd unit going to the max side, so the
            // extent becomes exactly n * step.
            const long long span = absolute<long long>(static_cast<long long>(max_[i]) - min_[i]);
            // For span 11 and step 3 the excess is 12 - 11 = 1, so min moves by 1 / 2 = 0 and max
            // moves by 1.
            const long long excess = n[i] * static_cast<long long>(step) - span;
            min_[i] = static_cast<int>(min_[i] - excess / 2);
            max_[i] = static_cast<int>(max_[i] + (excess - excess / 2));
        }
    }
    return n;
}

// Explicit instantiations for each geometry type, matching the extern template declarations in the
// header.
#define VOXIRA_INSTANTIATE_BOUNDING_BOX(T) template class BoundingBox<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_BOUNDING_BOX)
#undef VOXIRA_INSTANTIATE_BOUNDING_BOX

} // namespace voxira
