/*
 * Implements the record's construction, grid check and metatype registration. Each constructed
 * record registers the type, so it can be stored in a QVariant.
 */
#include "gui/windows/density/VxDensityMappingConfig.h"

namespace voxira {

VxDensityMappingConfig::VxDensityMappingConfig() : name(QStringLiteral("Density map"))
{
    registerDensityMappingConfigType();
}

bool VxDensityMappingConfig::hasUsableGrid() const
{
    // An invalid grid, or one that is not three-dimensional, fails before its counts are indexed.
    if (!grid.isValid() || grid.counts().getSize() != 3) return false;
    for (int i = 0; i < 3; ++i)
        if (grid.counts()[i] < minimumCount(method)) return false;
    return true;
}

int registerDensityMappingConfigType()
{
    // The function-local static makes qRegisterMetaType run once; later calls return the stored
    // id.
    static const int id = qRegisterMetaType<VxDensityMappingConfig>("VxDensityMappingConfig");
    return id;
}

} // namespace voxira
