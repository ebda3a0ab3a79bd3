/*
 * Implements the six-value item record. Each getter unwraps its optional through defined and
 * throws when the value is unset. clear, assignDefined, merge, difference and intersection each
 * build a whole record through the private template combine, which applies one optional_values
 * helper to every field pair in turn. These operations differ only in the helper they use and in
 * which record goes first. A fixed name table turns vertex-symbol codes into names and back by
 * position.
 */
#include "core/stack/ModelItemProperties.h"

#include "core/stack/OptionalValues.h"

namespace voxira {

namespace {

// Indexed by VertexSymbol code, so its order follows the enum from Cube = 0; Unknown has no entry.
const char* const symbolNames[] = {"Cube", "Dot", "Diamond", "Sphere", "Tetrahedron"};
// Bounds both conversions to codes 0 to 4, matching the table's five entries.
constexpr int symbolCount = 5;

using optional_values::defined;
using optional_values::same;

} // namespace

// f receives two std::optional values of the same field type, so one generic lambda serves all six
// types; a field left out here stays undefined in every combined record.
template <class F>
ModelItemProperties ModelItemProperties::combine(const ModelItemProperties& a,
                                                 const ModelItemProperties& b, F f)
{
    ModelItemProperties r;
    r.color_ = f(a.color_, b.color_);
    r.thickness_ = f(a.thickness_, b.thickness_);
    r.pointSize_ = f(a.pointSize_, b.pointSize_);
    r.vertexSymbol_ = f(a.vertexSymbol_, b.vertexSymbol_);
    r.filledIn_ = f(a.filledIn_, b.filledIn_);
    r.renderingVisible_ = f(a.renderingVisible_, b.renderingVisible_);
    return r;
}

void ModelItemProperties::setColor(const Vector<int>& color)
{
    color_ = color;
}

const Vector<int>& ModelItemProperties::getColor() const
{
    // Returns a reference into color_, valid while this record lives and is not reassigned.
    return defined(color_, "const Vector<int>& ModelItemProperties::getColor() const",
                   "Color: undefined attribute");
}

float ModelItemProperties::getThickness() const
{
    return defined(thickness_, "float ModelItemProperties::getThickness() const",
                   "Thickness: undefined attribute");
}

float ModelItemProperties::getPointSize() const
{
    return defined(pointSize_, "float ModelItemProperties::getPointSize() const",
                   "Point size: undefined attribute");
}

int ModelItemProperties::getVertexSymbol() const
{
    return defined(vertexSymbol_, "int ModelItemProperties::getVertexSymbol() const",
                   "Vertex symbol: undefined attribute");
}

bool ModelItemProperties::getFilledIn() const
{
    return defined(filledIn_, "bool ModelItemProperties::getFilledIn() const",
                   "Filled in flag: undefined attribute");
}

bool ModelItemProperties::getRenderingVisible() const
{
    return defined(renderingVisible_, "bool ModelItemProperties::getRenderingVisible() const",
                   "Rendering visible flag: undefined attribute");
}

void ModelItemProperties::clear()
{
    *this = ModelItemProperties();
}

void ModelItemProperties::assignDefined(const ModelItemProperties& other)
{
    *this = combine(*this, other, [](const auto& own, const auto& given) {
        // Own first, given second: overridden keeps own only where other is undefined, so own
        // thickness 2 and other thickness 5 gives 5.
        return optional_values::overridden(own, given);
    });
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
    // Defaults first and this record second, the reverse of assignDefined's order, so own values
    // win: own point size unset over defaults 3 gives 3, while own 2 gives 2.
    return combine(defaults, *this, [](const auto& fallback, const auto& own) {
        return optional_values::overridden(fallback, own);
    });
}

ModelItemProperties ModelItemProperties::difference(const ModelItemProperties& a,
                                                    const ModelItemProperties& b)
{
    // Thickness 2 in a against 2 in b gives undefined; against 3 or undefined in b gives 2;
    // undefined in a always gives undefined.
    return combine(a, b,
                   [](const auto& x, const auto& y) { return optional_values::differing(x, y); });
}

ModelItemProperties ModelItemProperties::intersection(const ModelItemProperties& a,
                                                      const ModelItemProperties& b)
{
    return combine(a, b,
                   [](const auto& x, const auto& y) { return optional_values::shared(x, y); });
}

bool ModelItemProperties::operator==(const ModelItemProperties& other) const
{
    // Compares field by field and stops at the first pair that is not the same.
    return same(color_, other.color_) && same(thickness_, other.thickness_) &&
           same(pointSize_, other.pointSize_) && same(vertexSymbol_, other.vertexSymbol_) &&
           same(filledIn_, other.filledIn_) && same(renderingVisible_, other.renderingVisible_);
}

std::string ModelItemProperties::vertexSymbolName(int symbol)
{
    // The range check keeps a negative or too large code from indexing the table.
    if (symbol >= 0 && symbol < symbolCount) return symbolNames[symbol];
    return "Unknown";
}

int ModelItemProperties::vertexSymbolFromName(const std::string& name)
{
    // Linear search; the position of the first exact match is returned as the code.
    for (int i = 0; i < symbolCount; ++i)
        if (name == symbolNames[i]) return i;
    return VertexSymbol::Unknown;
}

} // namespace voxira
