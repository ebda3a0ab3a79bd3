#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "core/foundation/ElementTypes.h"
#include "core/foundation/Vector.h"

namespace voxira {

// A polynomial in `dimension` variables x0, x1, ... of total degree at most
// `degree`, held as one coefficient per monomial. The coefficients run over
// the exponent tuples (e0, e1, ...) in descending lexicographic order:
// coefficient 0 belongs to x0^degree, the last one to the constant term.
//
// The terms form a tree with one level per variable: a node of level k with
// exponent sum s has children for the exponents degree - s down to 0 of x(k);
// the nodes of the last level are the terms. Evaluation, lookup and
// derivatives walk precomputed tables of that tree.
template <class T>
class Polynomial {
public:
    // The empty polynomial: no variables, no terms.
    Polynomial() = default;
    // The zero polynomial of that degree and dimension.
    Polynomial(int degree, int dimension);
    Polynomial(const Polynomial& other);
    ~Polynomial();
    Polynomial& operator=(const Polynomial& other);

    // Every coefficient becomes 0; the tables are rebuilt only when the
    // degree or the dimension changes.
    void setSize(int degree, int dimension);
    void setDegree(int degree) { setSize(degree, dimension_); }
    void setDimension(int dimension) { setSize(degree_, dimension); }
    // Back to the empty polynomial.
    void clear();

    int getDegree() const { return degree_; }
    int getDimension() const { return dimension_; }
    // C(degree + dimension, dimension); 0 for dimension 0.
    int getNumTerms() const { return numTerms(degree_, dimension_); }

    // Nested Horner evaluation; reads coordinates 0 .. dimension - 1. Uses the
    // polynomial's scratch storage, so one polynomial is evaluated by one
    // thread at a time.
    T evaluate(const Vector<T>& point) const;
    // Sum over the points of this(x) * other(x).
    T innerProduct(const Polynomial& other, const std::vector<Vector<T>>& points) const;

    // Coefficient index of the monomial with one exponent per variable, given
    // as ints or as a text of comma-separated integers ("2,0,1").
    int getTermIndex(const int* exponents) const;
    int getTermIndex(const std::string& exponents) const;
    T getCoefficient(const int* exponents) const;
    T getCoefficient(const std::string& exponents) const;
    void setCoefficient(const int* exponents, T value);
    void setCoefficient(const std::string& exponents, T value);

    void operator+=(const Polynomial& other);
    void operator-=(const Polynomial& other);
    Polynomial operator+(const Polynomial& other) const;
    Polynomial operator-(const Polynomial& other) const;
    void operator*=(T value);
    void operator/=(T value);
    Polynomial operator*(T value) const;
    Polynomial operator/(T value) const;

    // Partial derivative along x(i), of degree - 1 (degree 0 stays 0).
    Polynomial derivative(const int i) const;

    // Title (or "Polynomial "), dimension, degree, number of terms and the
    // coefficients, one item per line.
    void print(const std::string& title, std::ostream& os) const;

    // Least-squares approximation over sample points.
    // The monomials of that degree and dimension, constant first: entry i has
    // coefficient N - 1 - i set to 1.
    static void monomialBasis(int degree, int dimension, std::vector<Polynomial>& out);
    // Modified Gram-Schmidt over the sample points. Entries whose squared norm
    // falls to n * epsilon are counted as discarded and reported on stderr.
    static void gramSchmidt(const std::vector<Polynomial>& basis, const std::vector<Vector<T>>& points,
                            std::vector<Polynomial>& out);
    // Sum of the projections of the values onto the basis polynomials: the
    // least-squares fit when the basis is orthogonal over the points.
    void approximate(const std::vector<Polynomial>& basis, const std::vector<Vector<T>>& points,
                     const Vector<T>& values);
    // Least-squares polynomial of the degree, in as many variables as the
    // first point has coordinates.
    void fit(const std::vector<Vector<T>>& points, const Vector<T>& values, int degree);

private:
    static int numTerms(int degree, int dimension);
    void buildTables();
    void checkCompatible(const Polynomial& other, const char* where) const;
    int termIndex(const std::vector<int>& exponents) const;

    int degree_ = 0;
    int dimension_ = 0;
    Vector<T> coefficients_;
    mutable Vector<T> scratch_;
    // Entry k: number of nodes of level k.
    std::vector<int> termCounts_;
    // Level k >= 1: each node's exponent of x(k - 1). Level 0: {0}.
    std::vector<std::vector<int>> exponents_;
    // Level k < dimension: each node's first child on level k + 1;
    // level `dimension`: the identity.
    std::vector<std::vector<int>> children_;
};

#define VOXIRA_EXTERN_POLYNOMIAL(T) extern template class Polynomial<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_POLYNOMIAL)
#undef VOXIRA_EXTERN_POLYNOMIAL

} // namespace voxira
