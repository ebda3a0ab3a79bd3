/*
 * Defines only the virtual destructor; every other member is inline.
 */
#include "core/stack/SnakeConfig.h"

namespace voxira {

SnakeConfig::~SnakeConfig() = default;

} // namespace voxira
