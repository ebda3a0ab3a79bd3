#include "core/foundation/Vector.h"
#include "core/linalg/Matrix.h"

#include <cmath>
#include <type_traits>

namespace voxira {

namespace {

const char* const differentSizes = "The two vectors have different sizes";

// "<ret> Vector<T>::<member>" with T written out, for refused element types.
template <class T> std::string refusedSignature(const std::string& returnType, const char* member)
{
    return returnType + " Vector<" + typeName<T>() + ">::" + member;
}

template <class T> std::string refusedSignature(const char* member)
{
    return refusedSignature<T>(typeName<T>(), member);
}

template <class T> constexpr bool isBool = std::is_same_v<T, bool>;

// Square root of an integer value, truncated toward zero and narrowed to T;
// a negative value (a wrapped sum) has no real root and gives 0.
template <class T> inline T integerRoot(const int value)
{
    if (value < 0) return 0;
    return static_cast<T>(static_cast<int>(std::sqrt(static_cast<double>(value))));
}

} // namespace

template <class T> T Vector<T>::scalarProduct(const Vector& b) const
{
    if (b.size_ != size_)
        throwError<SizeError>("T Vector<T>::scalarProduct(const Vector&) const", differentSizes);
    T s = 0;
    for (int i = 0; i < size_; ++i) s = static_cast<T>(s + data_[i] * b.data_[i]);
    return s;
}

template <class T> T Vector<T>::snorm() const { return scalarProduct(*this); }

template <class T> T Vector<T>::norm() const
{
    if constexpr (isFloating<T>)
        return std::sqrt(scalarProduct(*this));
    else if constexpr (isBool<T>)
        return scalarProduct(*this);
    else
        refuseType<T>(refusedSignature<T>("norm() const"));
}

template <class T> void Vector<T>::normalize()
{
    if constexpr (isFloating<T> || isBool<T>) {
        const T m = norm();
        // Dividing bool elements by true changes nothing.
        if constexpr (isFloating<T>)
            if (m > 0)
                for (int i = 0; i < size_; ++i) data_[i] = data_[i] / m;
    } else {
        refuseType<T>(refusedSignature<T>("void", "normalize()"));
    }
}

// The cosine is clamped into [-1, 1] so that rounding never turns (nearly)
// parallel vectors into NaN; a zero vector still gives NaN.
template <class T> T Vector<T>::angle(const Vector& b) const
{
    const T na = norm();
    const T nb = b.norm();
    const T s = scalarProduct(b);
    if constexpr (isFloating<T>) {
        T c = s / (na * nb);
        if (c > 1)
            c = 1;
        else if (c < -1)
            c = -1;
        return std::acos(c);
    } else {
        // acos of the bool quotient: true when the vectors share no true
        // position and both hold one.
        return na && nb && !s;
    }
}

template <class T> T Vector<T>::sdistance(const Vector& b) const
{
    if (b.size_ != size_)
        throwError<SizeError>("T Vector<T>::sdistance(const Vector&) const", differentSizes);
    T s = 0;
    for (int i = 0; i < size_; ++i) {
        const T d = static_cast<T>(b.data_[i] - data_[i]);
        s = static_cast<T>(s + d * d);
    }
    return s;
}

template <class T> T Vector<T>::distance(const Vector& b) const
{
    if constexpr (isFloating<T>)
        return std::sqrt(sdistance(b));
    else if constexpr (isBool<T>)
        return sdistance(b);
    else if constexpr (std::is_same_v<T, char>)
        return integerRoot<char>(sdistance(b));
    else
        refuseType<T>(refusedSignature<T>("distance(const Vector&) const"));
}

template <class T> Vector<T> Vector<T>::vectorProduct(const Vector& b) const
{
    if (size_ != 3 || b.size_ != 3)
        throwError<SizeError>("Vector vectorProduct(const Vector&) const",
                              "At least one vector have a size different from 3");
    const T* a = data_;
    const T* c = b.data_;
    Vector r(3);
    r.data_[0] = static_cast<T>(a[1] * c[2] - a[2] * c[1]);
    r.data_[1] = static_cast<T>(a[2] * c[0] - a[0] * c[2]);
    r.data_[2] = static_cast<T>(a[0] * c[1] - a[1] * c[0]);
    return r;
}

template <class T> Vector<T> Vector<T>::pointwiseProduct(const Vector& b) const
{
    if (b.size_ != size_)
        throwError<SizeError>("Vector pointwiseProduct(const Vector&) const", differentSizes);
    Vector r(size_);
    for (int i = 0; i < size_; ++i) r.data_[i] = static_cast<T>(data_[i] * b.data_[i]);
    return r;
}

// Every pair of sizes is valid: an empty a gives 0 rows of size(b) columns,
// an empty b gives size(a) rows of no element.
template <class T> Matrix<T> Vector<T>::outerProduct(const Vector& b) const
{
    Matrix<T> m(size_, b.size_);
    for (int i = 0; i < size_; ++i) {
        const T ai = data_[i];
        T* row = m[i].getData();
        for (int j = 0; j < b.size_; ++j) row[j] = static_cast<T>(ai * b.data_[j]);
    }
    return m;
}

// Householder vector after Golub and Van Loan, algorithm 5.1.1, with v[0] = 1.
// char and bool run the same steps in their own arithmetic, with the sums that
// are not stored formed in int.
template <class T> void Vector<T>::houseHolderVector(T& beta)
{
    if constexpr (!isFloating<T> && !isBool<T> && !std::is_same_v<T, char>) {
        refuseType<T>(refusedSignature<T>("void", "houseHolderVector(...)"));
    } else {
        const int n = size_;
        if (n == 0) {
            beta = 0;
            return;
        }
        T* x = data_;
        const T x0 = x[0];
        T sigma = 0;
        for (int i = 1; i < n; ++i) sigma = static_cast<T>(sigma + x[i] * x[i]);
        if (n > 1 && sigma > 0) {
            T mu;
            if constexpr (isFloating<T>)
                mu = std::sqrt(x0 * x0 + sigma);
            else
                mu = integerRoot<T>(x0 * x0 + sigma);
            const T v0 = x0 > 0 ? static_cast<T>(-sigma / (x0 + mu)) : static_cast<T>(x0 - mu);
            if constexpr (isFloating<T>) {
                for (int i = 1; i < n; ++i) x[i] = x[i] / v0;
            } else if (v0 == 0) {
                // Integer v0 can wrap to 0 (char -128, bool true); the quotients are 0.
                for (int i = 1; i < n; ++i) x[i] = 0;
            } else {
                for (int i = 1; i < n; ++i) x[i] = static_cast<T>(x[i] / v0);
            }
            x[0] = 1;
            if constexpr (isFloating<T>)
                beta = static_cast<T>(2) * v0 * v0 / (sigma + v0 * v0);
            else
                beta = static_cast<T>(2.0 * v0 * v0 / (sigma + v0 * v0));
        } else {
            for (int i = 0; i < n; ++i) x[i] = 0;
            x[0] = 1;
            if constexpr (isBool<T>)
                beta = false; // a bool x0 is never negative
            else
                beta = x0 < 0 ? static_cast<T>(2) : static_cast<T>(0);
        }
    }
}

template <class T> void Vector<T>::houseHolderVector(Vector& v, T& beta) const
{
    if (&v != this) v = *this;
    v.houseHolderVector(beta);
}

template <class T> T Vector<T>::epsilon()
{
    if constexpr (std::is_same_v<T, float>)
        return 1e-6f;
    else if constexpr (std::is_same_v<T, double>)
        return 1e-15;
    else if constexpr (std::is_same_v<T, long double>)
        return static_cast<long double>(1e-18); // the double constant, widened
    else if constexpr (isBool<T>)
        return true;
    else
        refuseType<T>(refusedSignature<T>("epsilon()"));
}

#define VOXIRA_INSTANTIATE_VECTOR(T) template class Vector<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_VECTOR)
#undef VOXIRA_INSTANTIATE_VECTOR

} // namespace voxira
