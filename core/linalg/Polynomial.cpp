/*
 * Stores multivariate polynomials as one coefficient per monomial, in the tree order the header
 * describes. setSize allocates zeroed coefficients and calls buildTables, which fills three
 * tables: the node count of each level, each node's exponent, and each node's first child.
 * evaluate, termIndex and derivative all walk these tables, so they are rebuilt whenever the
 * degree or dimension changes, and they stay empty for dimension 0. Coefficient access converts
 * exponents, given as ints or as text, through termIndex into a flat index. Arithmetic works on
 * the coefficient vectors directly, after checkCompatible has compared the shapes.
 */
#include "core/linalg/Polynomial.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ostream>

#include "core/foundation/Strings.h"

namespace voxira {

template <class T>
Polynomial<T>::Polynomial(int degree, int dimension)
{
    setSize(degree, dimension);
}

template <class T>
Polynomial<T>::Polynomial(const Polynomial& other)
{
    // setSize gives the copy its shape and tables, and the loop then copies the values. scratch_
    // is not copied, because evaluate sizes it on first use.
    setSize(other.degree_, other.dimension_);
    for (int i = 0; i < coefficients_.getSize(); ++i) coefficients_[i] = other.coefficients_[i];
}

template <class T>
Polynomial<T>::~Polynomial()
{
    clear();
}

template <class T>
Polynomial<T>& Polynomial<T>::operator=(const Polynomial& other)
{
    // Self-assignment must return early, because setSize would otherwise zero the very
    // coefficients about to be copied.
    if (&other == this) return *this;
    setSize(other.degree_, other.dimension_);
    coefficients_ = other.coefficients_;
    return *this;
}

template <class T>
int Polynomial<T>::numTerms(int degree, int dimension)
{
    // No variables means no terms, which matches the empty polynomial that setSize leaves without
    // tables.
    if (dimension <= 0 || degree < 0) return 0;
    // C(degree + dimension, dimension) through logarithms, rounded.
    const int a = std::max(degree, dimension);
    const int b = std::min(degree, dimension);
    double s = 0.0;
    // This forms the product of (a + f) / f for f = 1..b, looping over the smaller argument.
    // Example: degree 2 and dimension 3 give a = 3 and b = 2, so (4/1)(5/2) = 10 terms.
    for (int f = 1; f <= b; ++f) s += std::log(static_cast<double>(a + f)) - std::log(static_cast<double>(f));
    // Rounding to nearest absorbs the error of the log/exp round trip, so a result like 9.9999
    // becomes 10 instead of truncating to 9.
    return static_cast<int>(std::floor(std::exp(s) + 0.5));
}

template <class T>
void Polynomial<T>::setSize(int degree, int dimension)
{
    // When the shape is unchanged, the tables and storage are kept and only the coefficients are
    // reset. A default polynomial calling setSize(0, 0) lands here with nothing to zero.
    if (degree == degree_ && dimension == dimension_) {
        for (int i = 0; i < coefficients_.getSize(); ++i) coefficients_[i] = T(0);
        return;
    }
    if (degree < 0 || dimension < 0)
        throwError<SizeError>("void Polynomial<T>::setSize(int,int)", "Negative degree or dimension");
    clear();
    degree_ = degree;
    dimension_ = dimension;
    // Dimension 0 keeps the requested degree but allocates no coefficients and builds no tables.
    if (dimension_ == 0) return;
    const int n = getNumTerms();
    coefficients_.setSize(n);
    for (int i = 0; i < n; ++i) coefficients_[i] = T(0);
    buildTables();
}

template <class T>
void Polynomial<T>::buildTables()
{
    // termCounts_[k] = C(k + degree, k), built from the previous entry. Multiplying before
    // dividing keeps the division exact. Example: degree 2, dimension 2 gives 1, 3, 6.
    termCounts_.assign(dimension_ + 1, 1);
    for (int k = 1; k <= dimension_; ++k) termCounts_[k] = (k + degree_) * termCounts_[k - 1] / k;
    exponents_.assign(dimension_ + 1, {});
    children_.assign(dimension_ + 1, {});
    exponents_[0] = {0};

    // Exponent sums of the nodes of the level being read and of the next one.
    std::vector<int> sums{0}, nextSums;
    // Each level's nodes are written in parent order, and each parent's children from the highest
    // exponent down. Example, degree 2, dimension 2: level 1 has exponents 2, 1, 0; level 2 has 0
    // | 1, 0 | 2, 1, 0 with first children 0, 1, 3. That gives the terms x0^2, x0x1, x0, x1^2, x1,
    // 1.
    for (int k = 0; k < dimension_; ++k) {
        std::vector<int>& exps = exponents_[k + 1];
        std::vector<int>& firstChild = children_[k];
        exps.resize(termCounts_[k + 1]);
        firstChild.resize(termCounts_[k]);
        nextSums.resize(termCounts_[k + 1]);
        int w = 0;
        for (int node = 0; node < termCounts_[k]; ++node) {
            firstChild[node] = w;
            // A node whose exponents already sum to the degree gets a single child, with exponent
            // 0.
            for (int e = degree_ - sums[node]; e >= 0; --e, ++w) {
                exps[w] = e;
                nextSums[w] = sums[node] + e;
            }
        }
        sums.swap(nextSums);
    }
    // The term level maps each term to itself, so code that follows first-child links down to the
    // terms can treat every level alike.
    std::vector<int>& identity = children_[dimension_];
    identity.resize(termCounts_[dimension_]);
    for (int m = 0; m < termCounts_[dimension_]; ++m) identity[m] = m;
}

template <class T>
void Polynomial<T>::clear()
{
    if (coefficients_.getSize() != 0) coefficients_.setSize(0);
    if (scratch_.getSize() != 0) scratch_.setSize(0);
    termCounts_.clear();
    exponents_.clear();
    children_.clear();
    // Zero degree and dimension are the state that setSize compares against on its next call.
    degree_ = 0;
    dimension_ = 0;
}

template <class T>
T Polynomial<T>::evaluate(const Vector<T>& point) const
{
    if (dimension_ == 0) return T(0);
    if (point.getSize() < dimension_)
        throwError<SizeError>("T Polynomial<T>::evaluate(const Vector<T>&) const",
                              "The point has fewer coordinates than the polynomial has variables");
    const int n = coefficients_.getSize();
    // scratch_ is resized only when the term count has changed, so repeated evaluations of one
    // polynomial allocate once.
    if (scratch_.getSize() != n) scratch_.setSize(n);
    T* s = scratch_.getData();
    const T* c = coefficients_.getData();
    for (int i = 0; i < n; ++i) s[i] = c[i];
    // Horner's rule per variable, the last variable innermost: every node of
    // level k collects its children's values, highest exponent first.
    for (int k = dimension_ - 1; k >= 0; --k) {
        const T a = point[k];
        const int* e = exponents_[k + 1].data();
        const int nodes = termCounts_[k];
        int j = 0;
        for (int i = 0; i < nodes; ++i) {
            // Each node's children are contiguous and end at the child with exponent 0, which is
            // where the while loop stops. Since i never passes j, writing s[i] never overwrites an
            // unread child. Example: degree 1, dimension 1, coefficients (c1, c0) at x: b = c1, e
            // = 1, so b = x*c1 + c0.
            T b = s[j];
            while (e[j] != 0) {
                ++j;
                b = a * b + s[j];
            }
            s[i] = b;
            ++j;
        }
    }
    // After level 0 only the root remains, and its value is the polynomial's.
    return s[0];
}

template <class T>
T Polynomial<T>::innerProduct(const Polynomial& other, const std::vector<Vector<T>>& points) const
{
    T sum = T(0);
    // Each point is evaluated once and squared when the polynomial is paired with itself. The two
    // polynomials need not share a shape, but every point needs enough coordinates for both.
    if (&other == this) {
        for (const Vector<T>& x : points) {
            const T v = evaluate(x);
            sum += v * v;
        }
    } else {
        for (const Vector<T>& x : points) sum += evaluate(x) * other.evaluate(x);
    }
    return sum;
}

template <class T>
int Polynomial<T>::termIndex(const std::vector<int>& exponents) const
{
    // The children of a node run from exponent degree - s down to 0, so the
    // child with exponent e sits degree - s - e places after the first one.
    int i = 0;
    int s = 0;
    // Only the first dimension entries are read; any further ones are ignored.
    for (int k = 1; k <= dimension_; ++k) {
        const int e = exponents[k - 1];
        // -1 is the sentinel that getTermIndex turns into a RangeError. Example, degree 2,
        // dimension 2, exponents (1,1): level 1 gives i = 0 + (2-0-1) = 1 and s = 1; level 2 gives
        // i = children_[1][1] + 0 = 1, the x0x1 coefficient.
        if (e < 0 || e > degree_ - s) return -1;
        i = children_[k - 1][i] + (degree_ - s - e);
        s += e;
    }
    return i;
}

template <class T>
int Polynomial<T>::getTermIndex(const int* exponents) const
{
    // Exactly dimension ints are read through the pointer.
    const int i = termIndex(std::vector<int>(exponents, exponents + dimension_));
    if (i < 0)
        throwError<RangeError>("int Polynomial<T>::getTermIndex(const int*) const",
                               "The exponents name no term of this polynomial");
    return i;
}

namespace {

// The comma-separated integers of a text; empty pieces are skipped and a piece
// without a leading number reads 0.
std::vector<int> parseExponents(const std::string& text)
{
    std::vector<int> r;
    for (const std::string& piece : splitString(text, ",")) {
        const long v = std::strtol(piece.c_str(), nullptr, 10);
        // strtol saturates at the long range, and the clamp narrows that to int, so a huge digit
        // string becomes INT_MAX and then fails as out of range.
        r.push_back(static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX)));
    }
    return r;
}

} // namespace

