#include "core/geometry/TriMeshInsideRows.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include "core/geometry/BoundingBox.h"
#include "core/geometry/Edge.h"
#include "core/geometry/TriMesh.h"

namespace voxira {

namespace {

// The attempts of contains that the lines follow before leaving a node to it.
constexpr int followedAttempts = 4;

// The far point of the segment of an attempt of contains, in its arithmetic.
template <class T> void farPoint(const T (&boxMin)[3], int attempt, T (&far)[3])
{
    const T k = static_cast<T>(attempt);
    far[0] = boxMin[0] - k;
    far[1] = boxMin[1] - (2 * k - 1);
    far[2] = boxMin[2] - (3 * k - 2);
}

// The first index whose value is not below v, over an ascending axis.
template <class T, class W> int firstAtLeast(const Vector<T>& axis, W v)
{
    int lo = 0, hi = axis.getSize();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (static_cast<W>(axis[mid]) < v)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// One past the last index whose value is not above v.
template <class T, class W> int pastAtMost(const Vector<T>& axis, W v)
{
    int lo = 0, hi = axis.getSize();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (static_cast<W>(axis[mid]) <= v)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

template <class T> bool ascendingAndFinite(const Vector<T>& axis)
{
    for (int k = 0; k < axis.getSize(); ++k) {
        if (!std::isfinite(axis[k])) return false;
        if (k > 0 && axis[k] < axis[k - 1]) return false;
    }
    return axis.getSize() > 0;
}

} // namespace

template <class T>
TriMeshInsideRows<T>::TriMeshInsideRows(const TriMesh<T>& mesh, const Vector<T>& xs,
                                        const Vector<T>& ys, const Vector<T>& zs)
    : mesh_(mesh), xs_(xs), ys_(ys), zs_(zs), point_(3)
{
    prepare();
}

template <class T> void TriMeshInsideRows<T>::prepare()
{
    byRows_ = false;
    const int n = mesh_.size();
    if (mesh_.dimension() != 3 || n == 0) return;
    if (!ascendingAndFinite(xs_) || !ascendingAndFinite(ys_) || !ascendingAndFinite(zs_)) return;
    for (int v = 0; v < n; ++v)
        for (int a = 0; a < 3; ++a)
            if (!std::isfinite(mesh_.vertex(v)[a])) return;
    for (int t = 0; t < mesh_.nTriangles(); ++t) {
        const Vector<unsigned int>& tri = mesh_.triangleIndices(t);
        if (tri.getSize() != 3) return;
        for (int c = 0; c < 3; ++c)
            if (tri[c] >= static_cast<unsigned int>(n)) return;
    }

    const BoundingBox<T> box = mesh_.boundingBox();
    segment_ = Edge<T>(3);
    view_ = mesh_.makeView();
    crossingPoint_.setSize(3);
    stamps_.assign(mesh_.nTriangles(), 0);
    W scale = 0, extents = 0;
    for (int a = 0; a < 3; ++a) {
        boxMin_[a] = box.min()[a];
        boxMax_[a] = box.max()[a];
        extents += static_cast<W>(boxMax_[a]) - static_cast<W>(boxMin_[a]);
        scale = std::max(
            {scale, std::abs(static_cast<W>(boxMin_[a])), std::abs(static_cast<W>(boxMax_[a]))});
    }
    // The far points of the attempts of contains that the lines follow, in its arithmetic.
    projections_.clear();
    projections_.resize(followedAttempts);
    for (int attempt = 1; attempt <= followedAttempts; ++attempt) {
        T far[3];
        farPoint(boxMin_, attempt, far);
        for (int a = 0; a < 3; ++a)
            scale = std::max(scale, std::abs(static_cast<W>(far[a])));
    }
    for (const Vector<T>* axis : {&xs_, &ys_, &zs_})
        scale = std::max({scale, std::abs(static_cast<W>((*axis)[0])),
                          std::abs(static_cast<W>((*axis)[axis->getSize() - 1]))});
    const W epsT = std::numeric_limits<T>::epsilon();
    margin_ = 256 * epsT * scale + std::numeric_limits<W>::min();
    scale_ = scale;
    onSurface_ = static_cast<W>(Vector<T>::epsilon());
    const W onSurface = static_cast<W>(Vector<T>::epsilon());

    facets_.resize(mesh_.nTriangles());
    for (int t = 0; t < mesh_.nTriangles(); ++t) {
        Facet& f = facets_[t];
        const Vector<unsigned int>& tri = mesh_.triangleIndices(t);
        for (int c = 0; c < 3; ++c)
            for (int a = 0; a < 3; ++a)
                f.v[c][a] = static_cast<W>(mesh_.vertex(static_cast<int>(tri[c]))[a]);
        W e1[3], e2[3];
        W l1 = 0, l2 = 0;
        for (int a = 0; a < 3; ++a) {
            f.lo[a] = std::min({f.v[0][a], f.v[1][a], f.v[2][a]});
            f.hi[a] = std::max({f.v[0][a], f.v[1][a], f.v[2][a]});
            e1[a] = f.v[1][a] - f.v[0][a];
            e2[a] = f.v[2][a] - f.v[1][a];
            l1 = std::max(l1, std::abs(e1[a]));
            l2 = std::max(l2, std::abs(e2[a]));
        }
        // The normal of Triangle::normal, (v1 - v0) x (v2 - v1).
        f.n[0] = e1[1] * e2[2] - e1[2] * e2[1];
        f.n[1] = e1[2] * e2[0] - e1[0] * e2[2];
        f.n[2] = e1[0] * e2[1] - e1[1] * e2[0];
        const W n1 = std::abs(f.n[0]) + std::abs(f.n[1]) + std::abs(f.n[2]);
        const W nInf = std::max({std::abs(f.n[0]), std::abs(f.n[1]), std::abs(f.n[2])});
        // A normal that rounding may turn to another axis or to nothing changes the tests'
        // projections: such a mesh stays with the per-node test.
        if (!(nInf > 64 * epsT * l1 * l2) || !(nInf > 0)) return;
        // The on-surface test compares |(v0 - p) . n| computed in T with its epsilon: this
        // bounds the rounding of that product for any p in the box.
        f.band = onSurface + 16 * epsT * (extents + scale) * (n1 + 2 * l1 * l2);
        f.reach = 2 * f.band / nInf + margin_;
        W shortest = std::numeric_limits<W>::infinity();
        for (int c = 0; c < 3; ++c) {
            W len = 0;
            for (int a = 0; a < 3; ++a)
                len += (f.v[(c + 1) % 3][a] - f.v[c][a]) * (f.v[(c + 1) % 3][a] - f.v[c][a]);
            shortest = std::min(shortest, std::sqrt(len));
        }
        if (!(shortest > 0)) return;
        // The bands of Triangle::intersects and of the edge test beside contains, widened by
        // the rounding of the crossing point.
        f.nearEdge = 4 * onSurface / shortest + margin_;
    }
    binBands();
    byRows_ = true;
}

template <class T> void TriMeshInsideRows<T>::binBands()
{
    const int ni = xs_.getSize();
    const int nj = ys_.getSize();
    bandStart_.assign(static_cast<std::size_t>(ni) * nj + 1, 0);
    // Two passes over the same ranges: count, then fill.
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int> fill;
        if (pass == 1) {
            for (std::size_t b = 1; b < bandStart_.size(); ++b)
                bandStart_[b] += bandStart_[b - 1];
            bandFacets_.resize(bandStart_.back());
            fill.assign(bandStart_.begin(), bandStart_.end() - 1);
        }
        for (int t = 0; t < static_cast<int>(facets_.size()); ++t) {
            const Facet& f = facets_[t];
            const int i0 = firstAtLeast(xs_, f.lo[0] - f.reach);
            const int i1 = pastAtMost(xs_, f.hi[0] + f.reach);
            const int j0 = firstAtLeast(ys_, f.lo[1] - f.reach);
            const int j1 = pastAtMost(ys_, f.hi[1] + f.reach);
            for (int i = i0; i < i1; ++i)
                for (int j = j0; j < j1; ++j) {
                    const std::size_t b = static_cast<std::size_t>(i) * nj + j;
                    if (pass == 0)
                        ++bandStart_[b + 1];
                    else
                        bandFacets_[fill[b]++] = t;
                }
        }
    }
}

template <class T> void TriMeshInsideRows<T>::binProjections(Projection& pr) const
{
    // Every point of the box lies at least 1 above F, so the projections are finite. A point
    // q within d of the ray from F through u (direction (u, 1)) projects within
    // d sqrt(1 + |u|^2) / ((q - F)_z - d) of u.
    W lo[2] = {std::numeric_limits<W>::infinity(), std::numeric_limits<W>::infinity()};
    W hi[2] = {-lo[0], -lo[1]};
    for (int corner = 0; corner < 8; ++corner) {
        const W dz = static_cast<W>((corner & 4) ? boxMax_[2] : boxMin_[2]) - pr.far[2];
        for (int a = 0; a < 2; ++a) {
            const W end = (corner & (1 << a)) ? boxMax_[a] : boxMin_[a];
            const W u = (end - pr.far[a]) / dz;
            lo[a] = std::min(lo[a], u);
            hi[a] = std::max(hi[a], u);
        }
    }
    const int side =
        static_cast<int>(std::clamp(std::sqrt(static_cast<double>(facets_.size())), 1.0, 1024.0));
    for (int a = 0; a < 2; ++a) {
        pr.uBins[a] = side;
        pr.uMin[a] = lo[a];
        pr.uStep[a] = hi[a] > lo[a] ? (hi[a] - lo[a]) / side : W(1);
    }
    pr.start.assign(static_cast<std::size_t>(side) * side + 1, 0);
    std::vector<int> range(4 * facets_.size());
    for (std::size_t t = 0; t < facets_.size(); ++t) {
        const Facet& f = facets_[t];
        W ulo[2] = {std::numeric_limits<W>::infinity(), std::numeric_limits<W>::infinity()};
        W uhi[2] = {-ulo[0], -ulo[1]};
        W dzMin = std::numeric_limits<W>::infinity();
        for (int c = 0; c < 3; ++c) {
            const W dz = f.v[c][2] - pr.far[2];
            dzMin = std::min(dzMin, dz);
            for (int a = 0; a < 2; ++a) {
                const W u = (f.v[c][a] - pr.far[a]) / dz;
                ulo[a] = std::min(ulo[a], u);
                uhi[a] = std::max(uhi[a], u);
            }
        }
        // The reach of the per-node test's bands about the facet, and its bound in u for rays
        // of |u| up to that of the facet's box plus 1 (the growth is kept below 1).
        const W d = 4 * (f.nearEdge + margin_);
        const W uMax =
            std::max({std::abs(ulo[0]), std::abs(uhi[0]), std::abs(ulo[1]), std::abs(uhi[1])});
        W grow = d * (2 + uMax) * 2 / (dzMin - d);
        if (!(dzMin > 2 * d) || !(grow < 1)) grow = std::numeric_limits<W>::infinity();
        for (int a = 0; a < 2; ++a) {
            const W b0 = std::floor((ulo[a] - grow - pr.uMin[a]) / pr.uStep[a]);
            const W b1 = std::floor((uhi[a] + grow - pr.uMin[a]) / pr.uStep[a]);
            range[4 * t + 2 * a] = static_cast<int>(std::clamp(b0, W(0), W(side - 1)));
            range[4 * t + 2 * a + 1] = static_cast<int>(std::clamp(b1, W(0), W(side - 1)));
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int> fill;
        if (pass == 1) {
            for (std::size_t b = 1; b < pr.start.size(); ++b)
                pr.start[b] += pr.start[b - 1];
            pr.facets.resize(pr.start.back());
            fill.assign(pr.start.begin(), pr.start.end() - 1);
        }
        for (std::size_t t = 0; t < facets_.size(); ++t)
            for (int bx = range[4 * t]; bx <= range[4 * t + 1]; ++bx)
                for (int by = range[4 * t + 2]; by <= range[4 * t + 3]; ++by) {
                    const std::size_t b = static_cast<std::size_t>(bx) * side + by;
                    if (pass == 0)
                        ++pr.start[b + 1];
                    else
                        pr.facets[fill[b]++] = static_cast<int>(t);
                }
    }
}

template <class T> int TriMeshInsideRows<T>::projectionBin(const Projection& pr, W ux, W uy)
{
    const W bx = std::floor((ux - pr.uMin[0]) / pr.uStep[0]);
    const W by = std::floor((uy - pr.uMin[1]) / pr.uStep[1]);
    const int ix = static_cast<int>(std::clamp(bx, W(0), W(pr.uBins[0] - 1)));
    const int iy = static_cast<int>(std::clamp(by, W(0), W(pr.uBins[1] - 1)));
    return ix * pr.uBins[1] + iy;
}

template <class T>
void TriMeshInsideRows<T>::addSurfaceBand(const Facet& f, W x, W y,
                                          std::vector<Interval>& intervals) const
{
    if (x < f.lo[0] - f.reach || x > f.hi[0] + f.reach || y < f.lo[1] - f.reach ||
        y > f.hi[1] + f.reach)
        return;
    const W epsW = std::numeric_limits<W>::epsilon();
    const W dx = x - f.v[0][0], dy = y - f.v[0][1];
    const W g0 = f.n[0] * dx + f.n[1] * dy - f.n[2] * f.v[0][2];
    const W err =
        16 * epsW *
        (std::abs(f.n[0] * dx) + std::abs(f.n[1] * dy) +
         std::abs(f.n[2]) * (2 * std::abs(f.v[0][2]) + std::abs(f.hi[2] - f.lo[2]) + f.reach));
    const W bound = f.band + err;
    W lo = f.lo[2] - f.reach, hi = f.hi[2] + f.reach;
    if (f.n[2] != 0) {
        const W z0 = -g0 / f.n[2];
        const W half = bound / std::abs(f.n[2]) + margin_ + 4 * epsW * std::abs(z0);
        lo = std::max(lo, z0 - half);
        hi = std::min(hi, z0 + half);
    } else if (!(std::abs(g0) <= bound)) {
        return;
    }
    if (lo <= hi) intervals.push_back({lo, hi});
}

template <class T>
int TriMeshInsideRows<T>::crossing(const Facet& f, const W (&p)[3], const W (&far)[3]) const
{
    const W epsW = std::numeric_limits<W>::epsilon();
    // The sides of the triangle's plane on which p and F lie.
    const W nLen = std::sqrt(f.n[0] * f.n[0] + f.n[1] * f.n[1] + f.n[2] * f.n[2]);
    W side[2], mags = 0;
    const W* ends[2] = {p, far};
    for (int e = 0; e < 2; ++e) {
        W s = 0, mag = 0;
        for (int a = 0; a < 3; ++a) {
            s += f.n[a] * (ends[e][a] - f.v[0][a]);
            mag += std::abs(f.n[a] * (ends[e][a] - f.v[0][a]));
        }
        if (std::abs(s) <= nLen * f.nearEdge + 32 * epsW * mag) return 2;
        side[e] = s;
        mags += mag;
    }
    if ((side[0] > 0) == (side[1] > 0)) return 0;
    // The crossing point q of the segment with the plane, and a bound on its error.
    const W t = side[1] / (side[1] - side[0]);
    W q[3], dLen = 0;
    for (int a = 0; a < 3; ++a) {
        const W d = p[a] - far[a];
        q[a] = far[a] + d * t;
        dLen += d * d;
    }
    dLen = std::sqrt(dLen);
    const W qErr = dLen * 64 * epsW * mags / std::abs(side[1] - side[0]) + 8 * epsW * scale_;
    // Clear of every edge by more than the per-node test's bands, q is inside exactly when
    // it lies on the inner side of all three edges.
    int inner = 0;
    for (int c = 0; c < 3; ++c) {
        const W* a = f.v[c];
        const W* b = f.v[(c + 1) % 3];
        W ab[3], aq[3];
        W abab = 0, aqab = 0;
        for (int x = 0; x < 3; ++x) {
            ab[x] = b[x] - a[x];
            aq[x] = q[x] - a[x];
            abab += ab[x] * ab[x];
            aqab += aq[x] * ab[x];
        }
        const W u = std::clamp(aqab / abab, W(0), W(1));
        W dist2 = 0;
        for (int x = 0; x < 3; ++x)
            dist2 += (aq[x] - u * ab[x]) * (aq[x] - u * ab[x]);
        // The band of an edge is 2 epsilon / |ab| wide.
        const W clear = 3 * onSurface_ / std::sqrt(abab) + 2 * margin_ + qErr;
        if (!(dist2 > clear * clear)) return 2;
        const W turn = (ab[1] * aq[2] - ab[2] * aq[1]) * f.n[0] +
                       (ab[2] * aq[0] - ab[0] * aq[2]) * f.n[1] +
                       (ab[0] * aq[1] - ab[1] * aq[0]) * f.n[2];
        inner += turn > 0;
    }
    return inner == 3 ? 1 : 0;
}

template <class T> bool TriMeshInsideRows<T>::containsNode(int i, int j, int k) const
{
    point_[0] = xs_[i];
    point_[1] = ys_[j];
    point_[2] = zs_[k];
    ++containsCalls_;
    return mesh_.contains(point_);
}

template <class T>
void TriMeshInsideRows<T>::classify(int i, int j, std::vector<char>& inside) const
{
    const int nz = zs_.getSize();
    inside.resize(nz);
    if (!byRows_) {
        for (int k = 0; k < nz; ++k)
            inside[k] = containsNode(i, j, k);
        return;
    }
    const T xt = xs_[i], yt = ys_[j];
    if (boxMin_[0] > xt || xt > boxMax_[0] || boxMin_[1] > yt || yt > boxMax_[1]) {
        std::fill(inside.begin(), inside.end(), 0);
        return;
    }
    const W x = xt, y = yt;
    intervals_.clear();
    const std::size_t bin = static_cast<std::size_t>(i) * ys_.getSize() + j;
    for (int b = bandStart_[bin]; b < bandStart_[bin + 1]; ++b)
        addSurfaceBand(facets_[bandFacets_[b]], x, y, intervals_);
    flagged_.assign(nz, 0);
    for (const Interval& r : intervals_) {
        const int k1 = pastAtMost(zs_, r.hi);
        for (int k = firstAtLeast(zs_, r.lo); k < k1; ++k)
            flagged_[k] = 1;
    }
    for (int k = 0; k < nz; ++k) {
        const T zt = zs_[k];
        if (boxMin_[2] > zt || zt > boxMax_[2]) {
            inside[k] = 0;
            continue;
        }
        // The attempts of the per-node test in turn, as far as the lines follow them.
        int answer = -1;
        for (int attempt = 1; attempt <= followedAttempts && answer == -1; ++attempt)
            answer = judge(i, j, k, projection(attempt), flagged_[k] != 0);
        inside[k] = answer < 0 ? containsNode(i, j, k) : answer;
    }
}

template <class T>
int TriMeshInsideRows<T>::judge(int i, int j, int k, const Projection& pr, bool nearSurface) const
{
    const W p[3] = {static_cast<W>(xs_[i]), static_cast<W>(ys_[j]), static_cast<W>(zs_[k])};
    const W dz = p[2] - pr.far[2];
    const int cell = projectionBin(pr, (p[0] - pr.far[0]) / dz, (p[1] - pr.far[1]) / dz);
    const int first = pr.start[cell], end = pr.start[cell + 1];
    bool parity = false;
    if (!nearSurface) {
        // No facet can hold the node: the crossings decide, and a facet the segment passes
        // too close to is judged by the per-node test's step, which may give the segment up.
        bool started = false;
        for (int b = first; b < end; ++b) {
            const int t = pr.facets[b];
            int c = crossing(facets_[t], p, pr.far);
            if (c == 2) {
                if (!started) startExact(i, j, k, pr);
                started = true;
                c = exactContact(t);
                if (c == Mesh::contactNearEdge) return -1;
                // Beyond the band no facet holds the node; should one, contains decides.
                if (c == Mesh::contactOnSurface) return -2;
                c = c == Mesh::contactCrossing;
            }
            if (c == 1) parity = !parity;
        }
        return parity;
    }
    // Near the surface: every facet that may hold the node or meet its segment, once, by the
    // per-node test's steps. That test stops at the first facet, in mesh order, that holds the
    // node (inside) or that gives the segment up.
    startExact(i, j, k, pr);
    if (++stamp_ == 0) {
        std::fill(stamps_.begin(), stamps_.end(), 0);
        stamp_ = 1;
    }
    int firstHolding = INT_MAX, firstGivingUp = INT_MAX;
    const auto judgeFacet = [&](int t, bool inBin) {
        stamps_[t] = stamp_;
        const int c = exactContact(t);
        if (c == Mesh::contactCrossing) {
            // A segment cannot meet a facet beyond its bin; should it, contains decides.
            if (!inBin) firstGivingUp = -1;
            parity = !parity;
        } else if (c == Mesh::contactOnSurface) {
            firstHolding = std::min(firstHolding, t);
        } else if (c == Mesh::contactNearEdge) {
            firstGivingUp = std::min(firstGivingUp, t);
        }
    };
    for (int b = first; b < end; ++b)
        judgeFacet(pr.facets[b], true);
    const std::size_t bin = static_cast<std::size_t>(i) * ys_.getSize() + j;
    for (int b = bandStart_[bin]; b < bandStart_[bin + 1]; ++b)
        if (stamps_[bandFacets_[b]] != stamp_) judgeFacet(bandFacets_[b], false);
    if (firstGivingUp < 0) return -2;
    if (firstHolding < firstGivingUp) return 1;
    if (firstGivingUp != INT_MAX) return -1;
    return parity;
}

template <class T>
const typename TriMeshInsideRows<T>::Projection& TriMeshInsideRows<T>::projection(int attempt) const
{
    std::unique_ptr<Projection>& pr = projections_[attempt - 1];
    if (!pr) {
        pr = std::make_unique<Projection>();
        farPoint(boxMin_, attempt, pr->farT);
        for (int a = 0; a < 3; ++a)
            pr->far[a] = pr->farT[a];
        binProjections(*pr);
    }
    return *pr;
}

template <class T>
void TriMeshInsideRows<T>::startExact(int i, int j, int k, const Projection& pr) const
{
    Vector<T>& p = segment_.vertex(0);
    p[0] = xs_[i];
    p[1] = ys_[j];
    p[2] = zs_[k];
    Vector<T>& far = segment_.vertex(1);
    for (int a = 0; a < 3; ++a) {
        far[a] = pr.farT[a];
        segmentLo_[a] = std::min(p[a], pr.farT[a]);
        segmentHi_[a] = std::max(p[a], pr.farT[a]);
    }
}

template <class T> int TriMeshInsideRows<T>::exactContact(int t) const
{
    ++exactCalls_;
    return mesh_.segmentContact(t, segment_, segmentLo_, segmentHi_, view_, crossingPoint_);
}

#define VOXIRA_INSTANTIATE_TRI_MESH_INSIDE_ROWS(T) template class TriMeshInsideRows<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_TRI_MESH_INSIDE_ROWS)
#undef VOXIRA_INSTANTIATE_TRI_MESH_INSIDE_ROWS

} // namespace voxira
