#pragma once

#include <string>
#include <vector>

#include "core/geometry/GeometryTypes.h"

namespace voxira {

template <class T> class Shape;
template <class T> class Vector;
template <class T> class Matrix;
template <class T> class SquareMatrix;
template <class T> class VertexStack;

// A named, ordered list of shape pointers, each entry with one reference flag. An entry may be
// null (an empty entry). Copies share the shape objects; ownership is the callers' rule: only
// clear() deletes shapes, so sets that list the same shapes are discarded before a clear.
// at() refuses a position outside 0 .. size - 1 with UsageError.
template <class T> class ShapeSet {
public:
    ShapeSet() = default;
    ShapeSet(const ShapeSet&) = default;
    ShapeSet& operator=(const ShapeSet&) = default;
    ~ShapeSet() = default;

    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    int size() const { return static_cast<int>(shapes_.size()); }
    Shape<T>* at(int i) const
    {
        if (i < 0 || i >= size()) outOfRange(i);
        return shapes_[i];
    }
    bool isReference(unsigned int i) const { return references_[i]; }

    // Appends the pointer (null allowed) and its flag; the set does not take ownership.
    void add(Shape<T>* shape, bool reference);
    // Takes out the first entry holding exactly this pointer, without deleting the shape.
    void remove(const Shape<T>* shape);
    // Deletes the shape of every non-empty entry, in index order, then empties the set; the
    // name stays.
    void clear();

    // A new set named "" of the flagged entries, in order, each flagged; the shapes are shared.
    ShapeSet references() const;
    // At least one entry, and every entry flagged.
    bool allReferences() const;

    // Writes every shape to directory/setName-shapeName plus the extension of its type code,
    // each name made one safe file-name component; empty entries are skipped. The first
    // failure stops the loop; files written before it stay.
    void save(const std::string& directory, bool overwrite) const;

    // --- Set geometry ---
    // A new set, owned by the caller, with the name and flags and a clone of every shape
    // (owned by the caller too); empty entries stay empty.
    ShapeSet* clone() const;
    // At least one entry, and every entry holds a shape of this type code.
    bool allOfType(int type) const;
    // The vertices of the non-empty entries, child shapes not counted.
    int numberOfVertices() const;
    // The vertexwise mean of the shapes, a detached clone of entry 0 owned by the caller;
    // null for an empty set. UsageError unless all shapes have one type code. Integer
    // division for int.
    Shape<T>* average() const;
    // Per index, the mean of the quadrangular meshes found there in the sets, named after the
    // first one and flagged as its set flags it; an empty unflagged entry where there is none.
    // The result is named "mean" and its meshes are owned by its holder. SizeError unless all
    // sets have the size of the first; on any failure nothing is left allocated.
    static ShapeSet mean(const std::vector<ShapeSet*>& sets);
    // Rotates the vertex order of every closed quadrangular mesh onto the mesh at the same
    // index of other; one shift per entry, 0 where nothing was matched. SizeError when other
    // is shorter, UsageError when its entry facing a closed mesh is not a quadrangular mesh.
    Vector<int> findMatch(const ShapeSet& other);
    // The principal-axes frame of the layers of all shapes taken as one body: x -> rotation
    // (x + translation). Every non-empty entry is a vertex stack (std::bad_cast otherwise).
    void principalAxesTransform(Vector<T>& translation, SquareMatrix<T>& rotation) const;
    // Moves the shapes so that, as one body, they lie in their principal-axes frame.
    void alignPrincipalAxes();
    // The layers of all shapes in entry order, each followed by those of its child shapes;
    // the layers share the shapes' servers.
    VertexStack<T> toVertexStack() const;

    // Measurements of entry i against entry i of other, which has at least as many entries
    // (SizeError otherwise); UsageError for an empty entry on either side.
    Vector<T> rmsDistances(const ShapeSet& other) const;
    std::vector<Vector<T>> squareDistances(const ShapeSet& other) const;
    // Empty lists where either entry is empty.
    std::vector<std::vector<Vector<unsigned int>>> nearestNeighbors(const ShapeSet& other) const;
    // For two quadrangular meshes, the squared distance of vertex k of curve j to the same
    // vertex of the other mesh at (j, k); an empty matrix elsewhere.
    std::vector<Matrix<T>> squareDistanceMatrices(const ShapeSet& other) const;
    // The rigid map of all layers of this set onto all layers of target, paired in order.
    void leastSquaresRigidTransform(const ShapeSet& target, Vector<T>& translation,
                                    SquareMatrix<T>& rotation) const;
    // The rigid map of this set onto the nearest vertices of target, entry by entry; entries
    // whose counterpart is empty take no part.
    void nearestNeighborRigidTransform(const ShapeSet& target, Vector<T>& translation,
                                       SquareMatrix<T>& rotation) const;

private:
    [[noreturn]] void outOfRange(int i) const;
    // SizeError when other has fewer entries than this set.
    void checkCovered(const ShapeSet& other, const char* where) const;
    // Entry i, UsageError when it is empty.
    const Shape<T>& entry(int i, const char* where) const;
    static void addMeans(const std::vector<ShapeSet*>& sets, int n, ShapeSet& result);

    std::string name_;
    std::vector<Shape<T>*> shapes_;
    std::vector<bool> references_;
};

#define VOXIRA_EXTERN_SHAPE_SET(T) extern template class ShapeSet<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_SHAPE_SET)
#undef VOXIRA_EXTERN_SHAPE_SET

} // namespace voxira
