#include <algorithm>

#include "core/foundation/ElementArithmetic.h"
#include "core/foundation/Vector.h"

namespace voxira {

namespace {

using element::add;
using element::isSet;
using element::mul;

// A kernel of L elements centred at h = L / 2 reaches h elements to the left
// and L - 1 - h to the right (one less than h for an even length).
struct Reach {
    int centre;
    int left;
    int right;
};

Reach reachOf(int length) { return {length / 2, length / 2, length - 1 - length / 2}; }

// Plain correlation at a position away from both ends: no range tests.
template <class T> inline T plainInterior(const T* x, const T* k, Reach r, int i)
{
    T acc = mul(k[r.centre], x[i]);
    for (int s = 1; s <= r.right; ++s)
        acc = add(acc, add(mul(k[r.centre - s], x[i - s]), mul(k[r.centre + s], x[i + s])));
    for (int s = r.right + 1; s <= r.left; ++s) acc = add(acc, mul(k[r.centre - s], x[i - s]));
    return acc;
}

// Plain correlation near an end of x (n elements): samples beyond it are dropped.
template <class T> inline T plainEdge(const T* x, int n, const T* k, Reach r, int i)
{
    const int left = std::min(r.left, i);
    const int right = std::min(r.right, n - 1 - i);
    const int both = std::min(left, right);
    T acc = mul(k[r.centre], x[i]);
    for (int s = 1; s <= both; ++s)
        acc = add(acc, add(mul(k[r.centre - s], x[i - s]), mul(k[r.centre + s], x[i + s])));
    for (int s = both + 1; s <= right; ++s) acc = add(acc, mul(k[r.centre + s], x[i + s]));
    for (int s = both + 1; s <= left; ++s) acc = add(acc, mul(k[r.centre - s], x[i - s]));
    return acc;
}

// Adds weight * sample when the weight exists.
template <class T> inline void addWeighted(T& acc, const T* weight, T sample)
{
    if (weight) acc = add(acc, mul(*weight, sample));
}

// The weight pair at offset s; a missing weight (even kernels) is null.
template <class T> struct Weights {
    const T* left;
    const T* right;
};

template <class T> inline Weights<T> weightsAt(const T* k, Reach r, int s)
{
    return {s <= r.left ? &k[r.centre - s] : nullptr, s <= r.right ? &k[r.centre + s] : nullptr};
}

// The sum of the weights that exist, applied to one mirrored sample.
template <class T> inline void addMirrored(T& acc, Weights<T> w, T sample)
{
    if (w.left && w.right)
        acc = add(acc, mul(add(*w.left, *w.right), sample));
    else
        addWeighted(acc, w.left ? w.left : w.right, sample);
}

// Masked correlation at a set position with both neighbours at every offset
// inside x: a masked-out neighbour is replaced by its mirror image.
template <class T> inline T maskedInterior(const T* x, const T* m, const T* k, Reach r, int i)
{
    T acc = mul(x[i], k[r.centre]);
    const int reach = std::max(r.left, r.right);
    for (int s = 1; s <= reach; ++s) {
        const Weights<T> w = weightsAt(k, r, s);
        const int l = i - s;
        const int u = i + s;
        const bool lSet = isSet(m[l]);
        const bool uSet = isSet(m[u]);
        if (lSet)
            addWeighted(acc, w.left, x[l]);
        else if (uSet)
            addWeighted(acc, w.left, x[u]);
        if (uSet)
            addWeighted(acc, w.right, x[u]);
        else if (lSet)
            addWeighted(acc, w.right, x[l]);
    }
    return acc;
}

// Masked correlation at a set position near an end of x (n elements).
template <class T> inline T maskedEdge(const T* x, const T* m, int n, const T* k, Reach r, int i)
{
    T acc = mul(x[i], k[r.centre]);
    const int reach = std::max(r.left, r.right);
    for (int s = 1; s <= reach; ++s) {
        const Weights<T> w = weightsAt(k, r, s);
        const int l = i - s;
        const int u = i + s;
        const bool lInside = l >= 0;
        const bool uInside = u < n;
        const bool lSet = lInside && isSet(m[l]);
        const bool uSet = uInside && isSet(m[u]);
        if (lInside && uInside) {
            if (lSet)
                addWeighted(acc, w.left, x[l]);
            else if (uSet)
                addWeighted(acc, w.left, x[u]);
            if (uSet)
                addWeighted(acc, w.right, x[u]);
            else if (lSet)
                addWeighted(acc, w.right, x[l]);
        } else if (uSet) {
            addMirrored(acc, w, x[u]);
        } else if (lSet) {
            addMirrored(acc, w, x[l]);
        }
    }
    return acc;
}

} // namespace

template <class T> Vector<T> Vector<T>::corr(const Vector& kernel) const
{
    const int n = size_;
    Vector<T> result(n);
    T* out = result.data_;
    if (kernel.size_ == 0) {
        // An empty kernel weighs nothing: every sum is empty.
        for (int i = 0; i < n; ++i) out[i] = T(0);
        return result;
    }
    const T* x = data_;
    const T* k = kernel.data_;
    const Reach r = reachOf(kernel.size_);
    const int startEnd = std::min(r.left, n);
    const int endStart = std::max(n - r.right, startEnd);
    for (int i = 0; i < startEnd; ++i) out[i] = plainEdge(x, n, k, r, i);
    for (int i = startEnd; i < endStart; ++i) out[i] = plainInterior(x, k, r, i);
    for (int i = endStart; i < n; ++i) out[i] = plainEdge(x, n, k, r, i);
    return result;
}

template <class T> Vector<T> Vector<T>::corr(const Vector& kernel, const Vector& mask) const
{
    const int n = size_;
    if (mask.size_ != n)
        throwError<SizeError>("Vector<T> Vector<T>::corr(const Vector&, const Vector&) const",
                              "The mask is not the same length as this vector");
    Vector<T> result(n);
    T* out = result.data_;
    const T* x = data_;
    const T* m = mask.data_;
    if (kernel.size_ == 0) {
        // An empty kernel weighs nothing: the selected elements get an empty sum.
        for (int i = 0; i < n; ++i) out[i] = isSet(m[i]) ? T(0) : x[i];
        return result;
    }
    const T* k = kernel.data_;
    const Reach r = reachOf(kernel.size_);
    const int reach = std::max(r.left, r.right);
    const int startEnd = std::min(reach, n);
    const int endStart = std::max(n - reach, startEnd);
    for (int i = 0; i < startEnd; ++i) out[i] = isSet(m[i]) ? maskedEdge(x, m, n, k, r, i) : x[i];
    for (int i = startEnd; i < endStart; ++i) out[i] = isSet(m[i]) ? maskedInterior(x, m, k, r, i) : x[i];
    for (int i = endStart; i < n; ++i) out[i] = isSet(m[i]) ? maskedEdge(x, m, n, k, r, i) : x[i];
    return result;
}

template <class T> Vector<T> Vector<T>::conv(const Vector& kernel) const
{
    Vector<T> reversed(kernel);
    reversed.reverse();
    return corr(reversed);
}

template <class T> Vector<T> Vector<T>::conv(const Vector& kernel, const Vector& mask) const
{
    Vector<T> reversed(kernel);
    reversed.reverse();
    return corr(reversed, mask);
}

#define VOXIRA_INSTANTIATE_VECTOR_CORRELATION(T)                                   \
    template Vector<T> Vector<T>::corr(const Vector<T>&) const;                    \
    template Vector<T> Vector<T>::corr(const Vector<T>&, const Vector<T>&) const;  \
    template Vector<T> Vector<T>::conv(const Vector<T>&) const;                    \
    template Vector<T> Vector<T>::conv(const Vector<T>&, const Vector<T>&) const;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_VECTOR_CORRELATION)
#undef VOXIRA_INSTANTIATE_VECTOR_CORRELATION

} // namespace voxira
