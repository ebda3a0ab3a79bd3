#pragma once

#include <iosfwd>
#include <vector>

#include "core/foundation/Vector.h"
#include "core/geometry/ConcreteEdgeIterator.h"
#include "core/geometry/GeometryTypes.h"
#include "core/geometry/Vertices.h"

namespace voxira {

template <class T> class Edge;

// A polyline on a shared vertex server: open (a line strip) or closed (the last vertex joins
// the first). Edge p joins vertex p to vertex p + 1; a closed curve of n vertices also has
// the closing edge n - 1 from vertex n - 1 back to vertex 0. A curve of fewer than two vertices
// has no edge.
//
// Planar members take two coordinate indices: i plays x and j plays y. They are not checked
// and must lie below the dimension. The curve and segment tests are exact: touching counts as
// intersecting, parallel and collinear segments never intersect. What needs a square root or
// a normalisation throws TypeError for int.
template <class T> class Curve : public Vertices<T> {
public:
    // The edges of a curve in order. It owns one Edge, a client of the curve's server whose
    // two indices are rewritten at each step, so the pointer it hands out stays the same
    // until the end (null). The curve must outlive the cursor and keep its vertex count.
    class ConcreteEdgeIterator : public voxira::ConcreteEdgeIterator<T> {
    public:
        // Stands on the first edge.
        explicit ConcreteEdgeIterator(const Curve& curve);
        ~ConcreteEdgeIterator() override;

        void operator++(int) override;
        void reset() override;

        // The position of the current edge's first vertex.
        int position() const { return position_; }
        // Same curve and same position; std::bad_cast when other is no curve edge cursor.
        bool operator==(const voxira::ConcreteEdgeIterator<T>& other) const;
        bool operator!=(const voxira::ConcreteEdgeIterator<T>& other) const;
        // The same for two curve edge cursors: with only the base's form, C++20 finds a == b
        // and its reversed b == a equally good, an ambiguity.
        bool operator==(const ConcreteEdgeIterator& other) const
        {
            return curve_ == other.curve_ && position_ == other.position_;
        }
        bool operator!=(const ConcreteEdgeIterator& other) const { return !(*this == other); }
        // Other's edge comes right after this one's (the closing edge precedes edge 0).
        bool precedes(const ConcreteEdgeIterator& other) const;
        bool follows(const ConcreteEdgeIterator& other) const;
        bool isAdjacent(const ConcreteEdgeIterator& other) const;

    private:
        void setEdge(int a, int b);

        int position_ = 0;
        const Curve* curve_;
        bool closingPending_ = false;
    };

    // Empty and closed, without a server.
    Curve() = default;
    Curve(int dimension, int size, int capacity, int growth, bool open);
    // Shares the list's server and copies its index list.
    Curve(const Vertices<T>& vertices, bool open);
    Curve(const Curve& other);
    // An empty shape of this class that then reads the file (Shape::load).
    explicit Curve(const std::string& fileName);
    ~Curve() override;

    Curve& operator=(const Curve& other);
    // Shares the server, copies the index list and the flag of another curve; std::bad_cast
    // for any other shape, before anything changes.
    void copy(const VertexClient<T>& other) override;
    Curve* clone() const override;
    // 1 for an open curve, 0 for a closed one.
    int type() const override { return open_ ? 1 : 0; }
    // The vertex-list section; type code 1 gives an open curve, any other a closed one.
    int read(std::istream& is) override;
    voxira::ConcreteEdgeIterator<T>* edgeIterator() override;
    voxira::ConcreteEdgeIterator<T>* edgeIterator() const override;

    bool isOpen() const { return open_; }
    bool isClosed() const { return !open_; }
    void setOpen(bool open) { open_ = open; }

    // The point of the curve nearest to point, written to result (unchanged without an edge);
    // of equally near edges the first wins.
    void closestPoint(const Vector<T>& point, Vector<T>& result) const;

    // --- Geometry ---
    // Twice the signed area (shoelace sum, not halved), positive counter-clockwise; 0 for an
    // open curve or fewer than three vertices.
    T signedArea(int i, int j) const;
    bool isClockwise(int i, int j) const;
    // Reverses the index list when the turning sense differs from the one asked for; an
    // area of 0 never reverses.
    void setOrientation(bool clockwise, int i, int j);
    // Euclidean, over all coordinates, with the closing segment of a closed curve; 0 for an
    // empty curve.
    T length() const;
    // Per vertex the unit difference of its neighbours turned a quarter turn to the left, as
    // a 2-D list on a server of its own. SizeError for fewer than two vertices.
    Vertices<T> normals(int i, int j) const;
    // Squared distance of each vertex to the centre of gravity.
    Vector<T> squareDistancesToCog() const;
    // Even-odd rule with a ray towards +i: a point on a vertex is inside, other boundary
    // points by the half-open rule of the edges. An open curve contains nothing.
    bool contains(const Vector<T>& point, int i, int j) const;
    // Whether an edge of this curve meets an edge of other.
    bool intersects(const Curve& other, int i, int j) const;
    // Whether other lies inside this closed curve and crosses none of its edges.
    bool encloses(const Curve& other, int i, int j) const;
    // The position of each edge of this curve once for every edge of other it meets,
    // ascending.
    std::vector<int> crossingEdges(const Curve& other, int i, int j) const;
    // Cuts between paired crossings (an odd last entry is ignored): first the remainder
    // without the vertices inside each pair, then per pair (a, b) the piece from vertex a to
    // the second vertex of edge b (vertex 0 for the closing edge). Every piece has a server
    // of its own. SizeError unless the pairs are edge positions with a <= b <= next a.
    std::vector<Curve> splitAt(const std::vector<int>& crossings) const;
    std::vector<Curve> split(const Curve& other, int i, int j) const;
    // One closed curve walking this curve, across to other at their closest vertices, once
    // around other and back. SizeError when either curve is empty.
    Curve join(const Curve& other) const;
    // Whether two edges that are neither the same nor adjacent meet.
    bool isSelfIntersecting(int i, int j) const;

    // --- Resampling ---
    // A new curve of n vertices spaced evenly along the arc length, with this curve's flag.
    // SizeError for n below 1 or an empty curve.
    Curve resample(int n) const;
    // The same into out, whose vertex count is the count asked for; out's flag is set.
    void resample(Curve& out) const;
    // The open-curve case: keeps the end vertices, the others L / (n - 1) apart. An output
    // of another dimension is replaced by one of this dimension and the same count, one that
    // shares this curve's server is detached first (out may be this curve); when the length
    // is 0 every output vertex is the first vertex. SizeError for an empty curve or output.
    void resampleOpen(Curve& out) const;
    // The closed-curve case, through CurveResampling.
    void resamplePolygon(Curve& out) const;
    // For each vertex the distance, in the plane (i, j), to the line through the segment of
    // other found at about the same arc length (0 for vertex 0). SizeError when this curve
    // is empty or other has fewer than two vertices.
    void resamplingError(const Curve& other, Vector<T>& errors, int i, int j) const;

private:
    bool open_ = false;
};

#define VOXIRA_EXTERN_CURVE(T) extern template class Curve<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_CURVE)
#undef VOXIRA_EXTERN_CURVE

} // namespace voxira
