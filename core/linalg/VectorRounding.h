#pragma once

#include "core/foundation/Vector.h"
#include "core/linalg/ScalarFunctions.h"

namespace voxira {

// Element i is round(v[i]).
Vector<int> round(const Vector<float>& v);
Vector<int> round(const Vector<double>& v);
Vector<int> round(const Vector<long double>& v);

// Element i is roundToMultiple(v[i], step).
Vector<float> roundToMultiple(const Vector<float>& v, float step);
Vector<double> roundToMultiple(const Vector<double>& v, double step);
Vector<long double> roundToMultiple(const Vector<long double>& v, long double step);

} // namespace voxira
