/*
 * Defines the abstract random engine's out-of-line virtual destructor.
 */
#include "core/linalg/RandomEngine.h"

namespace voxira {

RandomEngine::~RandomEngine() = default;

} // namespace voxira
