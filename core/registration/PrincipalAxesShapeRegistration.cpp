#include "core/registration/PrincipalAxesShapeRegistration.h"

#include "core/geometry/Shape.h"
#include "core/geometry/ShapeSet.h"
#include "core/geometry/VertexStack.h"

namespace voxira {

template <class T> PrincipalAxesShapeRegistration<T>::~PrincipalAxesShapeRegistration() = default;

template <class T> void PrincipalAxesShapeRegistration<T>::fit(const Shape<T>&, const Shape<T>&) {}

template <class T> void PrincipalAxesShapeRegistration<T>::fit(const Shape<T>& shape)
{
    // Results go to locals first, so that a failure in the decomposition keeps the old fit.
    Vector<T> center;
    const SquareMatrix<T> scatter = shape.inertia(center);
    Vector<T> eigenvalues;
    SquareMatrix<T> axes;
    scatter.eigenJacobi(eigenvalues, axes, true);
    // Row k becomes the unit axis of the k-th largest spread.
    SquareMatrix<T> rotation(axes.transpose());
    Vector<T> translation = -(rotation * center);
    this->rotation_ = rotation;
    this->translation_ = translation;
}

template <class T> void PrincipalAxesShapeRegistration<T>::fit(const ShapeSet<T>& set)
{
    const VertexStack<T> all = set.toVertexStack();
    fit(static_cast<const Shape<T>&>(all));
}

#define VOXIRA_INSTANTIATE_PRINCIPAL_AXES_SHAPE_REGISTRATION(T)                                    \
    template class PrincipalAxesShapeRegistration<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_PRINCIPAL_AXES_SHAPE_REGISTRATION)
#undef VOXIRA_INSTANTIATE_PRINCIPAL_AXES_SHAPE_REGISTRATION

} // namespace voxira
