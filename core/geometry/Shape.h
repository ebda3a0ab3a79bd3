#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/foundation/Vector.h"
#include "core/geometry/BoundingBox.h"
#include "core/geometry/ConcreteEdgeIterator.h"
#include "core/geometry/ConcreteVertexIterator.h"
#include "core/geometry/GeometryTypes.h"
#include "core/geometry/ShapeSet.h"
#include "core/geometry/VertexClient.h"

namespace voxira {

template <class T> class CurveStack;
template <class T> class Matrix;
template <class T> class SquareMatrix;

// The abstract root of the shapes: a vertex client with a name, a set of child shapes and the
// virtual interface every concrete shape implements. The operations written here visit the
// vertices through the shape's own iterators, so they work for every shape; none of them
// detaches, so they change every shape that shares the server.
//
// The name is never copied, and the child set is owned but its shapes are not: a subclass
// that registers parts there deletes them itself.
template <class T> class Shape : public VertexClient<T> {
public:
    Shape();
    Shape(int dimension, int size, int capacity, int growth);
    // Shares other's server; empty name and empty child set.
    Shape(const Shape& other);
    ~Shape() override;

    // Calls the virtual copy; name and child set stay as they are.
    virtual Shape& operator=(const Shape& other);
    // A copy made by the concrete shape's copy constructor, owned by the caller.
    virtual Shape* clone() const = 0;
    // The server's space dimension; 0 without a server.
    virtual int dimension() const;
    virtual int size() const = 0;
    // The shape-file type code.
    virtual int type() const = 0;
    virtual bool isLayered() const = 0;
    // The vertex at a position taken from a vertex iterator: one element for flat shapes, two
    // (layer, place in the layer) for layered ones. The position is not checked.
    virtual Vector<T>& vertex(const Vector<unsigned int>& position) = 0;
    virtual const Vector<T>& vertex(const Vector<unsigned int>& position) const = 0;
    // Vertexwise sum and difference with a shape of the same type code, dimension and size;
    // UsageError otherwise, before anything changes. Child shapes are not visited.
    virtual void operator+=(const Shape& other);
    virtual void operator-=(const Shape& other);
    // Reads the shape from a shape-file stream; returns the type code read.
    virtual int read(std::istream& is) = 0;
    virtual void write(std::ostream& os) const = 0;

    // A new shape, owned by the caller, of the class of the file's type code, read from the
    // file and named after it.
    static Shape* loadFile(const std::string& fileName);
    // Reads the file into this shape by the layout of its class; the name stays. A file
    // that does not match the layout gives FileFormatError with the file name.
    void load(const std::string& fileName);
    // Writes the shape to fileName, with the extension of its type code added when missing.
    // The file is replaced only once completely written.
    void save(const std::string& fileName, bool overwrite) const;
    // Writes, one line per vertex pair in iteration order, the coordinates of this shape's
    // vertex and its displacement to other's vertex of the same rank, every value followed by
    // a tab. The name is taken as it is; the file is replaced only once completely written.
    // SizeError for another dimension or vertex count.
    void saveDeformations(const Shape& other, const std::string& fileName, bool overwrite) const;
    // The same pairs as open two-vertex curves on one new server: curve i holds copies of
    // vertex i of this shape and of other. SizeError as for saveDeformations.
    CurveStack<T> deformationCurves(const Shape& other) const;
    virtual void print(const std::string& title, std::ostream& os) const;
    // New cursors owned by the caller; the base ones yield nothing.
    virtual ConcreteVertexIterator<T>* vertexIterator();
    virtual ConcreteVertexIterator<T>* vertexIterator() const;
    virtual ConcreteEdgeIterator<T>* edgeIterator();
    virtual ConcreteEdgeIterator<T>* edgeIterator() const;

    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    ShapeSet<T>& children() { return children_; }
    const ShapeSet<T>& children() const { return children_; }
    bool hasChildren() const { return children_.size() > 0; }

    // Child shapes are not visited.
    void operator*=(const T factor);
    // Divides the own vertices, then every child shape, and so their children. An int
    // divisor of 0 is refused with MathError before anything changes.
    void operator/=(const T divisor);
    void translate(const Vector<T>& offset);
    // Multiplies coordinate i of every vertex by factors[i]; SizeError unless there is one
    // factor per dimension.
    void scale(const Vector<T>& factors);
    void scale(const T factor);
    // Replaces every vertex v by m v.
    void transform(const Matrix<T>& m);
    // Moves the centre of gravity to the origin.
    void center();
    // Sets the coordinates from x0, y0, z0, x1, ... in iteration order; UsageError unless the
    // vector has size times dimension values.
    void fromVector(const Vector<T>& values);

    // The mean of the vertices; SizeError for a shape without vertices. Integer division
    // for int.
    Vector<T> cog() const;
    // Mean and maximum of the vertices' Euclidean norms; TypeError for int.
    void normStatistics(T& mean, T& max) const;

    // --- Measurements ---
    // Vertex i is the i-th vertex of the iteration; per-vertex results are in that order, and
    // a position list holds one vertex position per vertex of this shape (empty for none).
    // Searches are exhaustive. Integer types compute in integer arithmetic; what needs a
    // square root, an eigen or a singular value decomposition throws TypeError for them.
    using PositionList = std::vector<Vector<unsigned int>>;

    // Squared distances between vertex i of both shapes. ValueError for this shape itself,
    // SizeError for another vertex count.
    Vector<T> squareDistances(const Shape& shape) const;
    // The root of the mean of squareDistances; SizeError for two empty shapes.
    T rmsDistance(const Shape& shape) const;
    // For each vertex, the smallest squared distance to a vertex of s (ValueError for this
    // shape itself), or to another vertex of this shape (coincident ones count as 0).
    Vector<T> squareNearestNeighborDistances(const Shape& s) const;
    Vector<T> squareNearestNeighborDistances() const;
    Vector<T> nearestNeighborDistances(const Shape& s) const;
    // For each vertex, the position of the nearest vertex of shape (the first of equally near
    // ones; empty positions when shape has no vertex), or of the nearest vertex of this shape
    // at a positive distance (empty when there is none).
    PositionList nearestNeighbors(const Shape& shape) const;
    PositionList nearestNeighbors() const;
    // The scatter matrix: the sum over the vertices of (v - c)(v - c)^T about the centre of
    // gravity c, which goes to center. SizeError for a shape without vertices.
    SquareMatrix<T> inertia(Vector<T>& center) const;
    SquareMatrix<T> inertia() const;
    // The unit principal axes as columns, largest variance first, forming a rotation; the
    // population variances go to eigenvalues.
    SquareMatrix<T> principalAxes(Vector<T>& eigenvalues) const;
    SquareMatrix<T> principalAxes() const;
    // The frame x -> rotation (x + translation): translation is minus the centre of gravity,
    // the rows of rotation are the principal axes, largest variance first.
    void principalAxesTransform(Vector<T>& translation, SquareMatrix<T>& rotation) const;
    // The least-squares rigid map x -> rotation x + translation of the vertices of this shape
    // onto the target's, paired in iteration order or with the target vertex at
    // correspondences[i]. The rotation is proper (determinant +1). Both centres of gravity
    // are taken over all vertices of their shape. SizeError for an empty shape, a target of
    // another dimension, a target with fewer vertices or a shorter correspondence list;
    // UsageError for a correspondence that is not a position of the target. The outputs are
    // written only when the fit succeeds.
    void leastSquaresRigidTransform(Vector<T>& translation, SquareMatrix<T>& rotation,
                                    const Shape& target) const;
    void leastSquaresRigidTransform(Vector<T>& translation, SquareMatrix<T>& rotation,
                                    const Shape& target, const PositionList& correspondences) const;
    // The coordinates vertex after vertex, the layout fromVector reads.
    Vector<T> toVector() const;
    // Moves the centre of gravity to the origin and the principal axes onto the coordinate
    // axes, the largest spread onto the first. Writes through the shared server.
    void alignPrincipalAxes();
    // --- End of measurements ---

    // The per-coordinate minimum and maximum of the vertices: an unset box without a server,
    // the point box at the origin for a server but no vertex.
    BoundingBox<T> boundingBox() const;

private:
    // Held in place: most shapes never have a child, and a block of its own per shape costs.
    ShapeSet<T> children_;
    std::string name_;
};

#define VOXIRA_EXTERN_SHAPE(T) extern template class Shape<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_SHAPE)
#undef VOXIRA_EXTERN_SHAPE

} // namespace voxira
