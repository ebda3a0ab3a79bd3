#include "core/linalg/MathFunctions.h"

#include <climits>
#include <cmath>

#include "core/linalg/Matrix.h"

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

void eulerAngles(const Matrix<float>& r, float& alpha, float& beta, float& gamma)
{
    // (s, c) = sine and cosine of alpha, along (-r12, r22), divided by the larger component.
    const float r12 = r(1, 2), r22 = r(2, 2);
    float s, c;
    if (std::fabs(r12) < Vector<float>::epsilon()) {
        s = 0.0f;
        c = 1.0f;
    } else if (std::fabs(r22) > std::fabs(r12)) {
        const float k = -r12 / r22;
        c = static_cast<float>(std::sqrt(1.0 / (1.0 + static_cast<double>(k) * k)));
        s = k * c;
    } else {
        const float k = -r22 / r12;
        s = static_cast<float>(std::sqrt(1.0 / (1.0 + static_cast<double>(k) * k)));
        c = k * s;
    }
    alpha = std::atan2(s, c);
    const float cosBeta = c * r22 - s * r12;
    beta = std::atan2(r(0, 2), cosBeta);
    const float sinGamma = c * r(1, 0) + s * r(2, 0);
    const float cosGamma = c * r(1, 1) + s * r(2, 1);
    gamma = std::atan2(sinGamma, cosGamma);
}

} // namespace voxira
