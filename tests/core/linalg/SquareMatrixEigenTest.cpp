/*
 * Tests the Jacobi eigen decomposition of SquareMatrix and its helpers. jacobiRotate and sortEigen
 * are checked alone for every numeric type. eigenJacobi reads the diagonal and upper triangle and
 * fills a values vector and a matrix of eigenvector columns. It is checked for float types on edge
 * cases, and on sample matrices through M V = V diag(values) and V^T V = I. Non-finite input,
 * overflow during the sweeps, an unresizable values vector and an int matrix are each refused with
 * their own error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/core/linalg/SquareMatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {
template <class T> class SquareMatrixJacobi : public ::testing::Test {};
// The helpers also run for integer types; eigenJacobi itself is refused for int.
TYPED_TEST_SUITE(SquareMatrixJacobi, SquareNumericTypes);

template <class T> class SquareMatrixEigen : public ::testing::Test {};
TYPED_TEST_SUITE(SquareMatrixEigen, FloatTypes);

const char* const kEigenWhere = "void SquareMatrix<T>::eigenJacobi(...) const";

// Symmetric matrices for the property test.
const std::vector<std::vector<std::vector<double>>>& symmetricSamples()
{
    // Built once, on first call, as rows of doubles converted per type by fromRows. The samples
    // cover a tridiagonal matrix, a repeated eigenvalue, a multiple of the identity, entries
    // spread from 1e-3 to 1e3, and two 4 x 4 cases.
    static const std::vector<std::vector<std::vector<double>>> s = {
        {{2, 1, 0}, {1, 2, 1}, {0, 1, 2}},
        {{4, -2, 1}, {-2, 4, -2}, {1, -2, 4}},
        {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, // a double eigenvalue 0
        {{3, 0, 0}, {0, 3, 0}, {0, 0, 3}},
        {{1e3, 1e-3, 2}, {1e-3, -5, 0.5}, {2, 0.5, 1e-2}},
        {{6, 2, -1, 0.5}, {2, 5, 1, -2}, {-1, 1, 4, 3}, {0.5, -2, 3, -1}},
        {{0, 1, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}, {0, 0, 1, 0}},
    };
    return s;
}

template <class T> long double determinantOf3(const SquareMatrix<T>& m)
{
    // Cofactor expansion along the first row, done in long double so the check adds little
    // rounding of its own.
    const auto a = [&](int i, int j) { return static_cast<long double>(m(i, j)); };
    return a(0, 0) * (a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1)) -
           a(0, 1) * (a(1, 0) * a(2, 2) - a(1, 2) * a(2, 0)) +
           a(0, 2) * (a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0));
}
} // namespace

TYPED_TEST(SquareMatrixJacobi, RotateUpdatesOnePairFromTheOldValues)
{
    using T = TypeParam;
    SquareMatrix<T> m = makeSquare<T>({{1, 7}, {7, 2}});
    if constexpr (std::is_floating_point_v<T>) {
        // With the old values g = m(0, 0) = 1 and h = m(1, 1) = 2: m(0, 0) = g - s (h + g tau) = 1
        // - 0.5 * 2.25 = -0.125, and m(1, 1) = h + s (g - h tau) = 2 + 0.5 * 0.5 = 2.25.
        m.jacobiRotate(0, 0, 1, 1, T(0.5), T(0.25));
        EXPECT_EQ(m(0, 0), T(-0.125));
        EXPECT_EQ(m(1, 1), T(2.25));
    } else {
        m.jacobiRotate(0, 0, 1, 1, 1, 0); // 1 - 1 * (2 + 0), 2 + 1 * (1 - 0)
        EXPECT_EQ(m(0, 0), -1);
        EXPECT_EQ(m(1, 1), 3);
    }
    // Only the two named entries change; the off-diagonal 7s stay.
    EXPECT_EQ(m(0, 1), T(7));
    EXPECT_EQ(m(1, 0), T(7));
}

TYPED_TEST(SquareMatrixJacobi, SortMovesColumnsAndKeepsTheDeterminant)
{
    using T = TypeParam;
    Vector<T> values = makeVector<T>({1, 3, 2});
    SquareMatrix<T> vectors;
    vectors.setIdentity(3);
    // Values end non-increasing and the columns follow them. Old column 1 (value 3) moves to 0,
    // old column 2 to 1 and old column 0 to 2: a cyclic move whose determinant is 1 with no sign
    // change.
    SquareMatrix<T>::sortEigen(values, vectors);
    EXPECT_TRUE(sameVector(values, makeVector<T>({3, 2, 1})));
    EXPECT_TRUE(sameMatrix<T>(vectors, makeMatrix<T>({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}})));
    EXPECT_EQ(determinantOf3(vectors), 1.0L);

    // One exchange: the vector moved down is negated, so the result is a rotation.
    Vector<T> two = makeVector<T>({1, 2});
    SquareMatrix<T> pair;
    pair.setIdentity(2);
    SquareMatrix<T>::sortEigen(two, pair);
    EXPECT_TRUE(sameVector(two, makeVector<T>({2, 1})));
    EXPECT_TRUE(sameMatrix<T>(pair, makeMatrix<T>({{0, -1}, {1, 0}})));
}

TYPED_TEST(SquareMatrixJacobi, SortLeavesOrderedValuesAlone)
{
    using T = TypeParam;
    const SquareMatrix<T> general = makeSquare<T>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    // Already ordered values, ties included, move nothing, even when the vectors are not
    // orthogonal.
    for (const Vector<T>& ordered : {makeVector<T>({5, 3, 1}), makeVector<T>({2, 2, 2})}) {
        Vector<T> values(ordered);
        SquareMatrix<T> vectors(general);
        SquareMatrix<T>::sortEigen(values, vectors);
        EXPECT_TRUE(sameVector(values, ordered));
        EXPECT_TRUE(sameMatrix<T>(vectors, general));
    }
    Vector<T> none;
    SquareMatrix<T> empty;
    // Empty input is accepted and stays empty.
    SquareMatrix<T>::sortEigen(none, empty);
    EXPECT_EQ(none.getSize(), 0);
    EXPECT_EQ(empty.getRows(), 0);
}

// More values than eigenvectors would exchange rows outside the matrix.
TYPED_TEST(SquareMatrixJacobi, SortRefusesMoreValuesThanVectors)
{
    using T = TypeParam;
    Vector<T> values = makeVector<T>({1, 2, 3});
    SquareMatrix<T> vectors = makeSquare<T>({{1, 2}, {3, 4}});
    EXPECT_TRUE(throwsWith<SizeError>([&] { SquareMatrix<T>::sortEigen(values, vectors); },
                                      "void SquareMatrix<T>::sortEigen(Vector<T>&, SquareMatrix<T>&)",
                                      "Incompatible matrix and vector dimensions"));
    // The refusal comes before any exchange, so both arguments are unchanged.
    EXPECT_TRUE(sameVector(values, makeVector<T>({1, 2, 3})));
    EXPECT_TRUE(sameMatrix<T>(vectors, makeMatrix<T>({{1, 2}, {3, 4}})));
}

TYPED_TEST(SquareMatrixEigen, SmallMatrices)
{
    using T = TypeParam;
    Vector<T> values = makeVector<T>({9, 9});
    SquareMatrix<T> vectors(4);
    // Outputs are resized to the matrix order, so an empty matrix discards the old 2 values and
    // the 4 x 4 vectors.
    SquareMatrix<T>().eigenJacobi(values, vectors, true);
    EXPECT_EQ(values.getSize(), 0);
    EXPECT_EQ(vectors.getRows(), 0);

    makeSquare<T>({{-4}}).eigenJacobi(values, vectors, true);
    EXPECT_TRUE(sameVector(values, makeVector<T>({-4})));
    EXPECT_TRUE(sameMatrix<T>(vectors, makeMatrix<T>({{1}})));

    // A diagonal matrix: no rotation, the values stay in place unsorted.
    makeSquare<T>({{1, 0, 0}, {0, 5, 0}, {0, 0, -2}}).eigenJacobi(values, vectors, false);
    EXPECT_TRUE(sameVector(values, makeVector<T>({1, 5, -2})));
    EXPECT_TRUE(sameMatrix<T>(vectors, makeMatrix<T>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}})));
}

TYPED_TEST(SquareMatrixEigen, EqualDiagonalGivesTheNegativeTangent)
{
    using T = TypeParam;
    const SquareMatrix<T> m = makeSquare<T>({{1, 2}, {2, 1}});
    Vector<T> values;
    SquareMatrix<T> vectors;
    // With sort off, eigenvalues 3 and -1 stay in rotation order. The eigenvector of 3 is (r, r)
    // and that of -1 is (-r, r), with r = 1 / sqrt(2). The const matrix itself is left untouched.
    m.eigenJacobi(values, vectors, false);
    // The table of makeMatrix holds doubles.
    const double r = static_cast<double>(T(1) / std::sqrt(T(2)));
    // Matrix<T>(values, true) turns the values into a 1 x 2 row for the comparison.
    EXPECT_TRUE(nearMatrix(Matrix<T>(values, true), makeMatrix<T>({{3, -1}}), closeTolerance<T>()));
    EXPECT_TRUE(nearMatrix(vectors, makeMatrix<T>({{r, -r}, {r, r}}), closeTolerance<T>()));
    EXPECT_TRUE(sameMatrix<T>(m, makeMatrix<T>({{1, 2}, {2, 1}})));
}

// Only the diagonal and the upper triangle are read, even a NaN below is ignored.
TYPED_TEST(SquareMatrixEigen, LowerTriangleIsIgnored)
{
    using T = TypeParam;
    const SquareMatrix<T> symmetric = makeSquare<T>({{4, 1, -2}, {1, 3, 0.5}, {-2, 0.5, 1}});
    SquareMatrix<T> upper(symmetric);
    upper(1, 0) = T(100);
    upper(2, 0) = std::numeric_limits<T>::quiet_NaN();
    upper(2, 1) = T(-7);
    const SquareMatrix<T> upperBefore(upper);
    Vector<T> v1, v2;
    SquareMatrix<T> e1, e2;
    symmetric.eigenJacobi(v1, e1, true);
    upper.eigenJacobi(v2, e2, true);
    // The results match exactly, and the unused lower entries of upper, NaN included, stay as they
    // were.
    EXPECT_TRUE(sameVector(v1, v2));
    EXPECT_TRUE(sameMatrix<T>(e1, e2));
    EXPECT_TRUE(std::isnan(upper(2, 0)));
    EXPECT_EQ(upper(1, 0), T(100));
    EXPECT_EQ(upper(2, 1), T(-7));
    EXPECT_TRUE(sameMatrix<T>(symmetric, makeMatrix<T>({{4, 1, -2}, {1, 3, 0.5}, {-2, 0.5, 1}})));
}

// M V = V diag(values), V orthogonal, values non-increasing when sorted.
TYPED_TEST(SquareMatrixEigen, DecompositionProperty)
{
    using T = TypeParam;
    for (const auto& rows : symmetricSamples()) {
        const SquareMatrix<T> m = fromRows<T>(rows);
        const int n = m.getRows();
        SCOPED_TRACE(::testing::Message() << "order " << n << ", m(0, 0) = " << rows[0][0]);
        // scale is the largest absolute entry, at least 1, so the residual tolerance grows with
        // the matrix: 1e3 for the fifth sample.
        long double scale = 1;
        for (const auto& r : rows)
            for (double x : r) scale = std::max<long double>(scale, std::fabs(x));
        for (const bool sort : {false, true}) {
            Vector<T> values;
            SquareMatrix<T> vectors;
            m.eigenJacobi(values, vectors, sort);
            ASSERT_EQ(values.getSize(), n);
            ASSERT_EQ(vectors.getRows(), n);
            // scaled holds V diag(values), that is, column j of V times values[j].
            SquareMatrix<T> scaled(vectors);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) scaled(i, j) = vectors(i, j) * values[j];
            EXPECT_TRUE(nearMatrix(productOf<T>(m, vectors), scaled, 10 * scale * closeTolerance<T>()));

            SquareMatrix<T> transposed(n);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) transposed(i, j) = vectors(j, i);
            Matrix<long double> identity(n, n);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) identity(i, j) = i == j;
            // Orthogonality check: V^T V is compared against the identity, held in long double.
            EXPECT_TRUE(nearMatrix(productOf<T>(transposed, vectors), identity, 10 * closeTolerance<T>()));
            if (sort) {
                for (int j = 1; j < n; ++j) EXPECT_GE(values[j - 1], values[j]);
            }
        }
    }
}

// The eigenvector matrix of a sorted 3 x 3 decomposition keeps its determinant of 1.
TYPED_TEST(SquareMatrixEigen, SortedVectorsStayARotation)
{
    using T = TypeParam;
    const SquareMatrix<T> m = makeSquare<T>({{1, 0.5, 0.25}, {0.5, 3, -1}, {0.25, -1, 2}});
    Vector<T> values;
    SquareMatrix<T> unsorted, sorted;
    // values is reused and overwritten by the second call.
    m.eigenJacobi(values, unsorted, false);
    m.eigenJacobi(values, sorted, true);
    EXPECT_NEAR(static_cast<double>(determinantOf3(unsorted)), 1.0, 10 * closeTolerance<T>());
    EXPECT_NEAR(static_cast<double>(determinantOf3(sorted)), 1.0, 10 * closeTolerance<T>());
}

// Sweeps on NaN or infinite entries would never end: such input is refused unchanged.
TYPED_TEST(SquareMatrixEigen, NonFiniteEntriesAreRefused)
{
    using T = TypeParam;
    const T specials[] = {std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity(),
                          -std::numeric_limits<T>::infinity()};
    const int positions[][2] = {{0, 1}, {1, 1}, {0, 2}};
    for (const T special : specials)
        for (const auto& pos : positions) {
            SCOPED_TRACE(::testing::Message() << special << " at " << pos[0] << ", " << pos[1]);
            // The specials go above the diagonal, on it and in the corner, all places the
            // decomposition reads.
            SquareMatrix<T> m = makeSquare<T>({{2, 1, 0}, {1, 2, 1}, {0, 1, 2}});
            m(pos[0], pos[1]) = special;
            // Size-1 outputs act as sentinels: the refusal must come before either is resized.
            Vector<T> values = makeVector<T>({7});
            SquareMatrix<T> vectors = makeSquare<T>({{8}});
            EXPECT_TRUE(throwsWith<MathError>([&] { m.eigenJacobi(values, vectors, true); },
                                              kEigenWhere,
                                              "This matrix has elements that are not finite"));
            EXPECT_TRUE(sameVector(values, makeVector<T>({7})));
            EXPECT_TRUE(sameMatrix<T>(vectors, makeMatrix<T>({{8}})));
        }
}

// Finite entries near the largest value overflow in the rotations; the sweeps stop there.
TYPED_TEST(SquareMatrixEigen, OverflowDuringTheSweepsIsReported)
{
    using T = TypeParam;
    // 0.95 of the largest value passes the finiteness check. The rotation arithmetic on such
    // entries still overflows, and that is reported with its own message.
    const T big = std::numeric_limits<T>::max() * T(0.95);
    SquareMatrix<T> m(3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m(i, j) = i == j ? T(0) : big;
    Vector<T> values;
    SquareMatrix<T> vectors;
    EXPECT_TRUE(throwsWith<MathError>([&] { m.eigenJacobi(values, vectors, true); }, kEigenWhere,
                                      "Non-finite value reached during the sweeps"));
}

TYPED_TEST(SquareMatrixEigen, ShallowValuesOfAnotherSizeAreRefused)
{
    using T = TypeParam;
    T storage[2] = {T(5), T(6)};
    // A shallow vector over two stack values cannot grow to the three values of a 3 x 3 matrix.
    Vector<T> values(ShallowView{}, storage, 2);
    SquareMatrix<T> vectors = makeSquare<T>({{8}});
    EXPECT_TRUE(throwsWith<UsageError>(
        [&] { makeSquare<T>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}).eigenJacobi(values, vectors, true); },
        "void Vector<T>::setSize(const int)", "This is a shallow vector (cannot be resized)"));
    // vectors keeps its 1 x 1 content, so the failed resize of values comes before vectors is
    // written.
    EXPECT_TRUE(sameMatrix<T>(vectors, makeMatrix<T>({{8}})));
}

TEST(SquareMatrixEigenInt, RefusedWithTypeError)
{
    Vector<int> values;
    SquareMatrix<int> vectors;
    // An int matrix is refused at run time with TypeError, and its where-string names
    // SquareMatrix<int>.
    EXPECT_TRUE(throwsWith<TypeError>(
        [&] { makeSquare<int>({{1, 0}, {0, 1}}).eigenJacobi(values, vectors, true); },
        "SquareMatrix<int> SquareMatrix<int>::eigenJacobi(...) const",
        "Method not available for type 'int'"));
}
