#include "core/stack/ModelItemProperties.h"

#include "core/foundation/Exception.h"

namespace voxira {

namespace {

const char* const symbolNames[] = {"Cube", "Dot", "Diamond", "Sphere", "Tetrahedron"};
constexpr int symbolCount = 5;

template <class V>
const V& definedValue(const std::optional<V>& value, const char* where, const char* what)
{
    if (!value) throwError<ProgramError>(where, what);
    return *value;
}

// Both undefined, or both defined with equal values (plain ==, so NaN differs from itself).
template <class V> bool sameValue(const std::optional<V>& a, const std::optional<V>& b)
{
    if (a.has_value() != b.has_value()) return false;
    return !a || *a == *b;
}

// The value of a when b lacks it or holds another value.
template <class V> std::optional<V> differing(const std::optional<V>& a, const std::optional<V>& b)
{
    if (a && !(b && *a == *b)) return a;
    return std::nullopt;
}

// The value when both define it equally.
template <class V> std::optional<V> shared(const std::optional<V>& a, const std::optional<V>& b)
{
    if (a && b && *a == *b) return a;
    return std::nullopt;
}

template <class V> void takeDefined(std::optional<V>& target, const std::optional<V>& source)
{
    if (source) target = source;
}

} // namespace

void ModelItemProperties::setColor(const Vector<int>& color)
{
    color_ = color;
}

const Vector<int>& ModelItemProperties::getColor() const
{
    return definedValue(color_, "const Vector<int>& ModelItemProperties::getColor() const",
                        "Color: undefined attribute");
}

float ModelItemProperties::getThickness() const
{
    return definedValue(thickness_, "float ModelItemProperties::getThickness() const",
                        "Thickness: undefined attribute");
}

float ModelItemProperties::getPointSize() const
{
    return definedValue(pointSize_, "float ModelItemProperties::getPointSize() const",
                        "Point size: undefined attribute");
}

int ModelItemProperties::getVertexSymbol() const
{
    return definedValue(vertexSymbol_, "int ModelItemProperties::getVertexSymbol() const",
                        "Vertex symbol: undefined attribute");
}

bool ModelItemProperties::getFilledIn() const
{
    return definedValue(filledIn_, "bool ModelItemProperties::getFilledIn() const",
                        "Filled in flag: undefined attribute");
}

bool ModelItemProperties::getRenderingVisible() const
{
    return definedValue(renderingVisible_, "bool ModelItemProperties::getRenderingVisible() const",
                        "Rendering visible flag: undefined attribute");
}

void ModelItemProperties::clear()
{
    *this = ModelItemProperties();
}

void ModelItemProperties::assignDefined(const ModelItemProperties& other)
{
    takeDefined(color_, other.color_);
    takeDefined(thickness_, other.thickness_);
    takeDefined(pointSize_, other.pointSize_);
    takeDefined(vertexSymbol_, other.vertexSymbol_);
    takeDefined(filledIn_, other.filledIn_);
    takeDefined(renderingVisible_, other.renderingVisible_);
}

void ModelItemProperties::defineAll()
{
    Vector<int> red(3);
    red[0] = 255;
    red[1] = 0;
    red[2] = 0;
    color_ = red;
    thickness_ = 1.0f;
    pointSize_ = 1.0f;
    vertexSymbol_ = VertexSymbol::Sphere;
    filledIn_ = true;
    renderingVisible_ = true;
}

ModelItemProperties ModelItemProperties::merge(const ModelItemProperties& defaults) const
{
    ModelItemProperties result(defaults);
    result.assignDefined(*this);
    return result;
}

ModelItemProperties ModelItemProperties::difference(const ModelItemProperties& a,
                                                    const ModelItemProperties& b)
{
    ModelItemProperties r;
    r.color_ = differing(a.color_, b.color_);
    r.thickness_ = differing(a.thickness_, b.thickness_);
    r.pointSize_ = differing(a.pointSize_, b.pointSize_);
    r.vertexSymbol_ = differing(a.vertexSymbol_, b.vertexSymbol_);
    r.filledIn_ = differing(a.filledIn_, b.filledIn_);
    r.renderingVisible_ = differing(a.renderingVisible_, b.renderingVisible_);
    return r;
}

ModelItemProperties ModelItemProperties::intersection(const ModelItemProperties& a,
                                                      const ModelItemProperties& b)
{
    ModelItemProperties r;
    r.color_ = shared(a.color_, b.color_);
    r.thickness_ = shared(a.thickness_, b.thickness_);
    r.pointSize_ = shared(a.pointSize_, b.pointSize_);
    r.vertexSymbol_ = shared(a.vertexSymbol_, b.vertexSymbol_);
    r.filledIn_ = shared(a.filledIn_, b.filledIn_);
    r.renderingVisible_ = shared(a.renderingVisible_, b.renderingVisible_);
    return r;
}

bool ModelItemProperties::operator==(const ModelItemProperties& other) const
{
    return sameValue(color_, other.color_) && sameValue(thickness_, other.thickness_) &&
           sameValue(pointSize_, other.pointSize_) &&
           sameValue(vertexSymbol_, other.vertexSymbol_) && sameValue(filledIn_, other.filledIn_) &&
           sameValue(renderingVisible_, other.renderingVisible_);
}

std::string ModelItemProperties::vertexSymbolName(int symbol)
{
    if (symbol >= 0 && symbol < symbolCount) return symbolNames[symbol];
    return "Unknown";
}

int ModelItemProperties::vertexSymbolFromName(const std::string& name)
{
    for (int i = 0; i < symbolCount; ++i)
        if (name == symbolNames[i]) return i;
    return VertexSymbol::Unknown;
}

} // namespace voxira
