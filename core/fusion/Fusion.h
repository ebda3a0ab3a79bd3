#pragma once

#include <vector>

#include "core/foundation/ElementTypes.h"
#include "core/foundation/ProgressSubject.h"
#include "core/foundation/Vector.h"
#include "core/fusion/ShapeSetPair.h"
#include "core/geometry/ShapeSet.h"
#include "core/linalg/SquareMatrix.h"

namespace voxira {

template <class T> class Matrix;
template <class T> class QuadMesh;
template <class T> class VertexStack;

// Brings the shape sets of many reconstructions into one frame. Every set lists the same
// structures in the same order; its flagged shapes are the references on which sets are fitted
// to each other. Per set the fusion keeps the reference subset taken when the set was added
// (sharing the set's shapes), a shift vector (one int per reference shape), and a 4 x 4 pose
// that accumulates the rigid moves composed into it (newest acting last). The table of all
// unordered pairs of sets is renumbered whenever a set comes or goes.
//
// The sets and their shapes are never owned: a set must stay alive while it is added. Set
// indices are not checked.
template <class T> class Fusion : public ProgressSubject {
public:
    Fusion() = default;
    ~Fusion() override;

    // Appends the set (null or repeated pointers too) with an identity pose, a copy of its
    // reference subset and a zero shift per reference shape.
    void addShapeSet(ShapeSet<T>* set);
    // Takes out the first entry holding the pointer, with its pose, shifts and subset; a
    // pointer that is not held changes nothing.
    void removeShapeSet(ShapeSet<T>* set);
    // Resizes the pair table to n(n - 1) / 2 records, kept records keeping their lists, and
    // renumbers them (0, 1), (0, 2), ..., (n - 2, n - 1).
    void rebuildPairs();

    // pose := m * pose; SizeError unless m is 4 x 4, the pose unchanged.
    void transformPose(int set, const Matrix<T>& m);
    // pose := [rotation, translation; 0 0 0 1] * pose. The translation must hold at least three
    // elements; a rotation that does not fit gives SizeError, the pose unchanged.
    void composeRigid(int set, const Vector<T>& translation, const Matrix<T>& rotation);
    // shifts += delta; SizeError for another size, the shifts unchanged.
    void addShifts(int set, const Vector<int>& delta);

    // --- Computations over all sets ---
    // Moves every set so that its reference shapes have their centre at the origin and their
    // principal axes along the coordinate axes, and composes the move into its pose. Every
    // non-null reference shape must be a vertex stack and every subset must hold a vertex
    // (TypeError, SizeError before any set moves).
    void alignPrincipalAxes();
    // Fits, per set, a polynomial warp of that degree from the curves of its reference meshes
    // onto those of the target's meshes and applies it to every shape of the set. Closed
    // reference meshes are first re-indexed onto the target's. Reports started, 1 to n + 1 of
    // n + 1 and finished, all with the empty text. The sets are checked first (see below).
    void warpPolynomial(const ShapeSet<T>& target, int degree);
    // The same with a three-dimensional thin-plate-spline warp, without progress reports.
    void warpThinPlateSpline(const ShapeSet<T>& target);
    // Appends to the history the root mean square distance between corresponding vertices of
    // the quadrangular meshes, averaged over all pairs of sets; with match, closed meshes are
    // compared after re-indexing copies of the sets onto set 0 (the sets stay as they are).
    // UsageError without a set; one set gives NaN.
    void computeResidual(bool match);

    // --- Results ---
    // Per shape position of the first set, the root mean square distance of every vertex
    // (curve k, vertex l) of the quadrangular meshes found there from the same vertex of their
    // mean, over the sets that hold such a mesh; a 0 x 0 matrix where none does. A null set,
    // or a set shorter than the first, has no shape at the missing positions. SizeError,
    // before anything is computed, when the meshes at a position differ in their number of
    // curves or vertices per curve.
    std::vector<Matrix<T>> variabilityMatrices() const;
    // Per matrix a closed 3-D mesh of one curve per row whose vertices hold the red, green and
    // blue values of a cold-to-hot colour table of 256 entries; an empty mesh for an empty
    // matrix. The scale runs from the smallest entry to the upper edge of the bin in which
    // the entries, counted in 256 bins from the smallest upwards, pass 95 %: entries above it
    // take the hottest colour. All entries equal give colour 0.
    std::vector<QuadMesh<int>> colorMeshes(const std::vector<Matrix<T>>& matrices) const;

    // --- Accessors ---
    int getShapeSetCount() const { return static_cast<int>(shapeSets_.size()); }
    const std::vector<ShapeSet<T>*>& getShapeSets() const { return shapeSets_; }
    const std::vector<ShapeSet<T>>& getReferenceSets() const { return referenceSets_; }
    const std::vector<ShapeSetPair<T>>& getPairs() const { return pairs_; }
    // The shift vectors, one per set.
    const std::vector<Vector<int>>& getSetVectors() const { return shifts_; }
    const std::vector<SquareMatrix<T>>& getPoses() const { return poses_; }
    // A copy of the residual history, oldest first.
    std::vector<T> getHistory() const { return residuals_; }

private:
    // Before a warp: the target and every reference subset hold as many shapes, all non-null
    // quadrangular meshes, each of the layout of the target mesh at its index, and no closed
    // reference mesh meets an open target mesh.
    void checkWarpSets(const ShapeSet<T>& target, const char* where) const;
    // The shared steps of both warps; Warp is fitted and applied per set.
    template <class Warp, class Configure>
    void warpSets(const ShapeSet<T>& target, const char* where, bool report, Configure configure);

    std::vector<ShapeSet<T>*> shapeSets_;
    std::vector<ShapeSet<T>> referenceSets_;
    std::vector<ShapeSetPair<T>> pairs_;
    std::vector<Vector<int>> shifts_;
    std::vector<SquareMatrix<T>> poses_;
    std::vector<T> residuals_;
};

#define VOXIRA_EXTERN_FUSION(T) extern template class Fusion<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_FUSION)
#undef VOXIRA_EXTERN_FUSION

} // namespace voxira
