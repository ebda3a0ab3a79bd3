#include <algorithm>
#include <cmath>
#include <cstddef>
#include <set>

#include "core/foundation/ElementTypes.h"
#include "core/foundation/Parallel.h"
#include "core/fusion/KDTree.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/Edge.h"
#include "core/geometry/QuadMesh.h"

namespace voxira {

namespace {

const char* const stackResampleWhere = "void CurveStack<T>::resampleToQuadMesh(QuadMesh<T>&) const";
const char* const cutWhere = "QuadMesh<T> CurveStack<T>::cutQuadMesh(const QuadMesh<T>&) const";
const char* const valuesWhere = "T CurveStack<T>::resamplingValues(T,int&,int&) const";

// The largest mesh the search of the resampling values builds. Each doubling of the curve size
// also doubles the height, so without a bound a small error limit would exhaust memory.
constexpr long long searchLimit = 1 << 22;

template <class T> T levelOf(const Curve<T>& curve, const char* where)
{
    if (curve.size() == 0 || curve.vertex(0).getSize() < 3)
        throwError<SizeError>(where, "A curve of the stack has no level");
    return curve.vertex(0)[2];
}

// Coordinate 2 of a mesh vertex; a vertex without one fails as the plane test would.
template <class T> T zOf(const Vector<T>& v, const Vector<T>& normal)
{
    return v.getSize() == 3 ? v[2] : v.scalarProduct(normal);
}

// The height that spaces the curves along the levels about as far apart as the vertices of
// curve resampled to size vertices: extent / spacing, halves to even, at least 2 (the cut needs
// two curves) and small enough to keep the mesh within the search limit.
template <class T> int heightFor(const Curve<T>& curve, int size, T extent)
{
    const Curve<T> resampled = curve.resample(size);
    const T spacing = resampled.vertex(0).distance(resampled.vertex(1));
    if (!(spacing > 0)) return 2;
    const long double ratio =
        std::nearbyint(static_cast<long double>(extent) / static_cast<long double>(spacing));
    const long long cap = std::max<long long>(2, searchLimit / size);
    if (!(ratio >= 2)) return 2;
    return ratio > cap ? static_cast<int>(cap) : static_cast<int>(ratio);
}

} // namespace

template <class T> QuadMesh<T> CurveStack<T>::resampleToQuadMesh(int height, int curveSize) const
{
    QuadMesh<T> mesh(this->dimension(), height, curveSize, 0, 0, open_);
    resampleToQuadMesh(mesh);
    return mesh;
}

template <class T> void CurveStack<T>::resampleToQuadMesh(QuadMesh<T>& mesh) const
{
    const int h = this->height();
    if (h == 0) throwError<SizeError>(stackResampleWhere, "The curve stack is empty");
    mesh.requireRegular(stackResampleWhere);
    const int n = mesh.getCurveSize();
    if (n == 0) throwError<SizeError>(stackResampleWhere, "The mesh has no vertex");
    mesh.setOpen(open_);
    // The mesh's coordinates are written: they must not be the stack's.
    std::set<const VertexServer<T>*> servers;
    for (int i = 0; i < h; ++i)
        servers.insert(getCurve(i).server());
    bool shared = servers.count(mesh.server()) > 0;
    for (int l = 0; l < mesh.height() && !shared; ++l)
        shared = servers.count(mesh.getCurve(l).server()) > 0;
    if (shared) mesh.detach();

    // Every contour at the curve size, each rotated onto the one before; never reversed.
    QuadMesh<T> work(this->dimension(), h, n, 0, 0, open_);
    for (int i = 0; i < h; ++i) {
        getCurve(i).resample(work.getCurve(i));
        if (i > 0) work.getCurve(i).match(work.getCurve(i - 1));
    }

    // Each column of corresponding vertices, resampled as an open curve to the mesh's height;
    // written curve by curve, so mesh curves on other servers are filled too.
    const int hm = mesh.height();
    Curve<T> source(work.getCurve(0), true);
    source.resize(h, false);
    Curve<T> column(this->dimension(), hm, 0, 0, true);
    for (int k = 0; k < n; ++k) {
        for (int l = 0; l < h; ++l)
            source.setIndex(l, work.getCurve(l).index(k));
        source.resample(column);
        for (int l = 0; l < hm; ++l)
            mesh.getCurve(l).vertex(k) = column.vertex(l);
    }
}

template <class T> QuadMesh<T> CurveStack<T>::cutQuadMesh(const QuadMesh<T>& mesh) const
{
    mesh.requireRegular(cutWhere);
    const int hm = mesh.height();
    const int n = mesh.getCurveSize();
    QuadMesh<T> result(3, this->height(), n, 0, 0, mesh.isOpen());
    Edge<T> edge(3);
    Vector<T> normal(3);
    normal[0] = 0;
    normal[1] = 0;
    normal[2] = 1;

    // The bracket (a - 1, a) moves on from where it stopped: for levels in increasing order
    // the whole cut walks each column about once.
    int a = 1;
    for (int i = 0; i < this->height(); ++i) {
        const T level = levelOf(getCurve(i), cutWhere);
        Curve<T>& out = result.getCurve(i);
        for (int j = 0; j < n; ++j) {
            auto z = [&](int k) { return zOf(mesh.getCurve(k).vertex(j), normal); };
            int lower = 0;
            int upper = 0;
            if (hm > 1) {
                if (a > 1 && z(a - 1) > level) {
                    do
                        --a;
                    while (a > 1 && z(a - 1) > level);
                } else {
                    while (a < hm - 1 && z(a) < level)
                        ++a;
                }
                lower = a - 1;
                upper = a;
            }
            const Vector<T>& p = mesh.getCurve(lower).vertex(j);
            const Vector<T>& q = mesh.getCurve(upper).vertex(j);
            edge.vertex(0) = p;
            edge.vertex(1) = q;
            if (edge.intersects(normal, level, out.vertex(j)) == 0) {
                // The column does not reach the level: the nearer end stands in.
                const bool nearLower = !(std::abs(z(upper) - level) < std::abs(z(lower) - level));
                out.vertex(j) = nearLower ? p : q;
            }
        }
    }
    return result;
}

template <class T> Vector<T> CurveStack<T>::resamplingErrors(const QuadMesh<T>& mesh) const
{
    if constexpr (!isFloating<T>) {
        (void)mesh;
        throw TypeError();
    } else {
        // A curve without vertices has no largest distance: the empty vector's error, before
        // the cut needs the curve's level.
        for (int i = 0; i < this->height(); ++i)
            if (getCurve(i).size() == 0) Vector<T>().max();
        QuadMesh<T> cut = cutQuadMesh(mesh);
        KDTree<T> tree;
        tree.setShape(cut);
        tree.build();
        // The tree answers with slots of the cut's server, and reading a vertex may make its
        // slot: every slot of the cut and of the curves is made here, in one thread, so that
        // the queries, in pieces of whole curves, only read them.
        std::size_t queries = 0;
        for (int l = 0; l < cut.height(); ++l) {
            const Curve<T>& curve = cut.getCurve(l);
            for (int j = 0; j < curve.size(); ++j)
                static_cast<void>(curve.vertex(j));
        }
        for (int i = 0; i < this->height(); ++i) {
            const Curve<T>& curve = getCurve(i);
            for (int k = 0; k < curve.size(); ++k)
                static_cast<void>(curve.vertex(k));
            queries += static_cast<std::size_t>(curve.size());
        }
        // About a thousand queries a piece.
        const auto h = static_cast<std::size_t>(this->height());
        const std::size_t curvesPerPiece = std::max<std::size_t>(1, 1024 * h / queries);
        Vector<T> errors(this->height());
        Parallel::forRanges(h, curvesPerPiece, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                const Curve<T>& curve = getCurve(static_cast<int>(i));
                Vector<T> distances(curve.size());
                for (int k = 0; k < curve.size(); ++k)
                    distances[k] =
                        curve.vertex(k).sdistance(*tree.nearestVertex(curve.vertex(k)));
                errors[static_cast<int>(i)] = distances.max();
            }
        });
        for (int i = 0; i < errors.getSize(); ++i)
            errors[i] = std::sqrt(errors[i]);
        return errors;
    }
}

