#pragma once

#include "core/gl/ShapePainterAttributesGL.h"

namespace voxira {

class ModelItemProperties;
class ModelProperties;

// The display attributes of one item: colour, rendering visibility, vertex symbol, point
// size and thickness, each from the item when it defines it, else from the defaults (which
// must define all five).
ShapePainterAttributesGL makeItemAttributes(const ModelItemProperties& item,
                                            const ModelItemProperties& defaults);

// The item's attributes, then the model's transparency and brilliancy, and the cap flags
// that the model defines.
ShapePainterAttributesGL makeModelAttributes(const ModelProperties& model,
                                             const ModelItemProperties& item,
                                             const ModelItemProperties& defaults);

} // namespace voxira
