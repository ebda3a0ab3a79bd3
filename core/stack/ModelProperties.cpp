#include "core/stack/ModelProperties.h"

#include "core/foundation/Exception.h"

namespace voxira {

namespace {

template <class V>
V definedValue(const std::optional<V>& value, const char* where, const char* what)
{
    if (!value) throwError<ProgramError>(where, what);
    return *value;
}

template <class V> void takeDefined(std::optional<V>& target, const std::optional<V>& source)
{
    if (source) target = source;
}

template <class V> std::optional<V> shared(const std::optional<V>& a, const std::optional<V>& b)
{
    if (a && b && *a == *b) return a;
    return std::nullopt;
}

const char* const primitiveNames[] = {"Polygon", "Polyline", "Polypoint"};
const char* const renderingModeNames[] = {"Dot", "Curve", "Wireframe", "Surface"};

} // namespace

int ModelProperties::getPrimitive() const
{
    return definedValue(primitive_, "int ModelProperties::getPrimitive() const",
                        "Primitive: undefined attribute");
}

int ModelProperties::getRenderingMode() const
{
    return definedValue(renderingMode_, "int ModelProperties::getRenderingMode() const",
                        "Rendering mode: undefined attribute");
}

float ModelProperties::getTransparency() const
{
    return definedValue(transparency_, "float ModelProperties::getTransparency() const",
                        "Transparency: undefined attribute");
}

float ModelProperties::getBrilliancy() const
{
    return definedValue(brilliancy_, "float ModelProperties::getBrilliancy() const",
                        "Brilliancy: undefined attribute");
}

int ModelProperties::getQuadMeshWidth() const
{
    return definedValue(quadMeshWidth_, "int ModelProperties::getQuadMeshWidth() const",
                        "Quad mesh width: undefined attribute");
}

int ModelProperties::getQuadMeshHeight() const
{
    return definedValue(quadMeshHeight_, "int ModelProperties::getQuadMeshHeight() const",
                        "Quad mesh height: undefined attribute");
}

bool ModelProperties::getEcoRendering() const
{
    return definedValue(ecoRendering_, "bool ModelProperties::getEcoRendering() const",
                        "Eco rendering flag: undefined attribute");
}

bool ModelProperties::getBeginCapFlag() const
{
    return definedValue(beginCapFlag_, "bool ModelProperties::getBeginCapFlag() const",
                        "Begin cap flag: undefined attribute");
}

bool ModelProperties::getEndCapFlag() const
{
    return definedValue(endCapFlag_, "bool ModelProperties::getEndCapFlag() const",
                        "End cap flag: undefined attribute");
}

void ModelProperties::clear()
{
    *this = ModelProperties();
}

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

void ModelProperties::assignDefined(const ModelProperties& other)
{
    takeDefined(primitive_, other.primitive_);
    takeDefined(renderingMode_, other.renderingMode_);
    takeDefined(transparency_, other.transparency_);
    takeDefined(brilliancy_, other.brilliancy_);
    takeDefined(quadMeshWidth_, other.quadMeshWidth_);
    takeDefined(quadMeshHeight_, other.quadMeshHeight_);
    takeDefined(ecoRendering_, other.ecoRendering_);
    takeDefined(beginCapFlag_, other.beginCapFlag_);
    takeDefined(endCapFlag_, other.endCapFlag_);
}

ModelProperties ModelProperties::intersection(const ModelProperties& a, const ModelProperties& b)
{
    ModelProperties r;
    r.primitive_ = shared(a.primitive_, b.primitive_);
    r.renderingMode_ = shared(a.renderingMode_, b.renderingMode_);
    r.transparency_ = shared(a.transparency_, b.transparency_);
    r.brilliancy_ = shared(a.brilliancy_, b.brilliancy_);
    r.quadMeshWidth_ = shared(a.quadMeshWidth_, b.quadMeshWidth_);
    r.quadMeshHeight_ = shared(a.quadMeshHeight_, b.quadMeshHeight_);
    r.ecoRendering_ = shared(a.ecoRendering_, b.ecoRendering_);
    r.beginCapFlag_ = shared(a.beginCapFlag_, b.beginCapFlag_);
    r.endCapFlag_ = shared(a.endCapFlag_, b.endCapFlag_);
    return r;
}

std::string ModelProperties::primitiveName(int primitive)
{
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
    for (int code = Primitive::Polygon; code <= Primitive::Polypoint; ++code)
        if (name == primitiveNames[code]) return code;
    return Primitive::Unknown;
}

int ModelProperties::renderingModeFromName(const std::string& name)
{
    for (int code = RenderingMode::Dot; code <= RenderingMode::Surface; ++code)
        if (name == renderingModeNames[code]) return code;
    return RenderingMode::Unknown;
}

} // namespace voxira
