#pragma once

#include "core/registration/RigidShapeRegistration.h"

namespace voxira {

// A rigid registration fitted on one shape, or one shape set taken as a single point cloud:
// it moves the centre of gravity to the origin and turns the principal axes onto the
// coordinate axes, largest spread onto coordinate 0. The rotation is always proper; the
// direction of each axis is the one the sorted Jacobi decomposition gives.
template <class T> class PrincipalAxesShapeRegistration : public RigidShapeRegistration<T> {
public:
    PrincipalAxesShapeRegistration() = default;
    ~PrincipalAxesShapeRegistration() override;

    // Does nothing: the fits take one shape or one set.
    void fit(const Shape<T>& source, const Shape<T>& target) override;
    // A shape or a set without vertices throws the SizeError of Shape::cog; a failed fit
    // leaves the previous result in force.
    virtual void fit(const Shape<T>& shape);
    // Every vertex of the set and of its child shapes, each weighted equally.
    virtual void fit(const ShapeSet<T>& set);
};

#define VOXIRA_EXTERN_PRINCIPAL_AXES_SHAPE_REGISTRATION(T)                                         \
    extern template class PrincipalAxesShapeRegistration<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_PRINCIPAL_AXES_SHAPE_REGISTRATION)
#undef VOXIRA_EXTERN_PRINCIPAL_AXES_SHAPE_REGISTRATION

} // namespace voxira
