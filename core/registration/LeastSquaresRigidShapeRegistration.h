#pragma once

#include <vector>

#include "core/registration/RigidShapeRegistration.h"

namespace voxira {

// The proper rotation R and translation t minimising the squared distances between R p + t
// and q over the paired vertices p of the moving shape and q of the target, from the two
// centres of gravity and the SVD of the cross-covariance. Pairs go by iteration order, or
// through a list holding for the k-th moving vertex the position of its target partner. A
// fit that throws leaves the previous result in force.
template <class T> class LeastSquaresRigidShapeRegistration : public RigidShapeRegistration<T> {
public:
    using PositionList = std::vector<Vector<unsigned int>>;

    LeastSquaresRigidShapeRegistration() = default;
    ~LeastSquaresRigidShapeRegistration() override;

    // ProgramError when the two shapes hold different numbers of vertices.
    void fit(const Shape<T>& moving, const Shape<T>& target) override;
    // The target centre is still that of all target vertices. The list must hold a valid
    // target position for every moving vertex: SizeError for a shorter list, UsageError for
    // a position the target does not have.
    virtual void fit(const Shape<T>& moving, const Shape<T>& target,
                     const PositionList& targetPositions);

private:
    void fitPairs(const Shape<T>& moving, const Shape<T>& target,
                  const PositionList* targetPositions);
};

#define VOXIRA_EXTERN_LEAST_SQUARES_RIGID_SHAPE_REGISTRATION(T)                                    \
    extern template class LeastSquaresRigidShapeRegistration<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_LEAST_SQUARES_RIGID_SHAPE_REGISTRATION)
#undef VOXIRA_EXTERN_LEAST_SQUARES_RIGID_SHAPE_REGISTRATION

} // namespace voxira
