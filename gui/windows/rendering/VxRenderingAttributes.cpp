/*
 * Turns model properties into the attribute sets of the GL shape painters. An item's properties
 * are merged with the model's item defaults and copied field by field, with the vertex symbol
 * mapped to a painter symbol type through symbolTypeOf. For a whole model, its transparency,
 * brilliancy and defined cap flags are added on top of the item attributes.
 */
#include "gui/windows/rendering/VxRenderingAttributes.h"

#include "core/gl/SymbolTypeGL.h"
#include "core/stack/ModelItemProperties.h"
#include "core/stack/ModelProperties.h"

namespace voxira {

namespace {

// The glyph of an item properties vertex symbol; -1 for a value without one.
int symbolTypeOf(int vertexSymbol)
{
    switch (vertexSymbol) {
    case VertexSymbol::Cube:
        return SymbolCube;
    case VertexSymbol::Dot:
        return SymbolDot;
    case VertexSymbol::Diamond:
        return SymbolDiamond;
    case VertexSymbol::Sphere:
        return SymbolSphere;
    case VertexSymbol::Tetrahedron:
        return SymbolTetrahedron;
    // Unknown maps to SymbolNone, an explicit no-symbol, while any value not listed returns -1.
    case VertexSymbol::Unknown:
        return SymbolNone;
    default:
        return -1;
    }
}

} // namespace

ShapePainterAttributesGL makeItemAttributes(const ModelItemProperties& item,
                                            const ModelItemProperties& defaults)
{
    // The item's own values win; the defaults fill only what the item leaves undefined.
    const ModelItemProperties v = item.merge(defaults);
    ShapePainterAttributesGL a;
    a.setColor(v.getColor());
    a.setVisibility(v.getRenderingVisible());
    const int symbol = symbolTypeOf(v.getVertexSymbol());
    // For -1 the symbol type is not set, leaving the attribute's own value.
    if (symbol >= 0) a.setSymbolType(symbol);
    a.setSymbolSize(v.getPointSize());
    a.setLineWidth(v.getThickness());
    return a;
}

ShapePainterAttributesGL makeModelAttributes(const ModelProperties& model,
                                             const ModelItemProperties& item,
                                             const ModelItemProperties& defaults)
{
    ShapePainterAttributesGL a = makeItemAttributes(item, defaults);
    a.setTransparency(model.getTransparency());
    a.setShininess(model.getBrilliancy());
    // Cap flags the model does not define are left as the attributes already hold them.
    if (model.hasBeginCapFlag()) a.setBeginCapFlag(model.getBeginCapFlag());
    if (model.hasEndCapFlag()) a.setEndCapFlag(model.getEndCapFlag());
    return a;
}

} // namespace voxira
