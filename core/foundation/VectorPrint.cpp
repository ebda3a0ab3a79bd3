#include <cmath>
#include <cstdio>
#include <iostream>
#include <ostream>

#include "core/foundation/PrintSettings.h"
#include "core/foundation/Vector.h"

namespace voxira {

template <class T> void Vector<T>::print(const std::string& title, std::ostream& stream) const
{
    const bool column = getPrintColumn();
    if (!title.empty()) {
        stream << title;
        if (column) stream << std::endl;
    }

    // The values bypass the stream; the standard streams stay in step with C stdio.
    std::FILE* const file = &stream == &std::cout ? stdout : stderr;

    char format[64];
    const int precision = getPrintPrecision();
    if (precision >= 0)
        std::snprintf(format, sizeof format, "%%%d.%dlf", getPrintWidth(), precision);
    else // a negative precision counts as omitted, as for "%*.*lf"
        std::snprintf(format, sizeof format, "%%%dlf", getPrintWidth());

    const double threshold = getPrintZeroThreshold();
    for (int i = 0; i < size_; ++i) {
        double x = static_cast<double>(data_[i]);
        if (!(std::fabs(x) >= threshold)) x = 0;
        std::fprintf(file, format, x);
        if (column) stream << std::endl;
    }
    if (!column) stream << std::endl;
}

#define VOXIRA_INSTANTIATE_VECTOR(T) template class Vector<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_VECTOR)
#undef VOXIRA_INSTANTIATE_VECTOR

} // namespace voxira
