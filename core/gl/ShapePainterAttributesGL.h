#pragma once

#include <optional>
#include <string>

#include "core/foundation/Vector.h"

namespace voxira {

// The display attributes of one painted shape. Every attribute is optional; painters apply
// only what is present. Sets combine by overlaying (merge) and by keeping what two sets share
// (intersection). A copy owns its values.
class ShapePainterAttributesGL {
public:
    // Display mode 0, line width 1, transparency 255, shininess 32, symbol size 10, symbol
    // type Dot, visible; no colour, smoothing or cap flags.
    ShapePainterAttributesGL();
    ShapePainterAttributesGL(const ShapePainterAttributesGL& other);
    // Absent attributes of other end absent here.
    ShapePainterAttributesGL& operator=(const ShapePainterAttributesGL& other);
    virtual ~ShapePainterAttributesGL();

    // Every attribute becomes absent.
    virtual void clear();
    // Takes every attribute present in other; the others stay as they are.
    virtual void merge(const ShapePainterAttributesGL& other);
    // The attributes present in both sets with equal values.
    ShapePainterAttributesGL intersection(const ShapePainterAttributesGL& other) const;
    // Both sets hold every attribute and all are equal.
    bool operator==(const ShapePainterAttributesGL& other) const;
    bool operator!=(const ShapePainterAttributesGL& other) const { return !(*this == other); }

    void setColor(const Vector<int>& color) { color_ = color; }
    bool hasColor() const { return color_.has_value(); }
    // Null when absent.
    Vector<int>* getColor() { return color_ ? &*color_ : nullptr; }
    const Vector<int>* getColor() const { return color_ ? &*color_ : nullptr; }

    // The getters below answer 0 for an absent attribute; ask the presence test first.
    void setDisplayMode(int mode) { displayMode_ = mode; }
    bool hasDisplayMode() const { return displayMode_.has_value(); }
    int getDisplayMode() const { return displayMode_.value_or(0); }

    void setLineWidth(float width) { lineWidth_ = width; }
    bool hasLineWidth() const { return lineWidth_.has_value(); }
    float getLineWidth() const { return lineWidth_.value_or(0.0f); }

    void setTransparency(float alpha) { transparency_ = alpha; }
    bool hasTransparency() const { return transparency_.has_value(); }
    float getTransparency() const { return transparency_.value_or(0.0f); }

    void setShininess(float shininess) { shininess_ = shininess; }
    bool hasShininess() const { return shininess_.has_value(); }
    float getShininess() const { return shininess_.value_or(0.0f); }

    void setSmoothing(int passes) { smoothing_ = passes; }
    bool hasSmoothing() const { return smoothing_.has_value(); }
    int getSmoothing() const { return smoothing_.value_or(0); }

    void setSymbolSize(float size) { symbolSize_ = size; }
    bool hasSymbolSize() const { return symbolSize_.has_value(); }
    float getSymbolSize() const { return symbolSize_.value_or(0.0f); }

    void setSymbolType(int type) { symbolType_ = type; }
    bool hasSymbolType() const { return symbolType_.has_value(); }
    int getSymbolType() const { return symbolType_.value_or(0); }

    // The three getters below throw ProgramError for an absent attribute.
    void setVisibility(bool visible) { visibility_ = visible; }
    bool hasVisibility() const { return visibility_.has_value(); }
    bool getVisibility() const;

    void setBeginCapFlag(bool flag) { beginCapFlag_ = flag; }
    bool hasBeginCapFlag() const { return beginCapFlag_.has_value(); }
    bool getBeginCapFlag() const;

    void setEndCapFlag(bool flag) { endCapFlag_ = flag; }
    bool hasEndCapFlag() const { return endCapFlag_.has_value(); }
    bool getEndCapFlag() const;

    // Writes the colour and six of the attributes, with the addresses of their values, to
    // standard output.
    void print(const std::string& title) const;

private:
    std::optional<Vector<int>> color_;
    std::optional<int> displayMode_;
    std::optional<float> lineWidth_;
    std::optional<float> transparency_;
    std::optional<float> shininess_;
    std::optional<int> smoothing_;
    std::optional<float> symbolSize_;
    std::optional<int> symbolType_;
    std::optional<bool> visibility_;
    std::optional<bool> beginCapFlag_;
    std::optional<bool> endCapFlag_;
};

} // namespace voxira
