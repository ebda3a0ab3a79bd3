/*
 * Builds the OpenGL shape painter attributes of an item and of a model. For each attribute, the
 * item's own value is used when set, otherwise the default's. The model version adds transparency,
 * shininess and cap flags on top of the item attributes.
 */
#include "gui/windows/VxRenderingAttributes.h"

#include "core/gl/SymbolTypeGL.h"
#include "core/stack/ModelItemProperties.h"
#include "core/stack/ModelProperties.h"

namespace voxira {

namespace {

// Vertex symbols 0-5 of the item properties; -1 for a value without a glyph.
int symbolTypeOf(int vertexSymbol)
{
    switch (vertexSymbol) {
    case 0:
        return SymbolCube;
    case 1:
        return SymbolDot;
    case 2:
        return SymbolDiamond;
    case 3:
        return SymbolSphere;
    case 4:
        return SymbolTetrahedron;
    case 5:
        return SymbolNone;
    default:
        return -1;
    }
}

} // namespace

ShapePainterAttributesGL makeItemAttributes(const ModelItemProperties& item,
                                            const ModelItemProperties& defaults)
{
    ShapePainterAttributesGL a;
    // The fallback works field by field: an item with only a colour set takes its visibility,
    // symbol, size and thickness from the defaults.
    a.setColor(item.hasColor() ? item.getColor() : defaults.getColor());
    a.setVisibility(item.hasRenderingVisible() ? item.getRenderingVisible()
                                               : defaults.getRenderingVisible());
    const int symbol =
        symbolTypeOf(item.hasVertexSymbol() ? item.getVertexSymbol() : defaults.getVertexSymbol());
    // An unknown vertex symbol (-1) leaves the attributes' symbol type as it was instead of
    // setting an invalid value.
    if (symbol >= 0) a.setSymbolType(symbol);
    a.setSymbolSize(item.hasPointSize() ? item.getPointSize() : defaults.getPointSize());
    a.setLineWidth(item.hasThickness() ? item.getThickness() : defaults.getThickness());
    return a;
}

ShapePainterAttributesGL makeModelAttributes(const ModelProperties& model,
                                             const ModelItemProperties& item,
                                             const ModelItemProperties& defaults)
{
    ShapePainterAttributesGL a = makeItemAttributes(item, defaults);
    // Transparency and shininess always come from the model. Cap flags come from the model only
    // when it has them set; otherwise they stay as makeItemAttributes left them.
    a.setTransparency(model.getTransparency());
    a.setShininess(model.getBrilliancy());
    if (model.hasBeginCapFlag()) a.setBeginCapFlag(model.getBeginCapFlag());
    if (model.hasEndCapFlag()) a.setEndCapFlag(model.getEndCapFlag());
    return a;
}

} // namespace voxira
