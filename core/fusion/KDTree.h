#pragma once

#include <vector>

#include "core/foundation/Vector.h"
#include "core/geometry/GeometryTypes.h"
#include "core/geometry/Shape.h"
#include "core/geometry/Vertices.h"

namespace voxira {

template <class T> class Matrix;

// A balanced k-d tree over the vertices of one shape, answering nearest-vertex and k-nearest
// vertex queries. The tree keeps no coordinates of its own: its slots name server indices, and
// the queries read the coordinates from the shape's vertex server, which the tree retains from
// build on.
//
// The tree is implicit in two int arrays of 2^b - 1 slots for n vertices, b being the bit length
// of n + 1. Slot 0 is the root; the children of slot i are 2i + 1 (lower side) and 2i + 2 (upper
// side). A slot holds the server index of its vertex (-1 when empty) and an axis: the split
// coordinate of an inner node, the dimension d for a leaf or an empty slot. Each node splits its
// vertices at the upper median along the first coordinate of largest extent; its lower child is
// always filled, its upper child may be empty. A tree of one vertex holds it at the root with
// axis 0 and both children empty.
//
// Distances are squared Euclidean distances in the arithmetic of T (int wraps). The tree does
// not follow its shape: after vertices move, come or go, build again before the next query.
template <class T> class KDTree {
public:
    // No shape, empty arrays.
    KDTree();
    // The shape is not touched; the hold on the server is released.
    ~KDTree();

    // Stores the shape to index; builds nothing. UsageError, leaving the stored shape as it
    // was, for a shape without vertices or without coordinates, or a layered shape whose
    // layers with vertices do not all share one server.
    void setShape(Shape<T>& shape);
    Shape<T>* getShape() const { return shape_; }
    // Indexes the stored shape. UsageError without a shape and for the shapes setShape refuses.
    void build();
    // One row per indexed vertex: its server index converted to T, then its coordinates read
    // from the shape in iteration order.
    void getVertexTable(Matrix<T>& table) const;

    // The server's vector of the indexed vertex nearest to the point; the first in the
    // search's order of equally near ones, the root's vertex before all. Valid while the server
    // keeps that vertex. UsageError before build; the SizeError of Vector<T>::sdistance for a
    // point of another dimension.
    const Vector<T>* nearestVertex(const Vector<T>& point) const;
    // Makes result the k indexed vertices nearest to the point, nearest first, on the tree's
    // server; of equally near vertices the one met first in the search comes first. UsageError
    // before build and unless 1 <= k <= the number of indexed vertices; the SizeError of
    // Vector<T>::sdistance for a point of another dimension. Result is unchanged on failure.
    void kNearestNeighbors(const Vector<T>& point, Vertices<T>& result, int k) const;

    // The layout: per slot the server index (-1 for an empty slot) and the axis.
    const Vector<int>& getNodes() const { return nodes_; }
    const Vector<int>& getAxes() const { return axes_; }

private:
    // The build's working tables: a flat copy of the coordinates (d values per row, row i
    // holding entry i of index_), the rows in partition order, and room for the range's
    // coordinate bounds.
    struct BuildTables {
        std::vector<T> coordinates;
        std::vector<int> order;
        std::vector<T> low;
        std::vector<T> high;
        int d;
    };
    // Builds the subtree at slot over positions first to last of the order.
    void buildNode(int slot, int first, int last, BuildTables& tables);
    // Visits the subtree at node, keeping in bestNode the slot of the nearest vertex so far.
    void searchNearest(int& bestNode, T& bestDistance, int node, const Vector<T>& point) const;
    // Visits the subtree at node, keeping the k nearest vertices so far in the two parallel
    // lists, sorted by distance, empty places (-1) last.
    void searchNearestK(Vector<int>& indices, Vector<T>& distances, int node,
                        const Vector<T>& point, int k) const;
    // The descent both searches share, at node holding v: at an inner node (axis below d,
    // lower child filled) search the child on the point's side first, then the other one when
    // admits accepts the squared distance to the splitting plane; an upper child only if filled.
    template <class Search, class Admits>
    void searchChildren(int node, const Vector<T>& v, const Vector<T>& point, Search search,
                        Admits admits) const;
    const Vector<T>& slotVertex(int slot) const { return index_.server()->vertex(nodes_[slot]); }
    bool isFilled(int slot) const { return slot < nodes_.getSize() && nodes_[slot] >= 0; }
    int dimension() const { return index_.server()->dimension(); }
    void requireQuery(const Vector<T>& point, const char* where) const;

    Shape<T>* shape_ = nullptr;
    // The server indices of the shape's vertices in iteration order, on the shape's server.
    Vertices<T> index_;
    Vector<int> nodes_;
    Vector<int> axes_;
};

#define VOXIRA_EXTERN_KD_TREE(T) extern template class KDTree<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_KD_TREE)
#undef VOXIRA_EXTERN_KD_TREE

} // namespace voxira
