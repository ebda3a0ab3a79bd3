#include "gui/shell/VxEvent.h"

namespace voxira {

VxEvent::~VxEvent() = default;

} // namespace voxira
