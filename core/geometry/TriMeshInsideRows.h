#pragma once

#include <memory>
#include <vector>

#include "core/foundation/ElementTypes.h"
#include "core/foundation/Vector.h"
#include "core/geometry/Edge.h"
#include "core/geometry/Triangle.h"

namespace voxira {

template <class T> class TriMesh;

// The answers of TriMesh::contains for the nodes of a grid, a line along z at a time.
//
// The per-node test counts the crossings of the segment from the node to a far point F below
// the mesh's box, which is the same for every node while that first segment is clear of the
// mesh's edges. Here the triangles are binned twice: over the x-y nodes, for the band within
// which the per-node test calls a node on the surface, and by their projection from F, for the
// crossings. A node then counts its crossings with the few triangles its segment may meet, by
// orientation tests with error bounds. Wherever the bounds cannot tell (a node within the
// band, a segment passing near an edge, a vertex or a triangle's plane), the facet is judged
// by the per-node test's own step for one triangle, in its arithmetic; a node within the band
// is judged so against every facet of its bins. Only a node whose first segment the per-node
// test would give up (it passes within that test's band of an edge) is handed to contains
// itself. A mesh that is not three-dimensional, names vertices it lacks, holds
// non-finite coordinates or a triangle without a reliable normal, and grid axes that do not
// ascend, leave every node to contains.
//
// The mesh and the axes are referenced and must outlive the object unchanged.
template <class T> class TriMeshInsideRows {
public:
    TriMeshInsideRows(const TriMesh<T>& mesh, const Vector<T>& xs, const Vector<T>& ys,
                      const Vector<T>& zs);

    // inside[k] = mesh.contains((xs[i], ys[j], zs[k])) for every k. For a mesh classified
    // by rows the per-node tests it runs cannot throw.
    void classify(int i, int j, std::vector<char>& inside) const;

    // Whether the nodes are classified from binned crossings (false: all go to contains).
    bool byRows() const { return byRows_; }
    // The per-node tests run so far, and the facets judged by the per-node test's own steps,
    // for the tests and the benchmarks.
    long long containsCalls() const { return containsCalls_; }
    long long exactCalls() const { return exactCalls_; }

private:
    using W = std::conditional_t<std::is_same_v<T, long double>, long double, double>;

    struct Facet {
        W v[3][3];
        W lo[3], hi[3];
        W n[3];
        // Bound on |(v0 - p) . n| under which the on-surface test may accept p.
        W band;
        // The reach beyond the box within which that band may hold.
        W reach;
        // The distance from an edge within which the per-node test may give up a segment or
        // miscount it.
        W nearEdge;
    };
    struct Interval {
        W lo, hi;
    };
    // The facets binned by their projection u = (p - F)_xy / (p - F)_z from the far point F
    // of one of the per-node test's segments.
    struct Projection {
        W far[3];
        T farT[3];
        W uMin[2], uStep[2];
        int uBins[2];
        std::vector<int> start;
        std::vector<int> facets;
    };
    // 0: the segment from p to the far point misses the facet, 1: it crosses it, 2: too close
    // to tell.
    int crossing(const Facet& f, const W (&p)[3], const W (&far)[3]) const;
    // The projection of the per-node test's segment of this attempt (from 1), made when first
    // asked for.
    const Projection& projection(int attempt) const;
    // The per-node test's answer for node (i, j, k) from its segment of one attempt: 0 or 1,
    // -1 where that test gives this segment up, -2 where only that test can tell.
    int judge(int i, int j, int k, const Projection& pr, bool nearSurface) const;

    using Mesh = TriMesh<T>;

    void prepare();
    bool containsNode(int i, int j, int k) const;
    // The per-node test's first segment for node (i, j, k), and its step for facet t on it.
    void startExact(int i, int j, int k, const Projection& pr) const;
    int exactContact(int t) const;
    void binBands();
    void binProjections(Projection& pr) const;
    void addSurfaceBand(const Facet& f, W x, W y, std::vector<Interval>& intervals) const;
    static int projectionBin(const Projection& pr, W ux, W uy);

    const TriMesh<T>& mesh_;
    const Vector<T>& xs_;
    const Vector<T>& ys_;
    const Vector<T>& zs_;
    bool byRows_ = false;
    T boxMin_[3] = {};
    T boxMax_[3] = {};
    W margin_ = 0;
    W scale_ = 0;
    W onSurface_ = 0;
    std::vector<Facet> facets_;

    std::vector<int> bandStart_;
    std::vector<int> bandFacets_;
    // Per attempt of the per-node test, from the first, its projection once made.
    mutable std::vector<std::unique_ptr<Projection>> projections_;
    mutable Vector<T> point_;
    mutable std::vector<Interval> intervals_;
    mutable std::vector<char> flagged_;
    mutable long long containsCalls_ = 0;
    mutable long long exactCalls_ = 0;
    // The per-node test's working state: its segment and the segment's box, a triangle view,
    // the crossing point, and per facet the last node that judged it.
    mutable Edge<T> segment_;
    mutable T segmentLo_[3] = {}, segmentHi_[3] = {};
    mutable Triangle<T> view_;
    mutable Vector<T> crossingPoint_;
    mutable std::vector<unsigned int> stamps_;
    mutable unsigned int stamp_ = 0;
};

#define VOXIRA_EXTERN_TRI_MESH_INSIDE_ROWS(T) extern template class TriMeshInsideRows<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_TRI_MESH_INSIDE_ROWS)
#undef VOXIRA_EXTERN_TRI_MESH_INSIDE_ROWS

} // namespace voxira
