#pragma once

#include "core/linalg/SquareMatrix.h"
#include "core/registration/ShapeRegistration.h"

namespace voxira {

// A shape registration whose transform is a rotation followed by a translation:
// v -> rotation v + translation. Subclasses fit both; the object owns them.
template <class T> class RigidShapeRegistration : public ShapeRegistration<T> {
public:
    // Unfitted: a 0 x 0 rotation and an empty translation.
    RigidShapeRegistration() = default;
    ~RigidShapeRegistration() override;

    // SizeError, vertex unchanged, when its size is not the rotation's order (so before any
    // fit); SizeError, vertex rotated, when the translation has another size.
    void transform(Vector<T>& vertex) override;

    const SquareMatrix<T>& getRotation() const { return rotation_; }
    const Vector<T>& getTranslation() const { return translation_; }

protected:
    SquareMatrix<T> rotation_;
    Vector<T> translation_;
};

#define VOXIRA_EXTERN_RIGID_SHAPE_REGISTRATION(T) extern template class RigidShapeRegistration<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_RIGID_SHAPE_REGISTRATION)
#undef VOXIRA_EXTERN_RIGID_SHAPE_REGISTRATION

} // namespace voxira
