/*
 * Defines the virtual destructor out of line, in this source file.
 */
#include "gui/windows/registration/VxWMConverter.h"

namespace voxira {

VxWMConverter::~VxWMConverter() = default;

} // namespace voxira
