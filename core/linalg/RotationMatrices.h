#pragma once

#include "core/linalg/Matrix.h"

namespace voxira {

// Angles are in radians; the rotations act on column vectors.

// The angle of the plane rotation m, atan2(m(1, 0), m(0, 0)), in [-pi, pi].
float rotationAngle(const Matrix<float>& m);
double rotationAngle(const Matrix<double>& m);
long double rotationAngle(const Matrix<long double>& m);

// The 2 x 2 counter-clockwise rotation ((c, -s), (s, c)).
Matrix<float> rotationMatrix(float angle);
Matrix<double> rotationMatrix(double angle);
Matrix<long double> rotationMatrix(long double angle);

// The 3 x 3 right-handed rotations about the coordinate axes.
Matrix<float> rotationMatrixX(float angle);
Matrix<double> rotationMatrixX(double angle);
Matrix<long double> rotationMatrixX(long double angle);
Matrix<float> rotationMatrixY(float angle);
Matrix<double> rotationMatrixY(double angle);
Matrix<long double> rotationMatrixY(long double angle);
Matrix<float> rotationMatrixZ(float angle);
Matrix<double> rotationMatrixZ(double angle);
Matrix<long double> rotationMatrixZ(long double angle);

} // namespace voxira
