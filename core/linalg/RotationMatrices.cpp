/*
 * Builds rotation matrices and reads back a plane rotation's angle for float, double and long
 * double. Each overload forwards to one of three templates. planeRotation gives the 2x2 matrix [c
 * -s; s c], angleOf recovers the angle from column 0, and axisRotation fixes one coordinate axis
 * and rotates the other two.
 */
#include "core/linalg/RotationMatrices.h"

#include <cmath>

namespace voxira {

namespace {

template <class T> T angleOf(const Matrix<T>& m)
{
    // Needs rows 0 and 1 and column 0; anything smaller has no angle.
    if (m.getRows() < 2 || m.getCols() < 1)
        throwError<SizeError>("T rotationAngle(const Matrix<T>&)",
                              "A plane rotation matrix needs at least two rows and one column");
    // atan2 returns a value in [-pi, pi], so an angle of 3pi/2 reads back as -pi/2. Only column 0
    // is read, so a uniformly scaled matrix gives the same angle.
    return std::atan2(m(1, 0), m(0, 0));
}

template <class T> Matrix<T> planeRotation(T angle)
{
    const T c = std::cos(angle);
    const T s = std::sin(angle);
    Matrix<T> r(2, 2);
    r(0, 0) = c;
    r(0, 1) = -s;
    r(1, 0) = s;
    r(1, 1) = c;
    return r;
}

// Axis 0, 1 or 2: the rotation about x, y or z.
template <class T> Matrix<T> axisRotation(int axis, T angle)
{
    const T c = std::cos(angle);
    const T s = std::sin(angle);
    Matrix<T> r;
    // Only five entries are written below; the zero fill supplies the other four.
    r.setZeros(3, 3);
    // Example: axis 1 gives a = 2 and b = 0, so r(0,2) = s and r(2,0) = -s, the usual rotation
    // about y.
    const int a = (axis + 1) % 3; // the plane of the rotation: a -> b
    const int b = (axis + 2) % 3;
    r(axis, axis) = 1;
    r(a, a) = c;
    r(a, b) = -s;
    r(b, a) = s;
    r(b, b) = c;
    return r;
}

} // namespace

float rotationAngle(const Matrix<float>& m) { return angleOf(m); }
double rotationAngle(const Matrix<double>& m) { return angleOf(m); }
long double rotationAngle(const Matrix<long double>& m) { return angleOf(m); }

Matrix<float> rotationMatrix(float angle) { return planeRotation(angle); }
Matrix<double> rotationMatrix(double angle) { return planeRotation(angle); }
Matrix<long double> rotationMatrix(long double angle) { return planeRotation(angle); }

Matrix<float> rotationMatrixX(float angle) { return axisRotation(0, angle); }
Matrix<double> rotationMatrixX(double angle) { return axisRotation(0, angle); }
Matrix<long double> rotationMatrixX(long double angle) { return axisRotation(0, angle); }
Matrix<float> rotationMatrixY(float angle) { return axisRotation(1, angle); }
Matrix<double> rotationMatrixY(double angle) { return axisRotation(1, angle); }
Matrix<long double> rotationMatrixY(long double angle) { return axisRotation(1, angle); }
Matrix<float> rotationMatrixZ(float angle) { return axisRotation(2, angle); }
Matrix<double> rotationMatrixZ(double angle) { return axisRotation(2, angle); }
Matrix<long double> rotationMatrixZ(long double angle) { return axisRotation(2, angle); }

} // namespace voxira
