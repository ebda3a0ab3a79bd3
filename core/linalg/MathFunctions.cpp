#include "core/linalg/MathFunctions.h"

#include <climits>
#include <cmath>

namespace voxira {

bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

int nextPowerOfTwo(int n)
{
    int r = 1;
    while (r < n) r *= 2;
    return r;
}

float logFactorial(int n)
{
    float sum = 0.0f;
    for (int i = 2; i <= n; ++i) sum += std::log(static_cast<float>(i));
    return sum;
}

int factorial(int n)
{
    // The product is exact in double far beyond the int range.
    double f = 1.0;
    for (int i = 2; i <= n && f <= INT_MAX; ++i) f *= i;
    // Like round(), a value outside int gives INT_MIN.
    return f <= INT_MAX ? static_cast<int>(f) : INT_MIN;
}

float poissonProbability(float lambda, unsigned int k)
{
    // For k = 0 the power is 1 even when lambda is 0 (ln 0 x 0 would be NaN).
    float t = k == 0 ? -lambda : std::log(lambda) * static_cast<float>(k) - lambda;
    t = t - logFactorial(static_cast<int>(k));
    return std::exp(t);
}

namespace {
constexpr double kPi = 3.141592653589793;
}

float degToRad(float degrees) { return static_cast<float>(kPi * degrees / 180.0); }

float radToDeg(float radians) { return static_cast<float>(180.0 * radians / kPi); }

} // namespace voxira
