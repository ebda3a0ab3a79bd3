#include "gui/windows/spots/VxSpotExtractionConfig.h"

namespace voxira {

namespace {

// Built at start-up with the defaults, destroyed at exit.
VxSpotExtractionConfig programConfig;

} // namespace

VxSpotExtractionConfig& VxSpotExtractionConfig::defaultConfig()
{
    return programConfig;
}

} // namespace voxira
