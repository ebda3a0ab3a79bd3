#pragma once

#include "core/foundation/Vector.h"
#include "core/linalg/Matrix.h"
#include "core/registration/ImageRegistration.h"

namespace voxira {

// The result of a rigid image registration, in double for every element type: a rotation
// and a translation over (row, column) coordinates, empty until a run fills them. The
// concrete registration fixes the point the rotation turns about.
template <class T> class RigidRegistration : public ImageRegistration<T> {
public:
    RigidRegistration() = default;
    ~RigidRegistration() override;

    const Vector<double>& getTranslation() const { return translation_; }
    const Matrix<double>& getRotation() const { return rotation_; }

protected:
    Vector<double> translation_;
    Matrix<double> rotation_;
};

#define VOXIRA_EXTERN_RIGID_REGISTRATION(T) extern template class RigidRegistration<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_RIGID_REGISTRATION)
#undef VOXIRA_EXTERN_RIGID_REGISTRATION

} // namespace voxira
