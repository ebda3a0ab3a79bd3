/*
 * Defines the out-of-line virtual destructor of the iteration-count base.
 */
#include "core/filters/IteratedFilter.h"

namespace voxira {

IteratedFilter::~IteratedFilter() = default;

} // namespace voxira
