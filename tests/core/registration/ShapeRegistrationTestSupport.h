#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <type_traits>
#include <vector>

#include "core/foundation/Vector.h"
#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/Vertices.h"
#include "core/linalg/Matrix.h"
#include "core/linalg/RotationMatrices.h"
#include "core/linalg/SquareMatrix.h"
#include "tests/core/geometry/GeometryTestSupport.h"

namespace voxira::test {

// The tolerance of recovered transforms: 1e-4 for float, 1e-10 otherwise.
template <class T> double registrationTolerance()
{
    return std::is_same_v<T, float> ? 1e-4 : 1e-10;
}

// The largest absolute difference of two matrices of equal size; infinity for other sizes.
template <class T, class U> double maxDifference(const Matrix<T>& a, const Matrix<U>& b)
{
    if (a.getRows() != b.getRows() || a.getCols() != b.getCols()) return INFINITY;
    double m = 0;
    for (int i = 0; i < a.getRows(); ++i)
        for (int j = 0; j < a.getCols(); ++j)
            m = std::max(m, std::fabs(static_cast<double>(a(i, j)) - static_cast<double>(b(i, j))));
    return m;
}

template <class T, class U> double maxDifference(const Vector<T>& a, const Vector<U>& b)
{
    if (a.getSize() != b.getSize()) return INFINITY;
    double m = 0;
    for (int i = 0; i < a.getSize(); ++i)
        m = std::max(m, std::fabs(static_cast<double>(a[i]) - static_cast<double>(b[i])));
    return m;
}

// The elements converted to double.
template <class T> Vector<double> inDouble(const Vector<T>& v)
{
    Vector<double> r(v.getSize());
    for (int i = 0; i < v.getSize(); ++i)
        r[i] = static_cast<double>(v[i]);
    return r;
}

// n points with coordinates uniform in [-5, 5], on a new server of dimension d.
template <class T> Vertices<T> randomVertices(int n, int d, std::mt19937& rng)
{
    std::uniform_real_distribution<double> coordinate(-5, 5);
    Vertices<T> list(d, 0, n, n);
    Vector<T> v(d);
    for (int k = 0; k < n; ++k) {
        for (int i = 0; i < d; ++i)
            v[i] = static_cast<T>(coordinate(rng));
        list.appendVertex(v);
    }
    return list;
}

// A uniformly random proper rotation: from a random unit quaternion in 3-D, from a random
// angle in 2-D.
inline SquareMatrix<double> randomRotation(int d, std::mt19937& rng)
{
    if (d == 2) {
        std::uniform_real_distribution<double> angle(-M_PI, M_PI);
        return SquareMatrix<double>(rotationMatrix(angle(rng)));
    }
    std::normal_distribution<double> normal;
    double q[4];
    double norm = 0;
    for (double& x : q) {
        x = normal(rng);
        norm += x * x;
    }
    norm = std::sqrt(norm);
    return SquareMatrix<double>(q[0] / norm, q[1] / norm, q[2] / norm, q[3] / norm);
}

// A copy of the shape's vertices on a new server, each mapped to r v + t (in double).
template <class T>
Vertices<T> movedVertices(const Shape<T>& shape, const Matrix<double>& r, const Vector<double>& t)
{
    const int d = shape.dimension();
    Vertices<T> list(d, 0, std::max(shape.size(), 1), std::max(shape.size(), 1));
    Vector<T> w(d);
    for (ConstVertexIterator<T> v(shape); *v; v++) {
        for (int i = 0; i < d; ++i) {
            double s = t[i];
            for (int j = 0; j < d; ++j)
                s += r(i, j) * static_cast<double>((**v)[j]);
            w[i] = static_cast<T>(s);
        }
        list.appendVertex(w);
    }
    return list;
}

// The one-element position of vertex k of a vertex list.
inline Vector<unsigned int> makeIndex(int k)
{
    Vector<unsigned int> p(1);
    p[0] = static_cast<unsigned int>(k);
    return p;
}

template <class T> Matrix<T> matrixOf(const Points& rows)
{
    Matrix<T> m(static_cast<int>(rows.size()), rows.empty() ? 0 : static_cast<int>(rows[0].size()));
    for (int i = 0; i < m.getRows(); ++i)
        for (int j = 0; j < m.getCols(); ++j)
            m(i, j) = static_cast<T>(rows[i][j]);
    return m;
}

} // namespace voxira::test
