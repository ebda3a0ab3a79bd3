/*
 * Implements the whole-fusion computations: principal-axes alignment, the polynomial and
 * thin-plate-spline warps, and the pairwise residual. Each method checks all the sets it needs
 * before moving or measuring anything, then works set by set. A failure inside one set's step is
 * rethrown with that set's index prefixed and the method's trace added, so the sets before it have
 * already been moved. Both warps run through warpSets, which builds the target's curve stack once
 * and then fits and applies one warp per set. The residual reads the pair table and, with match,
 * measures clones that are deleted on every exit.
 */
#include <cmath>
#include <memory>
#include <string>

#include "core/foundation/Exception.h"
#include "core/fusion/Fusion.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/Shape.h"
#include "core/geometry/VertexStack.h"
#include "core/linalg/Matrix.h"
#include "core/registration/PolynomialWarp.h"
#include "core/registration/ThinPlateSplineWarp3D.h"

namespace voxira {

namespace {

// These strings name the public method in the errors thrown and in the traces added by
// rethrowForSet.
const char* const alignWhere = "void Fusion<T>::alignPrincipalAxes()";
const char* const polynomialWhere = "void Fusion<T>::warpPolynomial(const ShapeSet<T>&,int)";
const char* const thinPlateWhere = "void Fusion<T>::warpThinPlateSpline(const ShapeSet<T>&)";
const char* const residualWhere = "void Fusion<T>::computeResidual(bool)";

// For example, shapeOfSet(2, 0, "shape") gives "shape 2 of shape set 0". The word argument lets a
// message use the lowercase form in mid-sentence.
std::string shapeOfSet(int shape, int set, const char* word = "Shape")
{
    // The parentheses build a std::string first, so that adding it to the const char* word
    // compiles. Adding two C strings would not.
    return word + (" " + std::to_string(shape)) + " of shape set " + std::to_string(set);
}

std::string referenceOfSet(int shape, int set)
{
    return "Reference shape " + std::to_string(shape) + " of shape set " + std::to_string(set);
}

// Prefixes the message with the set being handled, so that a failure deep inside a fit still
// tells which set stopped the pass.
[[noreturn]] void rethrowForSet(Exception& e, int set, const char* where)
{
    // For example, a fit message M for set 2 becomes "Shape set 2: M". Because e refers to the
    // caught object, the bare throw passes on this changed object with its dynamic type intact.
    // This may only be called inside a catch handler.
    e.setWhat("Shape set " + std::to_string(set) + ": " + e.getWhat());
    e.addTrace(where);
    throw;
}

template <class T> const QuadMesh<T>* meshAt(const ShapeSet<T>& set, int i)
{
    // Gives null both for a null entry and for a shape that is not a QuadMesh.
    return dynamic_cast<const QuadMesh<T>*>(set.at(i));
}

template <class T> bool sameLayout(const QuadMesh<T>& a, const QuadMesh<T>& b)
{
    return a.height() == b.height() && a.getCurveSize() == b.getCurveSize();
}

// The curves of every mesh of the set, in order, as layers sharing the meshes' vertices. The
// set holds meshes only (checked before).
template <class T> VertexStack<T> curvesOf(const ShapeSet<T>& set)
{
    VertexStack<T> stack;
    for (int i = 0; i < set.size(); ++i)
        stack.append(*meshAt(set, i));
    return stack;
}

// x -> rotation (x + translation) on the shape and on its child shapes (a mesh's caps).
template <class T>
void moveRigidly(Shape<T>& shape, const Vector<T>& translation, const Matrix<T>& rotation)
{
    // Translating before rotating gives x -> R(x + t), matching the move composed into the pose.
    // The recursion skips null children.
    shape.translate(translation);
    shape.transform(rotation);
    ShapeSet<T>& children = shape.children();
    for (int i = 0; i < children.size(); ++i)
        if (Shape<T>* child = children.at(i)) moveRigidly(*child, translation, rotation);
}

// Deletes the cloned sets it holds, also when a measurement fails.
template <class T> struct ClonedSets {
    // The sets are clones owned by the computation. Each is cleared and deleted when the holder
    // leaves scope, including when findMatch or a distance computation throws.
    std::vector<ShapeSet<T>*> sets;
    ~ClonedSets()
    {
        for (ShapeSet<T>* set : sets) {
            set->clear();
            delete set;
        }
    }
};

} // namespace

template <class T> void Fusion<T>::alignPrincipalAxes()
{
    // This first pass only checks, so a refusal leaves every set and pose as it was.
    const int n = getShapeSetCount();
    for (int i = 0; i < n; ++i) {
        const ShapeSet<T>& references = referenceSets_[i];
        int vertices = 0;
        for (int k = 0; k < references.size(); ++k) {
            const Shape<T>* shape = references.at(k);
            // Null reference shapes are skipped and add no vertices.
            if (!shape) continue;
            if (!dynamic_cast<const VertexStack<T>*>(shape))
                throwError<TypeError>(alignWhere, referenceOfSet(k, i) + " is not a vertex stack");
            vertices += shape->size();
        }
        // A subset that is empty, or holds only empty stacks, is refused here.
        if (vertices == 0)
            throwError<SizeError>(alignWhere,
                                  "Shape set " + std::to_string(i) + " has no reference vertex");
    }

    for (int i = 0; i < n; ++i) {
        try {
            Vector<T> translation;
            SquareMatrix<T> rotation;
            // The set's shapes are shared with the reference subset, so moving them below also
            // moves the references.
            referenceSets_[i].principalAxesTransform(translation, rotation);
            // x -> R (x + t) = R x + R t.
            composeRigid(i, rotation * translation, rotation);
            // A null set pointer still gets its pose composed, but no shapes are moved.
            if (ShapeSet<T>* set = shapeSets_[i])
                for (int k = 0; k < set->size(); ++k)
                    if (Shape<T>* shape = set->at(k)) moveRigidly(*shape, translation, rotation);
        } catch (Exception& e) {
            // A failure at set i leaves sets 0 to i - 1 already moved and composed.
            rethrowForSet(e, i, alignWhere);
        }
    }
}

template <class T> void Fusion<T>::checkWarpSets(const ShapeSet<T>& target, const char* where) const
{
    for (int k = 0; k < target.size(); ++k)
        if (!meshAt(target, k))
            throwError<TypeError>(where, "Shape " + std::to_string(k) +
                                             " of the target set is not a quadrangular mesh");
    for (int i = 0; i < getShapeSetCount(); ++i) {
        const ShapeSet<T>& references = referenceSets_[i];
        if (references.size() != target.size())
            throwError<SizeError>(where, "Shape set " + std::to_string(i) + " holds " +
                                             std::to_string(references.size()) +
                                             " reference shapes where the target set holds " +
                                             std::to_string(target.size()));
        for (int k = 0; k < references.size(); ++k) {
            const QuadMesh<T>* mesh = meshAt(references, k);
            if (!mesh)
                throwError<TypeError>(where, referenceOfSet(k, i) + " is not a quadrangular mesh");
            // Every target entry was checked to be a mesh above, so this dereference does not meet
            // a null.
            const QuadMesh<T>& goal = *meshAt(target, k);
            if (!sameLayout(*mesh, goal))
                throwError<SizeError>(where, referenceOfSet(k, i) +
                                                 " differs from the target mesh in curve count or "
                                                 "curve size");
            // Only a closed reference meeting an open target is refused; an open reference may
            // meet a closed target.
            if (!mesh->isOpen() && goal.isOpen())
                throwError<TypeError>(where, referenceOfSet(k, i) +
                                                 " is closed where the target mesh is open");
        }
    }
}

template <class T>
template <class Warp, class Configure>
void Fusion<T>::warpSets(const ShapeSet<T>& target, const char* where, bool report,
                         Configure configure)
{
    // All checks run before the first notification or move.
    checkWarpSets(target, where);
    const int n = getShapeSetCount();
    // There is one step for the target stack and one per set. For example, 3 sets report 1/4 after
    // the stack, then 2/4, 3/4 and 4/4.
    const unsigned int total = static_cast<unsigned int>(n + 1);
    if (report) this->notifyStarted("");
    const VertexStack<T> goal = curvesOf(target);
    if (report) this->notifyProgressed(1, total);
    for (int i = 0; i < n; ++i) {
        try {
            ShapeSet<T>& references = referenceSets_[i];
            references.findMatch(target);
            VertexStack<T> moving = curvesOf(references);
            // A fresh warp is made and configured for each set, so no fit carries over from one
            // set to the next.
            Warp warp;
            configure(warp);
            warp.fit(moving, goal);
            // The fit keeps what it needs; the stack must not hold on to the curves it shares.
            moving.detach();
            // A null set is still fitted, but nothing is applied to it.
            if (ShapeSet<T>* set = shapeSets_[i])
                for (int k = 0; k < set->size(); ++k)
                    if (Shape<T>* shape = set->at(k)) warp.apply(*shape);
        } catch (Exception& e) {
            rethrowForSet(e, i, where);
        }
        // This is reached only when the set succeeded; a throw skips this report and
        // notifyFinished.
        if (report) this->notifyProgressed(static_cast<unsigned int>(i + 2), total);
    }
    if (report) this->notifyFinished("");
}

template <class T> void Fusion<T>::warpPolynomial(const ShapeSet<T>& target, int degree)
{
    warpSets<PolynomialWarp<T>>(target, polynomialWhere, true,
                                [degree](PolynomialWarp<T>& warp) { warp.setDegree(degree); });
}

template <class T> void Fusion<T>::warpThinPlateSpline(const ShapeSet<T>& target)
{
    // The thin-plate-spline warp needs no configuration, and report is false, so no progress is
    // sent.
    warpSets<ThinPlateSplineWarp3D<T>>(target, thinPlateWhere, false,
                                       [](ThinPlateSplineWarp3D<T>&) {});
}

template <class T> void Fusion<T>::computeResidual(bool match)
{
    const int n = getShapeSetCount();
    if (n == 0) throwError<UsageError>(residualWhere, "No shape set to measure");
    for (int k = 0; k < n; ++k)
        if (!shapeSets_[k])
            throwError<UsageError>(residualWhere, "Shape set " + std::to_string(k) + " is null");
    const ShapeSet<T>& first = *shapeSets_[0];
    for (int k = 1; k < n; ++k)
        if (shapeSets_[k]->size() != first.size())
            throwError<SizeError>(residualWhere, "Shape set " + std::to_string(k) +
                                                     " and shape set 0 hold different numbers "
                                                     "of shapes");
    // Corresponding meshes must share their layout, or the distances would read past a curve;
    // with match, a closed mesh must meet a closed mesh in set 0.
    for (int i = 0; i < first.size(); ++i) {
        // The first set holding a mesh at position i sets the layout that every later mesh there
        // is compared with.
        const QuadMesh<T>* model = nullptr;
        int modelSet = 0;
        for (int k = 0; k < n; ++k) {
            const QuadMesh<T>* mesh = meshAt(*shapeSets_[k], i);
            if (!mesh) continue;
            if (!model) {
                model = mesh;
                modelSet = k;
            } else if (!sameLayout(*mesh, *model)) {
                throwError<SizeError>(residualWhere, shapeOfSet(i, k) +
                                                         " differs in curve count or curve size "
                                                         "from " +
                                                         shapeOfSet(i, modelSet, "shape"));
            }
            // The copies are re-indexed onto set 0, so a closed mesh needs a closed quadrangular
            // mesh there. A null entry in set 0 skips this check.
            if (match && k > 0 && !mesh->isOpen() && first.at(i)) {
                const QuadMesh<T>* reference = meshAt(first, i);
                if (!reference)
                    throwError<TypeError>(residualWhere,
                                          shapeOfSet(i, 0) + " is not a quadrangular mesh");
                if (reference->isOpen())
                    throwError<TypeError>(residualWhere, shapeOfSet(i, 0) + " is open where " +
                                                             shapeOfSet(i, k, "shape") +
                                                             " is closed");
            }
        }
    }

    // Without match, the sets themselves are measured.
    std::vector<const ShapeSet<T>*> measured(shapeSets_.begin(), shapeSets_.end());
    ClonedSets<T> copies;
    if (match)
        for (int k = 1; k < n; ++k) {
            // The clone is handed to copies before findMatch, so it is deleted even if findMatch
            // throws.
            copies.sets.push_back(shapeSets_[k]->clone());
            copies.sets.back()->findMatch(first);
            measured[k] = copies.sets.back();
        }
    std::vector<std::vector<Matrix<T>>> distances;
    distances.reserve(pairs_.size());
    for (const ShapeSetPair<T>& pair : pairs_)
        distances.push_back(
            measured[pair.getFirst()]->squareDistanceMatrices(*measured[pair.getSecond()]));

    // With one set there are no pairs, so sum / pairCount is 0 / 0 and the residual is NaN. It is
    // also NaN when set 0 holds no mesh at all, since total / vertices is then 0 / 0.
    const T pairCount = static_cast<T>(pairs_.size());
    T total = 0;
    T vertices = 0;
    // Only positions where set 0 holds a mesh count, with that mesh's vertex count. For example, 3
    // pairs summing to 6, 9 and 12 over 10 vertices give total 9 and a residual of sqrt(0.9),
    // about 0.949.
    for (int i = 0; i < first.size(); ++i) {
        const QuadMesh<T>* mesh = meshAt(first, i);
        if (!mesh) continue;
        T sum = 0;
        for (const std::vector<Matrix<T>>& d : distances)
            sum += d[i].sum().sum();
        total += sum / pairCount;
        vertices += static_cast<T>(mesh->size());
    }
    residuals_.push_back(std::sqrt(total / vertices));
}

// warpSets is left out of this list; it is instantiated through the two warp methods in this file.
#define VOXIRA_INSTANTIATE_FUSION_COMPUTATIONS(T)                                                  \
    template void Fusion<T>::alignPrincipalAxes();                                                 \
    template void Fusion<T>::warpPolynomial(const ShapeSet<T>&, int);                              \
    template void Fusion<T>::warpThinPlateSpline(const ShapeSet<T>&);                              \
    template void Fusion<T>::computeResidual(bool);                                                \
    template void Fusion<T>::checkWarpSets(const ShapeSet<T>&, const char*) const;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_FUSION_COMPUTATIONS)
#undef VOXIRA_INSTANTIATE_FUSION_COMPUTATIONS

} // namespace voxira
