/*
 * Defines VxWMConverter's defaulted destructor in this source file.
 */
#include "gui/windows/VxWMConverter.h"

namespace voxira {

VxWMConverter::~VxWMConverter() = default;

} // namespace voxira
