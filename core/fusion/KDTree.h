#pragma once

#include <limits>
#include <vector>

#include "core/foundation/Vector.h"
#include "core/geometry/GeometryTypes.h"
#include "core/geometry/Shape.h"
#include "core/geometry/Vertices.h"

namespace voxira {

template <class T> class Matrix;

// A balanced k-d tree over the vertices of one shape, answering nearest-vertex and k-nearest
// vertex queries. The tree copies the coordinates at build and reads nothing from the shape in
// its queries; it retains the shape's vertex server from build on, whose vectors and indices
// its answers name.
//
// The layout is an implicit tree in two int arrays of 2^b - 1 slots for n vertices, b being the
// bit length of n + 1. Slot 0 is the root; the children of slot i are 2i + 1 (lower side) and
// 2i + 2 (upper side). A slot holds the server index of its vertex (-1 when empty) and an axis:
// the split coordinate of an inner node, the dimension d for a leaf or an empty slot. Each node
// splits its vertices at the upper median along the first coordinate of largest extent; its
// lower child is always filled, its upper child may be empty. A tree of one vertex holds it at
// the root with axis 0 and both children empty.
//
// The queries run over a copy of the same tree in in-order: every subtree is a contiguous run of
// coordinates, and runs of a few vertices are scanned whole. Their answers are those of a
// depth-first walk of the layout (the child on the point's side first, the other when its
// splitting plane is strictly nearer than the bound, then the node itself): of equally near
// vertices the one that walk meets first wins, the nearest-vertex walk starting from the root.
//
// Distances are squared Euclidean distances in the arithmetic of T (int wraps). The tree does
// not follow its shape: after vertices move, come or go, build again before the next query.
// Queries may run from several threads at once.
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
    // The squared distance from the point to the last of those k vertices. A hint above that
    // distance narrows the search; any other hint costs a second search, never the answer.
    // Fails as kNearestNeighbors does, with its texts.
    T kthNearestSquaredDistance(const Vector<T>& point, int k,
                                T hint = std::numeric_limits<T>::max()) const;

    // The layout: per slot the server index (-1 for an empty slot) and the axis.
    const Vector<int>& getNodes() const { return nodes_; }
    const Vector<int>& getAxes() const { return axes_; }
    // The coordinates the queries read, in their order and axis by axis (coordinate j of the
    // i-th at j getSize() + i), with the count and dimension of the indexed vertices; empty
    // before build.
    const std::vector<T>& getCoordinates() const { return coordinates_; }
    int getSize() const { return count_; }
    int getDimension() const { return d_; }

private:
    // Vertices of a run up to this size are scanned whole rather than split further.
    static constexpr int leafSize = 8;

    // The k-nearest list of a query: squared distance and in-order position.
    struct Entry {
        T distance;
        int position;
    };
    template <int D> struct NearestSearch;
    template <int D> struct KNearestSearch;
    template <int D> struct KthSearch;

    // Gathers the shape's vertices into the rows, then builds the tree from them.
    template <class Rows> void buildFrom(Rows& rows, VertexServer<T>* server, int n, int d);
    // Whether the query may take the scanning walk: coordinates of at most three dimensions,
    // finite and with no int sum that could wrap, where a vertex beyond a splitting plane is
    // never nearer than the plane and so every order of the walk gives the same answer.
    bool scans(const Vector<T>& point) const;
    // Whether the walk of the layout meets the vertex at position a before the one at b (a != b).
    bool metBefore(int a, int b, const T* point) const;
    // The in-order position of the root, a coordinate at a position and the squared distance
    // from there to the point.
    int rootPosition() const { return count_ / 2; }
    T coordinate(int position, int axis) const
    {
        return coordinates_[static_cast<std::size_t>(axis) * count_ + position];
    }
    T squaredDistanceTo(int position, const T* point) const;

    // The walk of the layout itself, for the queries that may not scan.
    void walkNearest(int first, int last, const T* point, int& best, T& bestDistance) const;
    void walkNearestK(int first, int last, const T* point, Entry* list, int& filled, int k) const;
    template <int D, class Search> void scan(int first, int last, Search& search) const;
    template <int D> int scanningNearest(const T* point) const;
    template <int D> void scanningNearestK(const T* point, Entry* list, int k) const;
    // The k-th smallest squared distance below bound, or bound when fewer than k are below.
    template <int D> T scanningKth(const T* point, int k, T bound) const;
    void requireNeighbors(const Vector<T>& point, int k) const;
    // Fills list with the k nearest, nearest first.
    void nearestK(const Vector<T>& point, Entry* list, int k) const;
    void requireQuery(const Vector<T>& point, const char* where) const;

    Shape<T>* shape_ = nullptr;
    // The server indices of the shape's vertices in iteration order, on the shape's server.
    Vertices<T> index_;
    Vector<int> nodes_;
    Vector<int> axes_;
    // In-order copies: the coordinates, axis by axis (coordinate j of position i at
    // j count + i), and at each position the split axis (d for a leaf) and the server index.
    std::vector<T> coordinates_;
    std::vector<int> positionAxes_;
    std::vector<int> serverIndices_;
    int count_ = 0;
    int d_ = 0;
    // Whether every coordinate is finite (always for int), and for int the extent of the
    // coordinates per axis, which bounds the sums of a query.
    bool finite_ = true;
    std::vector<double> low_;
    std::vector<double> high_;
};

#define VOXIRA_EXTERN_KD_TREE(T) extern template class KDTree<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_KD_TREE)
#undef VOXIRA_EXTERN_KD_TREE

} // namespace voxira
