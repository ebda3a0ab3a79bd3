#pragma once

#include <vector>

#include "core/foundation/ElementTypes.h"
#include "core/foundation/Vector.h"
#include "core/geometry/ShapeSet.h"
#include "core/linalg/SquareMatrix.h"

namespace voxira {

// The iterated least-squares rigid fit of one shape set onto another: the moving set's
// reference vertices are fitted onto the target's, the whole moving set is moved, its closed
// meshes are re-indexed onto the target's, and so on until the mean residual settles. The
// accumulated motion maps a vertex x of the moving set, as it was before the fit, to
// rotation x + translation. The history holds the mean residual before the first iteration
// and after each one, across fits.
template <class T> class ShapeSetRigidFit {
public:
    // Iterations one fit runs at most: re-indexing can make the mean residual oscillate.
    static constexpr int maxIterations = 1000;

    ShapeSetRigidFit() = default;

    // Moves the moving set in place. A moving set that is the target itself stays with the
    // identity. SizeError when the target holds fewer references than the moving set, or
    // (from the mean) when the moving set has none; the errors of the registration and of the
    // distances pass through, the moving set left as far as it was moved.
    void fit(ShapeSet<T>& moving, const ShapeSet<T>& target);

    SquareMatrix<T>& getRotation() { return rotation_; }
    Vector<T>& getTranslation() { return translation_; }
    std::vector<T>& getHistory() { return history_; }

private:
    SquareMatrix<T> rotation_;
    Vector<T> translation_;
    std::vector<T> history_;
};

#define VOXIRA_EXTERN_SHAPE_SET_RIGID_FIT(T) extern template class ShapeSetRigidFit<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_SHAPE_SET_RIGID_FIT)
#undef VOXIRA_EXTERN_SHAPE_SET_RIGID_FIT

} // namespace voxira