template <class T>
int Polynomial<T>::getTermIndex(const std::string& exponents) const
{
    const std::vector<int> e = parseExponents(exponents);
    // Too few exponents name no term. Extra pieces past the dimension are ignored.
    const int i = static_cast<int>(e.size()) < dimension_ ? -1 : termIndex(e);
    if (i < 0)
        throwError<RangeError>("int Polynomial<T>::getTermIndex(const string&) const",
                               "The exponents name no term of this polynomial");
    return i;
}

template <class T>
T Polynomial<T>::getCoefficient(const int* exponents) const
{
    // Without variables termIndex would return 0 for an empty coefficient vector, so the lookup is
    // refused first.
    if (dimension_ == 0)
        throwError<RangeError>("T Polynomial<T>::getCoefficient(...) const", "This polynomial has no terms");
    return coefficients_[getTermIndex(exponents)];
}

template <class T>
T Polynomial<T>::getCoefficient(const std::string& exponents) const
{
    if (dimension_ == 0)
        throwError<RangeError>("T Polynomial<T>::getCoefficient(...) const", "This polynomial has no terms");
    return coefficients_[getTermIndex(exponents)];
}

template <class T>
void Polynomial<T>::setCoefficient(const int* exponents, T value)
{
    if (dimension_ == 0)
        throwError<RangeError>("void Polynomial<T>::setCoefficient(...)", "This polynomial has no terms");
    coefficients_[getTermIndex(exponents)] = value;
}

