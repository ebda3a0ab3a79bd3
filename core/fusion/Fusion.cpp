/*
 * Keeps four vectors indexed alike, one entry per shape set: the set pointer, a 4x4 pose, its
 * reference subset and integer shifts, one per reference. A list of every unordered pair of set
 * indices is rebuilt on each add or remove. Poses change by left-multiplying a transform.
 * composeRigid builds that transform from a rotation and a translation.
 */
#include "core/fusion/Fusion.h"

#include <algorithm>

#include "core/foundation/Exception.h"
#include "core/linalg/Matrix.h"

namespace voxira {

namespace {
const char* const composeRigidWhere =
    "void Fusion<T>::composeRigid(int,const Vector<T>&,const Matrix<T>&)";
} // namespace

template <class T> Fusion<T>::~Fusion() = default;

template <class T> void Fusion<T>::addShapeSet(ShapeSet<T>* set)
{
    // A null entry gets an empty subset: there is nothing to take references from.
    ShapeSet<T> references = set ? set->references() : ShapeSet<T>();
    // One shift per reference, all starting at 0; the pose starts as identity.
    Vector<int> shifts(references.size());
    shifts.fill(0);
    SquareMatrix<T> pose(4);
    pose.setIdentity();

    // Everything is built before any vector grows. The pushes that follow keep the four vectors at
    // equal length.
    shapeSets_.push_back(set);
    rebuildPairs();
    poses_.push_back(std::move(pose));
    referenceSets_.push_back(std::move(references));
    shifts_.push_back(std::move(shifts));
}

template <class T> void Fusion<T>::removeShapeSet(ShapeSet<T>* set)
{
    const auto found = std::find(shapeSets_.begin(), shapeSets_.end(), set);
    if (found != shapeSets_.end()) {
        // The same index is erased from all four vectors so they stay aligned. The pairs are
        // rebuilt even when the set was not listed.
        const auto i = found - shapeSets_.begin();
        shapeSets_.erase(found);
        poses_.erase(poses_.begin() + i);
        shifts_.erase(shifts_.begin() + i);
        referenceSets_.erase(referenceSets_.begin() + i);
    }
    rebuildPairs();
}

template <class T> void Fusion<T>::rebuildPairs()
{
    const std::size_t n = shapeSets_.size();
    // Example: n = 4 gives 6 pairs: (0,1), (0,2), (0,3), (1,2), (1,3), (2,3), in that order.
    const std::size_t m = n < 2 ? 0 : n * (n - 1) / 2;
    pairs_.resize(m);
    std::size_t k = 0;
    for (std::size_t a = 0; a + 1 < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b, ++k) {
            pairs_[k].setFirst(static_cast<int>(a));
            pairs_[k].setSecond(static_cast<int>(b));
        }
}

template <class T> void Fusion<T>::transformPose(int set, const Matrix<T>& m)
{
    // Both the product and the conversion run before the pose is replaced.
    SquareMatrix<T> pose(m * poses_[set]);
    poses_[set] = std::move(pose);
}

template <class T>
void Fusion<T>::composeRigid(int set, const Vector<T>& translation, const Matrix<T>& rotation)
{
    SquareMatrix<T> move(4);
    move.setIdentity();
    // The rotation fills the top-left block and the translation the last column of rows 0 to 2. A
    // short translation throws before the pose is touched.
    move.paste(0, 0, rotation);
    if (translation.getSize() < 3)
        throwError<SizeError>(composeRigidWhere, "The translation has fewer than three elements");
    for (int r = 0; r < 3; ++r)
        move(r, 3) = translation[r];
    transformPose(set, move);
}

template <class T> void Fusion<T>::addShifts(int set, const Vector<int>& delta)
{
    // Adds delta to the set's shifts entry by entry.
    shifts_[set] += delta;
}

#define VOXIRA_INSTANTIATE_FUSION(T) template class Fusion<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_FUSION)
#undef VOXIRA_INSTANTIATE_FUSION

} // namespace voxira
