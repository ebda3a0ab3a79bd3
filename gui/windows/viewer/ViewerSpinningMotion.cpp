/*
 * Rebuilds the view's rotation matrix from its three Euler angles, adds a turn of angle degrees,
 * and stores the product's Euler angles back as the new rotation before emitting it.
 */
#include "gui/windows/viewer/ViewerSpinningMotion.h"

#include "core/linalg/MathFunctions.h"
#include "core/linalg/RotationMatrices.h"

namespace voxira {

void ViewerSpinningMotion::step()
{
    // The added Y turn is multiplied on the left, outside the X·Y·Z product, so it acts about a
    // fixed axis rather than the view's own.
    const Matrix<float> r = rotationMatrixY(degToRad(static_cast<float>(angle))) *
                            rotationMatrixX(degToRad(rotation[0])) *
                            rotationMatrixY(degToRad(rotation[1])) *
                            rotationMatrixZ(degToRad(rotation[2]));
    float x = 0.0f, y = 0.0f, z = 0.0f;
    eulerAngles(r, x, y, z);
    rotation[0] = radToDeg(x);
    rotation[1] = radToDeg(y);
    rotation[2] = radToDeg(z);
    emit rotationChanged(rotation);
}

} // namespace voxira
