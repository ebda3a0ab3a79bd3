#include "core/geometry/TriMeshInsideRows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include "core/geometry/BoundingBox.h"
#include "core/geometry/TriMesh.h"

namespace voxira {

namespace {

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
    W scale = 0, extents = 0;
    for (int a = 0; a < 3; ++a) {
        boxMin_[a] = box.min()[a];
        boxMax_[a] = box.max()[a];
        extents += static_cast<W>(boxMax_[a]) - static_cast<W>(boxMin_[a]);
        scale = std::max(
            {scale, std::abs(static_cast<W>(boxMin_[a])), std::abs(static_cast<W>(boxMax_[a]))});
    }
    // The first far point of contains, in its arithmetic.
    const T one = 1;
    far_[0] = static_cast<T>(boxMin_[0] - one);
    far_[1] = static_cast<T>(boxMin_[1] - (2 * one - 1));
    far_[2] = static_cast<T>(boxMin_[2] - (3 * one - 2));
    for (int a = 0; a < 3; ++a)
        scale = std::max(scale, std::abs(far_[a]));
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
    binProjections();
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

template <class T> void TriMeshInsideRows<T>::binProjections()
{
    // Every point of the box lies at least 1 above F, so the projections are finite; a point
    // at distance d from the ray through u lies at least d / (1 + |u|^2) from it in u.
    W lo[2] = {std::numeric_limits<W>::infinity(), std::numeric_limits<W>::infinity()};
    W hi[2] = {-lo[0], -lo[1]};
    W spread = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const W dz = static_cast<W>((corner & 4) ? boxMax_[2] : boxMin_[2]) - far_[2];
        W u2 = 0;
        for (int a = 0; a < 2; ++a) {
            const W end = (corner & (1 << a)) ? boxMax_[a] : boxMin_[a];
            const W u = (end - far_[a]) / dz;
            lo[a] = std::min(lo[a], u);
            hi[a] = std::max(hi[a], u);
            u2 += u * u;
        }
        spread = std::max(spread, 1 + u2);
    }
    const int side =
        static_cast<int>(std::clamp(std::sqrt(static_cast<double>(facets_.size())), 1.0, 1024.0));
    for (int a = 0; a < 2; ++a) {
        uBins_[a] = side;
        uMin_[a] = lo[a];
        uStep_[a] = hi[a] > lo[a] ? (hi[a] - lo[a]) / side : W(1);
    }
    projectionStart_.assign(static_cast<std::size_t>(side) * side + 1, 0);
    std::vector<int> range(4 * facets_.size());
    for (std::size_t t = 0; t < facets_.size(); ++t) {
        const Facet& f = facets_[t];
        W ulo[2] = {std::numeric_limits<W>::infinity(), std::numeric_limits<W>::infinity()};
        W uhi[2] = {-ulo[0], -ulo[1]};
        for (int c = 0; c < 3; ++c) {
            const W dz = f.v[c][2] - far_[2];
            for (int a = 0; a < 2; ++a) {
                const W u = (f.v[c][a] - far_[a]) / dz;
                ulo[a] = std::min(ulo[a], u);
                uhi[a] = std::max(uhi[a], u);
            }
        }
        const W grow = 4 * (f.nearEdge + margin_) * spread;
        for (int a = 0; a < 2; ++a) {
            const W b0 = std::floor((ulo[a] - grow - uMin_[a]) / uStep_[a]);
            const W b1 = std::floor((uhi[a] + grow - uMin_[a]) / uStep_[a]);
            range[4 * t + 2 * a] = static_cast<int>(std::clamp(b0, W(0), W(side - 1)));
            range[4 * t + 2 * a + 1] = static_cast<int>(std::clamp(b1, W(0), W(side - 1)));
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<int> fill;
        if (pass == 1) {
            for (std::size_t b = 1; b < projectionStart_.size(); ++b)
                projectionStart_[b] += projectionStart_[b - 1];
            projectionFacets_.resize(projectionStart_.back());
            fill.assign(projectionStart_.begin(), projectionStart_.end() - 1);
        }
        for (std::size_t t = 0; t < facets_.size(); ++t)
            for (int bx = range[4 * t]; bx <= range[4 * t + 1]; ++bx)
                for (int by = range[4 * t + 2]; by <= range[4 * t + 3]; ++by) {
                    const std::size_t b = static_cast<std::size_t>(bx) * side + by;
                    if (pass == 0)
                        ++projectionStart_[b + 1];
                    else
                        projectionFacets_[fill[b]++] = static_cast<int>(t);
                }
    }
}

template <class T> int TriMeshInsideRows<T>::projectionBin(W ux, W uy) const
{
    const W bx = std::floor((ux - uMin_[0]) / uStep_[0]);
    const W by = std::floor((uy - uMin_[1]) / uStep_[1]);
    const int ix = static_cast<int>(std::clamp(bx, W(0), W(uBins_[0] - 1)));
    const int iy = static_cast<int>(std::clamp(by, W(0), W(uBins_[1] - 1)));
    return ix * uBins_[1] + iy;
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

template <class T> int TriMeshInsideRows<T>::crossing(const Facet& f, const W (&p)[3]) const
{
    const W epsW = std::numeric_limits<W>::epsilon();
    // The sides of the triangle's plane on which p and F lie.
    const W nLen = std::sqrt(f.n[0] * f.n[0] + f.n[1] * f.n[1] + f.n[2] * f.n[2]);
    W side[2], mags = 0;
    const W* ends[2] = {p, far_};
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
        const W d = p[a] - far_[a];
        q[a] = far_[a] + d * t;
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
        if (flagged_[k]) {
            inside[k] = containsNode(i, j, k);
            continue;
        }
        const W p[3] = {x, y, static_cast<W>(zt)};
        const W dz = p[2] - far_[2];
        const int cell = projectionBin((x - far_[0]) / dz, (y - far_[1]) / dz);
        bool parity = false, unsure = false;
        for (int b = projectionStart_[cell]; b < projectionStart_[cell + 1] && !unsure; ++b) {
            const int c = crossing(facets_[projectionFacets_[b]], p);
            if (c == 2)
                unsure = true;
            else if (c == 1)
                parity = !parity;
        }
        inside[k] = unsure ? containsNode(i, j, k) : parity;
    }
}

#define VOXIRA_INSTANTIATE_TRI_MESH_INSIDE_ROWS(T) template class TriMeshInsideRows<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_TRI_MESH_INSIDE_ROWS)
#undef VOXIRA_INSTANTIATE_TRI_MESH_INSIDE_ROWS

} // namespace voxira