template <class T>
void Polynomial<T>::setCoefficient(const std::string& exponents, T value)
{
    if (dimension_ == 0)
        throwError<RangeError>("void Polynomial<T>::setCoefficient(...)", "This polynomial has no terms");
    coefficients_[getTermIndex(exponents)] = value;
}

template <class T>
void Polynomial<T>::checkCompatible(const Polynomial& other, const char* where) const
{
    // Equal degree and dimension give coefficient vectors of the same length and term order.
    if (other.degree_ != degree_) throwError<SizeError>(where, "Degree mismatch");
    if (other.dimension_ != dimension_) throwError<SizeError>(where, "Dimension mismatch");
}

template <class T>
void Polynomial<T>::operator+=(const Polynomial& other)
{
    checkCompatible(other, "void Polynomial<T>::operator+=(const Polynomial&)");
    coefficients_ += other.coefficients_;
}

template <class T>
void Polynomial<T>::operator-=(const Polynomial& other)
{
    checkCompatible(other, "void Polynomial<T>::operator-=(const Polynomial&)");
    coefficients_ -= other.coefficients_;
}

template <class T>
Polynomial<T> Polynomial<T>::operator+(const Polynomial& other) const
{
    // The shapes are checked before the copy, so a mismatch throws without building one.
    checkCompatible(other, "Polynomial<T> Polynomial<T>::operator+(const Polynomial&) const");
    Polynomial r(*this);
    r += other;
    return r;
}

