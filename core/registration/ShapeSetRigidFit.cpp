/*
 * Iterates a least-squares rigid fit: each round fits the moving references onto the target's,
 * moves the whole moving set, composes that motion into the accumulated one, re-matches the
 * references and measures the mean residual, stopping when it settles or after maxIterations
 * rounds.
 */
#include "core/registration/ShapeSetRigidFit.h"

#include <cmath>

#include "core/foundation/Exception.h"
#include "core/geometry/Shape.h"
#include "core/geometry/VertexStack.h"
#include "core/registration/LeastSquaresRigidShapeRegistration.h"
#include "core/registration/ResidualConvergence.h"

namespace voxira {

template <class T> void ShapeSetRigidFit<T>::fit(ShapeSet<T>& moving, const ShapeSet<T>& target)
{
    int d = 0;
    // The dimension comes from the last non-null shape; when every entry is null it stays 0.
    for (int i = moving.size() - 1; i >= 0; --i)
        if (moving.at(i)) {
            d = moving.at(i)->dimension();
            break;
        }
    rotation_.setIdentity(d);
    if (translation_.getSize() != d) translation_.setSize(d);
    translation_.setZeros();
    // The reset comes first, so a self-fit reports the identity and adds nothing to the history.
    if (&moving == &target) return;

    const ShapeSet<T> targetReferences = target.references();
    // Shares the moving set's shapes, so it sees every move.
    ShapeSet<T> movingReferences = moving.references();
    if (targetReferences.size() < movingReferences.size())
        throwError<SizeError>("void ShapeSetRigidFit<T>::fit(ShapeSet<T>&,const ShapeSet<T>&)",
                              "The target holds fewer reference shapes than the moving set");
    const VertexStack<T> targetVertices = targetReferences.toVertexStack();
    // The rounding scale is taken once from the target, which does not move.
    const T scale = coordinateScale<T>(targetVertices);

    movingReferences.findMatch(targetReferences);
    T m = movingReferences.rmsDistances(targetReferences).mean();
    history_.push_back(m);
    for (int iteration = 0; iteration < maxIterations; ++iteration) {
        LeastSquaresRigidShapeRegistration<T> registration;
        registration.fit(movingReferences.toVertexStack(), targetVertices);
        registration.apply(moving);
        const SquareMatrix<T>& R = registration.getRotation();
        // Composition: after x -> R1 x + t1, a round with R2 and t2 gives R2 R1 x + (R2 t1 + t2),
        // so the old translation is rotated before the new one is added.
        rotation_ = SquareMatrix<T>(R * rotation_);
        translation_ = R * translation_;
        translation_ += registration.getTranslation();

        const T p = m;
        movingReferences.findMatch(targetReferences);
        m = movingReferences.rmsDistances(targetReferences).mean();
        history_.push_back(m);
        if (residualSettled(p, m, scale)) break;
    }
}

#define VOXIRA_INSTANTIATE_SHAPE_SET_RIGID_FIT(T) template class ShapeSetRigidFit<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_SHAPE_SET_RIGID_FIT)
#undef VOXIRA_INSTANTIATE_SHAPE_SET_RIGID_FIT

} // namespace voxira
