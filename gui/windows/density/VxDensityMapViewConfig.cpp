/*
 * Gives a new view config the label "Density map view" and the first entry of viewNames(),
 * "Counts", as its type.
 */
#include "gui/windows/density/VxDensityMapViewConfig.h"

namespace voxira {

VxDensityMapViewConfig::VxDensityMapViewConfig()
    : name(QStringLiteral("Density map view")), type(viewNames().front())
{
}

const QStringList& VxDensityMapViewConfig::viewNames()
{
    // A function-local static is built once on first call, so every caller gets a reference to the
    // same list.
    static const QStringList names = {QStringLiteral("Counts"), QStringLiteral("Isosurfaces"),
                                      QStringLiteral("Percentile")};
    return names;
}

} // namespace voxira
