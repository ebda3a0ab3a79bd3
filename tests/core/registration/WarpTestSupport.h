#pragma once

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/geometry/QuadMesh.h"
#include "core/geometry/ShapeSet.h"
#include "core/geometry/Vertices.h"
#include "core/linalg/SquareMatrix.h"
#include "tests/core/geometry/QuadMeshTestSupport.h"

namespace voxira::test {

using Rows = std::vector<std::vector<double>>;

// n points of dimension d, coordinates uniform in [lo, hi), from a fixed seed.
inline Points warpRandomPoints(int n, int d, unsigned seed, double lo = -5, double hi = 5)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> u(lo, hi);
    Points points(n, std::vector<double>(d));
    for (auto& p : points)
        for (double& x : p)
            x = u(engine);
    return points;
}

// Points moved by x -> f(x).
template <class F> Points warpMapped(const Points& points, F f)
{
    Points result;
    for (const auto& p : points)
        result.push_back(f(p));
    return result;
}

// The rotation by angle (radians) about the unit vector (ax, ay, az).
inline Rows warpRotation(double ax, double ay, double az, double angle)
{
    const double n = std::sqrt(ax * ax + ay * ay + az * az);
    ax /= n;
    ay /= n;
    az /= n;
    const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    return {{c + ax * ax * k, ax * ay * k - az * s, ax * az * k + ay * s},
            {ay * ax * k + az * s, c + ay * ay * k, ay * az * k - ax * s},
            {az * ax * k - ay * s, az * ay * k + ax * s, c + az * az * k}};
}

inline Rows warpProduct(const Rows& a, const Rows& b)
{
    Rows r(a.size(), std::vector<double>(b[0].size(), 0.0));
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b[0].size(); ++j)
            for (std::size_t k = 0; k < b.size(); ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

inline Rows warpTransposed(const Rows& a)
{
    Rows r(a[0].size(), std::vector<double>(a.size()));
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < a[0].size(); ++j)
            r[j][i] = a[i][j];
    return r;
}

// x -> R x + t.
inline std::vector<double> warpRigid(const Rows& R, const std::vector<double>& t,
                                     const std::vector<double>& x)
{
    std::vector<double> y(t);
    for (std::size_t i = 0; i < R.size(); ++i)
        for (std::size_t j = 0; j < x.size(); ++j)
            y[i] += R[i][j] * x[j];
    return y;
}

template <class T> Rows warpRowsOf(const Matrix<T>& m)
{
    Rows r(m.getRows(), std::vector<double>(m.getCols()));
    for (int i = 0; i < m.getRows(); ++i)
        for (int j = 0; j < m.getCols(); ++j)
            r[i][j] = static_cast<double>(m(i, j));
    return r;
}

inline double warpMaxDifference(const Rows& a, const Rows& b)
{
    double d = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < a[i].size(); ++j)
            d = std::max(d, std::fabs(a[i][j] - b[i][j]));
    return d;
}

// The curves of a closed tube along z without symmetry: `curves` rings of `size` points whose
// radius varies with the angle and whose centres wander, about the origin.
inline std::vector<Points> groupTubeCurves(int curves, int size, double scale)
{
    std::vector<Points> result;
    for (int j = 0; j < curves; ++j) {
        Points ring;
        const double z = scale * (j - 0.5 * (curves - 1));
        const double cx = 0.3 * scale * std::sin(1.3 * j), cy = 0.2 * scale * std::cos(0.7 * j);
        for (int k = 0; k < size; ++k) {
            const double a = 2 * M_PI * k / size;
            const double r = scale * (2 + 0.6 * std::cos(a) + 0.35 * std::sin(2 * a) + 0.1 * j);
            ring.push_back({cx + r * std::cos(a), cy + 0.7 * r * std::sin(a), z});
        }
        result.push_back(ring);
    }
    return result;
}

// A shape set that owns its shapes: cleared when destroyed.
template <class T> struct OwnedSet {
    ShapeSet<T> set;
    OwnedSet() = default;
    OwnedSet(const OwnedSet&) = delete;
    OwnedSet& operator=(const OwnedSet&) = delete;
    ~OwnedSet() { set.clear(); }
};

// A member of a group: `meshes` closed tube meshes of different sizes as references, then a
// non-reference point set, all moved by x -> R x + t. Every shape has servers of its own.
template <class T>
void groupMember(OwnedSet<T>& member, int meshes, const Rows& R, const std::vector<double>& t)
{
    const auto move = [&](const std::vector<double>& x) { return warpRigid(R, t, x); };
    for (int m = 0; m < meshes; ++m) {
        std::vector<Points> curves;
        for (const Points& c : groupTubeCurves(3 + m, 16, 1.0 + 0.5 * m))
            curves.push_back(warpMapped(c, move));
        member.set.add(new QuadMesh<T>(meshOf<T>(curves, false)), true);
    }
    member.set.add(new Vertices<T>(makeVertices<T>(warpMapped(
                       {{0, 0, 0}, {1, 2, 3}, {-2, 1, 0.5}}, move))),
                   false);
}

// Known poses of the members of the group tests: small turns about several axes, so that the
// re-indexing of the closed meshes keeps their vertex order.
struct GroupPose {
    Rows rotation;
    std::vector<double> translation;
};

inline std::vector<GroupPose> groupPoses()
{
    return {{warpRotation(0, 0, 1, 0.0), {0, 0, 0}},
            {warpRotation(1, 2, 3, 0.12), {1.5, -0.5, 2}},
            {warpRotation(-2, 1, 0.5, 0.1), {-1, 2, 0.5}},
            {warpRotation(0.3, -1, 1, 0.08), {0.5, 0.5, -1.5}}};
}

// The coordinates of every shape of a set, shape by shape, child shapes not included.
template <class T> std::vector<Points> groupCoordinates(const ShapeSet<T>& set)
{
    std::vector<Points> result;
    for (int i = 0; i < set.size(); ++i)
        result.push_back(coordinates(*set.at(i)));
    return result;
}

// The largest distance between x -> R x + t of the points before and the points after.
template <class T>
double groupMotionError(const SquareMatrix<T>& R, const Vector<T>& t,
                        const std::vector<Points>& before, const std::vector<Points>& after)
{
    const Rows rotation = warpRowsOf(R);
    std::vector<double> shift;
    for (int i = 0; i < t.getSize(); ++i)
        shift.push_back(static_cast<double>(t[i]));
    double worst = 0;
    for (std::size_t s = 0; s < before.size(); ++s)
        for (std::size_t k = 0; k < before[s].size(); ++k) {
            const std::vector<double> y = warpRigid(rotation, shift, before[s][k]);
            for (std::size_t c = 0; c < y.size(); ++c)
                worst = std::max(worst, std::fabs(y[c] - after[s][k][c]));
        }
    return worst;
}

inline const Rows& warpIdentity3()
{
    static const Rows I = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    return I;
}

} // namespace voxira::test