template <class T>
Polynomial<T> Polynomial<T>::operator-(const Polynomial& other) const
{
    checkCompatible(other, "Polynomial<T> Polynomial<T>::operator-(const Polynomial&) const");
    Polynomial r(*this);
    r -= other;
    return r;
}

template <class T>
void Polynomial<T>::operator*=(T value)
{
    for (int i = 0; i < coefficients_.getSize(); ++i) coefficients_[i] = value * coefficients_[i];
}

template <class T>
void Polynomial<T>::operator/=(T value)
{
    for (int i = 0; i < coefficients_.getSize(); ++i) coefficients_[i] = coefficients_[i] / value;
}

template <class T>
Polynomial<T> Polynomial<T>::operator*(T value) const
{
    Polynomial r(*this);
    r *= value;
    return r;
}

template <class T>
Polynomial<T> Polynomial<T>::operator/(T value) const
{
    Polynomial r(*this);
    r /= value;
    return r;
}

template <class T>
Polynomial<T> Polynomial<T>::derivative(const int i) const
{
    if (i < 0 || i >= dimension_)
        throwError<RangeError>("Polynomial<T> Polynomial<T>::derivative(const int) const",
                               "Index of derivation out of range");
    // A constant differentiates to the zero polynomial of degree 0, not of degree -1.
    if (degree_ == 0) return Polynomial(0, dimension_);
    Polynomial r(degree_ - 1, dimension_);
    // The terms with a positive exponent of x(i) map in order onto the terms of
    // degree - 1; the terms below one node of level i + 1 are contiguous.
    T* out = r.coefficients_.getData();
    const T* c = coefficients_.getData();
    const std::vector<int>& exps = exponents_[i + 1];
    int w = 0;
    // Level i + 1 holds the exponents of x(i). Each node with e > 0 contributes its whole subtree
    // of terms, scaled by e. The last node of a level always has exponent 0, so the skip also
    // keeps j + 1 inside children_[i + 1]. Example, degree 2, dimension 1, coefficients (c2, c1,
    // c0): the output is (2*c2, c1).
    for (int j = 0; j < termCounts_[i + 1]; ++j) {
        const int e = exps[j];
        if (e == 0) continue;
        int lo = children_[i + 1][j];
        int hi = children_[i + 1][j + 1];
        // Following first-child links down turns the node range [j, j+1) into the term range [lo,
        // hi). When i = dimension - 1, the identity level leaves it at [j, j+1).
        for (int k = i + 2; k <= dimension_; ++k) {
            lo = children_[k][lo];
            hi = children_[k][hi];
        }
        const T factor = static_cast<T>(e);
        for (int t = 0; t < hi - lo; ++t) out[w + t] = factor * c[lo + t];
        w += hi - lo;
    }
    return r;
}

template <class T>
void Polynomial<T>::print(const std::string& title, std::ostream& os) const
{
    os << (title.empty() ? std::string("Polynomial ") : title) << std::endl;
    os << "  Dimension " << dimension_ << std::endl;
    os << "  Degree    " << degree_ << std::endl;
    os << "  Terms     " << getNumTerms() << std::endl;
    os << "  Coeffs    ";
    for (int i = 0; i < coefficients_.getSize(); ++i) {
        // long double is printed directly, while every other type goes through double.
        if constexpr (std::is_same_v<T, long double>) os << coefficients_[i] << " ";
        else os << static_cast<double>(coefficients_[i]) << " ";
    }
    os << std::endl;
}

// Explicitly instantiates the class for each type the list macro names, matching the extern
// declarations in the header.
#define VOXIRA_INSTANTIATE_POLYNOMIAL(T) template class Polynomial<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_POLYNOMIAL)
#undef VOXIRA_INSTANTIATE_POLYNOMIAL

} // namespace voxira
