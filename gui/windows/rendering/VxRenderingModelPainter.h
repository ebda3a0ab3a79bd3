#pragma once

#include <memory>

#include "core/gl/ShapePainterGL.h"

namespace voxira {

class Model;
template <class T> class CurveStack;
template <class T> class QuadMesh;

// The painter of a whole model: a quad mesh (wireframe or surface) resampled from the
// model's contours, or the contours themselves as a curve stack when two of them lie at the
// same depth. It owns its inner painter and the shape that painter shows.
class VxRenderingModelPainter {
public:
    VxRenderingModelPainter() = default;
    VxRenderingModelPainter(const VxRenderingModelPainter&) = delete;
    VxRenderingModelPainter& operator=(const VxRenderingModelPainter&) = delete;
    ~VxRenderingModelPainter();

    // The shape a model's painter shows, made without GL: the quad mesh with its caps, or the
    // curve stack when depths repeat; neither for a model whose primitive gives no curves.
    struct Shapes {
        Shapes();
        Shapes(Shapes&&) noexcept;
        Shapes& operator=(Shapes&&) noexcept;
        ~Shapes();
        std::unique_ptr<QuadMesh<float>> mesh;
        std::unique_ptr<CurveStack<float>> curves;
    };
    // What build would make for the model; may run on any thread for several models at once
    // while their stack does not change.
    static Shapes makeShapes(const Model& model);

    // Called once. The model's first item must lie on a slice of a VxStack.
    void build(Model* model);
    // As build(model), with the shapes makeShapes gave for it.
    void build(Model* model, Shapes shapes);
    Model* getModel() const { return model_; }
    ShapePainterGL<float>* getPainter() const { return painter_; }
    // Null before build or when the model's primitive gives no layered shape.
    Shape<float>* getShape() const { return painter_ ? painter_->getShape() : nullptr; }
    void paint();
    bool isOpaque() const { return painter_ == nullptr || painter_->isOpaque(); }

    // False when two consecutive curves start at the same depth, or a curve has no vertex.
    static bool hasDistinctDepths(const CurveStack<float>& stack);

private:
    Model* model_ = nullptr;
    ShapePainterGL<float>* painter_ = nullptr;
};

} // namespace voxira
