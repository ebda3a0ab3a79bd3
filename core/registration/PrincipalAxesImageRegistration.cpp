/*
 * Computes a rigid 2D registration of the source image onto the target from the principal axes
 * analyses of both. The inertia centres and principal angles give a rotation by the folded angle
 * difference and a translation that takes the source centre to the target one. rotation_ and
 * translation_ change only after every step has succeeded.
 */
#include "core/registration/PrincipalAxesImageRegistration.h"

#include <numbers>

#include "core/linalg/RotationMatrices.h"
#include "core/registration/MatrixPrincipalAxesAnalysis.h"

namespace voxira {

template <class T> PrincipalAxesImageRegistration<T>::~PrincipalAxesImageRegistration() = default;

template <class T> void PrincipalAxesImageRegistration<T>::run()
{
    if (!this->source_ || !this->target_)
        throwError<UsageError>("void PrincipalAxesImageRegistration<T>::run()",
                               "The source and the target images must both be set");
    MatrixPrincipalAxesAnalysis<T> source;
    source.analyze(*this->source_);
    MatrixPrincipalAxesAnalysis<T> target;
    target.analyze(*this->target_);

    Vector<double> cs(2);
    Vector<double> ct(2);
    for (int i = 0; i < 2; ++i) {
        cs[i] = static_cast<double>(source.getInertiaCenter()[i]);
        ct[i] = static_cast<double>(target.getInertiaCenter()[i]);
    }
    // Both angles lie in (-pi/2, pi/2]; turning by pi more gives the same axis.
    double phi = static_cast<double>(target.getAngle()) - static_cast<double>(source.getAngle());
    // Example: a target angle of 1.4 and a source angle of -1.4 give phi 2.8, which is folded to
    // 2.8 - pi, about -0.34.
    if (phi > std::numbers::pi / 2)
        phi -= std::numbers::pi;
    else if (phi <= -std::numbers::pi / 2)
        phi += std::numbers::pi;
    const Matrix<double> rotation = rotationMatrix(phi);

    Vector<double> translation;
    if (useImageCenter_) {
        Vector<double> center(2);
        center[0] = this->source_->getRows() * 0.5;
        center[1] = this->source_->getCols() * 0.5;
        // Rotating about the centre c and then translating sends cs to R(cs - c) + c + R(c - cs) +
        // ct - c = ct.
        translation = rotation * (center - cs) + ct - center;
    } else {
        translation = ct - cs;
    }
    this->translation_ = translation;
    this->rotation_ = rotation;
}

#define VOXIRA_INSTANTIATE_PRINCIPAL_AXES_IMAGE_REGISTRATION(T)                                    \
    template class PrincipalAxesImageRegistration<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_PRINCIPAL_AXES_IMAGE_REGISTRATION)
#undef VOXIRA_INSTANTIATE_PRINCIPAL_AXES_IMAGE_REGISTRATION

} // namespace voxira
