#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "core/foundation/Vector.h"

namespace voxira {

template <class T> void Vector<T>::paste(int position, const Vector& v)
{
    // Widened so that a huge position cannot wrap past the check.
    if (static_cast<long long>(position) + v.size_ > size_)
        throwError<SizeError>("Vector Vector<T>::paste(...)",
                              "Vector to large to be pasted at specified position");
    if (position < 0)
        throwError<SizeError>("Vector Vector<T>::paste(...)",
                              "Cannot paste at a negative position");
    for (int i = 0; i < v.size_; ++i)
        data_[position + i] = v.data_[i];
}

template <class T> void Vector<T>::append(const Vector& v)
{
    if (shallow_)
        throwError<UsageError>("void Vector<T>::append(const Vector&)",
                               "This is a shallow vector (cannot be resized)");
    // v may be this vector: both pastes read before the storage changes.
    Vector r(size_ + v.size_);
    r.paste(0, *this);
    r.paste(size_, v);
    swap(r);
}

template <class T> void Vector<T>::prepend(const Vector& v)
{
    if (shallow_)
        throwError<UsageError>("void Vector<T>::prepend(const Vector&)",
                               "This is a shallow vector (cannot be resized)");
    Vector r(size_ + v.size_);
    r.paste(0, v);
    r.paste(v.size_, *this);
    swap(r);
}

template <class T> void Vector<T>::swap(Vector& v)
{
    if (shallow_ || v.shallow_) {
        if (size_ != v.size_)
            throwError<UsageError>("void Vector<T>::swap(Vector&)",
                                   "Vector size differ and at least one of them is shallow");
        for (int i = 0; i < size_; ++i)
            std::swap(data_[i], v.data_[i]);
        return;
    }
    // Lent storage stays where it is: equal sizes trade values, other sizes first take
    // storage of their own, so that the pool's elements never pass to another vector.
    if (lent_ || v.lent_) {
        if (size_ == v.size_) {
            for (int i = 0; i < size_; ++i)
                std::swap(data_[i], v.data_[i]);
            return;
        }
        for (Vector* x : {this, &v}) {
            if (!x->lent_) continue;
            T* own = new T[x->size_];
            for (int i = 0; i < x->size_; ++i)
                own[i] = x->data_[i];
            x->data_ = own;
            x->lent_ = false;
        }
    }
    std::swap(size_, v.size_);
    std::swap(data_, v.data_);
}

template <class T> void Vector<T>::reverse()
{
    for (int i = 0, j = size_ - 1; i < j; ++i, --j)
        std::swap(data_[i], data_[j]);
}

template <class T> int Vector<T>::compare(const T* a, const T* b)
{
    if (*a == *b) return 0;
    if (*a < *b) return -1;
    return 1;
}

namespace {
template <class T> int compareElements(const void* a, const void* b)
{
    return Vector<T>::compare(static_cast<const T*>(a), static_cast<const T*>(b));
}
} // namespace

template <class T> int Vector<T>::moveNaNsLast()
{
    int last = size_;
    if constexpr (isFloating<T>) {
        for (int i = 0; i < last;) {
            if (std::isnan(data_[i]))
                std::swap(data_[i], data_[--last]);
            else
                ++i;
        }
    }
    return last;
}

template <class T> void Vector<T>::qsort()
{
    // compare is no strict weak order once a NaN takes part, and the library sort may then
    // run out of bounds: only the numbers are sorted.
    const int n = moveNaNsLast();
    if (n > 1) std::qsort(data_, static_cast<size_t>(n), sizeof(T), compareElements<T>);
}

#define VOXIRA_INSTANTIATE_VECTOR(T) template class Vector<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_VECTOR)
#undef VOXIRA_INSTANTIATE_VECTOR

} // namespace voxira
