#pragma once

#include <vector>

#include "core/foundation/ElementTypes.h"
#include "core/foundation/Vector.h"

namespace voxira {

template <class T> class TriMesh;

// The answers of TriMesh::contains for the nodes of a grid, a line along z at a time.
//
// The per-node test counts the crossings of the segment from the node to a far point F below
// the mesh's box, which is the same for every node while that first segment is clear of the
// mesh's edges. Here the triangles are binned twice: over the x-y nodes, for the band within
// which the per-node test calls a node on the surface, and by their projection from F, for the
// crossings. A node then counts its crossings with the few triangles its segment may meet, by
// orientation tests with error bounds. Wherever the answer could differ (a node within the
// band, a segment passing near an edge, a vertex or a triangle's plane), the node is handed
// to contains itself. A mesh that is not three-dimensional, names vertices it lacks, holds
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
    // The per-node tests run so far, for the tests and the benchmarks.
    long long containsCalls() const { return containsCalls_; }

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
    // 0: the segment misses the facet, 1: it crosses it, 2: too close to tell.
    int crossing(const Facet& f, const W (&p)[3]) const;

    void prepare();
    bool containsNode(int i, int j, int k) const;
    void binBands();
    void binProjections();
    void addSurfaceBand(const Facet& f, W x, W y, std::vector<Interval>& intervals) const;
    int projectionBin(W ux, W uy) const;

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
    // The far point of the per-node test's first segment.
    W far_[3] = {};
    std::vector<int> bandStart_;
    std::vector<int> bandFacets_;
    // The bins of the projections u = (p - F)_xy / (p - F)_z.
    W uMin_[2] = {}, uStep_[2] = {};
    int uBins_[2] = {};
    std::vector<int> projectionStart_;
    std::vector<int> projectionFacets_;
    mutable Vector<T> point_;
    mutable std::vector<Interval> intervals_;
    mutable std::vector<char> flagged_;
    mutable long long containsCalls_ = 0;
};

#define VOXIRA_EXTERN_TRI_MESH_INSIDE_ROWS(T) extern template class TriMeshInsideRows<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_TRI_MESH_INSIDE_ROWS)
#undef VOXIRA_EXTERN_TRI_MESH_INSIDE_ROWS

} // namespace voxira
