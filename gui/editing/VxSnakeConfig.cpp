/*
 * Defines the out-of-line destructor of the snake configuration.
 */
#include "gui/editing/VxSnakeConfig.h"

namespace voxira {

VxSnakeConfig::~VxSnakeConfig() = default;

} // namespace voxira
