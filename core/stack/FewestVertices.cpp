/*
 * Resolves the minimum by a switch on the code; every other code, Primitive::Unknown included,
 * takes the default branch.
 */
#include "core/stack/FewestVertices.h"

#include "core/stack/ModelProperties.h"

namespace voxira {

int fewestVertices(int primitive, OtherPrimitives others)
{
    switch (primitive) {
    case Primitive::Polygon:
        return 3;
    case Primitive::Polyline:
        return 2;
    default:
        return others == OtherPrimitives::Contours ? 3 : 1;
    }
}

} // namespace voxira
