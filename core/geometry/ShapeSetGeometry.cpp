/*
 * Implements the set-wide geometry of ShapeSet: cloning, type checks, averaging, per-index means
 * of quadrangular meshes, matching and distances between two sets entry by entry, and rigid or
 * principal-axes transforms. Methods walk the entries by index through at(), which refuses bad
 * indices. Empty entries are either skipped or refused through entry(). Comparisons with a second
 * set first call checkCovered, so reading other.at(i) for i below size() stays in range. The
 * transforms merge the entries' layers into one VertexStack and leave the work to that stack's
 * methods.
 */
#include "core/geometry/ShapeSet.h"

#include <memory>

#include "core/foundation/Exception.h"
#include "core/foundation/Vector.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/Shape.h"
#include "core/geometry/VertexStack.h"
#include "core/geometry/Vertices.h"
#include "core/linalg/Matrix.h"
#include "core/linalg/SquareMatrix.h"

namespace voxira {

namespace {

const char* const averageWhere = "Shape<T>& ShapeSet<T>::average() const";

// The layers of the non-empty entries, each a vertex stack (std::bad_cast otherwise).
template <class T> VertexStack<T> gatherLayers(const ShapeSet<T>& set)
{
    VertexStack<T> stack;
    for (int i = 0; i < set.size(); ++i)
        if (const Shape<T>* shape = set.at(i))
            stack.append(dynamic_cast<const VertexStack<T>&>(*shape));
    return stack;
}

const char* const meanWhere = "ShapeSet<T> ShapeSet<T>::mean(const std::vector<ShapeSet*>&)";
const char* const findMatchWhere = "Vector<int> ShapeSet<T>::findMatch(const ShapeSet&)";
const char* const rmsDistancesWhere = "Vector<T> ShapeSet<T>::rmsDistances(const ShapeSet&) const";
const char* const squareDistancesWhere =
    "std::vector<Vector<T>> ShapeSet<T>::squareDistances(const ShapeSet&) const";

// Null both for an empty entry and for a shape that is not a QuadMesh. at() still refuses i
// outside the set, so callers reading a possibly shorter set check the range first.
template <class T> QuadMesh<T>* quadMeshAt(const ShapeSet<T>& set, int i)
{
    return dynamic_cast<QuadMesh<T>*>(set.at(i));
}

} // namespace

template <class T> void ShapeSet<T>::outOfRange(int i) const
{
    // The message names the index, the set and its size, for example index 5 of set "a" with 3
    // entries.
    throwError<UsageError>("Shape<T>* ShapeSet<T>::at(int) const",
                           formatMessage("Index %d out of range for set \"%s\" of %d entries", i,
                                         name().c_str(), size()));
}

template <class T> void ShapeSet<T>::checkCovered(const ShapeSet& other, const char* where) const
{
    // Only a shorter other is refused; extra entries of a longer other are ignored.
    if (other.size() < size())
        throwError<SizeError>(where, formatMessage("Set \"%s\" has %d entries, set \"%s\" only %d",
                                                   name().c_str(), size(), other.name().c_str(),
                                                   other.size()));
}

template <class T> const Shape<T>& ShapeSet<T>::entry(int i, const char* where) const
{
    // at() checks the range first, so a bad index gives outOfRange's error, not the empty-entry
    // one.
    const Shape<T>* shape = at(i);
    if (!shape)
        throwError<UsageError>(where,
                               formatMessage("Entry %d of set \"%s\" is empty", i, name().c_str()));
    return *shape;
}

template <class T> ShapeSet<T>* ShapeSet<T>::clone() const
{
    // The unique_ptr frees the new set itself if a clone throws; the catch below deletes the
    // clones already added.
    auto copy = std::make_unique<ShapeSet<T>>();
    copy->setName(name());
    try {
        // Empty entries stay empty, and each entry keeps its flag.
        for (int i = 0; i < size(); ++i)
            copy->add(at(i) ? at(i)->clone() : nullptr, isReference(i));
    } catch (...) {
        // The copy owns its clones, so clear() deleting them is right here, unlike on a set that
        // shares shapes.
        copy->clear();
        throw;
    }
    return copy.release();
}

template <class T> bool ShapeSet<T>::allOfType(int type) const
{
    // An empty set never counts as all of one type; an empty entry also fails below.
    if (size() == 0) return false;
    for (int i = 0; i < size(); ++i)
        if (!at(i) || at(i)->type() != type) return false;
    return true;
}

template <class T> int ShapeSet<T>::numberOfVertices() const
{
    int n = 0;
    // Empty entries add nothing.
    for (int i = 0; i < size(); ++i)
        if (at(i)) n += at(i)->size();
    return n;
}

template <class T> Shape<T>* ShapeSet<T>::average() const
{
    if (size() == 0) return nullptr;
    // at(0) is tested before its type is read; allOfType then also refuses any later empty entry.
    if (!at(0) || !allOfType(at(0)->type()))
        throwError<UsageError>(averageWhere, "Shapes in this set are not of the same type");
    // The clone of entry 0 is the running sum; the unique_ptr frees it if an addition or the
    // division throws.
    std::unique_ptr<Shape<T>> sum(at(0)->clone());
    // Detached so the sums go to the clone's own storage rather than storage it may share with
    // entry 0.
    sum->detach();
    // Example for int: one vertex coordinate 1, 2 and 4 in three shapes sums to 7, and 7 / 3 gives
    // 2.
    for (int i = 1; i < size(); ++i)
        *sum += *at(i);
    *sum /= static_cast<T>(size());
    return sum.release();
}

template <class T> ShapeSet<T> ShapeSet<T>::mean(const std::vector<ShapeSet*>& sets)
{
    ShapeSet<T> result;
    // Named before any early return, so even an empty result is called "mean".
    result.setName("mean");
    // Every pointer is checked before any is dereferenced below.
    for (std::size_t k = 0; k < sets.size(); ++k)
        if (!sets[k]) throwError<UsageError>(meanWhere, formatMessage("Set %zu is missing", k));
    // An empty first set returns before the size check, so the sizes of the other sets go
    // unchecked then.
    if (sets.empty() || sets[0]->size() == 0) return result;
    const int n = sets[0]->size();
    for (const ShapeSet* set : sets)
        if (set->size() != n)
            throwError<SizeError>(meanWhere,
                                  formatMessage("Set \"%s\" has %d entries, set \"%s\" %d",
                                                set->name().c_str(), set->size(),
                                                sets[0]->name().c_str(), n));
    try {
        // addMeans may throw after some meshes were added; clear() deletes those, so nothing stays
        // allocated.
        addMeans(sets, n, result);
    } catch (...) {
        result.clear();
        throw;
    }
    return result;
}

template <class T>
void ShapeSet<T>::addMeans(const std::vector<ShapeSet*>& sets, int n, ShapeSet& result)
{
    for (int i = 0; i < n; ++i) {
        // j becomes the first set holding a quadrangular mesh at i; it supplies the entry's name
        // and flag.
        std::size_t j = 0;
        while (j < sets.size() && !quadMeshAt(*sets[j], i))
            ++j;
        if (j == sets.size()) {
            // An empty entry keeps the result's indices aligned with the input sets.
            result.add(nullptr, false);
            continue;
        }
        std::vector<QuadMesh<T>*> meshes;
        // Sets before j have no mesh at i. Example: at i, A is empty, B is a mesh and C is a mesh,
        // so meshes is {B, C} and the flag is B's.
        for (std::size_t k = j; k < sets.size(); ++k)
            if (QuadMesh<T>* q = quadMeshAt(*sets[k], i)) meshes.push_back(q);
        // The unique_ptr frees the mean if setName or add throws.
        auto mean = std::make_unique<QuadMesh<T>>(QuadMesh<T>::mean(meshes));
        mean->setName(meshes[0]->name());
        result.add(mean.get(), sets[j]->isReference(i));
        // Released only after add succeeded; from then on mean()'s clear() deletes it on a later
        // failure.
        mean.release(); // held by result
    }
}

template <class T> Vector<int> ShapeSet<T>::findMatch(const ShapeSet& other)
{
    checkCovered(other, findMatchWhere);
    Vector<int> shifts(size());
    for (int i = 0; i < size(); ++i) {
        shifts[i] = 0;
        QuadMesh<T>* mesh = quadMeshAt(*this, i);
        // An entry that is not a closed quadrangular mesh, or that faces an empty entry, keeps
        // shift 0 and is left as it is.
        if (!mesh || mesh->isOpen() || !other.at(i)) continue;
        const QuadMesh<T>* partner = quadMeshAt(other, i);
        // A non-empty partner that is not a quadrangular mesh cannot be matched, so it is refused.
        if (!partner)
            throwError<UsageError>(findMatchWhere,
                                   formatMessage("Entry %d of set \"%s\" is no quadrangular mesh",
                                                 i, other.name().c_str()));
        // match rotates this set's mesh, which is why findMatch is not const.
        shifts[i] = static_cast<int>(mesh->match(*partner));
    }
    return shifts;
}

template <class T>
void ShapeSet<T>::principalAxesTransform(Vector<T>& translation, SquareMatrix<T>& rotation) const
{
    // gatherLayers throws std::bad_cast for any non-empty entry that is not a vertex stack.
    gatherLayers(*this).principalAxesTransform(translation, rotation);
}

template <class T> void ShapeSet<T>::alignPrincipalAxes()
{
    Vector<T> translation;
    SquareMatrix<T> rotation;
    // The frame comes from the shapes before any of them moves; moving shape by shape inside the
    // loop would change it.
    principalAxesTransform(translation, rotation);
    for (int i = 0; i < size(); ++i)
        if (Shape<T>* shape = at(i)) {
            // Translation first, then rotation, giving x -> rotation (x + translation).
            shape->translate(translation);
            shape->transform(rotation);
        }
}

template <class T> VertexStack<T> ShapeSet<T>::toVertexStack() const
{
    VertexStack<T> stack;
    for (int i = 0; i < size(); ++i) {
        const Shape<T>* shape = at(i);
        if (!shape) continue;
        // A layered shape adds all its layers; any other shape is cast to Vertices and added as
        // one new layer on top.
        if (shape->isLayered())
            stack.append(dynamic_cast<const VertexStack<T>&>(*shape));
        else
            stack.insertLayer(stack.height(), dynamic_cast<const Vertices<T>&>(*shape));
        // Child layers come right after their parent's, gathered recursively in the same way.
        if (shape->hasChildren()) stack.append(shape->children().toVertexStack());
    }
    return stack;
}

template <class T> Vector<T> ShapeSet<T>::rmsDistances(const ShapeSet& other) const
{
    // Checked first, so other.entry(i) is never out of range.
    checkCovered(other, rmsDistancesWhere);
    Vector<T> result(size());
    // entry() refuses an empty entry on either side, and the partly filled result is discarded
    // with the exception.
    for (int i = 0; i < size(); ++i)
        result[i] = entry(i, rmsDistancesWhere).rmsDistance(other.entry(i, rmsDistancesWhere));
    return result;
}

template <class T> std::vector<Vector<T>> ShapeSet<T>::squareDistances(const ShapeSet& other) const
{
    checkCovered(other, squareDistancesWhere);
    std::vector<Vector<T>> result;
    for (int i = 0; i < size(); ++i)
        result.push_back(
            entry(i, squareDistancesWhere).squareDistances(other.entry(i, squareDistancesWhere)));
    return result;
}

template <class T>
std::vector<std::vector<Vector<unsigned int>>>
ShapeSet<T>::nearestNeighbors(const ShapeSet& other) const
{
    // One empty list per entry by default; without checkCovered, indices past the end of other
    // just stay empty.
    std::vector<std::vector<Vector<unsigned int>>> result(size());
    for (int i = 0; i < size(); ++i)
        if (at(i) && i < other.size() && other.at(i))
            result[i] = at(i)->nearestNeighbors(*other.at(i));
    return result;
}

template <class T>
std::vector<Matrix<T>> ShapeSet<T>::squareDistanceMatrices(const ShapeSet& other) const
{
    // Entries that are not a pair of meshes keep an empty matrix.
    std::vector<Matrix<T>> result(size());
    for (int i = 0; i < size(); ++i) {
        const QuadMesh<T>* a = quadMeshAt(*this, i);
        // Checked against other.size() first, because at() would throw past the end.
        const QuadMesh<T>* b = i < other.size() ? quadMeshAt(other, i) : nullptr;
        if (!a || !b) continue;
        const int curves = a->height();
        const int curveSize = a->getCurveSize();
        // Both meshes need the same number of curves and vertices per curve, or the pairs below
        // would not exist.
        if (b->height() != curves || b->getCurveSize() != curveSize)
            throwError<SizeError>(
                "std::vector<Matrix<T>> ShapeSet<T>::squareDistanceMatrices(const ShapeSet&) const",
                formatMessage("Meshes %d of sets \"%s\" and \"%s\" differ in size", i,
                              name().c_str(), other.name().c_str()));
        result[i].setSize(curves, curveSize);
        // Example: curves 2 and curveSize 4 give a 2 by 4 matrix, with cell (1, 3) pairing vertex
        // 3 of curve 1 in both meshes.
        for (int j = 0; j < curves; ++j)
            for (int k = 0; k < curveSize; ++k)
                result[i](j, k) = a->getCurve(j).vertex(k).sdistance(b->getCurve(j).vertex(k));
    }
    return result;
}

template <class T>
void ShapeSet<T>::leastSquaresRigidTransform(const ShapeSet& target, Vector<T>& translation,
                                             SquareMatrix<T>& rotation) const
{
    // Empty entries are skipped separately in each set, so an empty entry in only one set shifts
    // every later pairing by that entry's layers.
    gatherLayers(*this).leastSquaresRigidTransform(translation, rotation, gatherLayers(target));
}

template <class T>
void ShapeSet<T>::nearestNeighborRigidTransform(const ShapeSet& target, Vector<T>& translation,
                                                SquareMatrix<T>& rotation) const
{
    // Positions from nearestNeighbors are within one target entry; in the gathered target
    // their layer follows the layers of the earlier entries.
    VertexStack<T> source;
    // Holds only the target entries that take part, in the same order as source.
    VertexStack<T> gathered;
    typename Shape<T>::PositionList correspondences;
    for (int i = 0; i < size(); ++i) {
        // Entries without a counterpart add nothing to either stack.
        if (!at(i) || i >= target.size() || !target.at(i)) continue;
        const auto& entry = dynamic_cast<const VertexStack<T>&>(*at(i));
        const auto& counterpart = dynamic_cast<const VertexStack<T>&>(*target.at(i));
        // Layers gathered so far. Example: if earlier entries added 2 and 3 layers, this entry's
        // positions move up 5 layers.
        const unsigned int offset = static_cast<unsigned int>(gathered.height());
        for (Vector<unsigned int> position : entry.nearestNeighbors(counterpart)) {
            // Empty positions pass through unchanged.
            if (position.getSize() > 0) position[0] += offset;
            correspondences.push_back(position);
        }
        // Appended only after the offset was read, so the offset counts the earlier entries alone.
        source.append(entry);
        gathered.append(counterpart);
    }
    source.leastSquaresRigidTransform(translation, rotation, gathered, correspondences);
}

// The class instantiation in ShapeSet.cpp covers only the members defined there, so each member
// defined in this file is instantiated here for every geometry type.
#define VOXIRA_INSTANTIATE_SHAPE_SET_GEOMETRY(T)                                                   \
    template void ShapeSet<T>::outOfRange(int) const;                                              \
    template void ShapeSet<T>::checkCovered(const ShapeSet<T>&, const char*) const;                \
    template const Shape<T>& ShapeSet<T>::entry(int, const char*) const;                           \
    template void ShapeSet<T>::addMeans(const std::vector<ShapeSet<T>*>&, int, ShapeSet<T>&);      \
    template ShapeSet<T>* ShapeSet<T>::clone() const;                                              \
    template bool ShapeSet<T>::allOfType(int) const;                                               \
    template int ShapeSet<T>::numberOfVertices() const;                                            \
    template Shape<T>* ShapeSet<T>::average() const;                                               \
    template ShapeSet<T> ShapeSet<T>::mean(const std::vector<ShapeSet<T>*>&);                      \
    template Vector<int> ShapeSet<T>::findMatch(const ShapeSet<T>&);                               \
    template void ShapeSet<T>::principalAxesTransform(Vector<T>&, SquareMatrix<T>&) const;         \
    template void ShapeSet<T>::alignPrincipalAxes();                                               \
    template VertexStack<T> ShapeSet<T>::toVertexStack() const;                                    \
    template Vector<T> ShapeSet<T>::rmsDistances(const ShapeSet<T>&) const;                        \
    template std::vector<Vector<T>> ShapeSet<T>::squareDistances(const ShapeSet<T>&) const;        \
    template std::vector<std::vector<Vector<unsigned int>>> ShapeSet<T>::nearestNeighbors(         \
        const ShapeSet<T>&) const;                                                                 \
    template std::vector<Matrix<T>> ShapeSet<T>::squareDistanceMatrices(const ShapeSet<T>&) const; \
    template void ShapeSet<T>::leastSquaresRigidTransform(const ShapeSet<T>&, Vector<T>&,          \
                                                          SquareMatrix<T>&) const;                 \
    template void ShapeSet<T>::nearestNeighborRigidTransform(const ShapeSet<T>&, Vector<T>&,       \
                                                             SquareMatrix<T>&) const;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_SHAPE_SET_GEOMETRY)
#undef VOXIRA_INSTANTIATE_SHAPE_SET_GEOMETRY

} // namespace voxira
