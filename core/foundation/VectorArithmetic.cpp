/*
 * Implements Vector's fills, element-wise arithmetic and equality through small per-element
 * helpers that define integer, bool and division behaviour. Operations with a vector operand check
 * that the sizes match and throw SizeError before writing anything. The scalar forms that return a
 * new vector copy this vector and apply the in-place operator. The other returning forms build a
 * fresh owned vector of this size.
 */
#include "core/foundation/Vector.h"

#include <type_traits>

namespace voxira {

namespace {

// Element arithmetic: 8- and 16-bit types compute in int and are narrowed
// back, every integer type wraps (-fwrapv), bool results are true when
// non-zero (+ is OR, - is XOR, * is AND, unary - keeps the value).
template <class T> inline T elementSum(const T a, const T b) { return static_cast<T>(a + b); }
// The cast narrows the int-promoted result of 8- and 16-bit types back to T.
template <class T> inline T difference(const T a, const T b) { return static_cast<T>(a - b); }
template <class T> inline T product(const T a, const T b) { return static_cast<T>(a * b); }
// For bool, -true is -1, which converts back to true.
template <class T> inline T negation(const T a) { return static_cast<T>(-a); }

// Integer quotients truncate toward zero. A zero integer divisor gives 0 and
// the most negative int divided by -1 wraps to itself, instead of trapping.
template <class T> inline T quotient(const T a, const T b)
{
    // Floating division follows IEEE rules, so a zero divisor gives an infinity or NaN.
    if constexpr (isFloating<T>) {
        return a / b;
    } else if constexpr (std::is_same_v<T, bool>) {
        // Division is avoided for bool because a false divisor would divide by zero; true/true is
        // 1, which matches a && b.
        return a && b;
    } else {
        if (b == 0) return 0;
        if constexpr (std::is_same_v<T, int>)
            if (b == -1) return -a;
        // Truncates toward zero, e.g. -7 / 2 gives -3.
        return static_cast<T>(a / b);
    }
}

const char* const incompatibleDimensions = "Incompatible vector dimensions";

} // namespace

// --- Fills ---

template <class T> void Vector<T>::fill(const T value)
{
    // Writes through the storage in place, including a shallow vector's borrowed storage.
    for (int i = 0; i < size_; ++i) data_[i] = value;
}

template <class T> void Vector<T>::setZeros() { fill(static_cast<T>(0)); }

template <class T> void Vector<T>::setOnes() { fill(static_cast<T>(1)); }

template <class T> void Vector<T>::setZeros(const int n)
{
    // Freshly allocated storage is uninitialised, hence the fill. setSize throws UsageError for a
    // shallow vector unless n equals its size.
    setSize(n);
    setZeros();
}

template <class T> void Vector<T>::setOnes(const int n)
{
    setSize(n);
    setOnes();
}

// An index outside the vector leaves all zeros.
template <class T> void Vector<T>::setUnit(const int index)
{
    // The vector is zeroed first, so an index outside it leaves all zeros.
    setZeros();
    if (index >= 0 && index < size_) data_[index] = static_cast<T>(1);
}

template <class T> void Vector<T>::setRamp(const T step)
{
    // The index is cast to T, so for a narrow integer type it wraps. For floats, a step of 0.5 on
    // 4 elements gives 0, 0.5, 1, 1.5.
    for (int i = 0; i < size_; ++i) data_[i] = product(step, static_cast<T>(i));
}

template <class T> void Vector<T>::setLinear(const T start, const T step)
{
    // For example, start 1 and step 2 on 3 elements gives 1, 3, 5.
    for (int i = 0; i < size_; ++i) data_[i] = elementSum(start, product(step, static_cast<T>(i)));
}

template <class T> void Vector<T>::apply(T (*fn)(T))
{
    for (int i = 0; i < size_; ++i) data_[i] = fn(data_[i]);
}

// --- In-place arithmetic ---

template <class T> void Vector<T>::operator+=(const Vector& b)
{
    // The size check comes before any write, so a mismatch leaves this vector untouched.
    if (b.size_ != size_)
        throwError<SizeError>("void Vector<T>::operator+=(const Vector&)", incompatibleDimensions);
    for (int i = 0; i < size_; ++i) data_[i] = elementSum(data_[i], b.data_[i]);
}

template <class T> void Vector<T>::operator-=(const Vector& b)
{
    if (b.size_ != size_)
        throwError<SizeError>("void Vector<T>::operator-=(const Vector&)", incompatibleDimensions);
    for (int i = 0; i < size_; ++i) data_[i] = difference(data_[i], b.data_[i]);
}

template <class T> void Vector<T>::operator/=(const Vector& b)
{
    if (b.size_ != size_)
        throwError<SizeError>("void Vector<T>::operator/=(const Vector&)", incompatibleDimensions);
    for (int i = 0; i < size_; ++i) data_[i] = quotient(data_[i], b.data_[i]);
}

template <class T> void Vector<T>::operator+=(const T x)
{
    for (int i = 0; i < size_; ++i) data_[i] = elementSum(x, data_[i]);
}

template <class T> void Vector<T>::operator-=(const T x)
{
    for (int i = 0; i < size_; ++i) data_[i] = difference(data_[i], x);
}

template <class T> void Vector<T>::operator*=(const T x)
{
    for (int i = 0; i < size_; ++i) data_[i] = product(x, data_[i]);
}

template <class T> void Vector<T>::operator/=(const T x)
{
    for (int i = 0; i < size_; ++i) data_[i] = quotient(data_[i], x);
}

// --- New vectors ---

template <class T> Vector<T> Vector<T>::operator+(const Vector& b) const
{
    if (b.size_ != size_)
        throwError<SizeError>("Vector Vector<T>::operator+(const Vector&) const", incompatibleDimensions);
    // The result owns its storage even when either operand is shallow.
    Vector r(size_);
    for (int i = 0; i < size_; ++i) r.data_[i] = elementSum(data_[i], b.data_[i]);
    return r;
}

template <class T> Vector<T> Vector<T>::operator-(const Vector& b) const
{
    if (b.size_ != size_)
        throwError<SizeError>("Vector<T> Vector<T>::operator-(const Vector&) const",
                              incompatibleDimensions);
    Vector r(size_);
    for (int i = 0; i < size_; ++i) r.data_[i] = difference(data_[i], b.data_[i]);
    return r;
}

template <class T> Vector<T> Vector<T>::operator/(const Vector& b) const
{
    if (b.size_ != size_)
        throwError<SizeError>("Vector<T> Vector<T>::operator/(const Vector&) const",
                              incompatibleDimensions);
    Vector r(size_);
    for (int i = 0; i < size_; ++i) r.data_[i] = quotient(data_[i], b.data_[i]);
    return r;
}

template <class T> Vector<T> Vector<T>::operator+(const T x) const
{
    // The copy constructor gives an owned copy even of a shallow or lent vector, so the in-place
    // step never touches this vector.
    Vector r(*this);
    r += x;
    return r;
}

template <class T> Vector<T> Vector<T>::operator-(const T x) const
{
    Vector r(*this);
    r -= x;
    return r;
}

template <class T> Vector<T> Vector<T>::operator*(const T x) const
{
    Vector r(*this);
    r *= x;
    return r;
}

template <class T> Vector<T> Vector<T>::operator/(const T x) const
{
    Vector r(*this);
    r /= x;
    return r;
}

template <class T> Vector<T> Vector<T>::operator-() const
{
    // For unsigned types, negation wraps, e.g. 1 becomes the type's maximum.
    Vector r(size_);
    for (int i = 0; i < size_; ++i) r.data_[i] = negation(data_[i]);
    return r;
}

// --- Comparisons ---

// Element equality of the type: a NaN differs from everything, 0 equals -0.
template <class T> bool Vector<T>::operator==(const Vector& b) const
{
    // Vectors of different sizes are unequal without comparing elements.
    if (b.size_ != size_) return false;
    for (int i = 0; i < size_; ++i)
        if (!(data_[i] == b.data_[i])) return false;
    return true;
}

template <class T> bool Vector<T>::operator!=(const Vector& b) const { return !(*this == b); }

#define VOXIRA_INSTANTIATE_VECTOR(T) template class Vector<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_VECTOR)
#undef VOXIRA_INSTANTIATE_VECTOR

} // namespace voxira
