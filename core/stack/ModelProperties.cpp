/*
 * Implements the nine-value model record in the same pattern as the item record. Getters unwrap
 * each value through defined and throw when it is unset. assignDefined and intersection are built
 * from the private template combine, which applies one optional_values helper to each field pair.
 * Two name tables turn primitive and rendering-mode codes into names and back, using each code
 * directly as a table index.
 */
#include "core/stack/ModelProperties.h"

#include "core/stack/OptionalValues.h"

namespace voxira {

namespace {

using optional_values::defined;

// Indexed by Primitive code, which works because Polygon is 0 and the codes run without gaps;
// Unknown lies past the end.
const char* const primitiveNames[] = {"Polygon", "Polyline", "Polypoint"};
// Indexed by RenderingMode code in the same way, from Dot = 0 to Surface = 3; Unknown lies past
// the end.
const char* const renderingModeNames[] = {"Dot", "Curve", "Wireframe", "Surface"};

} // namespace

// Each of the nine lines pairs one field of a with the same field of b; a field missing here would
// come out undefined from every operation built on combine.
template <class F>
ModelProperties ModelProperties::combine(const ModelProperties& a, const ModelProperties& b, F f)
{
    ModelProperties r;
    r.primitive_ = f(a.primitive_, b.primitive_);
    r.renderingMode_ = f(a.renderingMode_, b.renderingMode_);
    r.transparency_ = f(a.transparency_, b.transparency_);
    r.brilliancy_ = f(a.brilliancy_, b.brilliancy_);
    r.quadMeshWidth_ = f(a.quadMeshWidth_, b.quadMeshWidth_);
    r.quadMeshHeight_ = f(a.quadMeshHeight_, b.quadMeshHeight_);
    r.ecoRendering_ = f(a.ecoRendering_, b.ecoRendering_);
    r.beginCapFlag_ = f(a.beginCapFlag_, b.beginCapFlag_);
    r.endCapFlag_ = f(a.endCapFlag_, b.endCapFlag_);
    return r;
}

int ModelProperties::getPrimitive() const
{
    return defined(primitive_, "int ModelProperties::getPrimitive() const",
                   "Primitive: undefined attribute");
}

int ModelProperties::getRenderingMode() const
{
    return defined(renderingMode_, "int ModelProperties::getRenderingMode() const",
                   "Rendering mode: undefined attribute");
}

float ModelProperties::getTransparency() const
{
    return defined(transparency_, "float ModelProperties::getTransparency() const",
                   "Transparency: undefined attribute");
}

float ModelProperties::getBrilliancy() const
{
    return defined(brilliancy_, "float ModelProperties::getBrilliancy() const",
                   "Brilliancy: undefined attribute");
}

int ModelProperties::getQuadMeshWidth() const
{
    return defined(quadMeshWidth_, "int ModelProperties::getQuadMeshWidth() const",
                   "Quad mesh width: undefined attribute");
}

int ModelProperties::getQuadMeshHeight() const
{
    return defined(quadMeshHeight_, "int ModelProperties::getQuadMeshHeight() const",
                   "Quad mesh height: undefined attribute");
}

bool ModelProperties::getEcoRendering() const
{
    return defined(ecoRendering_, "bool ModelProperties::getEcoRendering() const",
                   "Eco rendering flag: undefined attribute");
}

bool ModelProperties::getBeginCapFlag() const
{
    return defined(beginCapFlag_, "bool ModelProperties::getBeginCapFlag() const",
                   "Begin cap flag: undefined attribute");
}

bool ModelProperties::getEndCapFlag() const
{
    return defined(endCapFlag_, "bool ModelProperties::getEndCapFlag() const",
                   "End cap flag: undefined attribute");
}

// Assigning a default-constructed record resets every optional at once, including any field added
// later.
void ModelProperties::clear()
{
    *this = ModelProperties();
}

// Sets all nine fields, so after this call no getter throws.
void ModelProperties::defineAll()
{
    primitive_ = Primitive::Polygon;
    renderingMode_ = RenderingMode::Surface;
    transparency_ = 255.0f;
    brilliancy_ = 32.0f;
    quadMeshWidth_ = 100;
    quadMeshHeight_ = 100;
    ecoRendering_ = false;
    beginCapFlag_ = false;
    endCapFlag_ = false;
}

// overridden(own, given): other's value replaces this one only where other defines it; own
// brilliancy 32 with other's undefined stays 32.
void ModelProperties::assignDefined(const ModelProperties& other)
{
    *this = combine(*this, other, [](const auto& own, const auto& given) {
        return optional_values::overridden(own, given);
    });
}

ModelProperties ModelProperties::intersection(const ModelProperties& a, const ModelProperties& b)
{
    // Transparency 255 in both gives 255; 255 against 128, or against undefined, gives undefined.
    return combine(a, b,
                   [](const auto& x, const auto& y) { return optional_values::shared(x, y); });
}

std::string ModelProperties::primitiveName(int primitive)
{
    // Bounds come from the enum, so a code outside Polygon to Polypoint, Unknown included, never
    // indexes the table.
    if (primitive >= Primitive::Polygon && primitive <= Primitive::Polypoint)
        return primitiveNames[primitive];
    return "Unknown";
}

std::string ModelProperties::renderingModeName(int mode)
{
    if (mode >= RenderingMode::Dot && mode <= RenderingMode::Surface)
        return renderingModeNames[mode];
    return "Unknown";
}

int ModelProperties::primitiveFromName(const std::string& name)
{
    // Linear search over the three codes; the first exact match wins.
    for (int code = Primitive::Polygon; code <= Primitive::Polypoint; ++code)
        if (name == primitiveNames[code]) return code;
    return Primitive::Unknown;
}

int ModelProperties::renderingModeFromName(const std::string& name)
{
    // Same search over the four rendering modes, returning the matching code.
    for (int code = RenderingMode::Dot; code <= RenderingMode::Surface; ++code)
        if (name == renderingModeNames[code]) return code;
    return RenderingMode::Unknown;
}

} // namespace voxira
