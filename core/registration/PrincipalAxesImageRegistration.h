#pragma once

#include "core/registration/RigidRegistration.h"

namespace voxira {

// Registers the source image onto the target by superposing their inertia centres and their
// axes of largest spread. The rotation turns by the difference of the two principal angles,
// taken in (-pi/2, pi/2] since an axis has no direction. With the image-centre setting (the
// default) the result is a rotation about the source image centre (rows / 2, columns / 2)
// followed by the translation, else a rotation about the source inertia centre followed by
// the translation.
template <class T> class PrincipalAxesImageRegistration : public RigidRegistration<T> {
public:
    PrincipalAxesImageRegistration() = default;
    ~PrincipalAxesImageRegistration() override;

    void setUseImageCenter(bool use) { useImageCenter_ = use; }

    // UsageError unless both images are set. The errors of the image analyses (an image
    // without rows or without mass) leave the previous result in force.
    void run();

private:
    bool useImageCenter_ = true;
};

#define VOXIRA_EXTERN_PRINCIPAL_AXES_IMAGE_REGISTRATION(T)                                         \
    extern template class PrincipalAxesImageRegistration<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_PRINCIPAL_AXES_IMAGE_REGISTRATION)
#undef VOXIRA_EXTERN_PRINCIPAL_AXES_IMAGE_REGISTRATION

} // namespace voxira