template <class T> T CurveStack<T>::resamplingValues(T maxError, int& height, int& curveSize) const
{
    if (!(maxError >= 0))
        throwError<ValueError>(valuesWhere, "The maximum error must not be negative");
    const Curve<T>* largest = &getFirstCurve();
    int s = 3;
    for (int i = 0; i < this->height(); ++i) {
        levelOf(getCurve(i), valuesWhere);
        if (getCurve(i).size() > s) {
            s = getCurve(i).size();
            largest = &getCurve(i);
        }
    }
    const Curve<T>& first = getFirstCurve();
    const T extent = this->boundingBox().extent(2);
    auto error = [&](int h, int size) {
        return resamplingErrors(resampleToQuadMesh(h, size)).max();
    };

    height = heightFor(*largest, s, extent);
    int lo = 3;
    T err = error(height, s);
    while (err > maxError && 4LL * height * s <= searchLimit) {
        lo = s;
        s *= 2;
        height *= 2;
        err = error(height, s);
    }
    if (s == lo) {
        curveSize = s;
        return err;
    }

    int hi = s;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        curveSize = mid;
        height = heightFor(first, mid, extent);
        err = error(height, mid);
        if (err < maxError)
            hi = mid;
        else if (err > maxError)
            lo = mid;
        else
            return err;
    }

    curveSize = lo;
    height = heightFor(first, lo, extent);
    const T errLo = error(height, lo);
    const int heightHi = heightFor(first, hi, extent);
    const T errHi = error(heightHi, hi);
    if (errLo > errHi) {
        height = heightHi;
        curveSize = hi;
        return errHi;
    }
    return errLo;
}

template <class T> bool CurveStack<T>::hasEqualLevels() const
{
    const char* const where = "bool CurveStack<T>::hasEqualLevels() const";
    for (int i = 1; i < this->height(); ++i)
        if (levelOf(getCurve(i), where) == levelOf(getCurve(i - 1), where)) return true;
    return false;
}

#define VOXIRA_INSTANTIATE_CURVE_STACK_RESAMPLING(T)                                               \
    template QuadMesh<T> CurveStack<T>::resampleToQuadMesh(int, int) const;                        \
    template void CurveStack<T>::resampleToQuadMesh(QuadMesh<T>&) const;                           \
    template QuadMesh<T> CurveStack<T>::cutQuadMesh(const QuadMesh<T>&) const;                     \
    template Vector<T> CurveStack<T>::resamplingErrors(const QuadMesh<T>&) const;                  \
    template T CurveStack<T>::resamplingValues(T, int&, int&) const;                               \
    template bool CurveStack<T>::hasEqualLevels() const;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_CURVE_STACK_RESAMPLING)
#undef VOXIRA_INSTANTIATE_CURVE_STACK_RESAMPLING

} // namespace voxira
