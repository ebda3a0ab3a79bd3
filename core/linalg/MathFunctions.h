#pragma once

#include "core/foundation/Vector.h"

namespace voxira {

// True when n > 0 has exactly one bit set.
bool isPowerOfTwo(int n);
// The smallest power of two >= n; 1 for n <= 1. Defined for n <= 2^30.
int nextPowerOfTwo(int n);

// ln(n!) summed in single precision; 0 for n <= 1.
float logFactorial(int n);
// n!, exact while it fits an int (n <= 12); 1 for n <= 1.
int factorial(int n);
// lambda^k e^-lambda / k!, in single precision.
float poissonProbability(float lambda, unsigned int k);

float degToRad(float degrees);
float radToDeg(float radians);

// Angles in radians with R = Rx(alpha) Ry(beta) Rz(gamma) for a 3 x 3 rotation
// matrix R. Reads only the elements (0,2), (1,0), (1,1), (1,2), (2,0), (2,1)
// and (2,2); alpha is 0 when element (1,2) is below the float tolerance.
void eulerAngles(const Matrix<float>& r, float& alpha, float& beta, float& gamma);

} // namespace voxira
