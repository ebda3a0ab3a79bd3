#pragma once

#include <optional>
#include <string>

namespace voxira {

// Geometry of the items of a model.
namespace Primitive {
enum Code : int {
    Polygon = 0,
    Polyline = 1,
    Polypoint = 2,
    Unknown = 3,
};
} // namespace Primitive

// How the 3-D rendering draws a model.
namespace RenderingMode {
enum Code : int {
    Dot = 0,
    Curve = 1,
    Wireframe = 2,
    Surface = 3,
    Unknown = 4,
};
} // namespace RenderingMode

// Nine optional model-wide values, each defined or not, so that one record holds both the
// values of one model and the values several models share. No setter checks a range. A
// getter of an undefined value throws ProgramError; callers that may meet one ask the
// matching has-operation first.
class ModelProperties {
public:
    ModelProperties() = default;

    void setPrimitive(int primitive) { primitive_ = primitive; }
    int getPrimitive() const;
    bool hasPrimitive() const { return primitive_.has_value(); }

    void setRenderingMode(int mode) { renderingMode_ = mode; }
    int getRenderingMode() const;
    bool hasRenderingMode() const { return renderingMode_.has_value(); }

    // Opacity of the rendered surface, 255 = opaque.
    void setTransparency(float transparency) { transparency_ = transparency; }
    float getTransparency() const;
    bool hasTransparency() const { return transparency_.has_value(); }

    // Shininess of the rendered surface.
    void setBrilliancy(float brilliancy) { brilliancy_ = brilliancy; }
    float getBrilliancy() const;
    bool hasBrilliancy() const { return brilliancy_.has_value(); }

    // Vertices per contour and number of contours of the resampled surface mesh.
    void setQuadMeshWidth(int width) { quadMeshWidth_ = width; }
    int getQuadMeshWidth() const;
    bool hasQuadMeshWidth() const { return quadMeshWidth_.has_value(); }
    void setQuadMeshHeight(int height) { quadMeshHeight_ = height; }
    int getQuadMeshHeight() const;
    bool hasQuadMeshHeight() const { return quadMeshHeight_.has_value(); }

    void setEcoRendering(bool eco) { ecoRendering_ = eco; }
    bool getEcoRendering() const;
    bool hasEcoRendering() const { return ecoRendering_.has_value(); }

    // Whether the rendered surface is closed at its first and at its last contour.
    void setBeginCapFlag(bool cap) { beginCapFlag_ = cap; }
    bool getBeginCapFlag() const;
    bool hasBeginCapFlag() const { return beginCapFlag_.has_value(); }
    void setEndCapFlag(bool cap) { endCapFlag_ = cap; }
    bool getEndCapFlag() const;
    bool hasEndCapFlag() const { return endCapFlag_.has_value(); }

    // Every value undefined.
    void clear();
    // Polygon, Surface, transparency 255, brilliancy 32, mesh 100 x 100, no economic
    // rendering, no caps.
    void defineAll();
    // Takes every value that other defines; the others keep their state.
    void assignDefined(const ModelProperties& other);
    // The values both define with equal values (floats by ordered equality).
    static ModelProperties intersection(const ModelProperties& a, const ModelProperties& b);

    // "Polygon", "Polyline", "Polypoint"; "Unknown" for any other code.
    static std::string primitiveName(int primitive);
    // "Dot", "Curve", "Wireframe", "Surface"; "Unknown" for any other code.
    static std::string renderingModeName(int mode);
    // Exact, case-sensitive; Primitive::Unknown and RenderingMode::Unknown for other texts.
    static int primitiveFromName(const std::string& name);
    static int renderingModeFromName(const std::string& name);

private:
    // The record whose every value is f of the two records' values.
    template <class F>
    static ModelProperties combine(const ModelProperties& a, const ModelProperties& b, F f);

    std::optional<int> primitive_;
    std::optional<int> renderingMode_;
    std::optional<float> transparency_;
    std::optional<float> brilliancy_;
    std::optional<int> quadMeshWidth_;
    std::optional<int> quadMeshHeight_;
    std::optional<bool> ecoRendering_;
    std::optional<bool> beginCapFlag_;
    std::optional<bool> endCapFlag_;
};

} // namespace voxira
