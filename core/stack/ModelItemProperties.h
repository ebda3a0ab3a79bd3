#pragma once

#include <optional>
#include <string>

#include "core/foundation/Vector.h"

namespace voxira {

// Codes of the symbol drawn at each vertex of an item.
namespace VertexSymbol {
enum Code : int {
    Cube = 0,
    Dot = 1,
    Diamond = 2,
    Sphere = 3,
    Tetrahedron = 4,
    Unknown = 5,
};
} // namespace VertexSymbol

// Six optional display values of a model item, each defined or not: colour (red, green,
// blue, 0 to 255), line thickness, point size, vertex symbol, filled vertex symbols and
// visibility in the 3-D rendering. An item's look is its own record merged over its model's
// defaults. A getter of an undefined value throws ProgramError; callers ask the matching
// has-operation first.
class ModelItemProperties {
public:
    ModelItemProperties() = default;

    // Stores a copy of the colour, with the colour's number of components.
    void setColor(const Vector<int>& color);
    const Vector<int>& getColor() const;
    bool hasColor() const { return color_.has_value(); }

    void setThickness(float thickness) { thickness_ = thickness; }
    float getThickness() const;
    bool hasThickness() const { return thickness_.has_value(); }

    void setPointSize(float size) { pointSize_ = size; }
    float getPointSize() const;
    bool hasPointSize() const { return pointSize_.has_value(); }

    // A VertexSymbol code, stored unchanged.
    void setVertexSymbol(int symbol) { vertexSymbol_ = symbol; }
    int getVertexSymbol() const;
    bool hasVertexSymbol() const { return vertexSymbol_.has_value(); }

    void setFilledIn(bool filled) { filledIn_ = filled; }
    bool getFilledIn() const;
    bool hasFilledIn() const { return filledIn_.has_value(); }

    // True: the item is drawn in the 3-D rendering.
    void setRenderingVisible(bool visible) { renderingVisible_ = visible; }
    bool getRenderingVisible() const;
    bool hasRenderingVisible() const { return renderingVisible_.has_value(); }

    // Every value undefined.
    void clear();
    // Takes every value that other defines; the others keep their state.
    void assignDefined(const ModelItemProperties& other);
    // Colour (255, 0, 0), thickness 1, point size 1, Sphere, filled in, visible.
    void defineAll();

    // A copy in which each undefined value takes the defaults' value, when defined there.
    ModelItemProperties merge(const ModelItemProperties& defaults) const;
    // The values a defines and b does not define or defines differently.
    static ModelItemProperties difference(const ModelItemProperties& a,
                                          const ModelItemProperties& b);
    // The values both define with equal values.
    static ModelItemProperties intersection(const ModelItemProperties& a,
                                            const ModelItemProperties& b);

    // Equal when every value is undefined in both or defined in both with equal values;
    // floats compare as numbers, so a NaN equals nothing.
    bool operator==(const ModelItemProperties& other) const;
    bool operator!=(const ModelItemProperties& other) const { return !(*this == other); }

    // "Cube", "Dot", "Diamond", "Sphere", "Tetrahedron"; "Unknown" for any other code.
    static std::string vertexSymbolName(int symbol);
    // The code of a name (exact, case-sensitive); VertexSymbol::Unknown for any other text.
    static int vertexSymbolFromName(const std::string& name);

private:
    // The record whose every value is f of the two records' values.
    template <class F>
    static ModelItemProperties combine(const ModelItemProperties& a, const ModelItemProperties& b,
                                       F f);

    std::optional<Vector<int>> color_;
    std::optional<float> thickness_;
    std::optional<float> pointSize_;
    std::optional<int> vertexSymbol_;
    std::optional<bool> filledIn_;
    std::optional<bool> renderingVisible_;
};

} // namespace voxira
